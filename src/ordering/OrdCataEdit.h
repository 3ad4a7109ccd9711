#pragma once
// Creating, re-dating and deleting an order catalogue (a row of m_peri_ord_lst with the
// order items and lines under it), as plain functions for the catalogue tree and its dialog.

#include <QString>
#include <QStringList>

// The stored year batch "YYYYMM" of a typed one "YYYY-MM": seven characters, digits in
// places 1 to 4 and 6 to 7, the fifth free. Empty when the text is not of that form.
QString strOrdStoredBatch(const QString &typed);

enum class OrdCataSave {
    Saved,
    BadBatch, // "EQK126" shown
    NoPublisher, // no distributor chosen: a message shown
    Exists, // "EQK146" shown, also when another workstation took the key meanwhile
    Failed, // rolled back and reported
};

// A new catalogue (oldPubl empty) or the re-dating of (oldPubl, oldBatch) as a whole to the
// distributor and typed year batch, with its operation-log row ("50014" new, "50015"
// re-dated), in one transaction.
OrdCataSave intSaveOrdCata(
    const QString &oldPubl, const QString &oldBatch, const QString &newPubl, const QString &typedBatch);

enum class OrdCataDelete {
    Deleted,
    Refused, // sent with items: the refusal shown
    Failed, // rolled back and reported
};

// Deletes the catalogue with its items and lines and the operation-log row "50016" in one
// transaction; the send state and the item count are read there, under the catalogue row's
// lock. withMarc also deletes the records of its items that nothing else uses any more.
OrdCataDelete intDeleteOrdCata(const QString &publCode, const QString &yearBatch, bool withMarc);

// The catalogues of the tree's year range, sent and unsent (kind 0 all, 1 from the first year
// on, 2 from the first to the last year, a last year that is no number setting no upper
// bound): publ_code, peri_ord_year, peri_ord_date, peri_ord_flag by year batch.
QString LIB_OrdCataListSql(int rangeKind, const QString &fromYear, const QString &toYear);

// The catalogues a move may go to, of every year, by send state (filter 0 unsent, 1 sent,
// 2 both): publ_code, peri_ord_year, peri_ord_flag by year batch. A catalogue named by
// alsoPubl and alsoBatch is listed whatever its state (the one just created for the move).
QString LIB_OrdMoveCataListSql(int filter, const QString &alsoPubl = QString(), const QString &alsoBatch = QString());
