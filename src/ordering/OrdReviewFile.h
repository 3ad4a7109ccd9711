#pragma once
// The order review file: one line per pending item taken in from a subscription
// catalogue, "distributor|year-month|subscription number|record number", so that the
// same entries can be taken in again later. Written in UTF-8 with CR LF; read as UTF-8
// when the bytes are valid UTF-8, else as GBK.

#include "foundation/OrderRecords.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The line of an item's six-part key: parts 5, 6, 3 and 4 joined by "|"; missing parts
// are empty.
QString strReviewFileLine(const QString &key);
// The lines of the items in use and taken in from a catalogue, in array order, each
// ending with CR LF, as UTF-8 bytes.
QByteArray reviewFileBytes(const RecArray<OrdItem> &items);
// Why the file cannot be written: the first of those items whose subscription number or
// distributor code holds a "|" or a line end, which would read back shifted or split, named
// by its title and subscription number; empty when every line reads back as written.
QString strReviewFileRefusal(const RecArray<OrdItem> &items);
// The suggested file name: distributor name, year batch, "_" and the date "yyyy-mm-dd",
// with the characters that cannot stand in a file name made "_".
QString strReviewFileSuggestion(const QString &publName, const QString &ordYear, const QDate &day);
// The lines of a review file, each as four fields (missing fields empty); blank lines are
// passed over.
QList<QStringList> reviewFileEntries(const QByteArray &bytes);
