/*
 * Reads and writes the batches of m_peri_check_acct, building each statement as text with quoted
 * values in the shared g_strSQL. Reads go straight to LIB_DB_Select, while the insert, update and
 * delete pass through executeAlone, each in a transaction of its own. A new batch and a delete
 * first count conflicting rows through countOf, and a hit ends the call with a refusal before a
 * transaction is opened.
 */
#include "storage/StoreBatchData.h"

#include "foundation/OptionVars.h"
#include "foundation/TextHelpers.h"

#include <QLocale>

namespace {

constexpr int kStoreListFilter = 3; // the storage lists' entry of the list filters

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

QString kindText(StoreKind kind)
{
    return QString::number(static_cast<int>(kind));
}

// A count read of one statement; -1 when it failed.
int countOf(const QString &sql, int &count)
{
    DbResult r;
    g_strSQL = sql;
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    // An answer without rows counts as 0; after a failed select count keeps its old value.
    count = r.rowCount > 0 ? r.value(0, 0).toInt() : 0;
    return 0;
}

// One statement in a transaction of its own; the commit is read.
int executeAlone(const QString &sql)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    g_strSQL = sql;
    // A failed commit is rolled back like a failed statement, so neither leaves the transaction
    // open.
    if (LIB_DB_Execute(g_strSQL) != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

} // namespace

QString strStoreBatchListSql(StoreKind kind)
{
    QString sql = QStringLiteral("SELECT peri_batch_no,class_type_code,peri_batch_date,resp_wkr,remark "
                                 "FROM m_peri_check_acct WHERE check_type=")
        + kindText(kind);
    // Filter 1 sets only the lower bound and 2 sets both; another value leaves the dates
    // unfiltered. With 2 and the years 2022 to 2024 the bounds are '2022' and '2025': as text
    // '2024-12-31' lies below '2025' and '2025-01-01' above it.
    const int filter = g_intFilterType[kStoreListFilter];
    const QString &from = g_strFilterRange[kStoreListFilter][0];
    const QString &to = g_strFilterRange[kStoreListFilter][1];
    if (filter == 1 || filter == 2)
        sql += QStringLiteral(" AND peri_batch_date>=") + q(from);
    // a date text of the to-year is below the next year's number as text
    if (filter == 2)
        sql += QStringLiteral(" AND peri_batch_date<=")
            + q(QString::number(LIB_Val(to) + 1, 'f', QLocale::FloatingPointShortest));
    return sql + QStringLiteral(" ORDER BY peri_batch_date DESC");
}

int intLoadStoreBatches(StoreKind kind, DbResult &batches)
{
    g_strSQL = strStoreBatchListSql(kind);
    return LIB_DB_Select(g_strSQL, batches);
}

int intReadStoreBatch(const QString &batchNo, StoreBatch &batch, bool &found)
{
    DbResult r;
    // The LEFT JOIN keeps a batch whose class has no row in max_number; only its class name is
    // then missing.
    g_strSQL
        = QStringLiteral("SELECT a.peri_batch_no,m.class_type_name,a.peri_batch_date,a.resp_wkr,a.remark,"
                         "a.class_type_code FROM m_peri_check_acct a LEFT JOIN max_number m ON "
                         "m.class_type_code=a.class_type_code WHERE a.peri_batch_no=")
        + q(batchNo);
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    found = r.rowCount > 0;
    if (!found)
        return 0;
    batch.batchNo = r.text(0, 0);
    batch.className = r.text(1, 0);
    batch.date = r.text(2, 0);
    batch.worker = r.text(3, 0);
    batch.remark = r.text(4, 0);
    batch.classCode = r.text(5, 0);
    return 0;
}

int intSaveNewStoreBatch(StoreKind kind, const StoreBatch &batch, QString &refusal)
{
    const QString number = batch.batchNo.trimmed();
    if (number.isEmpty()) {
        refusal = QStringLiteral("E批次号不能为空！");
        return kBatchRefused;
    }
    int count = 0;
    if (countOf(
            QStringLiteral("SELECT count(*) FROM m_peri_check_acct WHERE peri_batch_no=") + q(number), count)
        != 0)
        return -1;
    if (count > 0) {
        refusal = QStringLiteral("E批次号重复！");
        return kBatchRefused;
    }
    if (countOf(QStringLiteral("SELECT count(*) FROM check_acct WHERE chk_batch_no=") + q(number), count)
        != 0)
        return -1;
    if (count > 0) {
        refusal = QStringLiteral("E批次号与书交接批次重复！");
        return kBatchRefused;
    }
    // All values go into one arg call, which fills the places in a single pass: a remark that
    // contains "%1" stays as typed. Chained calls would replace it.
    return executeAlone(
        QStringLiteral("INSERT INTO m_peri_check_acct(peri_batch_no,class_type_code,"
                       "peri_batch_date,resp_wkr,remark,check_type) VALUES (%1,%2,%3,%4,%5,%6)")
            .arg(q(number), q(batch.classCode), q(batch.date), q(batch.worker), q(batch.remark.trimmed()),
                kindText(kind)));
}

int intSaveStoreBatchChange(const StoreBatch &batch)
{
    // The batch number is matched untrimmed, so it has to be the stored one. A number that matches
    // no row changes nothing and still gives 0.
    return executeAlone(QStringLiteral("UPDATE m_peri_check_acct SET class_type_code=%1,remark=%2 "
                                       "WHERE peri_batch_no=%3")
                            .arg(q(batch.classCode), q(batch.remark.trimmed()), q(batch.batchNo)));
}

int intDeleteStoreBatch(const QString &batchNo, QString &refusal)
{
    int count = 0;
    if (countOf(QStringLiteral("SELECT count(*) FROM indi_acct WHERE chk_batch_no=") + q(batchNo), count)
        != 0)
        return -1;
    if (count > 0) {
        refusal = QStringLiteral("E本批次还有数据，不可删除！");
        return kBatchRefused;
    }
    return executeAlone(QStringLiteral("DELETE FROM m_peri_check_acct WHERE peri_batch_no=") + q(batchNo));
}

int intStoreBatchPrefix(StoreKind kind, const QString &batchNo, QString &prefix)
{
    DbResult r;
    // The kind is part of the condition, so the number of a batch of the other window gives an
    // empty prefix too.
    g_strSQL
        = QStringLiteral("SELECT m.prop_prefix FROM max_number m,m_peri_check_acct a WHERE "
                         "m.class_type_code=a.class_type_code AND a.check_type=%1 AND a.peri_batch_no=%2")
              .arg(kindText(kind), q(batchNo));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    prefix = r.rowCount > 0 ? r.text(0, 0) : QString();
    return 0;
}
