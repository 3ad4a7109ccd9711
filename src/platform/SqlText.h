#pragma once
// Scanning of SQL text for its quoted literals, shared by the statement layer and
// the procedure-call parser.

#include <QString>
#include <QStringList>
#include <QVector>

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

namespace platform {

// One word, literal or sign of an SQL text; comments are skipped.
struct SqlToken
{
    enum Kind { Word, Number, Literal, QuotedName, Sign };
    Kind kind;
    qsizetype pos; // first character in the text
    qsizetype len;
    int depth; // parentheses open before the token (a sign "(" counts its outer depth)
};
QVector<SqlToken> sqlTokens(const QString &sql);

// True when the text is one query and nothing else: it begins with SELECT, WITH or
// VALUES, holds no second statement and no INSERT, UPDATE, DELETE, MERGE or INTO
// (FOR UPDATE is allowed).
bool isQueryText(const QString &sql);

// The items of the outermost select list, each with its alias removed, and in *from
// the rest of the statement from its FROM (empty when there is none). Empty when
// the text does not begin with SELECT.
QStringList selectListItems(const QString &sql, QString *from);

// "?" placeholders outside literals and names numbered as "$1", "$2", ...
QString numberPlaceholders(const QString &sql);

// Offset of the first lone surrogate of the text: a high surrogate without a low one
// after it, or a low one without a high one before it; -1 when every unit is part of a
// character.
qsizetype loneSurrogateAt(QStringView text);
// Offset of the first unit that no engine takes in a text: a lone surrogate, or a NUL, at
// which the statement text would end; -1 when there is none.
qsizetype unstorableAt(QStringView text);

// A value of a statement: a "?" placeholder or a text literal, and the column it is given
// to or compared with, as the statement names it ("table.column" when the statement
// writes one table and names the column bare); the column is empty when the statement
// does not tell it.
struct SqlValueToken
{
    qsizetype pos; // of the "?" or of the literal's opening quote
    qsizetype len;
    bool placeholder;
    bool unistr; // a literal that is the argument of unistr(...)
    QString column;
    // The value is what the column receives, whole: an item of an INSERT's rows (of VALUES
    // or of the SELECT that gives them) or the right side of an UPDATE's "column = value",
    // standing alone there (not inside an expression).
    bool written = false;
};
// Every "?" and every text literal of the statement, in order.
QVector<SqlValueToken> sqlValueTokens(const QString &sql);

} // namespace platform
