#pragma once
// What the core-periodicals window does with the database, as plain functions: the order
// years and the levels its tree and search bar show, the core titles of a level with
// whether each was ordered in a year, the ordered core titles found by year, level and an
// index of the record, the order item a title row stands for, and the printed list. No
// widget here.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// The distinct order years (first four characters of the order catalogues' year batches),
// newest first: one column. 0, or non-zero with the error pending.
[[nodiscard]] int intOrderYears(DbResult &years);
// level_code, level_name of every core-periodical level, by code.
[[nodiscard]] int intKerPeriLevels(DbResult &levels);

// Columns of a core-title result (counted from 0), the tree's and the search's alike; the
// search fills the last four, the tree's ordered flag.
enum KpTitleField {
    kKpfTitle = 0,
    kKpfIssn,
    kKpfPublisher,
    kKpfPubYear,
    kKpfCountry,
    kKpfLang,
    kKpfRecNo,
    kKpfCallNo,
    kKpfOrdered, // 1 when some order item of the year refers to the record, else 0
    kKpfOrdYear, // the search: the order item's year batch
    kKpfLevel, // the search: the level code of the mark
    kKpfPublCode,
    kKpfAsordNo,
};

// Every title marked as a core periodical of the level whose record exists, by record
// number, with its ordered flag for the year (any catalogue, any batch of the year);
// one statement. 0, or non-zero with the error pending and titles unchanged.
[[nodiscard]] int intKernTitles(const QString &ordYear, const QString &levelCode, DbResult &titles);

// What the tool bar's search takes: a four-digit year or empty for any, a level code or
// empty for any, the position of the check-in search path (from 0) and the typed text.
struct KpSearchArgs
{
    QString Year;
    QString Level;
    int Path = 0;
    QString Text;
};
// The index key of the typed text on the path (empty for an empty text). Empty result with
// a refusal: the message code the search is refused with ("EQK001": nothing typed and
// neither year nor level chosen; "EBM003": nothing left of the text after the stopwords);
// an empty refusal when the search may run.
QString strKerPeriSearchKey(const KpSearchArgs &args, QString &refusal);
// The order items of core titles that the year, level and key select, each with its title
// and the level of the mark (a title marked in two levels comes once per level without a
// level chosen), by level and year batch: the columns of KpTitleField, kKpfCallNo empty.
QString LIB_KerPeriSearchSql(const KpSearchArgs &args, const QString &key);

// The order item a title row stands for: of the record, its year batch beginning with the
// year, and of the distributor and subscription number when they are given; the first by
// distributor, year batch and subscription number. No record number: nothing is read and
// found is false.
struct KpOrderItem
{
    QString PublCode, OrdYear, AsordNo, Qty, GetMode, Carrier, Freq, Money, KindNo, Price, TotalPrice,
        ForePrice, ForeTotalPrice, PayDate, Remark, RespWkr;
};
[[nodiscard]] int intKerPeriOrderItem(const QString &recNo, const QString &year, const QString &publCode,
    const QString &asordNo, KpOrderItem &item, bool &found);

// The print table from the title rows (each the grid's columns 1 to 7 at indexes 1 to 7):
// "已订" for an ordered flag that reads as the number 1, else "未订", then the six texts.
void LIB_FillKerPeriPrintTable(const QList<QStringList> &rows);
// The seven heading lines of the printed list; an empty year or level leaves its line's
// value empty.
QStringList LIB_KerPeriPrintInfo(
    const QString &year, const QString &levelName, const QString &today, const QString &workerNo);
