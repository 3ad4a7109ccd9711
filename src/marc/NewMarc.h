#pragma once
// New records made from a short list of subfield values, with the default field and
// leader of their format.

#include "marc/MarcRecord.h"

#include <QString>
#include <QVector>

struct SubfieldPair
{
    FixedText<4> Tag; // field tag and subfield code, e.g. "200a"
    QString Data;
};

// Builds Leader, FieldCount, Directory and Data of a record whose MarcType ("C" or "U")
// and DocType the caller has set, from the pairs (an element with a blank tag is
// passed over); a value cut to 9950 display columns is written back into its pair.
// The default field is dated serverDate ("yyyy-mm-dd"), asked of the server when empty (a
// run that builds many records asks once).
// 0, or -1 after a reported failure (the record must not be saved then).
int intNewMarcFromFields(
    QVector<SubfieldPair> &pairs, MarcRecord &rec, const QString &serverDate = QString());
