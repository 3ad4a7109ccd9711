#pragma once
// The catalogue comparisons of the order workspace: an order catalogue set beside another
// order catalogue (which titles both hold, which only one) or beside a subscription
// catalogue (the same by presence, and the yearly prices and the frequencies of the pairs).
// The statements, the grouping of the price and frequency pairs, and the reading of a
// comparison row's key by the refresh commands.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// One side of a comparison as chosen: the supplier's code (empty: any), the year batch
// without its dash, YYYYMM (empty: any) and, for order catalogues only, the year (empty: any).
struct OrdCompSide
{
    QString publCode;
    QString batch;
    QString year;
    bool operator==(const OrdCompSide &o) const = default;
};

// True when the two sides name the same order catalogues: the same supplier and the same
// batch, or with no batch on either side the same year.
bool blnSameOrdCompSides(const OrdCompSide &a, const OrdCompSide &b);

// The condition selecting a side's rows of `alias`: order items (m_peri_ord_detl, the year
// taking part) when asord is false, subscription entries (peri_asord_detl) when true. With
// searched false it is written so that no index of the side serves it: for partners found by
// their titles' index and only then tested for their side.
QString strOrdCompSideCondition(const QString &alias, const OrdCompSide &side, bool asord, bool searched = true);

// The kinds of result document of the comparisons.
enum OrdCompKind { kOrdCompDiff = 4, kOrdCompPrice = 5, kOrdCompFreq = 6, kOrdCompDiffAdd = 7 };

// The group texts of the comparisons.
extern const QString kPriceEqualGroup, kPriceHigherGroup, kPriceLowerGroup;
extern const QString kFreqSameGroup, kFreqOtherGroup;
extern const QString kBothGroup, kFirstOnlyGroup, kSecondOnlyGroup;

// The pairs of the order items of `order` with the entries of `asord`, by subscription number
// (byNo) or by title (an empty title pairs with nothing): the price rows (order and entry
// numbers, titles, ISSNs, unit prices, yearly prices, the group column) or, with freq, the
// frequency rows (numbers, titles, ISSNs, frequency codes, the group column), each followed by
// the order item's supplier and year batch, which the treatment below turns into the key.
QString strOrdPairSql(const OrdCompSide &order, const OrdCompSide &asord, bool byNo, bool freq);

// The price rows grouped in place: the key (the order line, the entry's price and yearly
// price as the database wrote them, a GUID of its own), prices as numbers (empty as 0), the
// group by the yearly prices.
void subTreatPriceRows(DbResult &rows);
// The frequency rows: the key (the order line, the entry's frequency code, a GUID), codes
// shown as their names, the group by the names.
void subTreatFreqRows(DbResult &rows);

// The statement of one group (1 both, 2 only the first side, 3 only the second) of a
// presence comparison of kind 4 (two order catalogues) or 7 (order and subscription
// catalogue), in the columns of the order list (NewPic to Key, the group text in DiffComp).
QString strOrdDiffSql(int kind, const OrdCompSide &first, const OrdCompSide &second, bool byNo, int group);

// A comparison row's key split at "|": the order line (supplier, year batch, number), then
// the values the refresh writes. Missing fields read as empty text.
struct OrdCompKey
{
    QString publCode, yearBatch, asordNo;
    double price = 0, yearPrice = 0;
    QString freq;
};
OrdCompKey udtPriceKeyOf(const QString &key);
OrdCompKey udtFreqKeyOf(const QString &key);

// The distinct years of all order catalogues, newest first; 0, or -1 with the error pending.
[[nodiscard]] int intLoadOrdCompYears(QStringList &years);
// The year batches of a supplier's order catalogues (within the year when one is given) or,
// with asord, of its subscription catalogues, newest first, each shown "YYYY-MM"; 0, or -1.
[[nodiscard]] int intLoadOrdCompBatches(const QString &publCode, const QString &year, bool asord, QStringList &batches);
