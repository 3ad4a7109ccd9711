#pragma once
// ISBNs entered without hyphens, hyphenated as prefix, group, publisher, title and check
// digit, so that the text before the second hyphen names the publisher.

#include <QString>

// The hyphenated ISBN; the text unchanged when it already holds "-" or its registration
// group is not 0, 1 or 7. The check digit is neither tested nor recomputed.
QString strFormatIsbn(const QString &isbn);
