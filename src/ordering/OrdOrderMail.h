#pragma once
// The order mail to a catalogue's supplier: the texts the mail dialog starts with, its
// refusals, the items of the attachment and the attachment's file, and the queueing of
// the mail with the file's bytes.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

class FlexGrid;

// What the dialog shows when it opens.
struct OrdMailPreset
{
    QString to; // the supplier's address, empty without a publisher row
    QString subject;
    QString body;
};

// The subject "L [Y] 订单" and the six lines of the body for a library L, year batch Y as
// stored, the supplier's name and the server date.
OrdMailPreset udtOrdMailPreset(
    const QString &libName, const QString &yearBatch, const QString &publName, const QString &serverDate);
// The preset of a catalogue: the publisher row's address and name read (the first row),
// the library's name and the server's date; 0, or -1 with the error pending.
[[nodiscard]] int intReadMailPreset(const QString &publCode, const QString &yearBatch, OrdMailPreset &preset);

// The captions of the attachment's columns 1 to 15.
const QStringList &mailGridCaptions();
// The grid of the attachment: 16 columns, row 0 and column 0 fixed and empty, the captions
// in row 1 and no item row.
void subInitMailGrid(FlexGrid &grid);
// The catalogue's items in fmt_asord_no order, in the columns of the attachment; 0, or -1
// with the error pending.
[[nodiscard]] int intReadMailItems(const QString &publCode, const QString &yearBatch, DbResult &items);
// One grid row per item from row 2 on, the codes turned into their names.
void subFillMailGrid(FlexGrid &grid, const DbResult &items);
// The attachment's name: the supplier's name, "_" and the year batch, made safe to stand
// as one file name in the folder, then ".xlsx"; the supplier's name shortened where the
// whole would not fit a file name.
QString strMailAttachName(const QString &publName, const QString &yearBatch);
// The grid's caption row and item rows written as an .xlsx workbook, readable by its owner
// only: the copies and prices numbers (where the grid's text reads as one), every other cell
// a text; empty text, or the reason.
QString strWriteMailAttachment(const FlexGrid &grid, const QString &path);

// The typed texts of a mail and its catalogue.
struct OrdMailInput
{
    QString publCode, yearBatch;
    QString to, from, subject, body;
};

// Reads the items into the grid, writes the attachment into the folder and queues the
// mail with the file's bytes, all in one transaction; the queued key in *id. 0; -1 with the
// error pending (the item query); -2 with the reason in *error (the file, the queue row or
// the commit). Nothing stays queued on failure; a file written stays in the folder.
[[nodiscard]] int intQueueOrderMail(
    const OrdMailInput &input, FlexGrid &grid, const QString &folder, QString *id, QString *error);
