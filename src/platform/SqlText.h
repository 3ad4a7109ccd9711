#pragma once
// Scanning of SQL text for its quoted literals, shared by the statement layer and
// the procedure-call parser.

#include <QString>

namespace platform {

// Replaces every empty text literal ('' standing as a literal of its own) by
// `replacement`; quotes doubled inside other literals, quoted identifiers and
// comments are left alone. Returns the text itself when it holds no "''".
QString replaceEmptyLiterals(const QString &sql, const QString &replacement);

// Position just after the literal whose opening quote stands at `open`, or -1
// when the literal is not closed.
qsizetype endOfLiteral(const QString &sql, qsizetype open);

// Body of a quoted literal with its doubled quotes undone ('O''Brien' -> O'Brien).
QString literalBody(const QString &literal);

} // namespace platform
