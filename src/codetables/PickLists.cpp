/*
 * Keeps an ordered choice of codes per operation type, with the order held as digit text in the
 * sequence column. Reading and saving both narrow to the operType of the PickTable, so rows of
 * other types stay untouched. A save doesn't compare old and new: it drops the rows of the type
 * and writes the whole list again.
 */
#include "codetables/PickLists.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"

namespace {

// Rows a single insert statement carries.
constexpr int kRowsPerInsert = 200;

QString typeLiteral(const PickTable &t)
{
    return LIB_SqlStr(QString::number(t.operType));
}

} // namespace

QString LIB_PickLine(const QString &code, const QString &name)
{
    // "AB" gets four blanks and a seven-character code gets one, but a code of exactly six
    // characters runs straight into the name.
    return (code.size() <= 6 ? code.leftJustified(6, u' ') : code + u' ') + name;
}

QString LIB_PickSequence(int p)
{
    return QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0'));
}

QString LIB_PickInUseSql(const PickTable &t)
{
    if (t.table == QLatin1String("publish_sort"))
        return QStringLiteral("SELECT publish_sort.publ_code, publish_busi.publ_name FROM publish_sort, "
                              "publish_busi WHERE publish_sort.publ_code=publish_busi.publ_code AND "
                              "publish_sort.oper_type=%1 ORDER BY publish_sort.sequence")
            .arg(typeLiteral(t));
    // location_sort keeps its positions as text
    return QStringLiteral("SELECT %1, '' FROM %2 WHERE oper_type=%3 ORDER BY %4")
        .arg(t.codeColumn, t.table, typeLiteral(t), LIB_DigitTextOrder(QStringLiteral("sequence")));
}

int LIB_SavePickList(const PickTable &t, const QStringList &codes)
{
    const auto fail = [] {
        LIB_DB_Rollback();
        LIB_ShowError();
        return -1;
    };
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    // The old rows go first, inside the transaction, so a failed insert brings them back. An empty
    // code list leaves the type without rows.
    g_strSQL = QStringLiteral("DELETE FROM %1 WHERE oper_type=%2").arg(t.table, typeLiteral(t));
    if (LIB_DB_Execute(g_strSQL) != 0)
        return fail();
    const QString head
        = QStringLiteral("INSERT INTO %1 (%2, oper_type, sequence) VALUES ").arg(t.table, t.codeColumn);
    for (int first = 0; first < codes.size(); first += kRowsPerInsert) {
        QStringList rows;
        // With 450 codes the batches cover 0 to 199, 200 to 399 and 400 to 449; p runs on across
        // them, so the numbering has no gap.
        const int last = std::min(int(codes.size()), first + kRowsPerInsert);
        for (int p = first; p < last; ++p)
            rows << QStringLiteral("(%1,%2,%3)")
                        .arg(LIB_SqlStr(codes[p]), typeLiteral(t), LIB_SqlStr(LIB_PickSequence(p)));
        g_strSQL = head + rows.join(u',');
        if (LIB_DB_Execute(g_strSQL) != 0)
            return fail();
    }
    if (LIB_DB_Commit() != 0)
        return fail();
    return 0;
}
