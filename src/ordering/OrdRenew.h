#pragma once
// Renewing a past year's order catalogues into a new year: the chosen distributors'
// catalogues, items and (optionally) their subscriber, fund and place lines copied into new
// catalogues of the new year, either one new year batch per distributor or each catalogue
// under its own batch number. One transaction holds the whole run, the clearing of the new
// year included, so a stop or a failure leaves the database as it was; an abort commits what
// was copied at the next yield point, each item complete with its lines. The run decides
// item by item and writes the decided items by blocks of kRenewItemsPerBlock of a source
// catalogue, a statement a block and table: its statements do not grow with its items.
//
// A new-year catalogue that is sent, or holds an item that is no longer unsent, is never
// cleared or overwritten: its expected issues and copies would lose their order line.

#include <QString>
#include <QStringList>

inline constexpr int kRenewItemsPerBlock = 500;

// What the run reads from its window while it goes on and what it shows there.
class OrdRenewHost
{
public:
    virtual ~OrdRenewHost() = default;
    // Lets pending events run; false when the user has aborted the run.
    virtual bool blnYield() = 0;
    // The distributor codes of the list, in list order, and whether one is ticked now.
    virtual QStringList strPublCodes() const = 0;
    virtual bool blnIsPublChecked(const QString &publCode) const = 0;
    // Copy only items the new year's subscription catalogue holds; copy the lines too.
    virtual bool blnCheckExist() const = 0;
    virtual bool blnCopyLines() const = 0;
    // For an existing target: 1 keep, 2 overwrite, 3 stop (the user asked when so chosen).
    virtual int intAskExistAction(const QString &question) = 0;
    // bar 0 the whole run, 1 the current catalogue.
    virtual void subProgress(int bar, int value, int maximum) = 0;
    virtual void subShowPubl(const QString &name) = 0;
};

// The title statuses to copy, as the boxes 正常刊, 改名刊, 停刊, 停订刊 are ticked; the normal
// titles are always copied. The condition on peri_type.
QString strRenewTypeFilter(bool renamed, bool ceased, bool stopped);

// The new-year batch typed for a one-batch run: one or two digits give the two-digit batch;
// empty for anything else.
QString strRenewBatchNo(const QString &typed);
// A year of four digits.
bool blnRenewYearValid(const QString &year);

struct OrdRenewArgs
{
    QString PastYear, NewYear;
    // The six-character new year batch of a one-batch run; empty keeps each batch number.
    QString NewBatch;
    QString TypeFilter;
    // Delete the ticked distributors' new-year catalogues first (inside the run).
    bool ClearNewYear = false;
};

enum class OrdRenewEnd {
    Finished,
    Aborted, // committed at a yield point after the abort
    Stopped, // the user chose to stop at an existing target: rolled back
    Failed, // rolled back and reported
};

struct OrdRenewResult
{
    OrdRenewEnd End = OrdRenewEnd::Finished;
    int Catalogues = 0, Items = 0;
    // The new-year catalogues kept because they are sent or in check-in: "name[batch]".
    QStringList Kept;
};

// Whether a ticked distributor already has catalogues in the new year; -1 after a reported
// failure, else 0 none, 1 some.
[[nodiscard]] int intNewYearCataExists(const QString &newYear, const QStringList &publCodes);

// The whole run; the result says how it ended. Failures are reported before it returns.
OrdRenewResult udtRenewOrders(const OrdRenewArgs &args, OrdRenewHost &host);

// The message that closes a run that was not stopped or failed: success, or the abort with
// what was copied.
QString strRenewClosingText(const OrdRenewResult &result);
// The kept new-year catalogues, one a line; empty when none was kept.
QString strRenewKeptText(const OrdRenewResult &result);
