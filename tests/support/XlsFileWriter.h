#pragma once
// Writes Excel 97-2003 (.xls, BIFF8) workbooks for tests: sheets of text cells (through the
// shared string table) and number cells, in an OLE compound file of 512-byte sectors. No
// formats, formulas or dates. A sheet may claim another size in its dimensions record than
// its cells fill, as a damaged file does.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace xlsfile {

struct Sheet
{
    QString name;
    // A QString is a text cell (at most 255 characters), an int or a double a number cell,
    // a null QVariant no cell.
    QList<QVariantList> rows;
    // the rows and columns the dimensions record claims; unset, the ones the cells fill
    std::optional<quint32> claimedRows;
    std::optional<quint16> claimedColumns;
};

// The workbook's bytes; empty with the reason in *error when a value does not fit or the
// file would pass the 7 MB that one sector table reaches.
QByteArray xlsFile(const QList<Sheet> &sheets, QString *error);

// Writes xlsFile(sheets) to path; the reason it failed, empty when written.
QString writeXlsFile(const QString &path, const QList<Sheet> &sheets);

} // namespace xlsfile
