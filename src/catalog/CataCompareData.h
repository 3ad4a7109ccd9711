#pragma once
// The comparison of two selections of subscription-catalogue entries: the statements of the
// record comparison (only in the first, in both, only in the second) and of the price
// comparison, the lists the dialog offers, and the counting of price groups. Functions that
// read the database return 0, or -1 with the error left pending for the caller to report.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// One side: a distributor's name, a year batch and a year, each may be "<不定>".
struct CompSide
{
    QString publName;
    QString batch;
    QString year;
    bool operator==(const CompSide &o) const = default;
};

// The match keys of the comparison.
enum CompMatch { kCompByNo = 0, kCompByTitle = 1, kCompByIssn = 2 };

// The condition on an entry of `alias` (peri_asord_detl) that selects the side's entries.
QString strCompSideCondition(const QString &alias, const CompSide &side);

// The extra condition on the listed entry (`entry`) and its record (`record`): index 0 the
// subscription number, 1 the title, 2 the publisher, 3 the year, containing the text as
// typed (a typed "%" or "_" matches itself). An index out of range gives nothing.
QString strCompExtraCondition(int index, const QString &text, const QString &entry, const QString &record);

// The three record comparison statements, in the order only-first, both, only-second. Each
// selects publ_code, publ_year_month, asord_no, m_title, m_isbn, m_publisher, m_pub_year,
// country_code, lang_code and asord_marc_rec_no of the listed entry. `extraIndex` -1 adds no
// extra condition.
QStringList strRecordCompareSql(
    const CompSide &first, const CompSide &second, int match, int extraIndex, const QString &extraText);

// The price comparison: the pairs' subscription numbers, titles, ISSNs, unit and annual
// prices, and their difference (an empty annual price counting as 0), largest first.
QString strPriceCompareSql(
    const CompSide &first, const CompSide &second, int match, int extraIndex, const QString &extraText);

// The counts of the price groups (difference above, at and below 0) of a price result.
struct PriceGroups
{
    int higher = 0, equal = 0, lower = 0;
};
PriceGroups priceGroupsOf(const DbResult &pairs);

// The distinct years of all catalogues; the year batches of a distributor's catalogues.
int intLoadCompYears(QStringList &years);
int intLoadCompBatches(const QString &publCode, QStringList &batches);
