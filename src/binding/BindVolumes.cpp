// The record of a bound volume, its copies with issues added and taken out, and the volumes
// of a batch with their deletion and the binding list.

#include "binding/BindVolumes.h"
#include "binding/RangeText.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/TextHelpers.h"
#include "printing/PrintTable.h"

namespace {

// Counted from 1: lstIssueRowCells makes a row of 15 cells and puts the key into index 14.
constexpr int kIssueKeyCol = 15;
// The order matters, because subFillBindListPrint reads these columns by position: 0 to 12 are
// printed under its captions, and 13, marc_rec_no, goes into column 0 of the print table. A column
// added in the middle would shift the captions against the values.
const QString kVolumeCols = QStringLiteral(
    "bind_no,m_title,bgn_end_year,bgn_end_vol,bound_edit_price,call_no,m_isbn,qty_of_bind,book_size,color,"
    "frame,bound_price,remark,marc_rec_no");

// The issues of a volume at the binder in range order (the columns strGetBgnEndVol reads),
// and from them its year text and range text.
int volumeSummary(const QString &bindNo, VolumeChange &change)
{
    // A copy is tied to its volume by m_peri_item.remark, which holds the bind number while the
    // copy is in it. The summary is read from these rows, so callers must change the copies first
    // and then call this inside the same transaction.
    DbResult held;
    // DISTINCT folds several copies of one issue into one row. The padding to 20 digits makes text
    // numbers sort by size: issue 9 comes before issue 10, where plain text would put 10 first.
    // Both padded columns are in the select list because DISTINCT allows sorting only by selected
    // expressions.
    if (LIB_DB_Select(
            QStringLiteral("SELECT DISTINCT m_peri_chk_vol.begin_issue,m_peri_chk_vol.cover_vol,"
                           "m_peri_chk_vol.cover_issue,m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_type,"
                           "m_peri_chk_vol.end_issue,m_peri_chk_vol.peri_no,"
                           "lpad(m_peri_chk_vol.cover_vol,20,'0') AS ov,"
                           "lpad(m_peri_chk_vol.cover_issue,20,'0') AS oi FROM m_peri_item CROSS JOIN "
                           "m_peri_chk_vol WHERE m_peri_chk_vol.peri_id=m_peri_item.peri_id AND "
                           "m_peri_item.remark=? AND m_peri_item.item_stat='3' ORDER BY ov,oi,"
                           "m_peri_chk_vol.peri_no"),
            { bindNo }, held)
        != 0)
        return -1;
    // One entry for each issue row, so the same year can occur many times. When the last issue has
    // left the volume, the list is empty.
    QStringList years;
    for (int r = 0; r < held.rowCount; ++r)
        years << held.text(kRangePublYear, r);
    // Only the two texts are set here. The price and quantity deltas in change belong to the
    // caller and stay as they are.
    change.YearText = strBindYearText(years);
    change.Range = strGetBgnEndVol(held);
    return 0;
}

// The texts replace the stored ones, but price and quantity are added to what is stored, so a
// caller passes differences and not totals. A null counts as 0: an empty quantity with a delta of
// 3 becomes 3, and a stored 12 with a delta of -1 becomes 11.
int updateVolume(const QString &bindNo, const VolumeChange &c)
{
    return LIB_DB_Execute(QStringLiteral("UPDATE m_peri_bind_detl SET bgn_end_year=?,bgn_end_vol=?,"
                                         "bound_edit_price=coalesce(bound_edit_price,0)+?,"
                                         "qty_of_bind=coalesce(qty_of_bind,0)+? WHERE bind_no=?"),
        { c.YearText, c.Range, LIB_CentsNumber(c.PriceDelta), c.QtyDelta, bindNo });
}

// Volume 3 and issue 5 give "3卷5期", an issue alone gives "5期" and a volume alone "3卷". With both
// empty the result is just "期". strCutBuffer takes text of this form apart again, so the two must
// change together.
QString issueText(const QString &vol, const QString &issue)
{
    if (vol.isEmpty())
        return issue + QStringLiteral("期");
    if (issue.isEmpty())
        return vol + QStringLiteral("卷");
    return vol + QStringLiteral("卷") + issue + QStringLiteral("期");
}

// The trailing blanks bring the names to the same width, counting a Chinese character as two
// columns. An unknown code gives an empty text.
QString kindName(const QString &type)
{
    static const QMap<QString, QString> names { { "0", "普通刊 " }, { "1", "增刊   " }, { "2", "副刊   " },
        { "3", "索引刊 " }, { "4", "附件   " }, { "9", "合刊   " } };
    return names.value(type);
}

} // namespace

// --- the bound-volume dialog ---------------------------------------------------------------

int intLoadBookSizes(DbResult &sizes)
{
    return LIB_DB_Select(QStringLiteral("SELECT book_size_code,book_size_name FROM book_size WHERE "
                                        "code_use_flag='1' ORDER BY book_size_code"),
        sizes);
}

int intLoadChkCfgValues(const QString &column, DbResult &values)
{
    // A column name cannot be bound as a parameter, so it is put into the statement as text.
    // Choosing between two fixed words keeps the argument itself out of the SQL; whatever is not
    // "frame" reads color.
    const QString c = column == QLatin1String("frame") ? QStringLiteral("frame") : QStringLiteral("color");
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT %1 FROM m_peri_chk_cfg ORDER BY %1 NULLS LAST").arg(c), values);
}

// A missing price is not an error: the result is 0 with found false and price 0, which keeps it
// apart from a stored price of zero. On -1 neither output has been touched.
int intLoadBindPrice(const QString &binderCode, const QString &sizeCode, Cents &price, bool &found)
{
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT bind_price FROM bind_price WHERE bookbinder_code=? AND book_size_code=?"),
            { binderCode, sizeCode }, r)
        != 0)
        return -1;
    found = r.rowCount > 0;
    price = found ? LIB_ToCents(r.value(0, 0)) : 0;
    return 0;
}

// The result is 0 even when no volume has this number; rec is then emptied, so 0 alone does not
// prove that the volume exists. After a failed query rec keeps its old content.
int intLoadVolumeRecord(const QString &bindNo, VolumeRecord &rec)
{
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT m_title,bgn_end_year,bgn_end_vol,bound_edit_price,call_no,m_isbn,"
                           "qty_of_bind,book_size,color,frame,bound_price,remark,carrier_code FROM "
                           "m_peri_bind_detl WHERE bind_no=?"),
            { bindNo }, r)
        != 0)
        return -1;
    rec = VolumeRecord {};
    if (r.rowCount == 0)
        return 0;
    // The first argument is the column and the second the row. The column numbers follow the
    // select list above.
    rec.Title = r.text(0, 0);
    rec.YearText = r.text(1, 0);
    rec.Range = r.text(2, 0);
    // A null price becomes an empty text, so the dialog can tell it from an amount of zero.
    rec.EditPrice = r.value(3, 0).isNull() ? QString() : strDotMoney(LIB_ToCents(r.value(3, 0)));
    rec.CallNo = r.text(4, 0);
    // The spine title is stored in the column m_isbn; enmSaveVolumeRecord writes it back there and
    // the binding list prints it under 书脊题名.
    rec.SpineTitle = r.text(5, 0);
    rec.Qty = r.text(6, 0);
    rec.BookSize = r.text(7, 0);
    rec.Color = r.text(8, 0);
    rec.Frame = r.text(9, 0);
    rec.BindPrice = r.value(10, 0).isNull() ? QString() : strDotMoney(LIB_ToCents(r.value(10, 0)));
    rec.Remark = r.text(11, 0);
    rec.CarrierCode = r.text(12, 0);
    return 0;
}

// Writes the whole record over the stored one. Price and quantity are set outright here, unlike in
// updateVolume, so they replace the totals that adding and removing issues has built up. The
// update and the log call share one transaction.
VolumeSaveStatus enmSaveVolumeRecord(const QString &bindNo, const QString &marcRecNo, const VolumeRecord &rec)
{
    if (LIB_DB_BeginTrans() != 0)
        return VolumeSaveStatus::Failed;
    QVariant changed;
    // RETURNING yields a value only if a row was updated. That separates a volume that no longer
    // exists from a statement that failed.
    if (LIB_DB_ExecuteReturning(
            QStringLiteral("UPDATE m_peri_bind_detl SET m_title=?,bgn_end_year=?,"
                           "bgn_end_vol=?,bound_edit_price=?,call_no=?,m_isbn=?,qty_of_bind=?,"
                           "book_size=?,color=?,frame=?,bound_price=?,remark=?,carrier_code=? "
                           "WHERE bind_no=? RETURNING bind_no"),
            { rec.Title.trimmed(), rec.YearText.trimmed(), rec.Range.trimmed(),
                LIB_CentsNumber(LIB_ToCents(LIB_Val(rec.EditPrice.trimmed()))), rec.CallNo.trimmed(),
                rec.SpineTitle.trimmed(), LIB_RoundHalfEven(LIB_Val(rec.Qty.trimmed())),
                rec.BookSize.trimmed(), rec.Color.trimmed(), rec.Frame.trimmed(),
                LIB_CentsNumber(LIB_ToCents(LIB_Val(rec.BindPrice.trimmed()))), rec.Remark.trimmed(),
                rec.CarrierCode, bindNo },
            changed)
        != 0) {
        LIB_DB_Rollback();
        return VolumeSaveStatus::Failed;
    }
    if (!changed.isValid()) {
        LIB_DB_Rollback();
        return VolumeSaveStatus::Gone;
    }
    // If the log entry fails, the commit is not tried and the update is rolled back with it, so no
    // saved change goes without its entry.
    if (LIB_WriteOperLog(QStringLiteral("50037"), marcRecNo, QString(), QString(), bindNo) != 0
        || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return VolumeSaveStatus::Failed;
    }
    return VolumeSaveStatus::Saved;
}

// Drops the zero before the point: "0.50" becomes ".50" and "-0.50" becomes "-.50". "10.50" stays,
// since the test looks at the start of the text only.
QString strDotMoney(Cents cents)
{
    QString t = LIB_CentsText(cents);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

// Null or empty gives an empty text instead of an amount. Unlike strDotMoney it keeps the zero
// before the point.
QString strAmountText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        // a number read from the database: never an empty text, and no text made to find out
        return v.isNull() ? QString() : LIB_CentsText(LIB_ToCents(v));
    // Other types, such as text, can be non-null and still empty, so the text has to be looked at
    // too.
    default:
        return v.isNull() || v.toString().isEmpty() ? QString() : LIB_CentsText(LIB_ToCents(v));
    }
}

// Cuts the zeros at the end and then a bare point: "12.50" becomes "12.5" and "12.00" becomes
// "12". This relies on the amount text having a decimal point, which stops the loop; a plain "100"
// would shrink to "1".
QString strPlainMoney(Cents cents)
{
    QString t = LIB_CentsText(cents);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

// --- the copies of a volume ----------------------------------------------------------------

int intLoadVolumeCopies(const QString &bindNo, DbResult &copies)
{
    // This lists copies whose state begins with 3, A or B, the same set enmDeleteVolume releases,
    // while volumeSummary reads state 3 alone. The price comes from the order line, and being an
    // inner join it leaves out a copy without one. lstIssueRowCells reads the columns by position.
    return LIB_DB_Select(
        QStringLiteral(
            "SELECT m_peri_item.location,m_peri_item.dis_location,m_peri_chk_vol.publ_year,"
            "m_peri_chk_vol.cover_vol,m_peri_chk_vol.cover_issue,m_peri_chk_vol.peri_id,"
            "m_peri_item.item_no,m_peri_ord_detl.peri_price,m_peri_chk_vol.peri_type FROM m_peri_item "
            "JOIN m_peri_chk_vol ON m_peri_chk_vol.peri_id=m_peri_item.peri_id JOIN m_peri_ord_detl ON "
            "m_peri_ord_detl.publ_code=m_peri_chk_vol.publ_code AND "
            "m_peri_ord_detl.peri_ord_year=m_peri_chk_vol.peri_ord_year AND "
            "m_peri_ord_detl.asord_no=m_peri_chk_vol.asord_no WHERE m_peri_item.remark=? AND "
            "substr(m_peri_item.item_stat,1,1) IN ('3','A','B') ORDER BY m_peri_item.location,"
            "m_peri_item.dis_location,m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_no"),
        { bindNo }, copies);
}

QStringList lstIssueRowCells(const DbResult &c, int r)
{
    // Cells 5 to 13 stay empty; the key sits in the last one.
    QStringList cells(kIssueKeyCol);
    cells[0] = strGetLocaName(c.text(0, r));
    cells[1] = strGetLocaName(c.text(1, r));
    cells[2] = c.text(2, r);
    cells[3] = issueText(c.text(3, r), c.text(4, r));
    cells[4] = kindName(c.text(8, r));
    // The key is kind, peri_id, location, dis_location, item number and price, such as
    // "0,123,A,B,1,12.50". It carries the location codes, not the names shown in the first cells.
    // enmRemoveIssue and blnReadCutBuffer split it at the commas, so the order is fixed and a code
    // must not contain a comma.
    cells[kIssueKeyCol - 1] = QStringList { c.text(8, r), c.text(5, r), c.text(0, r), c.text(1, r),
        c.text(6, r), LIB_CentsText(LIB_ToCents(c.value(7, r))) }
                                  .join(u',');
    return cells;
}

// Puts the picked rows' copies into the volume, provided none repeats an issue it already holds.
// picked holds row numbers counted from 1 and must not be empty, or the condition in brackets
// below has nothing in it. A copy no longer free is skipped without an error, so Added can come
// with a QtyDelta below the number picked, even 0. change has meaning only with Added.
AddIssuesStatus enmAddIssues(
    const BindRows &rows, const QList<int> &picked, const QString &bindNo, VolumeChange &change)
{
    change = VolumeChange {};
    DbResult held;
    if (LIB_DB_Select(
            QStringLiteral("SELECT m_peri_chk_vol.publ_year,m_peri_chk_vol.cover_vol,"
                           "m_peri_chk_vol.cover_issue,m_peri_chk_vol.peri_type FROM m_peri_item JOIN "
                           "m_peri_chk_vol ON m_peri_chk_vol.peri_id=m_peri_item.peri_id WHERE "
                           "m_peri_item.remark=? AND m_peri_item.item_stat='3'"),
            { bindNo }, held)
        != 0)
        return AddIssuesStatus::Failed;
    for (const int row : picked) {
        const int r = row - 1;
        const QString vol = rows.text(kBcCoverVol, r), issue = rows.text(kBcCoverIssue, r);
        // Year and kind must be equal; volume and issue are compared only where the picked row has
        // them. A row with no volume and issue 5 therefore clashes with a held volume 3, issue 5
        // of the same year and kind. intCountSameIssue follows the same rule.
        for (int h = 0; h < held.rowCount; ++h)
            if (held.text(0, h) == rows.text(kBcPublYear, r) && held.text(3, h) == rows.text(kBcPeriType, r)
                && (vol.isEmpty() || held.text(1, h) == vol) && (issue.isEmpty() || held.text(2, h) == issue))
                return AddIssuesStatus::Duplicate;
    }
    // the first listed copy of each row, with its row's issue price
    QString where;
    QVariantList keys;
    // The locked rows may come back in another order and be fewer than asked for, so each price is
    // found by the copy's key and not by position.
    QMap<QString, Cents> priceOf;
    for (const int row : picked) {
        const int r = row - 1;
        // From a list such as "3,4,7" this takes "3".
        const QString item = rows.text(kSrItemList, r).section(u',', 0, 0).trimmed();
        where += (where.isEmpty() ? QString() : QStringLiteral(" OR "))
            + QStringLiteral("(peri_id=? AND location=? AND dis_location=? AND item_no=?)");
        keys << rows.text(kBcPeriId, r) << rows.text(kBcLocation, r) << rows.text(kBcDisLocation, r)
             << item.toInt();
        // The item number goes through toInt so that the key is spelled as it is when the locked
        // rows are looked up below; "03" and 3 would otherwise miss each other and the price would
        // count as 0.
        priceOf.insert(QStringList { rows.text(kBcPeriId, r), rows.text(kBcLocation, r),
                           rows.text(kBcDisLocation, r), QString::number(item.toInt()) }
                           .join(u'|'),
            LIB_ToCents(rows.value(kBcPrice, r)));
    }
    if (LIB_DB_BeginTrans() != 0)
        return AddIssuesStatus::Failed;
    const auto failed = [] {
        LIB_DB_Rollback();
        return AddIssuesStatus::Failed;
    };
    DbResult free;
    // The lock holds the copies in their free state until the commit, so what is counted and
    // priced below is what the update moves.
    if (LIB_DB_Select(QStringLiteral("SELECT peri_id,location,dis_location,item_no FROM m_peri_item WHERE "
                                     "substr(item_stat,1,1) IN ('0','1','2') AND (")
                + where + QStringLiteral(") FOR UPDATE"),
            keys, free)
        != 0)
        return failed();
    if (free.rowCount > 0) {
        QString moved;
        // The bind number comes first because it fills remark=? in the SET part, ahead of the
        // copies' keys.
        QVariantList values { bindNo };
        for (int i = 0; i < free.rowCount; ++i) {
            moved += (i == 0 ? QString() : QStringLiteral(" OR "))
                + QStringLiteral("(peri_id=? AND location=? AND dis_location=? AND item_no=?)");
            values << free.text(0, i) << free.text(1, i) << free.text(2, i) << free.value(3, i).toInt();
            // Only copies that were still free add to the price: of two picked at 10.00 and 12.50,
            // with the second one taken, the delta is 10.00 and QtyDelta is 1.
            change.PriceDelta += priceOf.value(QStringList {
                free.text(0, i), free.text(1, i), free.text(2, i), QString::number(free.value(3, i).toInt()) }
                                                   .join(u'|'));
        }
        change.QtyDelta = free.rowCount;
        if (LIB_DB_Execute(
                QStringLiteral("UPDATE m_peri_item SET item_stat='3',remark=? WHERE substr(item_stat,1,1) IN "
                               "('0','1','2') AND (")
                    + moved + u')',
                values)
            != 0)
            return failed();
    }
    // The copies have moved by now, so the summary includes them. The volume row is then written
    // from it and from the deltas, and the commit comes last.
    if (volumeSummary(bindNo, change) != 0 || updateVolume(bindNo, change) != 0 || LIB_DB_Commit() != 0)
        return failed();
    return AddIssuesStatus::Added;
}

// Takes one copy out of the volume, using the key lstIssueRowCells made. The copy goes back to
// state 2, and price and count are lowered by the same amounts that change reports.
RemoveIssueStatus enmRemoveIssue(
    const QString &issueKey, const QString &bindNo, const QString &marcRecNo, VolumeChange &change)
{
    change = VolumeChange {};
    // Skips the one-character kind and its comma: "0,123,A,B,1,12.50" leaves 123, A, B, 1 and
    // 12.50. A longer kind code would shift every field.
    const QStringList key = issueKey.mid(2).split(u',');
    if (key.size() < 5)
        return RemoveIssueStatus::NotInVolume;
    if (LIB_DB_BeginTrans() != 0)
        return RemoveIssueStatus::Failed;
    const auto failed = [](RemoveIssueStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    QVariant changed;
    // State and remark are part of the condition, so a copy that has since left this volume
    // matches nothing and is reported as NotInVolume.
    if (LIB_DB_ExecuteReturning(
            QStringLiteral("UPDATE m_peri_item SET item_stat='2',remark=NULL WHERE "
                           "peri_id=? AND location=? AND dis_location=? AND item_no=? AND "
                           "item_stat='3' AND remark=? RETURNING item_no"),
            { key[0], key[1], key[2], key[3].toInt(), bindNo }, changed)
        != 0)
        return failed(RemoveIssueStatus::Failed);
    if (!changed.isValid())
        return failed(RemoveIssueStatus::NotInVolume);
    // The price is the rest of the key, joined again in case it had a comma of its own: "1" and
    // "234.50" become "1,234.50".
    change.PriceDelta = -LIB_ToCents(key.mid(4).join(u','));
    change.QtyDelta = -1;
    if (volumeSummary(bindNo, change) != 0 || updateVolume(bindNo, change) != 0
        || LIB_WriteOperLog(QStringLiteral("50037"), marcRecNo, QString(), QString(), bindNo) != 0
        || LIB_DB_Commit() != 0)
        return failed(RemoveIssueStatus::Failed);
    return RemoveIssueStatus::Removed;
}

// --- an issue moved between volumes --------------------------------------------------------

QString strCutBuffer(
    const QString &marcRecNo, const QString &publYear, const QString &volIssueText, const QString &issueKey)
{
    const QString volWord = QStringLiteral("卷"), issueWord = QStringLiteral("期");
    const qsizetype v = volIssueText.indexOf(volWord);
    const qsizetype i = volIssueText.indexOf(issueWord);
    QString vol, issue;
    // In "3卷5期" the marks stand at 1 and 3, so the volume is "3" and the issue is the one
    // character between them. With only one mark, the text before it is taken; with neither, both
    // parts stay empty.
    if (v >= 0 && i > v) {
        vol = volIssueText.left(v);
        issue = volIssueText.mid(v + 1, i - v - 1);
    } else if (v >= 0) {
        vol = volIssueText.left(v);
    } else if (i >= 0) {
        issue = volIssueText.left(i);
    }
    // Four fields and the six of the issue key make the ten that blnReadCutBuffer asks for.
    return QStringList { marcRecNo, publYear, vol, issue, issueKey }.join(u',');
}

// Reads back what strCutBuffer wrote. A text with another number of fields leaves cut untouched,
// but a bad item number or an empty peri_id is found after cut is filled, so its content counts
// only when the result is true.
bool blnReadCutBuffer(const QString &buffer, CutIssue &cut)
{
    const QStringList f = buffer.split(u',');
    // four fields of the issue, then the six of its key
    if (f.size() != 10)
        return false;
    cut = CutIssue {};
    cut.MarcRecNo = f[0];
    cut.PublYear = f[1];
    cut.CoverVol = f[2];
    cut.CoverIssue = f[3];
    cut.PeriType = f[4];
    cut.PeriId = f[5];
    cut.Location = f[6];
    cut.DisLocation = f[7];
    bool number = false;
    cut.ItemNo = f[8].toInt(&number);
    cut.Price = LIB_ToCents(f[9]);
    return number && !cut.PeriId.isEmpty();
}

// Counts the issues in a volume that equal the cut one, so a caller can ask before pasting;
// enmPasteIssue does not check for duplicates itself.
int intCountSameIssue(const QString &bindNo, const CutIssue &cut, int &count)
{
    QString sql = QStringLiteral(
        "SELECT count(*) FROM m_peri_item JOIN m_peri_chk_vol ON m_peri_chk_vol.peri_id=m_peri_item.peri_id "
        "WHERE m_peri_item.item_stat='3' AND m_peri_item.remark=? AND m_peri_chk_vol.publ_year=? AND "
        "m_peri_chk_vol.peri_type=?");
    QVariantList values { bindNo, cut.PublYear, cut.PeriType };
    // An empty volume or issue is left out of the comparison. Each condition is added together
    // with its value, which keeps the placeholders and values in step.
    if (!cut.CoverVol.isEmpty()) {
        sql += QStringLiteral(" AND m_peri_chk_vol.cover_vol=?");
        values << cut.CoverVol;
    }
    if (!cut.CoverIssue.isEmpty()) {
        sql += QStringLiteral(" AND m_peri_chk_vol.cover_issue=?");
        values << cut.CoverIssue;
    }
    DbResult r;
    if (LIB_DB_Select(sql, values, r) != 0)
        return -1;
    // count(*) gives one row even when nothing matches, so row 0 is there to read.
    count = r.value(0, 0).toInt();
    return 0;
}

// Moves one copy from one volume to the other and brings both up to date in a single transaction,
// so it cannot be counted in both or in neither. With 10 issues in the source and 8 in the target,
// both end at 9.
PasteIssueStatus enmPasteIssue(const CutIssue &cut, const QString &sourceBindNo, const QString &targetBindNo,
    const QString &targetMarcRecNo, VolumeChange &source, VolumeChange &target)
{
    source = VolumeChange {};
    target = VolumeChange {};
    if (LIB_DB_BeginTrans() != 0)
        return PasteIssueStatus::Failed;
    const auto failed = [](PasteIssueStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    // only a copy still in the volume it was cut from moves
    QVariant changed;
    // Only the remark changes; the copy stays in state 3, as it is still in a volume.
    if (LIB_DB_ExecuteReturning(
            QStringLiteral("UPDATE m_peri_item SET remark=? WHERE peri_id=? AND location=? AND dis_location=? "
                           "AND item_no=? AND item_stat='3' AND remark=? RETURNING item_no"),
            { targetBindNo, cut.PeriId, cut.Location, cut.DisLocation, cut.ItemNo, sourceBindNo }, changed)
        != 0)
        return failed(PasteIssueStatus::Failed);
    if (!changed.isValid())
        return failed(PasteIssueStatus::Gone);
    // Both sides use the price carried in the cut issue, so what one volume loses the other gains
    // exactly.
    source.PriceDelta = -cut.Price;
    source.QtyDelta = -1;
    target.PriceDelta = cut.Price;
    target.QtyDelta = 1;
    // Both summaries are read after the copy has changed hands: the source no longer finds it and
    // the target does. Each volume is logged under its own catalogue record number, and a failure
    // at any step undoes the move for both.
    if (volumeSummary(sourceBindNo, source) != 0 || updateVolume(sourceBindNo, source) != 0
        || LIB_WriteOperLog(QStringLiteral("50037"), cut.MarcRecNo, QString(), QString(), sourceBindNo) != 0
        || volumeSummary(targetBindNo, target) != 0 || updateVolume(targetBindNo, target) != 0
        || LIB_WriteOperLog(QStringLiteral("50037"), targetMarcRecNo, QString(), QString(), targetBindNo) != 0
        || LIB_DB_Commit() != 0)
        return failed(PasteIssueStatus::Failed);
    return PasteIssueStatus::Pasted;
}

// --- the volumes of a batch ----------------------------------------------------------------

int intLoadBatchVolumes(const QString &binderCode, const QString &batchNo, DbResult &volumes)
{
    // LIB_DB_SelectEx is given no separate values here, so the two keys are written into the
    // statement through LIB_SqlStr. Only volumes with bound_flag 0 are listed, the same ones
    // enmDeleteVolume accepts.
    QString sql = QStringLiteral("SELECT ") + kVolumeCols
        + QStringLiteral(" FROM m_peri_bind_detl WHERE bookbinder_code=") + LIB_SqlStr(binderCode)
        + QStringLiteral(" AND bind_batch_no=") + LIB_SqlStr(batchNo)
        + QStringLiteral(" AND bound_flag='0' ORDER BY bind_no");
    return LIB_DB_SelectEx(sql, volumes);
}

// The count takes in volumes of any bound_flag, so a batch whose list from intLoadBatchVolumes is
// empty can still answer HasVolumes. If neither the batch row nor a volume is there, the result is
// Deleted as well.
DeleteBatchStatus enmDeleteBatch(const QString &binderCode, const QString &batchNo)
{
    // The batch row is locked before its volumes are counted: binding locks the same row while
    // it makes volumes, so no volume can come in between the count and the delete.
    if (LIB_DB_BeginTrans() != 0)
        return DeleteBatchStatus::Failed;
    const auto failed = [](DeleteBatchStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    DbResult locked;
    if (LIB_DB_Select(QStringLiteral("SELECT bind_batch_no FROM m_bind_batch_lst WHERE bookbinder_code=? AND "
                                     "bind_batch_no=? FOR UPDATE"),
            { binderCode, batchNo }, locked)
        != 0)
        return failed(DeleteBatchStatus::Failed);
    DbResult count;
    if (LIB_DB_Select(
            QStringLiteral(
                "SELECT count(*) FROM m_peri_bind_detl WHERE bookbinder_code=? AND bind_batch_no=?"),
            { binderCode, batchNo }, count)
        != 0)
        return failed(DeleteBatchStatus::Failed);
    // Leaving through failed also ends the transaction, which gives up the lock on the batch row.
    if (count.value(0, 0).toInt() > 0)
        return failed(DeleteBatchStatus::HasVolumes);
    if (LIB_DB_Execute(
            QStringLiteral("DELETE FROM m_bind_batch_lst WHERE bookbinder_code=? AND bind_batch_no=?"),
            { binderCode, batchNo })
            != 0
        || LIB_DB_Commit() != 0)
        return failed(DeleteBatchStatus::Failed);
    return DeleteBatchStatus::Deleted;
}

// Deletes a volume with bound_flag 0, frees its copies and removes the item and account rows made
// under its number, all in one transaction.
DeleteVolumeStatus enmDeleteVolume(const QString &bindNo, const QString &marcRecNo)
{
    if (LIB_DB_BeginTrans() != 0)
        return DeleteVolumeStatus::Failed;
    const auto failed = [](DeleteVolumeStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    QVariant deleted;
    // This delete goes first and acts as the check: if no row comes back, the volume is missing or
    // its flag is no longer 0, and nothing else has been touched yet.
    if (LIB_DB_ExecuteReturning(
            QStringLiteral(
                "DELETE FROM m_peri_bind_detl WHERE bind_no=? AND bound_flag='0' RETURNING bind_no"),
            { bindNo }, deleted)
        != 0)
        return failed(DeleteVolumeStatus::Failed);
    if (!deleted.isValid())
        return failed(DeleteVolumeStatus::NotAtBinder);
    // The copies return to state 2 with no remark, as in enmRemoveIssue. The item rows must go
    // before the indi_acct rows, because they are found through the prop_no stored there; the
    // other way round the subquery would be empty and the items would stay behind.
    if (LIB_DB_Execute(QStringLiteral("UPDATE m_peri_item SET item_stat='2',remark=NULL WHERE remark=? AND "
                                      "substr(item_stat,1,1) IN ('3','A','B')"),
            { bindNo })
            != 0
        || LIB_DB_Execute(
               QStringLiteral("DELETE FROM item WHERE prop_no IN (SELECT prop_no FROM indi_acct WHERE "
                              "asord_no=?)"),
               { bindNo })
            != 0
        || LIB_DB_Execute(QStringLiteral("DELETE FROM indi_acct WHERE asord_no=?"), { bindNo }) != 0
        || LIB_WriteOperLog(QStringLiteral("50038"), marcRecNo, QString(), QString(), bindNo) != 0
        || LIB_DB_Commit() != 0)
        return failed(DeleteVolumeStatus::Failed);
    return DeleteVolumeStatus::Deleted;
}

// Fills the shared print table from rows in the column order of kVolumeCols. Row 0 takes the
// captions, so record r lands in row r + 1, and with no volumes the captions alone remain.
void subFillBindListPrint(const DbResult &v)
{
    static const char *const captions[] = { "装订号", "装订名", "起止年度", "起止卷期", "合订本价格",
        "索书号", "书脊题名", "期数", "开本", "颜色", "装帧", "装订价格", "说明" };
    // Must equal the number of captions, since the loop below indexes them up to this count.
    constexpr int kCols = 13;
    g_lngPrintRows = v.rowCount;
    g_lngPrintCols = kCols;
    // The arguments are the highest indexes, not sizes: column 13 and the row numbered rowCount
    // are both written below.
    g_varPrintData.redim(kCols, v.rowCount);
    for (int c = 1; c <= kCols; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(captions[c - 1]));
    for (int r = 0; r < v.rowCount; ++r) {
        // Column 0 lies outside the captioned columns 1 to 13 and carries the marc_rec_no of the
        // volume.
        g_varPrintData.set(0, r + 1, v.text(13, r));
        for (int c = 1; c <= kCols; ++c)
            g_varPrintData.set(c, r + 1, v.text(c - 1, r));
    }
}
