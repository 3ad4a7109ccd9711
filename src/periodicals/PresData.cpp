/*
 * Builds the SQL for gift and exchange units and received items, then runs it as either a plain
 * select or a stored-procedure call inside a transaction. The queries leave their text in the
 * shared g_strSQL, so the next query overwrites it. Unit saves, unit deletions and item deletions
 * go through callInTransaction(); saving an item opens its own transaction, because a workload row
 * has to commit or roll back with it. Texts placed in the SQL pass through q() first. Results are
 * 0 for success and non-zero for failure, and a failed step after the begin ends in rolledBack().
 */
#include "periodicals/PresData.h"

#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/SearchPatterns.h"

#include <QRegularExpression>

namespace {

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

// The column order has to follow PresItemField, which reads the result by position. The text ends
// inside its WHERE clause, so callers append " AND ..." terms and then the ORDER BY. The left join
// keeps an item whose unit_code matches no unit; its unit_name is then null.
const QString kItemColumns = QStringLiteral(
    "SELECT d.trans_flag, d.prsn_exch_prop, u.unit_name, d.doc_id, d.title, d.isbn_issn, d.author, "
    "d.publ_year, d.country_code, d.lang_code, d.money_code, d.unit_price, d.vol_period, d.vol_qty, "
    "d.remark, d.create_date, d.resp_wkr, d.unit_code FROM prsn_exch_detl d "
    "LEFT JOIN prsn_exch_unit u ON u.unit_code = d.unit_code WHERE d.book_or_peri = '1'");

// Rolls back what the caller's step began and keeps its failure.
int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

// One procedure call in a transaction of its own.
int callInTransaction(const QString &callText, int flag)
{
    // With no transaction begun there is nothing to roll back, so this failure returns directly.
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (LIB_DB_CallProc(callText, flag) != 0)
        return rolledBack();
    return LIB_DB_Commit() != 0 ? rolledBack() : 0;
}

// Null and empty strings both become one blank. In the update call this differs from a null
// QVariant, which stands for a value to be left as stored.
QVariant blankForEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QStringLiteral(" ")) : QVariant(text);
}

} // namespace

int intLoadPresUnits(DbResult &units)
{
    g_strSQL = QStringLiteral(
        " select unit_code,unit_name,country_code,contact,address,postcode,tele,email,fax,url,ftp,acct_no,"
        "repu_desc,in_requ_remark,out_requ_remark,inout_flag,remark from prsn_exch_unit order by unit_code");
    return LIB_DB_Select(g_strSQL, units);
}

// exists is written only after a successful select; on failure the caller's variable keeps its old
// value.
int intPresUnitExists(const QString &code, bool &exists)
{
    DbResult found;
    g_strSQL = QStringLiteral(" select unit_code,unit_name from prsn_exch_unit where unit_code=") + q(code);
    if (LIB_DB_Select(g_strSQL, found) != 0)
        return -1;
    exists = found.rowCount > 0;
    return 0;
}

// The values are positional, in PresUnitField order, and kPuFieldCount arguments are sent whatever
// the length of the list: value(i) yields an empty string past its end. A list of 15 therefore
// sends empty texts for kPuInoutFlag and kPuRemark.
int intSavePresUnit(bool isNew, const QStringList &values)
{
    QStringList args;
    for (int i = 0; i < kPuFieldCount; ++i)
        args << q(values.value(i));
    const QString name
        = isNew ? QStringLiteral("insert_prsn_exch_unit") : QStringLiteral("update01_prsn_exch_unit");
    return callInTransaction(name + u' ' + args.join(u','), 1);
}

int intDeletePresUnit(const QString &code)
{
    return callInTransaction(QStringLiteral("delete01_prsn_exch_unit ") + q(code), 0);
}

int intLoadPresTreeUnits(DbResult &units)
{
    g_strSQL
        = QStringLiteral(" select unit_code,unit_name,inout_flag from prsn_exch_unit order by unit_code");
    return LIB_DB_Select(g_strSQL, units);
}

// A test for "not exchange-only" rather than for "gift", so "0", "2" and an empty flag give true.
// An empty flag passes blnUnitExchanges() as well and puts the unit under both kinds.
bool blnUnitGivesGifts(const QString &inoutFlag)
{
    return inoutFlag.trimmed() != u"1";
}

bool blnUnitExchanges(const QString &inoutFlag)
{
    return inoutFlag.trimmed() != u"0";
}

int intListPresItems(const QString &unitCode, const QString &kind, int iType, DbResult &rows)
{
    g_strSQL = kItemColumns + QStringLiteral(" AND d.unit_code=") + q(unitCode)
        + QStringLiteral(" AND d.prsn_exch_prop=") + q(kind);
    // iType 1 adds trans_flag='1'; kPresAllItems adds no term, so both states are listed.
    if (iType != kPresAllItems)
        g_strSQL += QStringLiteral(" AND d.trans_flag=") + q(QString::number(iType));
    g_strSQL += QStringLiteral(" ORDER BY d.doc_id");
    return LIB_DB_Select(g_strSQL, rows);
}

QString strPresSearchRefusal(const PresSearchArgs &args)
{
    return args.text.isEmpty() && args.kind.isEmpty() && args.unitCode.isEmpty() ? QStringLiteral("EQK001")
                                                                                 : QString();
}

// Does not ask strPresSearchRefusal() itself. With text, kind and unit all empty it would select
// the gift and exchange serials of all units, so the refusal has to be checked beforehand.
int intSearchPresItems(const PresSearchArgs &args, DbResult &rows)
{
    // The brackets matter: AND binds tighter than OR, and without them the kind '2' half would
    // escape the serials filter of kItemColumns.
    g_strSQL = kItemColumns + QStringLiteral(" AND (d.prsn_exch_prop='0' OR d.prsn_exch_prop='2')");
    if (!args.text.isEmpty()) {
        // The pattern is quoted before it goes in, and '!' is named as the escape character to
        // match it. A percent sign in the pattern is not taken for a placeholder, since arg() does
        // not scan the text it inserts.
        const QString pattern = q(LIB_LikePrefixPattern(args.text));
        if (args.condition == u"1")
            g_strSQL += QStringLiteral(" AND d.title LIKE %1 ESCAPE '!'").arg(pattern);
        else if (args.condition == u"2")
            g_strSQL += QStringLiteral(" AND d.isbn_issn LIKE %1 ESCAPE '!'").arg(pattern);
    }
    if (!args.kind.isEmpty())
        g_strSQL += QStringLiteral(" AND d.prsn_exch_prop=") + q(args.kind);
    if (!args.unitCode.isEmpty())
        g_strSQL += QStringLiteral(" AND d.unit_code=") + q(args.unitCode);
    g_strSQL += QStringLiteral(" ORDER BY d.doc_id");
    return LIB_DB_Select(g_strSQL, rows);
}

QString strPresNumbersRefusal(const QString &volQty, const QString &unitPrice, int &field)
{
    static const QRegularExpression copies(QStringLiteral("^\\d{1,6}$"));
    // Accepts "12", "12.", "12.50" and ".5"; refuses ".", "12.345" and "-1".
    static const QRegularExpression price(QStringLiteral("^\\d+(\\.\\d{0,2})?$|^\\.\\d{1,2}$"));
    field = 0;
    const QString c = volQty.trimmed(), p = unitPrice.trimmed();
    if (!c.isEmpty() && !copies.match(c).hasMatch()) {
        field = 1;
        return QStringLiteral("E册数必须为整数！");
    }
    if (!p.isEmpty() && !price.match(p).hasMatch()) {
        field = 2;
        return QStringLiteral("E单价必须为数字！");
    }
    return QString();
}

int intSavePresItem(const PresItem &item, bool isNew, const QString &serverDate, const QString &worker)
{
    int field = 0;
    if (const QString refusal = strPresNumbersRefusal(item.volQty, item.unitPrice, field);
        !refusal.isEmpty()) {
        // The message's leading "E" is cut off, so the pending error holds the bare text.
        LIB_SetRunError(5, refusal.mid(1));
        return -1;
    }
    const QString copiesText = item.volQty.trimmed(), priceText = item.unitPrice.trimmed();
    QVector<QVariant> args;
    QString name;
    // The two procedures take their arguments by position, and the lists differ: the update has
    // the old number in front, 22 values against 21, so a value added to one does not belong at
    // the same index in the other. Blank copies give 0.0 on insert but a null on update.
    if (isNew) {
        name = QStringLiteral("insert_prsn_exch_detl");
        const QVariant copies = copiesText.isEmpty() ? 0.0 : copiesText.toDouble();
        const QVariant price = priceText.isEmpty() ? 0.0 : priceText.toDouble();
        args = { item.docId, item.unitCode, QString(), item.kind, QString(), item.title, item.author,
            item.issn, item.publYear, item.volPeri, copies, item.moneyCode, price, item.countryCode,
            item.langCode, serverDate, worker, item.remark, QStringLiteral("1"), QStringLiteral("0"),
            QString() };
    } else {
        name = QStringLiteral("UPDATE01_prsn_exch_detl");
        const QVariant copies = copiesText.isEmpty() ? QVariant() : QVariant(copiesText.toDouble());
        const QVariant price = priceText.isEmpty() ? QVariant() : QVariant(priceText.toDouble());
        args = { blankForEmpty(item.oldDocId), blankForEmpty(item.docId), blankForEmpty(item.unitCode),
            QVariant(), QVariant(), QVariant(), blankForEmpty(item.title), blankForEmpty(item.author),
            blankForEmpty(item.issn), blankForEmpty(item.publYear), blankForEmpty(item.volPeri), copies,
            blankForEmpty(item.moneyCode), price, blankForEmpty(item.countryCode),
            blankForEmpty(item.langCode), blankForEmpty(serverDate), blankForEmpty(worker),
            blankForEmpty(item.remark), QStringLiteral("1"), QVariant(), QVariant() };
    }
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (LIB_DB_CallProcValues(name, args) != 0)
        return rolledBack();
    // Runs before the commit, so a workload row that cannot be written also undoes the item.
    if (LIB_AddWorkQty(QStringLiteral("503"), 1, 1, 0) != 0)
        return rolledBack();
    return LIB_DB_Commit() != 0 ? rolledBack() : 0;
}

int intDeletePresItem(const QString &docId)
{
    return callInTransaction(QStringLiteral("delete01_prsn_exch_detl ") + q(docId), 0);
}
