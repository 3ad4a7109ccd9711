#pragma once
// The text rules of the worksheet that need no grid: control tags, subfields inside one
// data cell, the stamps of a save, the info line and the header codes of a record.

#include "marc/MarcRecord.h"

#include <QChar>
#include <QString>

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
