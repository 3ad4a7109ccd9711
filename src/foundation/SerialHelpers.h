#pragma once
// Conversions the serials windows share: scanned serial barcodes to ISSNs, Roman numerals,
// issues per year of a frequency, subscription numbers, joined conditions, GUID keys.

#include <QString>
#include <QStringList>

// The ISSN (eight characters, followed by the add-on of two or five digits when there is one)
// that an EAN-13 serial barcode with prefix 977 carries; a blank a scanner sends between the
// code and its add-on is dropped. Any other text comes back unchanged.
QString strBarcodeToIssn(const QString &text);
// The issue number a scanned serial barcode carries in its add-on (two or five digits); 0
// for a barcode without one and for any other text.
int intBarcodeIssueNo(const QString &scanned);
// What a title search by ISSN looks for when the worker scanned a serial barcode: the ISSN
// written as records hold it ("1005-1805"), without the issue add-on; any other text comes
// back unchanged.
QString LIB_IssnSearchText(const QString &scanned);
// The ISSN check character ("0".."9" or "X") of seven ISSN digits; empty when they are not
// seven digits.
QString LIB_IssnCheckChar(const QString &sevenDigits);

// A volume or issue number in Roman numerals; 0 gives the empty text. Negative numbers have
// none: the empty text, with run-time error 9 set.
QString strToRoman(int number);

// Issues per year of a frequency name in the given year; unknown names count 1.
double LIB_IssuesPerYear(const QString &freqName, int year);
// Issues per year of a frequency name in the server's current year; the year argument is
// accepted for the callers' sake and not read.
double dblGetIssueCount(const QString &freqName, const QString &year = QString());

// A subscription number "2-123" in its normal form "0002-0123"; other texts unchanged.
QString strFormatYearNo(const QString &text);
// The non-empty items joined by " <separator> "; the last item is taken trimmed.
QString strJoinItems(const QStringList &items, const QString &separator);
// The text before its last full-width "（"; the whole text without one.
QString strCutParenthesis(const QString &text);

// A new globally unique identifier: 32 upper-case hexadecimal digits, no separators.
QString strNewGUID();
