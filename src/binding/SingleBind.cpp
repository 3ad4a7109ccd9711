// Single binding: the picked issues bound into as many volumes as copies asked, the volumes
// and their copy moves committed first, then completed with the record the worker confirmed,
// or taken back.

#include "binding/BindVolumes.h"
#include "binding/RangeText.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/OperLog.h"
#include "foundation/PropNo.h"
#include "foundation/TextHelpers.h"
#include "marc/BriefItems.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"

#include <QSet>

namespace {

// Longest title and spine title kept, in characters. The titles written to m_peri_bind_detl and
// the spine title proposed from the record are cut to it, while the rows handed back for the grid
// keep the full text.
constexpr int kTextCut = 100;
// moveFreeCopies binds four values for a copy and one for the bind number, so a full block carries
// 4 * 100 + 1 = 401 values.
constexpr int kKeysPerStatement = 100;
constexpr int kMaxRepeats = 100; // a record's repeated call-number fields read at most

// Three gives "?,?,?" and zero gives an empty string. The values bound to them must follow in the
// same number and order, which listValues does for bind numbers.
QString placeholders(qsizetype n)
{
    QString s;
    for (qsizetype i = 0; i < n; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return s;
}

// Blanks around a number and entries made of blanks are dropped, so "3, ,5 " gives "3" and "5".
QStringList itemNumbers(const QString &list)
{
    QStringList out;
    for (const QString &s : list.split(u',', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// Rows that agree in these four texts are one issue for udtSingleBindPick, even if their peri_id
// or place differ.
QStringList issueKey(const BindRows &rows, int r)
{
    return { rows.text(kBcPublYear, r), rows.text(kBcCoverVol, r), rows.text(kBcCoverIssue, r),
        rows.text(kBcPeriType, r) };
}

// How many times the issue price counts for this row. Type "0" counts once and types other than
// "0" and "9" count nothing. For "9" a non-zero kBcCode1 is taken as the count, and if it is 0 the
// count is worked out from the begin and end volume and issue.
int priceCount(const BindRows &rows, int r)
{
    const QString type = rows.text(kBcPeriType, r);
    if (type == QLatin1String("0"))
        return 1;
    if (type != QLatin1String("9"))
        return 0;
    const int code1 = LIB_RoundHalfEven(LIB_Val(rows.text(kBcCode1, r)));
    if (code1 != 0)
        return code1;
    return intGetIssueCount(rows.text(kBcBeginVol, r), rows.text(kBcEndVol, r), rows.text(kBcBeginIssue, r),
        rows.text(kBcEndIssue, r), LIB_RoundHalfEven(LIB_Val(rows.text(kBcQtyOfVol, r))));
}

// Copies of the keys moved into the volume while they are still free, in blocks. The free
// states are read as a code, which keeps SQLite on the copies' keys rather than on the index
// of every copy in a state.
int moveFreeCopies(const QString &bindNo, const QList<CopyKey> &keys)
{
    // The keys go out in blocks: 250 keys make statements of 100, 100 and 50. With no keys no
    // statement runs and the result is 0.
    for (qsizetype at = 0; at < keys.size(); at += kKeysPerStatement) {
        const qsizetype n = std::min<qsizetype>(kKeysPerStatement, keys.size() - at);
        QString where;
        // The bind number comes first because the placeholder for remark stands before those of
        // the keys.
        QVariantList values { bindNo };
        for (qsizetype i = 0; i < n; ++i) {
            const CopyKey &k = keys[at + i];
            where += (i == 0 ? QString() : QStringLiteral(" OR "))
                + QStringLiteral("(peri_id=? AND location=? AND dis_location=? AND item_no=?)");
            values << k.PeriId << k.Location << k.DisLocation << k.ItemNo;
        }
        // A copy that has left the free states is passed over without an error, so 0 does not mean
        // that the volume received its copies. enmMakeSingleVolumes looks for volumes left empty
        // afterwards. The OR terms stand in brackets so that the test of the state applies to the
        // whole block.
        if (LIB_DB_Execute(
                QStringLiteral("UPDATE m_peri_item SET item_stat='3',remark=? WHERE substr(item_stat,1,1) IN "
                               "('0','1','2') AND (")
                    + where + u')',
                values)
            != 0)
            return -1;
    }
    return 0;
}

QVariantList listValues(const QStringList &bindNos)
{
    QVariantList v;
    for (const QString &b : bindNos)
        v << b;
    return v;
}

// The distinct issues of the volumes at the binder, grouped by bind number, each group in
// range order with the columns strGetBgnEndVol reads.
int volumeIssues(const QStringList &bindNos, QMap<QString, DbResult> &issues)
{
    DbResult r;
    // Volume and issue are padded with zeros to 20 characters for sorting, so that "9" comes
    // before "10", which plain text order would reverse. DISTINCT folds the copies of one issue in
    // a volume into one row, so the rows of a group count issues and not copies.
    if (LIB_DB_Select(
            QStringLiteral("SELECT DISTINCT m_peri_item.remark,m_peri_chk_vol.begin_issue,"
                           "m_peri_chk_vol.cover_vol,m_peri_chk_vol.cover_issue,"
                           "m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_type,"
                           "m_peri_chk_vol.end_issue,m_peri_chk_vol.peri_no,"
                           "lpad(m_peri_chk_vol.cover_vol,20,'0') AS ov,"
                           "lpad(m_peri_chk_vol.cover_issue,20,'0') AS oi FROM m_peri_item "
                           "CROSS JOIN m_peri_chk_vol WHERE m_peri_chk_vol.peri_id=m_peri_item.peri_id "
                           "AND m_peri_item.item_stat='3' AND m_peri_item.remark IN (")
                + placeholders(bindNos.size()) + QStringLiteral(") ORDER BY 1,ov,oi,m_peri_chk_vol.peri_no"),
            listValues(bindNos), r)
        != 0)
        return -1;
    constexpr int kCols = 6;
    for (int i = 0; i < r.rowCount; ++i) {
        DbResult &g = issues[r.text(0, i)];
        // First row of this bind number: the group gets its six columns, and the first two entries
        // of each source column are carried over ahead of the row values.
        if (g.data.isEmpty()) {
            g.colCount = kCols;
            g.data.resize(kCols);
            for (int c = 0; c < kCols; ++c)
                g.data[c] = { r.data[c + 1].value(0), r.data[c + 1].value(1) };
        }
        // Result column 0 is the bind number used as the map key, so group column c comes from
        // result column c + 1. The columns after the sixth serve the sorting and are not copied.
        for (int c = 0; c < kCols; ++c)
            g.data[c].append(r.value(c + 1, i));
        ++g.rowCount;
    }
    return 0;
}

QStringList yearsOf(const DbResult &issues)
{
    QStringList years;
    for (int r = 0; r < issues.rowCount; ++r)
        years << issues.text(kRangePublYear, r);
    return years;
}

Cents typedCents(const QString &text)
{
    return LIB_ToCents(LIB_Val(text.trimmed()));
}

// One volume entered into the holdings at once.
struct DirectVolume
{
    QString BindNo, Years, Range;
    Cents Price = 0;
};

// A holdings procedure that takes a list of argument lists, called once for them all.
int callHoldingsRows(const QString &procedure, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return 0;
    QVariantList list;
    // The wrapping in QVariant keeps each argument list as one element. Appending the QVariantList
    // itself would add its values one by one and run the rows together.
    for (const QVariantList &r : rows)
        list << QVariant(r);
    QVector<QVariant> args { QVariant(list) };
    return LIB_DB_CallProcValues(procedure, args);
}

// The property-account rows of the volumes and, when they circulate, their copies, the
// typed numbers stepped from one volume to the next.
int storeDirectly(const DirectStore &h, const QString &marcRecNo, const QList<DirectVolume> &volumes)
{
    // The caller has a transaction open and takes it back on -1, so nothing is undone here. A date
    // text that does not have ten characters stops the work before a row is built.
    const QString today = LIB_GetEnv(1).toString();
    if (today.size() != 10)
        return -1;
    const QVariant none;
    const QString carrier = QStringLiteral("001");
    QString prop = h.PropNo;
    QString bar = h.BarCode;
    QList<QVariantList> accounts, items;
    for (const DirectVolume &v : volumes) {
        const double price = LIB_CentsNumber(v.Price);
        accounts.append({ prop, h.BatchNo, marcRecNo, v.BindNo, price, h.DisLocation, none, none, h.CallNo,
            v.Years, v.Range, bar, today, h.BookStatCode, today, none, none, g_strUserNo, none, carrier,
            QStringLiteral("01") });
        // Without circulation the list stays empty, and callHoldingsRows then returns 0 without
        // calling the procedure.
        if (h.Circulate)
            items.append({ prop, marcRecNo, carrier, h.DisLocation, h.CallNo, bar, h.BookStatCode,
                QStringLiteral("0"), v.Years, v.Range, price, today, 0, 0, none, none, today, none, none,
                none, today, g_strUserNo });
        // The typed numbers belong to the first volume, so they are stepped after its rows are
        // built. The volumes therefore take their numbers in the order of the list.
        prop = strNextDirectNumber(prop);
        bar = strNextDirectNumber(bar);
    }
    if (callHoldingsRows(QStringLiteral("insert_indi_acct_rows"), accounts) != 0
        || callHoldingsRows(QStringLiteral("insert_item_rows"), items) != 0)
        return -1;
    return 0;
}

} // namespace

// Steps the digits at the end of the number and keeps what stands before them. "A009" is split
// into "A" and "009", and a text without digits at its end, such as "AB", becomes "AB1".
QString strNextDirectNumber(const QString &number)
{
    qsizetype at = number.size();
    while (at > 0 && number.at(at - 1) >= u'0' && number.at(at - 1) <= u'9')
        --at;
    if (at == number.size())
        return number + u'1';
    QString next = LIB_NextSerial(number.mid(at));
    // Leading zeros of the stepped digits are dropped, but one character stays: a serial "010" is
    // joined on as "10".
    while (next.size() > 1 && next.startsWith(u'0'))
        next.remove(0, 1);
    return number.left(at) + next;
}

// A record picked through several rows appears once, in the order of picking, with the title and
// ISBN of its first row. The picked row numbers count from 1, the table's from 0.
QList<PickedRecord> lstPickedRecords(const BindRows &rows, const QList<int> &picked)
{
    QList<PickedRecord> out;
    QSet<QString> seen;
    for (const int row : picked) {
        const int r = row - 1;
        const QString rec = rows.text(kBcMarcRecNo, r);
        if (seen.contains(rec))
            continue;
        seen.insert(rec);
        out.append({ rec, rows.text(kBcTitle, r), rows.text(kBcIsbn, r) });
    }
    return out;
}

// Sums up the picked rows for the volumes to be made. Copies holds one list of copies for each
// distinct issue, Q counts those issues and P counts how often the issue price is charged. With
// one issue of type "0" and one of type "9" whose code is 3, Q is 2 and P is 1 + 3 = 4.
SingleBindPick udtSingleBindPick(const BindRows &rows, const QList<int> &picked, const QString &marcRecNo)
{
    SingleBindPick p;
    p.MarcRecNo = marcRecNo;
    bool orderTaken = false;
    QList<QStringList> keys;
    for (const int row : picked) {
        const int r = row - 1;
        // The order data and the issue price come from the first picked row of the chosen record.
        // Rows of other records still add their issues, copies and years.
        if (!orderTaken && rows.text(kBcMarcRecNo, r) == marcRecNo) {
            orderTaken = true;
            p.GetMode = rows.text(kBcGetMode, r);
            p.OrdCarrier = rows.text(kBcOrdCarrier, r);
            p.BookSize = rows.text(kBcBookSize, r);
            p.IssuePrice = LIB_ToCents(rows.value(kBcPrice, r));
            p.PublCode = rows.text(kBcPublCode, r);
            p.OrdYear = rows.text(kBcOrdYear, r);
            p.AsordNo = rows.text(kBcAsordNo, r);
            p.Location = rows.text(kBcLocation, r);
        }
        const QString year = rows.text(kBcPublYear, r);
        // The years are compared as text, which gives the order of time as long as they have the
        // same number of digits.
        if (p.Year1.isEmpty() || year < p.Year1)
            p.Year1 = year;
        if (p.Year2.isEmpty() || year > p.Year2)
            p.Year2 = year;
        const QStringList key = issueKey(rows, r);
        qsizetype at = keys.indexOf(key);
        // A new issue gets its key and its copy list in the same step, so that an index into keys
        // also fits Copies. The price count is added here, so a second row of the same issue, say
        // for another location, adds copies but no price.
        if (at < 0) {
            keys << key;
            p.Copies.append(QList<CopyKey>());
            p.P += priceCount(rows, r);
            at = keys.size() - 1;
        }
        for (const QString &item : itemNumbers(rows.text(kSrItemList, r)))
            p.Copies[at].append(CopyKey { rows.text(kBcPeriId, r), rows.text(kBcLocation, r),
                rows.text(kBcDisLocation, r), item.toInt() });
    }
    p.Q = int(keys.size());
    return p;
}

// Makes the volumes and moves the copies in one transaction. bindNos is filled after the commit,
// so a caller finds it empty unless the status is Done.
SingleBindStatus enmMakeSingleVolumes(const SingleBindPick &pick, int copies, const QString &binderCode,
    const QString &batchNo, QStringList &bindNos)
{
    bindNos.clear();
    if (copies <= 0)
        return SingleBindStatus::NothingBound;
    if (LIB_DB_BeginTrans() != 0)
        return SingleBindStatus::Failed;
    // Exits without success after the transaction has begun go through here, so that the
    // transaction does not stay open.
    const auto failed = [](SingleBindStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    int highest = 0;
    if (intLockBatchSerial(batchNo, highest) != 0)
        return failed(SingleBindStatus::Failed);
    // Tested before a bind number is made. If the highest serial is 7 and three copies are asked,
    // the volumes take 8, 9 and 10, and 10 must not be above kBindSerialMax.
    if (highest + copies > kBindSerialMax)
        return failed(SingleBindStatus::BatchFull);
    QStringList made;
    QList<QVariantList> inserts;
    for (int k = 1; k <= copies; ++k) {
        made << strBindNo(batchNo, highest + k);
        // The "0" is bound_flag, the state that intDeleteBindList requires before it takes a
        // volume back.
        inserts.append({ made.last(), pick.MarcRecNo, pick.GetMode, pick.OrdCarrier, binderCode, batchNo,
            QStringLiteral("0") });
    }
    if (LIB_DB_InsertRows(QStringLiteral("m_peri_bind_detl"),
            { "bind_no", "marc_rec_no", "get_mode_code", "carrier_code", "bookbinder_code", "bind_batch_no",
                "bound_flag" },
            inserts)
        != 0)
        return failed(SingleBindStatus::Failed);
    // Volume k takes the copy at place k of each issue that has one. With three copies of issue A,
    // one of issue B and two volumes asked, the first gets A and B, the second gets A alone and
    // becomes a short volume.
    for (int k = 0; k < copies; ++k) {
        QList<CopyKey> keys;
        for (const QList<CopyKey> &issue : pick.Copies)
            if (k < issue.size())
                keys << issue[k];
        if (moveFreeCopies(made[k], keys) != 0)
            return failed(SingleBindStatus::Failed);
    }
    // a volume whose copies were all taken meanwhile is no volume
    if (LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_bind_detl WHERE bind_no IN (")
                + placeholders(made.size())
                + QStringLiteral(
                    ") AND NOT EXISTS (SELECT 1 FROM m_peri_item WHERE "
                    "m_peri_item.remark=m_peri_bind_detl.bind_no AND m_peri_item.item_stat='3')"),
            listValues(made))
        != 0)
        return failed(SingleBindStatus::Failed);
    // Read back after the deletion, since fewer volumes may be left than were made. If none is
    // left, the rollback also undoes the inserts.
    DbResult left;
    if (LIB_DB_Select(QStringLiteral("SELECT bind_no FROM m_peri_bind_detl WHERE bind_no IN (")
                + placeholders(made.size()) + QStringLiteral(") ORDER BY bind_no"),
            listValues(made), left)
        != 0)
        return failed(SingleBindStatus::Failed);
    if (left.rowCount == 0)
        return failed(SingleBindStatus::NothingBound);
    if (LIB_DB_Commit() != 0)
        return failed(SingleBindStatus::Failed);
    for (int r = 0; r < left.rowCount; ++r)
        bindNos << left.text(0, r);
    return SingleBindStatus::Done;
}

// Fills the values offered to the worker and changes no table. The volumes must have been made
// before, because the range is read from the copies that firstBindNo really holds.
int intVolumeProposal(
    const SingleBindPick &pick, const QString &firstBindNo, const QString &binderCode, VolumeProposal &out)
{
    out = VolumeProposal {};
    const MarcRecord rec = GetMarcRecord(pick.MarcRecNo);
    out.Title = strGetBriefItem(rec, 0);
    out.YearText = strBindYearText({ pick.Year1, pick.Year2 });
    QMap<QString, DbResult> issues;
    if (volumeIssues({ firstBindNo }, issues) != 0)
        return -1;
    out.Range = strGetBgnEndVol(issues.value(firstBindNo));
    // The price of the issues alone, in cents: an issue price of 1250 and a count of 4 give 5000.
    // The binding price is returned beside it.
    out.EditPrice = pick.IssuePrice * pick.P;
    if (intLoadBindPrice(binderCode, pick.BookSize, out.BindPrice, out.HasBindPrice) != 0)
        return -1;
    const QString type = rec.MarcType.toString();
    const QString callTag = type == QLatin1String("C") ? QStringLiteral("905d")
        : type == QLatin1String("U")                   ? QStringLiteral("090a")
                                                       : QString();
    QStringList calls;
    if (!callTag.isEmpty()) {
        // strGetSubfieldValue moves on through repeated fields, and its position is kept outside
        // the record. It is set back before each new reading, otherwise a search would go on from
        // where the last one ended.
        strResetMarcPos();
        for (int i = 0; i < kMaxRepeats; ++i) {
            const QString v = strGetSubfieldValue(rec, callTag);
            if (v.isEmpty())
                break;
            calls << v;
        }
    }
    DbResult used;
    if (LIB_DB_Select(
            QStringLiteral("SELECT call_no FROM call_no_lst WHERE marc_rec_no=? ORDER BY call_no DESC"),
            { pick.MarcRecNo }, used)
        != 0)
        return -1;
    for (int r = 0; r < used.rowCount; ++r)
        calls << used.text(0, r);
    // The record's own call numbers come first, then those from call_no_lst in descending order. A
    // number found in both keeps its first place.
    for (const QString &c : calls)
        if (!out.CallNos.contains(c))
            out.CallNos << c;
    strResetMarcPos();
    if (type == QLatin1String("C"))
        out.SpineTitle = strGetSubfieldValue(rec, QStringLiteral("516a")).left(kTextCut);
    else if (type == QLatin1String("U"))
        out.SpineTitle = strGetSubfieldValue(rec, QStringLiteral("246a")).left(kTextCut);
    strResetMarcPos();
    DbResult cfg;
    if (LIB_DB_Select(QStringLiteral("SELECT color,frame FROM m_peri_chk_cfg WHERE publ_code=? AND "
                                     "peri_ord_year=? AND asord_no=? AND location=?"),
            { pick.PublCode, pick.OrdYear, pick.AsordNo, pick.Location }, cfg)
        != 0)
        return -1;
    out.Color = cfg.text(0, 0);
    out.Frame = cfg.text(1, 0);
    return 0;
}

// Writes the confirmed record to the volumes and collects the grid rows. The volume data, the
// holdings, the log and the work count share one transaction, so a failure in one of them leaves
// the volumes as enmMakeSingleVolumes committed them.
int intCompleteSingleVolumes(const QStringList &bindNos, const SingleBindPick &pick, const VolumeRecord &rec,
    Cents bindPrice, QList<BoundVolumeRow> &rows)
{
    rows.clear();
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // The rows are emptied as well, so that the caller does not show volumes whose data was taken
    // back.
    const auto failed = [&rows] {
        rows.clear();
        LIB_DB_Rollback();
        return -1;
    };
    QMap<QString, DbResult> issues;
    if (volumeIssues(bindNos, issues) != 0)
        return failed();
    const QString title = rec.Title.trimmed();
    const QString spine = rec.SpineTitle.trimmed();
    const Cents typedBind = typedCents(rec.BindPrice);
    QList<QStringList> logRows;
    QList<BoundVolumeRow> shortRows;
    QList<DirectVolume> stored;
    for (const QString &b : bindNos) {
        const DbResult held = issues.value(b);
        // A volume is full if it holds as many distinct issues as were picked. The year, range,
        // price and quantity confirmed by the worker apply to full volumes, while a short one has
        // them worked out from the issues it holds.
        const bool full = held.rowCount == pick.Q;
        const QString year = full ? rec.YearText.trimmed() : strBindYearText(yearsOf(held));
        const QString range = full ? rec.Range.trimmed() : strGetBgnEndVol(held);
        // For a short volume each issue held is charged once and the binding price is added: 4
        // issues at 1250 cents and a binding price of 2000 give 7000.
        const Cents price = full ? typedCents(rec.EditPrice) : held.rowCount * pick.IssuePrice + bindPrice;
        const int qty = full ? pick.Q : held.rowCount;
        if (LIB_DB_Execute(
                QStringLiteral("UPDATE m_peri_bind_detl SET m_title=?,bgn_end_year=?,bgn_end_vol=?,"
                               "bound_edit_price=?,call_no=?,m_isbn=?,qty_of_bind=?,book_size=?,"
                               "color=?,frame=?,bound_price=?,remark=?,carrier_code=? WHERE bind_no=?"),
                { title.left(kTextCut), year, range, LIB_CentsNumber(price), rec.CallNo.trimmed(),
                    spine.left(kTextCut), qty, rec.BookSize.trimmed(), rec.Color.trimmed(),
                    rec.Frame.trimmed(), LIB_CentsNumber(typedBind), rec.Remark.trimmed(), rec.CarrierCode,
                    b })
            != 0)
            return failed();
        logRows.append({ pick.MarcRecNo, QString(), QString(), b, QString(), QString() });
        stored.append({ b, year, range, price });
        // The fields stand in the order of the lower grid's columns in frmOldBind. The record
        // number and the "N" fall into its two hidden columns.
        const BoundVolumeRow row { b, title, year, range, LIB_CentsText(price), rec.CallNo.trimmed(), spine,
            QString::number(qty), rec.BookSize.trimmed(), rec.Color.trimmed(), rec.Frame.trimmed(),
            LIB_CentsText(typedBind), rec.Remark.trimmed(), pick.MarcRecNo, QStringLiteral("N") };
        // the full volumes first, then the short ones, as they were made
        (full ? rows : shortRows).append(row);
    }
    rows += shortRows;
    if (rec.Holdings.Store && storeDirectly(rec.Holdings, pick.MarcRecNo, stored) != 0)
        return failed();
    // The commit comes last in the chain, so it is reached when the log rows and the work count
    // have both been written.
    if (LIB_WriteOperLogRows(QStringLiteral("50036"), logRows) != 0
        || LIB_AddWorkQty(QStringLiteral("510"), 1, 1, 0) != 0 || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

// Takes back volumes given as a comma-separated list, provided bound_flag is still '0'. Other
// volumes in the list are passed over without an error, and an empty list succeeds without a
// change.
int intDeleteBindList(const QString &list)
{
    const QStringList bindNos = list.split(u',', Qt::SkipEmptyParts);
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (!bindNos.isEmpty()) {
        const QString in = placeholders(bindNos.size());
        // The copies must be freed before the volumes are deleted, because the inner SELECT finds
        // the bind numbers in m_peri_bind_detl. After the deletion it would match nothing and the
        // copies would stay in state '3'.
        if (LIB_DB_Execute(
                QStringLiteral("UPDATE m_peri_item SET item_stat='2',remark=NULL WHERE item_stat='3' "
                               "AND remark IN (SELECT bind_no FROM m_peri_bind_detl WHERE bind_no IN (")
                    + in + QStringLiteral(") AND bound_flag='0')"),
                listValues(bindNos))
                != 0
            || LIB_DB_Execute(
                   QStringLiteral("DELETE FROM m_peri_bind_detl WHERE bound_flag='0' AND bind_no IN (") + in
                       + u')',
                   listValues(bindNos))
                != 0) {
            LIB_DB_Rollback();
            return -1;
        }
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}
