#pragma once
// The records of the order items a catalogue distributes to one place, written as a text
// file of ISO 2709 records, one to a line.

#include <QString>
#include <QStringList>

struct PlaceMarcExport
{
    int written = 0; // lines written
    QStringList replaced; // record numbers written with "?" for characters GBK lacks
    QStringList unwritable; // record numbers that could not be made into a record
};

// The record numbers of the catalogue's items, once for every distribution row at the
// place, in fmt_asord_no order; 0, or -1 with the error pending.
[[nodiscard]] int intReadPlaceRecNos(
    const QString &publCode, const QString &yearBatch, const QString &place, QStringList &recNos);

// Writes the file in GBK, each record followed by CR LF, under a name of its own beside the
// target, which takes the target's name only once complete. 0; -1 with the error pending
// (the query), -2 with the reason in *error (the file); either way the target is as it was.
[[nodiscard]] int intExportPlaceMarc(const QString &publCode, const QString &yearBatch, const QString &place,
    const QString &path, PlaceMarcExport &result, QString *error);

// "导出MARC完成。", with the records written with replacements and those left out named after it.
QString strPlaceMarcDoneText(const PlaceMarcExport &result);
