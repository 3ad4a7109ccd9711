#pragma once
// Department order sheets: one workbook per subscriber or distribution place listing the
// titles of a subscription catalogue or of an order batch, with the copies the place had in
// the order batch and an empty column for this year's copies, which the department fills in.

#include "foundation/LibDb.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class DeptSource { Catalogue = 0, OrderBatch = 1 };
enum class DeptPlaceKind { Subscriber = 0, Distribution = 1 };

// What one export reads: the catalogue's distributor and batch (Catalogue source only) and
// the order batch whose copies and name the sheets carry.
struct DeptSheetQuery
{
    DeptSource source = DeptSource::Catalogue;
    DeptPlaceKind kind = DeptPlaceKind::Distribution;
    QString cataPubl, cataYear;
    QString ordPubl, ordYear;
};

// Captions of columns A to G.
const QStringList &LIB_DeptSheetCaptions();
// The columns of a sheet row.
enum DeptSheetCol { kDeptNo = 0, kDeptTitle, kDeptIssn, kDeptFreq, kDeptPrice, kDeptOldQty, kDeptNewQty };

// The batches offered for a distributor: index 0 its subscription catalogues, index 1 the
// distinct order years of its order items; both from the server's year minus 12 on. 0, or
// -1 with the error pending and batches unchanged.
[[nodiscard]] int intLoadDeptBatches(
    int index, const QString &publCode, const QString &serverYear, QStringList &batches);

// The entries of a subscription catalogue (asord_no, m_title, m_isbn, publ_freq,
// peri_year_price) by number. 0, or -1 with the error pending.
[[nodiscard]] int intLoadDeptEntries(const QString &publCode, const QString &yearBatch, DbResult &entries);

// The rows of one place's sheet, each of seven cells, the last empty: the entries (Catalogue
// source) or the order items of the batch, with the place's copies in the order batch;
// "分配地" sheets sorted by those copies, most first. 0, or -1 with the error pending.
[[nodiscard]] int intDeptSheetRows(
    const DeptSheetQuery &q, const DbResult &entries, const QString &placeCode, QList<QStringList> &rows);

// A name from the database as a piece of a file name: path separators, characters the
// file system refuses, control characters and runs of dots become "-".
QString strFileNamePart(const QString &name);
// "<publisher>_<year batch>_<place name>_<location code>.xlsx", every piece made safe; the
// publisher's and the place's names cut where the whole would not fit a file name.
QString strDeptSheetFileName(
    const QString &publName, const QString &yearBatch, const QString &placeName, const QString &placeCode);
// Captions in row 1, the rows below, every cell a text; the file readable by its owner
// only. Empty, or the reason.
QString strWriteDeptSheet(const QString &path, const QList<QStringList> &rows);
