// Rule binding: every picked title group cut into volumes of its issues-per-volume rule,
// each planned volume made in as many copies as chosen, in a transaction of its own that
// first locks the batch number's rows and then numbers on from its highest serial; and the
// plan of the same volumes, read with the same rules and written nowhere.

#include "binding/BindingData.h"
#include "binding/RangeText.h"

#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/OptionVars.h"
#include "marc/BriefItems.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"

#include <cmath>

namespace {

constexpr int kTextCut = 100;

struct Group
{
    QString Location, DisLocation, PublYear, MarcRecNo, GetMode, OrdCarrier, BookSize, PublCode, OrdYear,
        AsordNo;
    double Price = 0;
};

Group groupOf(const BindRows &rows, int row)
{
    const int r = row - 1;
    Group g;
    g.Location = rows.text(kRrLocation, r);
    g.DisLocation = rows.text(kRrDisLocation, r);
    g.PublYear = rows.text(kRrPublYear, r);
    g.MarcRecNo = rows.text(kBcMarcRecNo, r);
    g.GetMode = rows.text(kBcGetMode, r);
    g.OrdCarrier = rows.text(kBcOrdCarrier, r);
    g.BookSize = rows.text(kBcBookSize, r);
    g.Price = rows.value(kBcPrice, r).toDouble();
    g.PublCode = rows.text(kBcPublCode, r);
    g.OrdYear = rows.text(kBcOrdYear, r);
    g.AsordNo = rows.text(kBcAsordNo, r);
    return g;
}

// What every volume of the group takes from its record and the code tables.
struct GroupTexts
{
    QString Title, ShortTitle, SpineTitle, CallNo, BookSizeName, Color, Frame;
    double BindPrice = 0;
};

// The issues of the order line lead (CROSS JOIN), the copies follow by their key: the state read
// as a code keeps SQLite off the index of every bindable copy of the place.
const QString kGroupCopies = QStringLiteral(
    " FROM m_peri_chk_vol CROSS JOIN m_peri_item WHERE m_peri_chk_vol.peri_id=m_peri_item.peri_id AND "
    "m_peri_chk_vol.publ_code=? AND m_peri_chk_vol.peri_ord_year=? AND m_peri_chk_vol.asord_no=? AND "
    "m_peri_chk_vol.publ_year=? AND m_peri_item.location=? AND m_peri_item.dis_location=? AND "
    "substr(m_peri_item.item_stat,1,1)<='2'");

QVariantList groupValues(const Group &g)
{
    return { g.PublCode, g.OrdYear, g.AsordNo, g.PublYear, g.Location, g.DisLocation };
}

int readGroupTexts(const Group &g, const QString &binderCode, GroupTexts &t)
{
    const MarcRecord rec = GetMarcRecord(g.MarcRecNo);
    t.Title = strGetBriefItem(rec, 0);
    t.ShortTitle = t.Title.left(kTextCut);
    strResetMarcPos();
    const QString type = rec.MarcType.toString();
    if (type == QLatin1String("C"))
        t.SpineTitle = strGetSubfieldValue(rec, QStringLiteral("516a")).left(kTextCut);
    else if (type == QLatin1String("U"))
        t.SpineTitle = strGetSubfieldValue(rec, QStringLiteral("246a")).left(kTextCut);
    strResetMarcPos();
    t.CallNo = strGetSubfieldValue(rec, QStringLiteral("905d"));
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT bind_price FROM bind_price WHERE bookbinder_code=? AND book_size_code=?"),
            { binderCode, g.BookSize }, r)
        != 0)
        return -1;
    t.BindPrice = r.rowCount > 0 ? r.value(0, 0).toDouble() : 0;
    if (t.CallNo.isEmpty()) {
        if (LIB_DB_Select(
                QStringLiteral("SELECT call_no FROM call_no_lst WHERE marc_rec_no=? ORDER BY call_no"),
                { g.MarcRecNo }, r)
            != 0)
            return -1;
        t.CallNo = r.text(0, 0);
    }
    if (LIB_DB_Select(
            QStringLiteral("SELECT book_size_name FROM book_size WHERE book_size_code=?"), { g.BookSize }, r)
        != 0)
        return -1;
    t.BookSizeName = r.text(0, 0);
    return 0;
}

// The copy count of one planned volume when several rows are picked: the most or the fewest
// bindable copies one issue of the group still has; 0 when none has any.
int runCopies(const Group &g, bool largest, int &copies)
{
    DbResult runs;
    if (LIB_DB_Select(QStringLiteral("SELECT count(*)") + kGroupCopies
                + QStringLiteral(" GROUP BY m_peri_chk_vol.peri_id"),
            groupValues(g), runs)
        != 0)
        return -1;
    int most = 0, fewest = 10000;
    for (int i = 0; i < runs.rowCount; ++i) {
        most = std::max(most, runs.value(0, i).toInt());
        fewest = std::min(fewest, runs.value(0, i).toInt());
    }
    copies = runs.rowCount == 0 ? 0 : (largest ? most : fewest);
    return 0;
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// One planned volume in its transaction: the rows made, or the status that ended it (the
// transaction then rolled back).
RuleBindStatus bindPlannedVolume(const Group &g, const GroupTexts &t, const QStringList &periIds, int copies,
    const RuleBindArgs &args, QList<BoundVolumeRow> &made)
{
    if (LIB_DB_BeginTrans() != 0)
        return RuleBindStatus::Failed;
    const auto failed = [](RuleBindStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    int highest = 0;
    if (intLockBatchSerial(args.BatchNo, highest) != 0)
        return failed(RuleBindStatus::Failed);
    // the copies by their key: the state read as a code keeps SQLite off the index of every
    // bindable copy of the place
    QString inList;
    for (qsizetype i = 0; i < periIds.size(); ++i)
        inList += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    const QString move = QStringLiteral(
        "UPDATE m_peri_item SET item_stat='3',remark=? WHERE location=? AND dis_location=? AND "
        "substr(item_stat,1,1)<='2' AND peri_id IN (%1) AND item_no=(SELECT max(b.item_no) FROM m_peri_item "
        "b WHERE "
        "b.peri_id=m_peri_item.peri_id AND b.location=m_peri_item.location AND "
        "b.dis_location=m_peri_item.dis_location "
        "AND substr(b.item_stat,1,1)<='2')")
                             .arg(inList);
    const QString carrier = g_strCarrierCode.isEmpty() ? g.OrdCarrier : g_strCarrierCode;
    for (int c = 1; c <= copies; ++c) {
        const int serial = highest + 1;
        if (serial > kBindSerialMax)
            return failed(RuleBindStatus::BatchFull);
        const QString bindNo = strBindNo(args.BatchNo, serial);
        QVariantList values { bindNo, g.Location, g.DisLocation };
        for (const QString &id : periIds)
            values << id;
        if (LIB_DB_Execute(move, values) != 0)
            return failed(RuleBindStatus::Failed);
        DbResult held;
        if (LIB_DB_Select(QStringLiteral(
                              "SELECT DISTINCT m_peri_chk_vol.begin_issue,m_peri_chk_vol.cover_vol,"
                              "m_peri_chk_vol.cover_issue,m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_type,"
                              "m_peri_chk_vol.end_issue,m_peri_chk_vol.peri_no,"
                              "lpad(m_peri_chk_vol.cover_vol,20,'0') AS ov,"
                              "lpad(m_peri_chk_vol.cover_issue,20,'0') AS oi FROM m_peri_item CROSS JOIN "
                              "m_peri_chk_vol WHERE m_peri_chk_vol.peri_id=m_peri_item.peri_id AND "
                              "m_peri_item.remark=? AND substr(m_peri_item.item_stat,1,1)='3' ORDER BY ov,oi,"
                              "m_peri_chk_vol.peri_no"),
                { bindNo }, held)
            != 0)
            return failed(RuleBindStatus::Failed);
        // a copy that got no issue is no volume and uses no number
        if (held.rowCount == 0)
            continue;
        QStringList years;
        for (int r = 0; r < held.rowCount; ++r)
            years << held.text(kRangePublYear, r);
        const QString yearText = strBindYearText(years);
        const QString range = strGetBgnEndVol(held);
        const int issues = held.rowCount;
        const double price = std::round((issues * g.Price + t.BindPrice) * 100) / 100;
        if (LIB_DB_Execute(
                QStringLiteral(
                    "INSERT INTO m_peri_bind_detl (bind_no,marc_rec_no,get_mode_code,carrier_code,"
                    "bookbinder_code,bind_batch_no,bound_flag,m_title,bgn_end_year,bgn_end_vol,"
                    "bound_edit_price,call_no,m_isbn,qty_of_bind,book_size,color,frame,bound_price) "
                    "VALUES (?,?,?,?,?,?,'0',?,?,?,?,?,?,?,?,?,?,?)"),
                { bindNo, g.MarcRecNo, g.GetMode, carrier, args.BinderCode, args.BatchNo, t.ShortTitle,
                    yearText, range, price, t.CallNo, t.SpineTitle, issues, t.BookSizeName, t.Color, t.Frame,
                    t.BindPrice })
            != 0)
            return failed(RuleBindStatus::Failed);
        // the volume stands whether or not its log row could be written
        (void)LIB_WriteOperLog(QStringLiteral("50036"), g.MarcRecNo, QString(), QString(), bindNo);
        LIB_ClearErrState();
        highest = serial;
        made.append({ bindNo, t.Title, yearText, range, money(price), t.CallNo, t.SpineTitle,
            QString::number(issues), t.BookSizeName, t.Color, t.Frame, money(t.BindPrice), QString(),
            g.MarcRecNo, QStringLiteral("N") });
    }
    if (made.isEmpty()) {
        LIB_DB_Rollback();
        return RuleBindStatus::Done;
    }
    if (LIB_AddWorkQty(QStringLiteral("510"), 1, 1, 0) != 0 || LIB_DB_Commit() != 0) {
        made.clear();
        return failed(RuleBindStatus::Failed);
    }
    return RuleBindStatus::Done;
}

// What one picked group gives to rule binding and to its plan: its settings, its issues in
// range order (columns of RangeText.h, then peri_id, peri_no) and how many volumes they
// make. Volumes stays 0 for a group that cannot be bound (no settings, no issues a volume,
// too few issues); then nothing else is read.
struct GroupPlan
{
    Group G;
    GroupTexts Texts;
    DbResult Issues;
    int PerVolume = 0;
    int Kept = 0;
    int Volumes = 0;
};

constexpr int kIssuePeriId = 6;

int readGroupPlan(const BindRows &ruleRows, int row, bool keep, const QString &binderCode, GroupPlan &p)
{
    p = GroupPlan {};
    p.G = groupOf(ruleRows, row);
    const Group &g = p.G;
    DbResult settings;
    if (LIB_DB_Select(
            QStringLiteral("SELECT m_peri_chk_cfg.color,m_peri_chk_cfg.frame,m_peri_ord_detl.bind_item_qty,"
                           "m_peri_chk_cfg.issue_keep_qty FROM m_peri_chk_cfg JOIN m_peri_ord_detl ON "
                           "m_peri_ord_detl.publ_code=m_peri_chk_cfg.publ_code AND "
                           "m_peri_ord_detl.peri_ord_year=m_peri_chk_cfg.peri_ord_year AND "
                           "m_peri_ord_detl.asord_no=m_peri_chk_cfg.asord_no WHERE "
                           "m_peri_chk_cfg.publ_code=? AND m_peri_chk_cfg.peri_ord_year=? AND "
                           "m_peri_chk_cfg.asord_no=? AND m_peri_chk_cfg.location=?"),
            { g.PublCode, g.OrdYear, g.AsordNo, g.Location }, settings)
        != 0)
        return -1;
    if (settings.rowCount == 0)
        return 0;
    p.PerVolume = int(settings.value(2, 0).toDouble());
    p.Kept = int(settings.value(3, 0).toDouble());
    if (LIB_DB_Select(QStringLiteral("SELECT DISTINCT m_peri_chk_vol.begin_issue,m_peri_chk_vol.cover_vol,"
                                     "m_peri_chk_vol.cover_issue,m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_type,"
                                     "m_peri_chk_vol.end_issue,m_peri_chk_vol.peri_id,m_peri_chk_vol.peri_no,"
                                     "lpad(m_peri_chk_vol.cover_vol,20,'0') AS ov,"
                                     "lpad(m_peri_chk_vol.cover_issue,20,'0') AS oi")
                + kGroupCopies + QStringLiteral(" ORDER BY ov,oi,m_peri_chk_vol.peri_no"),
            groupValues(g), p.Issues)
        != 0)
        return -1;
    const int n = p.Issues.rowCount;
    if (p.PerVolume <= 0 || n < p.PerVolume)
        return 0;
    const int volumes = (keep ? n - p.Kept : n) / p.PerVolume;
    if (volumes <= 0)
        return 0;
    p.Texts.Color = settings.text(0, 0);
    p.Texts.Frame = settings.text(1, 0);
    if (readGroupTexts(g, binderCode, p.Texts) != 0)
        return -1;
    p.Volumes = volumes;
    return 0;
}

// The issue rows of planned volume k (from 0).
DbResult volumeIssues(const GroupPlan &p, int k)
{
    DbResult out;
    out.colCount = p.Issues.colCount;
    out.rowCount = p.PerVolume;
    out.data.resize(p.Issues.data.size());
    const int first = k * p.PerVolume + 2;
    for (qsizetype c = 0; c < p.Issues.data.size(); ++c) {
        const QVector<QVariant> &col = p.Issues.data[c];
        out.data[c] = col.mid(0, 2) + col.mid(first, p.PerVolume);
    }
    return out;
}

} // namespace

RuleBindStatus enmRuleBind(const BindRows &ruleRows, const QList<int> &rows, const RuleBindArgs &args,
    const std::function<void(const QList<BoundVolumeRow> &)> &committed)
{
    for (const int row : rows) {
        GroupPlan p;
        if (readGroupPlan(ruleRows, row, args.Keep, args.BinderCode, p) != 0)
            return RuleBindStatus::Failed;
        for (int j = 0; j < p.Volumes; ++j) {
            QStringList periIds;
            for (int i = j * p.PerVolume; i < (j + 1) * p.PerVolume; ++i)
                periIds << p.Issues.text(kIssuePeriId, i);
            int copies = args.Copies;
            if (rows.size() > 1 && runCopies(p.G, args.Largest, copies) != 0)
                return RuleBindStatus::Failed;
            if (copies <= 0)
                continue;
            QList<BoundVolumeRow> made;
            const RuleBindStatus s = bindPlannedVolume(p.G, p.Texts, periIds, copies, args, made);
            if (s != RuleBindStatus::Done)
                return s;
            if (!made.isEmpty() && committed)
                committed(made);
        }
    }
    return RuleBindStatus::Done;
}

QString strRulePlanStrategy(int copies, int perVolume, int kept)
{
    return QStringLiteral("装订复本数：%1   每本装订期数：%2   保留期数：%3").arg(copies).arg(perVolume).arg(kept);
}

RuleBindStatus enmRulePlan(
    const BindRows &ruleRows, const QList<int> &rows, const RuleBindArgs &args, QList<RulePlanRow> &plan)
{
    plan.clear();
    int highest = 0;
    if (intReadBatchSerial(args.BatchNo, highest) != 0)
        return RuleBindStatus::Failed;
    for (const int row : rows) {
        GroupPlan p;
        if (readGroupPlan(ruleRows, row, args.Keep, args.BinderCode, p) != 0)
            return RuleBindStatus::Failed;
        if (p.Volumes == 0)
            continue;
        // several groups: the copies of the group counted once, over all its bindable issues
        int copies = args.Copies;
        if (rows.size() > 1 && runCopies(p.G, args.Largest, copies) != 0)
            return RuleBindStatus::Failed;
        const GroupTexts &t = p.Texts;
        const QString strategy = strRulePlanStrategy(copies, p.PerVolume, p.Kept);
        const double price = std::round((p.PerVolume * p.G.Price + t.BindPrice) * 100) / 100;
        for (int j = 0; j < p.Volumes; ++j) {
            const DbResult held = volumeIssues(p, j);
            QStringList years;
            for (int r = 0; r < held.rowCount; ++r)
                years << held.text(kRangePublYear, r);
            const QString yearText = strBindYearText(years);
            const QString range = strGetBgnEndVol(held);
            for (int c = 1; c <= copies; ++c) {
                if (highest + 1 > kBindSerialMax)
                    return RuleBindStatus::BatchFull;
                plan.append({ strBindNo(args.BatchNo, ++highest), t.ShortTitle, yearText, range, money(price),
                    t.CallNo, t.SpineTitle, QString::number(p.PerVolume), t.BookSizeName, t.Color, t.Frame,
                    money(t.BindPrice), QString(), strategy, p.G.MarcRecNo });
            }
        }
    }
    return RuleBindStatus::Done;
}
