#pragma once
// Batch ordering: selected catalogue entries or received gift and exchange items become
// order items of one order catalogue, each title with its new library record, its
// subscriber, fund and distribution lines; a title that fails is rolled back alone and
// written to the day's batch-order run log, and the run goes on. Catalogue entries go by
// blocks: a block's titles are read, numbered and written together in one transaction;
// a block refused goes again a title at a time, each in a transaction of its own, so that
// only the refused titles are left out.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <functional>

struct BatchPlace
{
    QString location;
    int copies = 0;
};

// What the batch-ordering dialog hands to a run.
struct BatchOrderTarget
{
    QString publCode;
    QString yearBatch; // six characters
    bool newCatalogue = false;
    QString location; // the subscriber
    QString fundSrc;
    int copies = 0;
    bool checkIn = false;
    QVector<BatchPlace> places; // only with checkIn
};

// A received item of the gift list as the run needs it.
struct BatchGiftItem
{
    QString kind; // "受赠" or "换入"
    QString docId;
    QString title;
    QString issn;
    double unitPrice = 0;
    QString countryCode;
    QString langCode;
    QString moneyCode;
};

struct BatchPrices
{
    double unit = 0;
    double year = 0;
};

// Unit and yearly price of an entry from its unit price p and yearly price y; issues() is
// asked only when one of the two must be derived from the other.
BatchPrices LIB_BatchPrices(double p, double y, const std::function<double()> &issues);
// get_mode_code of a received item: a gift "07" from CN, "06" from elsewhere; an exchange
// "04" from CN, "05" from elsewhere.
QString strGiftGetMode(const QString &kind, const QString &countryCode);
// The year batch of a typed new catalogue "YYYY-MM": its first four and last two characters.
QString strNewYearBatch(const QString &typed);
// A heading row of a catalogue comparison: no distributor, no batch, "前者" in the number.
bool blnCompareHeadingRow(const QString &publCode, const QString &yearBatch, const QString &asordNo);

// The minimal catalogue record of a received item, numbered recNo, or without one with a
// number drawn in the transaction the caller has open: 092 $b the upper-cased document
// number, 200 $a, 011 $a, 101 $a and 102 $a, each left out when empty; use flag "2". After a
// reported failure the record comes back without a number and must not be saved.
MarcRecord strNewMarcRec(const QString &asordNo, const QString &title, const QString &issn,
    const QString &langCode, const QString &countryCode, const QString &serverDate = QString(),
    const QString &recNo = QString());

// A catalogue entry to order: its distributor, batch and number.
struct BatchEntryKey
{
    QString publCode, yearBatch, asordNo;
};

// The titles a block of catalogue entries writes together.
inline constexpr int kBatchEntriesPerBlock = 500;

enum class BatchStep {
    Ordered, // committed
    Logged, // rolled back, written to the run log, the error flag set
    Passed, // nothing to do (a heading row)
    Ended, // the run must end: reported to the user, the dialog stays open
};

// One run of the dialog. Every log line goes through writeLog (the dialog's WriteLogFile).
class BatchOrderRun
{
public:
    explicit BatchOrderRun(const BatchOrderTarget &target);

    // Creates the new catalogue in a transaction of its own when the target asks for one.
    // 0; -1 after logging "插入订购目录出错！" (the run ends, the flag stays clear).
    int intCreateCatalogue();
    // One entry of a subscription catalogue, by its distributor, batch and number.
    BatchStep orderCataEntry(const QString &publCode, const QString &yearBatch, const QString &asordNo);
    // The entries in their order, by blocks, the server's clock read once; done is told the
    // entries handled so far after each block. Ended when the run had to end, else Ordered
    // (the error flag tells whether a title was logged).
    BatchStep orderCataEntries(
        const QVector<BatchEntryKey> &keys, const std::function<void(qsizetype done)> &done = {});
    // One received item.
    BatchStep orderGift(const BatchGiftItem &item);

    bool errorFlag() const { return m_error; }
    // The titles ordered so far.
    int orderedCount() const { return m_ordered; }
    // A line could not be written: the log does not hold every failure.
    bool logLost() const { return m_logLost; }

private:
    // Writes the line, sets the error flag; the server's reason, when given, follows it.
    void logFailure(const QString &line, const QString &reason = QString());
    // Rolls the title back and logs its failure with the pending server error.
    BatchStep rollBackAndLog(const QString &line);
    // The order item, subscriber, fund and distribution lines; Ordered or Logged.
    BatchStep writeOrderLines(const QVariantList &orderItem, const QString &asordNo, double yearPrice);
    double issuesOf(const QString &freqCode);
    QString cataRecordOf(const QString &asordNo, const QString &recNo, MarcRecord &rec);
    // The catalogue record made the new library record numbered no; "" when done, else
    // the log line of the failure.
    QString stampRecord(const QString &asordNo, const QString &no, MarcRecord &rec);
    // The order item of a catalogue entry (row of the entries' query), its record recNo.
    QVariantList cataItemValues(
        const DbResult &entry, int row, const QString &recNo, const BatchPrices &prices);
    // The subscriber, fund and place lines of an item.
    QVariantList subscriberValues(const QString &asordNo) const;
    QVariantList fundValues(const QString &asordNo, double yearPrice) const;
    QVariantList placeValues(const QString &asordNo, const BatchPlace &place) const;
    // One block of entries; Ended when the run must end.
    BatchStep orderBlock(const QVector<BatchEntryKey> &keys);

    BatchOrderTarget m_t;
    QString m_worker;
    QString m_serverDate; // "yyyy-mm-dd", asked once a run
    QMap<QString, double> m_issues; // by frequency code
    bool m_error = false;
    bool m_logLost = false;
    int m_ordered = 0;
};

// The argument text of a procedure call: the name, a blank, the arguments joined by ",".
QString LIB_BatchCallText(const QString &procedure, const QStringList &args);

// The unsent order catalogues (peri_ord_flag '0') of a distributor, as the server returns
// them. 0, or -1 with the error pending and the list unchanged.
int intLoadUnsentBatches(const QString &publCode, QStringList &batches);
// fund_src_code, fund_src_name of the subscriber's accounts in use. 0, or -1 with the error
// pending and the result unchanged.
int intLoadSubFundSources(const QString &location, DbResult &funds);
