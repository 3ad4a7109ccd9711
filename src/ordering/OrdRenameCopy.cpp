/*
 * Duplicates one order item under its number with ":A". intRenameCopy looks up whether the
 * catalogue was sent, opens the transaction and lets copyInside do the work. There the MARC record
 * is copied and saved first, because the new item rows need its new number. A failure in any step
 * or in the commit rolls everything back.
 */
#include "ordering/OrdRenameCopy.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/OrderRecords.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/WorksheetText.h"
#include "ordering/OrdRowOps.h"

// The mark counts anywhere in the number, so "1234:a" and "1234:A2" both match.
bool blnIsRenamedNo(const QString &asordNo)
{
    return asordNo.contains(QLatin1String(":A"), Qt::CaseInsensitive);
}

QString strRenamedNo(const QString &asordNo)
{
    return asordNo + QStringLiteral(":A");
}

namespace {

// The three values are filled in by one arg() call, so a "%2" inside a value is not taken for a
// placeholder.
QString lineWhere(const OrdLineKey &k)
{
    return QStringLiteral(" WHERE publ_code=%1 AND peri_ord_year=%2 AND asord_no=%3")
        .arg(LIB_SqlStr(k.PublCode), LIB_SqlStr(k.YearBatch), LIB_SqlStr(k.AsordNo));
}

// The steps inside the transaction; 0, or -1 with the error pending.
int copyInside(const OrdLineKey &source, bool sent, QString &newMarcNo)
{
    DbResult item;
    g_strSQL = QStringLiteral("SELECT marc_rec_no FROM m_peri_ord_detl") + lineWhere(source);
    if (LIB_DB_Select(g_strSQL, item) != 0)
        return -1;
    if (item.rowCount == 0) {
        LIB_SetRunError(20146, QStringLiteral("订购明细[%1]已经不存在").arg(source.AsordNo));
        return -1;
    }
    MarcRecord rec = GetMarcRecord(item.text(0, 0).trimmed());
    // A record without fields is treated as not found.
    if (rec.FieldCount == 0) {
        LIB_SetRunError(20147, QStringLiteral("订购明细[%1]的MARC记录不存在").arg(source.AsordNo));
        return -1;
    }
    const QString no = strGetNewMarcNo(0);
    if (no.isEmpty())
        return -1;
    rec.Kind = 0;
    rec.UseFlag = "2";
    // The number is padded with zeros to ten digits: "12345" becomes "0000012345".
    rec.RecNo = no.rightJustified(10, u'0');
    const QString now = LIB_GetEnv(0).toString();
    rec.CataDate = LIB_GetEnv(1).toString().left(10);
    rec.CataOper = LIB_GetEnv(4).toString();
    // Field 001 carries the record number and 005 the time of the last change, so the source's
    // values must not stay in the copy.
    if (intSetOnlyField(rec, QStringLiteral("001"), rec.RecNo) != 0
        || intSetOnlyField(rec, QStringLiteral("005"), str005Stamp(now)) != 0 || intSortFields(rec) != 0) {
        LIB_SetRunError(20148, QStringLiteral("订购明细[%1]的MARC记录不能复制").arg(source.AsordNo));
        return -1;
    }
    if (intSaveMarc(rec, 1) != 0)
        return -1;
    OrdRowRef from;
    from.RefPubl = source.PublCode;
    from.RefYear = source.YearBatch;
    from.RefAsordNo = source.AsordNo;
    if (intCopyOrdItemRows(
            source.PublCode, source.YearBatch, from, sent, true, strRenamedNo(source.AsordNo), rec.RecNo)
        != 0)
        return -1;
    newMarcNo = rec.RecNo;
    return 0;
}

} // namespace

int intRenameCopy(const OrdLineKey &source, QString &newMarcNo)
{
    DbResult head;
    g_strSQL
        = QStringLiteral("SELECT peri_ord_flag FROM m_peri_ord_lst WHERE publ_code=%1 AND peri_ord_year=%2")
              .arg(LIB_SqlStr(source.PublCode), LIB_SqlStr(source.YearBatch));
    if (LIB_DB_Select(g_strSQL, head) != 0)
        return -1;
    // A catalogue without a head row counts as not sent.
    const bool sent = head.rowCount > 0 && head.text(0, 0).trimmed() == u"1";
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // The commit is tried only when the copy succeeded; a failure of either leads to the rollback.
    if (copyInside(source, sent, newMarcNo) != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}
