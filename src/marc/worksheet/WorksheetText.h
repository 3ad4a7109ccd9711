#pragma once
// The text rules of the worksheet that need no grid: control tags, subfields inside one
// data cell, the stamps of a save, the info line and the header codes of a record.

#include "marc/MarcRecord.h"

#include <QChar>
#include <QString>
#include <QStringList>

// Tags sorting before "009", "003" and the empty tag included.
bool blnIsWorksheetControlTag(const QString &tag);

// The value of the next subfield `code` in the cell text from 1-based position pos on;
// pos moves to the next delimiter after it (the text's length + 1 when none). "" and pos
// unchanged when there is no such subfield.
QString strFindSubfieldInText(const QString &text, QChar delimiter, QChar code, int &pos);
// The first subfield `code` of the cell text given the value (the old value up to the next
// delimiter replaced), or the subfield appended when the text has none.
QString strSetSubfieldInText(const QString &text, QChar delimiter, QChar code, const QString &value);

// From the server's "yyyy-mm-ddhh:mm:ss": the date entered on file (yyyymmdd) and the
// 16-character 005 stamp (yyyymmddhhmm then "00.0").
QString strEnteredOnFile(const QString &serverDateTime);
QString str005Stamp(const QString &serverDateTime);

// The five items of the info line; the order list's form ("[MARC 类型：CN] [..."), else the
// catalogue list's ("[ MARC 类型:CN ] [ ...").
QString strWorksheetInfoLine(const MarcRecord &rec, bool orderForm);

// Language and country codes by MARC type from the first 101 $a, 102 $a and 008; false
// (codes untouched) for a type without a rule.
bool blnLangCountryOf(QChar marcType, const QString &first101a, const QString &first102a,
    const QString &first008, QString &lang, QString &country);

// The subfield of a data cell that holds the caret (characters before it): its text after
// the delimiter and code, as a selection start and length. Before the first delimiter it
// is the text up to that delimiter.
void subSubfieldAtCaret(const QString &text, QChar delimiter, int caret, int &selStart, int &selLength);
// True when the nearest delimiter at or before the caret opens subfield a.
bool blnCaretInSubfieldA(const QString &text, QChar delimiter, int caret);
// The row height in twips for a data cell being typed: one line of 240 twips per 150 twips
// of column width for each GBK byte, plus 45; `current` for a column under 150 twips.
int intTypingRowHeight(const QString &text, int colTwips, int current);
// The upper-case twin of the subfield code before selStart, delimiter included ("$A" for
// "$a"); "" when the two characters there are no delimiter and letter.
QString strTwinCode(const QString &text, QChar delimiter, int selStart);
// Puts `pinyin` into the upper-case twin of the subfield selected at selStart (its text of
// selLength characters): replaces the twin's text where the cell has one, else inserts the
// twin right after the selection. False, the text unchanged, when no letter code stands
// before the selection. `caret` ends after the pinyin.
bool blnPutPinyinTwin(
    QString &text, QChar delimiter, int selStart, int selLength, const QString &pinyin, int &caret);
// The indicators and data a new field of the tag starts with, from the kind's field
// description: the two default indicators, the mandatory subfield codes (delimiter and
// code each), else "a" for a tag above "009". False, nothing set, without a description.
// With defaultSubfieldA false a data field whose description names no mandatory subfield
// keeps an empty data cell.
bool blnFieldDefaults(int kind, const QString &tag, QChar delimiter, QString &indicators, QString &data,
    bool defaultSubfieldA = true);

// The look-up key of an ISBN's publisher: the text before its second hyphen, the whole
// ISBN when it has fewer than two.
QString strIsbnPublisherPrefix(const QString &isbn);
// For a subject "A-B-C", each further part moved to the front: "B-A-C", "C-A-B"; nothing
// for a subject without "-".
QStringList strRotatedSubjects(const QString &subject);
