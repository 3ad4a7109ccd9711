/*
 * Stores one standard number per order line, one UPDATE a line, inside a single transaction; the
 * first statement that fails rolls the whole batch back.
 */
#include "ordering/OrdStandardNo.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

int intStoreStandardNos(const QList<OrdLineKey> &lines, const QStringList &standardNos)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    for (int i = 0; i < lines.size(); ++i) {
        const OrdLineKey &k = lines[i];
        // Numbers pair with lines by position; value(i) gives an empty string when standardNos is
        // the shorter list.
        g_strSQL = QStringLiteral(
            " UPDATE m_peri_ord_detl SET fmt_asord_no=%1 WHERE publ_code=%2 AND peri_ord_year=%3 "
            "AND asord_no=%4")
                       .arg(LIB_SqlStr(standardNos.value(i)), LIB_SqlStr(k.PublCode), LIB_SqlStr(k.YearBatch),
                           LIB_SqlStr(k.AsordNo));
        if (LIB_DB_Execute(g_strSQL, 0) != 0) {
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
