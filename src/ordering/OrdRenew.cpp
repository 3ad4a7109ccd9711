/*
 * Carries the past year's order catalogues and their items over into a new year. udtRenewOrders
 * creates one Run, whose go() works in a single transaction: it deletes the new year's catalogues
 * if asked, then renews either batch by batch or into one given batch. Both ways create a
 * catalogue with newCatalogue and pass its items to copyItems, which collects them in m_pending
 * and writes them in blocks through flush. The Step that comes back decides in finish between
 * commit and rollback. The host supplies the ticked distributors, the answers to questions, the
 * progress display and the yield points where the user can abort.
 */
#include "ordering/OrdRenew.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/OrderRecords.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdDbSteps.h"
#include "ordering/OrdRowOps.h"

#include <QHash>
#include <QSet>

// Builds the condition for the item types to copy. Items outside types 1 to 3 are selected in any
// case; the null test is needed because NOT IN is never true for a null. With renamed and stopped
// ticked, types '1' and '3' are joined on with OR. The text has no outer brackets, so whoever uses
// it must add them.
QString strRenewTypeFilter(bool renamed, bool ceased, bool stopped)
{
    QStringList pieces { QStringLiteral(" (peri_type not in('1','2','3') or peri_type is null) ") };
    const bool ticked[] = { renamed, ceased, stopped };
    for (int k = 1; k <= 3; ++k)
        if (ticked[k - 1])
            pieces << QStringLiteral(" peri_type ='%1' ").arg(k);
    return pieces.join(QStringLiteral("OR"));
}

// Accepts one or two ASCII digits after trimming and pads them: "3" becomes "03". Empty text,
// "123" and "1a" all give an empty string, the sign of a refusal.
QString strRenewBatchNo(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.size() > 2)
        return QString();
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return QString();
    return t.rightJustified(2, u'0');
}

// Demands exactly four ASCII digits and does not trim, so "24" and "2024 " are refused.
bool blnRenewYearValid(const QString &year)
{
    if (year.size() != 4)
        return false;
    for (const QChar c : year)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

namespace {

using ordsteps::callProc;
using ordsteps::execute;
using ordsteps::select;

// Makes the inside of an SQL IN list. An empty list would give "in ()", which is not valid SQL, so
// both users return before calling it without codes.
QString codeList(const QStringList &codes)
{
    QStringList quoted;
    for (const QString &c : codes)
        quoted << LIB_SqlStr(c);
    return quoted.join(u',');
}

// A catalogue of the new year may be replaced only while nothing of it went out: the
// condition on m_peri_ord_lst rows that keeps a catalogue.
const QString kProtectedColumn = QStringLiteral(
    "case when peri_ord_flag='1' or exists (select 1 from m_peri_ord_detl d where d.publ_code="
    "m_peri_ord_lst.publ_code and d.peri_ord_year=m_peri_ord_lst.peri_ord_year and d.ord_flag<>'0') "
    "then 1 else 0 end");

// Holds the state of one renewal and is meant for one go(). It keeps only references to the
// arguments and the host, so both must outlive it.
class Run
{
public:
    Run(const OrdRenewArgs &args, OrdRenewHost &host)
        : a(args)
        , h(host)
        , m_worker(LIB_SqlStr(LIB_GetEnv(4).toString()))
        , m_date(LIB_SqlStr(LIB_GetEnv(1).toString()))
    {
    }

    // An empty NewBatch selects the batch-by-batch renewal, which first loads the publishers; a
    // given one gathers all items in that batch. Errors before the transaction opens are shown
    // here, because finish would try to roll back.
    OrdRenewResult go()
    {
        if (a.NewBatch.isEmpty() && intLoadPublisher(QStringLiteral("-1")) < 0) {
            LIB_ShowError();
            r.End = OrdRenewEnd::Failed;
            return r;
        }
        if (LIB_DB_BeginTrans() != 0) {
            LIB_ShowError();
            r.End = OrdRenewEnd::Failed;
            return r;
        }
        // The deletion runs inside the same transaction, so a later stop or failure brings the
        // deleted catalogues back.
        Step s = a.ClearNewYear && intDeleteNewYearCata() != 0 ? Step::Fail : Step::Go;
        if (s == Step::Go)
            s = a.NewBatch.isEmpty() ? subRenewByYear() : subRenewByCata();
        return finish(s);
    }

private:
    // Go continues and Skip passes over one catalogue or item. Abort ends the run but keeps what
    // was done, while Stop and Fail undo all of it. Fail also promises a pending error, which
    // finish shows.
    enum class Step { Go, Skip, Abort, Stop, Fail };

    // Ends the transaction for every outcome. Items may still wait in m_pending after an abort
    // although they are already counted, so they are written before the commit.
    OrdRenewResult finish(Step s)
    {
        // what was decided before an abort goes out with it, whole items
        if ((s == Step::Go || s == Step::Abort) && flush() != 0)
            s = Step::Fail;
        if (s == Step::Go || s == Step::Abort) {
            if (LIB_DB_Commit() != 0)
                s = Step::Fail;
            else
                r.End = s == Step::Abort ? OrdRenewEnd::Aborted : OrdRenewEnd::Finished;
        }
        // This is a separate test and not an else, because a failed commit above changes the step
        // to Fail and must reach the rollback too.
        if (s == Step::Stop || s == Step::Fail) {
            // the error of a failure is taken before the rollback can replace it
            const bool failed = s == Step::Fail;
            if (failed)
                LIB_ShowError();
            LIB_DB_Rollback();
            r.End = failed ? OrdRenewEnd::Failed : OrdRenewEnd::Stopped;
            // Nothing of the run is left in the database, so the counts return to zero. The list
            // of kept catalogues stays.
            r.Catalogues = r.Items = 0;
        }
        return r;
    }

    // Asks the host afresh at each call, in the order in which the host lists its codes.
    QStringList tickedCodes() const
    {
        QStringList codes;
        for (const QString &c : h.strPublCodes())
            if (h.blnIsPublChecked(c))
                codes << c;
        return codes;
    }

    // One catalogue can be met twice, first by the deletion and again by newCatalogue, so an entry
    // already in the list is not added again.
    void keep(const QString &code, const QString &batch)
    {
        const QString name = strGetPublName(code) + u'[' + batch + u']';
        if (!r.Kept.contains(name))
            r.Kept << name;
    }

    // Deletes the ticked distributors' new-year catalogues, keeping those that went out (sent
    // or in check-in): 0, or -1 with the error pending.
    int intDeleteNewYearCata()
    {
        const QStringList codes = tickedCodes();
        if (codes.isEmpty())
            return 0;
        DbResult rows;
        if (select(QStringLiteral(
                       "SELECT publ_code, peri_ord_year, %1 FROM m_peri_ord_lst WHERE peri_ord_year LIKE "
                       "%2 AND publ_code in (%3) ORDER BY publ_code, peri_ord_year")
                       .arg(kProtectedColumn, LIB_SqlStr(a.NewYear + u'%'), codeList(codes)),
                rows)
            != 0)
            return -1;
        // Column 2 is the computed protection mark: 1 keeps the catalogue and notes it for the
        // closing message, 0 deletes it.
        for (int i = 0; i < rows.rowCount; ++i) {
            if (rows.value(2, i).toInt() != 0)
                keep(rows.text(0, i), rows.text(1, i));
            else if (callProc(QStringLiteral("delete02_m_peri_ord_lst"), { rows.text(0, i), rows.text(1, i) })
                != 0)
                return -1;
        }
        return 0;
    }

    // The new catalogue, after a yield point: Go inserted, Skip kept (its items are not
    // copied), Abort, Stop, Fail. An existing one overwritten is deleted and inserted again
    // in one step, so that an abort at the next yield point keeps the old or the new one.
    Step newCatalogue(const QString &code, const QString &batch)
    {
        // The yield comes before any change to this catalogue, so an abort here leaves it exactly
        // as it was.
        if (!h.blnYield())
            return Step::Abort;
        DbResult existing;
        if (select(QStringLiteral("SELECT %1 FROM m_peri_ord_lst WHERE publ_code=%2 AND peri_ord_year=%3")
                       .arg(kProtectedColumn, LIB_SqlStr(code), LIB_SqlStr(batch)),
                existing)
            != 0)
            return Step::Fail;
        if (existing.rowCount > 0) {
            // A protected catalogue is kept without asking the user.
            if (existing.value(0, 0).toInt() != 0) {
                keep(code, batch);
                return Step::Skip;
            }
            const int action
                = h.intAskExistAction(QStringLiteral("存在发行商[%1]，年度批次[%2]的订单，是否保留原有？")
                                          .arg(strGetPublName(code), batch));
            // Answer 3 stops the whole run, 2 overwrites, and any other answer keeps the existing
            // catalogue.
            if (action == 3)
                return Step::Stop;
            if (action != 2)
                return Step::Skip;
            if (callProc(QStringLiteral("delete02_m_peri_ord_lst"), { code, batch }) != 0)
                return Step::Fail;
        }
        if (execute(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, "
                                   "resp_wkr, peri_ord_flag) VALUES (%1, %2, %3, %4, '0')")
                        .arg(LIB_SqlStr(code), LIB_SqlStr(batch), m_date, m_worker))
            != 0)
            return Step::Fail;
        ++r.Catalogues;
        // The set describes only the catalogue being filled, so it starts empty with each new one.
        m_copied.clear();
        return Step::Go;
    }

    // The numbers of the distributor's entries in the new year's subscription catalogue.
    int loadNewYearEntries(const QString &code)
    {
        DbResult rows;
        if (select(
                QStringLiteral("SELECT asord_no FROM peri_asord_detl WHERE publ_code=%1 AND publ_year_month "
                               "LIKE %2")
                    .arg(LIB_SqlStr(code), LIB_SqlStr(a.NewYear + u'%')),
                rows)
            != 0)
            return -1;
        // The entries of all batches of the new year go into one set, so copyItem finds a number
        // whichever batch lists it. The set is replaced only after the query succeeded.
        m_entries.clear();
        for (int i = 0; i < rows.rowCount; ++i)
            m_entries.insert(rows.text(0, i));
        return 0;
    }

    // Tells whether the source catalogue was sent. The answer is remembered under "code|batch", so
    // its items share one query; a missing head row counts as not sent.
    int sourceSent(const QString &code, const QString &batch, bool &sent)
    {
        const QString key = code + u'|' + batch;
        const auto known = m_sent.constFind(key);
        if (known != m_sent.constEnd()) {
            sent = *known;
            return 0;
        }
        DbResult head;
        if (select(QStringLiteral(
                       "select peri_ord_flag from m_peri_ord_lst where publ_code=%1 and peri_ord_year=%2")
                       .arg(LIB_SqlStr(code), LIB_SqlStr(batch)),
                head)
            != 0)
            return -1;
        sent = head.rowCount > 0 && head.text(0, 0).trimmed() == u"1";
        m_sent.insert(key, sent);
        return 0;
    }

    // One item into the new catalogue, which this run created (so only the run's own
    // copies can be in it): decided here, written with its block. An earlier copy
    // overwritten is deleted and copied again in one step, with no yield point between.
    Step copyItem(const QString &code, const QString &oldBatch, const QString &newBatch, const QString &asord)
    {
        // An abort at this point concerns only the items not yet decided; those in m_pending are
        // still written by finish.
        if (!h.blnYield())
            return Step::Abort;
        // While the host's check is on, an item missing from the new year's subscription catalogue
        // is passed over without a question.
        if (h.blnCheckExist() && !m_entries.contains(asord))
            return Step::Skip;
        bool sent = false;
        if (sourceSent(code, oldBatch, sent) != 0)
            return Step::Fail;
        // A number can repeat when several past batches go into one new batch: 1234 in both 202301
        // and 202302 meets itself here. On overwriting, flush must run before the delete, since
        // the earlier copy may still be waiting in m_pending, where the delete would not reach it.
        if (m_copied.contains(asord)) {
            const int action = h.intAskExistAction(
                QStringLiteral("存在发行商[%1]，年度批次[%2]，征订号[%3]的订购明细，是否保留原有？")
                    .arg(strGetPublName(code), newBatch, asord));
            if (action == 3)
                return Step::Stop;
            if (action != 2)
                return Step::Skip;
            // the earlier copy is written out to be deleted and copied again in one step
            if (flush() != 0
                || callProc(QStringLiteral("delete02_m_peri_ord_detl"), { code, newBatch, asord }) != 0)
                return Step::Fail;
            // Takes back the count of the earlier copy, so an overwritten item is counted once.
            --r.Items;
        }
        // The choice to copy the lines is stored with the item, so a change during the run affects
        // only items decided afterwards.
        m_pending.append({ code, oldBatch, newBatch, asord, sent, h.blnCopyLines() });
        m_copied.insert(asord);
        ++r.Items;
        // A full block is written at once, which limits how many items wait in memory.
        if (m_pending.size() >= kRenewItemsPerBlock && flush() != 0)
            return Step::Fail;
        return Step::Go;
    }

    // Writes the items decided and not yet written: the statements of a block of items for
    // each source catalogue among them. 0, or -1 with the error pending.
    int flush()
    {
        // Splits the list into runs of neighbours with the same catalogues and line choice, and
        // copies each run with one call. Items A and B from 202301 followed by C from 202302 make
        // two calls, the first with A and B. The sent mark needs no comparison, because it depends
        // only on the distributor and the source batch.
        qsizetype from = 0;
        while (from < m_pending.size()) {
            const Pending &first = m_pending[from];
            QStringList numbers;
            qsizetype to = from;
            for (; to < m_pending.size(); ++to) {
                const Pending &p = m_pending[to];
                if (p.code != first.code || p.oldBatch != first.oldBatch || p.newBatch != first.newBatch
                    || p.withLines != first.withLines)
                    break;
                numbers << p.asord;
            }
            if (intCopyOrdItemsRows(first.code, first.newBatch, first.code, first.oldBatch, numbers,
                    first.sent, first.withLines)
                != 0) {
                // The list is emptied after a failure too, so no later flush can write these items
                // a second time.
                m_pending.clear();
                return -1;
            }
            // The inner loop always accepts its first item, so each round moves forward by at
            // least one.
            from = to;
        }
        m_pending.clear();
        return 0;
    }

    // The items of a catalogue's selection into the new catalogue, with the inner bar.
    // items: the source year batch and the number of each.
    Step copyItems(const QString &code, const DbResult &items, const QString &newBatch)
    {
        h.subProgress(1, 0, 20);
        for (int j = 0; j < items.rowCount; ++j) {
            // Scales the position to 20 steps with whole-number division: the tenth of 50 items
            // gives 10 * 20 / 50 = 4. An empty selection never enters the loop, so there is no
            // division by zero.
            h.subProgress(1, (j + 1) * 20 / items.rowCount, 20);
            const Step s = copyItem(code, items.text(0, j), newBatch, items.text(1, j));
            // A skipped item does not end the catalogue. On any other ending the waiting items are
            // left for finish to write or drop.
            if (s != Step::Go && s != Step::Skip)
                return s;
        }
        // Writes the last, partly filled block, so no item is waiting when the next catalogue
        // starts or is deleted.
        return flush() == 0 ? Step::Go : Step::Fail;
    }

    // Every ticked distributor's past-year items into the one new year batch.
    Step subRenewByCata()
    {
        // The brackets hold the filter's OR pieces together. Without them AND would bind first,
        // and the later pieces would select items of other distributors and years.
        const QString filter = QStringLiteral(" AND ( ") + a.TypeFilter + u')';
        const int total = int(tickedCodes().size());
        int done = 0;
        h.subProgress(0, 0, total);
        h.subProgress(1, 0, 20);
        for (const QString &code : h.strPublCodes()) {
            if (!h.blnIsPublChecked(code))
                continue;
            h.subShowPubl(strGetPublName(code));
            DbResult count;
            if (select(QStringLiteral("SELECT count(publ_code) FROM m_peri_ord_lst WHERE publ_code=%1 AND "
                                      "peri_ord_year like %2")
                           .arg(LIB_SqlStr(code), LIB_SqlStr(a.PastYear + u'%')),
                    count)
                != 0)
                return Step::Fail;
            // A distributor without a catalogue in the past year gets no new one.
            if (count.value(0, 0).toInt() > 0) {
                Step s = newCatalogue(code, a.NewBatch);
                if (s == Step::Go) {
                    DbResult items;
                    // Sorting by batch keeps the items of one source catalogue together, which
                    // gives flush long runs. It also means that for a repeated number the item of
                    // the later batch raises the question.
                    if (select(QStringLiteral("SELECT peri_ord_year, asord_no FROM m_peri_ord_detl WHERE "
                                              "publ_code=%1 AND peri_ord_year LIKE %2")
                                    .arg(LIB_SqlStr(code), LIB_SqlStr(a.PastYear + u'%'))
                                + filter + QStringLiteral(" ORDER BY peri_ord_year, asord_no"),
                            items)
                            != 0
                        || loadNewYearEntries(code) != 0)
                        return Step::Fail;
                    s = copyItems(code, items, a.NewBatch);
                }
                // Skip here means that the existing catalogue was kept, and the run goes on with
                // the next distributor.
                if (s != Step::Go && s != Step::Skip)
                    return s;
            }
            // The ticks are asked again on each pass and can differ from the count taken at the
            // start; the test keeps the bar within its total.
            if (done < total)
                h.subProgress(0, ++done, total);
        }
        return Step::Go;
    }

    // Each past-year catalogue of a ticked distributor under its own batch number in the new year.
    Step subRenewByYear()
    {
        const QString filter = QStringLiteral(" AND ( ") + a.TypeFilter + u')';
        DbResult catalogues;
        if (select(QStringLiteral(
                       "SELECT publ_code, peri_ord_year FROM m_peri_ord_lst WHERE peri_ord_year LIKE %1 "
                       "AND publ_code IN (SELECT publ_code FROM publish_sort WHERE oper_type='1') "
                       "ORDER BY publ_code, peri_ord_year")
                       .arg(LIB_SqlStr(a.PastYear + u'%')),
                catalogues)
            != 0)
            return Step::Fail;
        const int total = int(tickedCodes().size());
        int done = 0;
        h.subProgress(0, 0, total);
        h.subProgress(1, 0, 20);
        QString entriesOf;
        for (int i = 0; i < catalogues.rowCount; ++i) {
            const QString code = catalogues.text(0, i), oldBatch = catalogues.text(1, i);
            // The batch number is kept and only the year is changed: "202301" with the new year
            // 2024 becomes "202401".
            const QString newBatch = a.NewYear + oldBatch.mid(4, 2);
            if (!h.blnIsPublChecked(code))
                continue;
            h.subShowPubl(strGetPublName(code));
            const Step s = newCatalogue(code, newBatch);
            if (s == Step::Skip)
                continue;
            if (s != Step::Go)
                return s;
            // The catalogues come sorted by distributor, so the entries are loaded once for each
            // and reused for its further batches.
            if (entriesOf != code) {
                if (loadNewYearEntries(code) != 0)
                    return Step::Fail;
                entriesOf = code;
            }
            DbResult items;
            if (select(QStringLiteral(
                           "SELECT peri_ord_year, asord_no FROM m_peri_ord_detl WHERE publ_code=%1 AND "
                           "peri_ord_year=%2")
                            .arg(LIB_SqlStr(code), LIB_SqlStr(oldBatch))
                        + filter + QStringLiteral(" ORDER BY asord_no"),
                    items)
                != 0)
                return Step::Fail;
            const Step c = copyItems(code, items, newBatch);
            if (c != Step::Go)
                return c;
            // The total counts distributors but this step runs once per catalogue, so a
            // distributor with two batches advances the bar twice until it is full.
            if (done < total)
                h.subProgress(0, ++done, total);
        }
        return Step::Go;
    }

    const OrdRenewArgs &a;
    OrdRenewHost &h;
    OrdRenewResult r;
    // Both are stored as finished SQL literals, so they go into the INSERT without further
    // quoting, and every catalogue of the run gets the same date and worker.
    const QString m_worker, m_date;
    QHash<QString, bool> m_sent;
    // m_entries belongs to the distributor being worked on, m_copied to the new catalogue being
    // filled.
    QSet<QString> m_entries, m_copied;
    // Items decided, to be written with the next block: distributor, source and target
    // batch, number, whether the source catalogue is sent, with the lines.
    struct Pending
    {
        QString code, oldBatch, newBatch, asord;
        bool sent;
        bool withLines;
    };
    // Keeps the order of the decisions, on which the grouping in flush relies.
    QList<Pending> m_pending;
};

} // namespace

// Gives 1 if at least one of the distributors has a catalogue in the new year, and 0 if none has
// or the list is empty. On -1 the error has already been shown, so the caller need not report it.
int intNewYearCataExists(const QString &newYear, const QStringList &publCodes)
{
    if (publCodes.isEmpty())
        return 0;
    DbResult rows;
    if (select(QStringLiteral(
                   "SELECT publ_code FROM m_peri_ord_lst WHERE peri_ord_year LIKE %1 AND publ_code in (%2)")
                   .arg(LIB_SqlStr(newYear + u'%'), codeList(publCodes)),
            rows)
        != 0) {
        LIB_ShowError();
        return -1;
    }
    return rows.rowCount > 0 ? 1 : 0;
}

OrdRenewResult udtRenewOrders(const OrdRenewArgs &args, OrdRenewHost &host)
{
    return Run(args, host).go();
}

// Only an aborted run reports its counts. Every other ending gets the success text, so the caller
// must deal with Stopped and Failed itself.
QString strRenewClosingText(const OrdRenewResult &result)
{
    if (result.End == OrdRenewEnd::Aborted)
        return QStringLiteral("续订已中止：已复制订购目录%1个，订购明细%2条。")
            .arg(result.Catalogues)
            .arg(result.Items);
    return QStringLiteral("操作成功完成！");
}

// Empty when nothing was kept, which tells the caller that there is nothing to show. Otherwise
// each catalogue stands on its own line as its distributor's name and "[batch]".
QString strRenewKeptText(const OrdRenewResult &result)
{
    if (result.Kept.isEmpty())
        return QString();
    return QStringLiteral("下列订购目录已经发订或已开始签收，没有删除或覆盖：\n") + result.Kept.join(u'\n');
}
