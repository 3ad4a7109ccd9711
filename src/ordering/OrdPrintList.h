#pragma once
// The printed order lists of a catalogue: all its items, the items one subscriber takes
// or the distribution rows of one place, and the list of compared records. Each fills the
// shared print table and gives the workbench's page texts; the window opens the workbench.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

enum class OrdListScope { Catalogue, Subscriber, Place };

struct OrdListTotals
{
    int titles = 0; // printed rows
    int newTitles = 0; // rows of new orders
    qint64 copies = 0;
    double price = 0; // the sum of yearly price times copies
};

// The rows of a list: asord_no, m_isbn, m_title, carrier_code, peri_price,
// peri_total_price, copies (the item's, the subscriber's or the place's), new_ord_flag,
// remark, marc_rec_no, publ_freq, ord_flag; in fmt_asord_no order. The subscriber or place
// code is not used for the whole catalogue. 0, or -1 with the error pending.
[[nodiscard]] int intReadOrdListRows(const QString &publCode, const QString &yearBatch, OrdListScope scope,
    const QString &code, DbResult &rows);

// The print table of the rows (columns 0 to 12, captions in row 0) with the state column:
// "未发订", "已发订", or for a line under check-in its progress, read for the catalogue in a
// fixed number of queries when a row needs it. 0, or -1 with the error pending and the
// table left as it was.
[[nodiscard]] int intFillOrdPrintTable(
    const QString &publCode, const QString &yearBatch, const DbResult &rows, OrdListTotals &totals);

// The seven page texts: the title, the supplier (and for a subscriber or place list
// " 订户：" and its name), the year batch as YYYY-BB, the date, an empty one, the counts
// and the totals with the worker's number.
struct OrdListHeading
{
    QString libName, publName, locaName, yearBatch, serverDate, workerNo;
};
QStringList ordListPageTexts(OrdListScope scope, const OrdListHeading &heading, const OrdListTotals &totals);

// The number as the totals line writes it: plain decimal, up to 15 significant digits.
QString strListNumber(double value);

// The print table of the compared records whose keys are given ("publ|batch|number|record"
// with "|Asord" after a subscription-catalogue entry): columns 0 to 9, one row per key in
// order, a row left empty when its record is gone. 0, or -1 with the error pending (the rows
// after the failing one unread).
[[nodiscard]] int intFillCompPrintTable(const QStringList &keys);
QStringList compPrintPageTexts(const QString &serverDate);
