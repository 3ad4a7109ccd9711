#pragma once
// Small derivations for cataloguing: next number, display-width cut, initials
// key, ISBN/ISSN stem, publication year, language and country header codes, and
// the split of a call number.

#include "marc/MarcRecord.h"

#include <QString>

// Results of subSplitAuthorNo.
extern QString g_strAuthorText;
extern double g_dblAuthorNum;

// Initials-key patterns by kind: 0 CN MARC, 1 US MARC (filled with the index parameters).
extern QString g_strIdxFields[2];

QString strIncNumber(const QString &text);
QString strTruncWidth(const QString &text, int width);
// Empty text, or -1 in ok when a word has no pattern character (pattern too short).
QString strInitialsKey(const QString &text, int kind, bool *ok = nullptr);
QString strIsbnStem(const QString &text);
QString strExtractYear(const QString &text);
void subSetMarcHeader(MarcRecord &rec);
// The call-number separator is the first character of system parameter 20.
void subSplitAuthorNo(const QString &text);
// The same with the separator given.
void subSplitAuthorNoBy(const QString &text, const QString &separator);
