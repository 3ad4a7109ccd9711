#pragma once
// The holdings of a library for the storage benchmarks: 300,000 call numbers of 60 classes
// with 5,000 serials each (class C0 leaves every seventh serial to another class, so it misses
// 714), one catalogue record and one property-account row per call number, 100,000 serials of
// category 01 drawn and not yet stored, 50 sections of the category, and the serial row of C0.

#include "BenchTiming.h"

#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"

#include <QString>

namespace storagebench {

using benchtiming::exec;
using benchtiming::must;

constexpr int kCallNos = 300000;
constexpr int kPool = 100000;

// i from 1 to n, the same text on both engines.
inline QString numbers(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) ").arg(n);
}

// Class c = (i-1)/5000, serial s = (i-1)%5000+1; class 0 gives every seventh serial to TQ.
inline const QString kCallNoOf
    = QStringLiteral("CASE WHEN (i-1)/5000=0 AND ((i-1)%5000+1)%7=0 THEN 'TQ/' || CAST((i-1)%5000+1 AS TEXT) "
                     "ELSE 'C' || CAST((i-1)/5000 AS TEXT) || '/' || CAST((i-1)%5000+1 AS TEXT) END");

inline void fill()
{
    exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,marc_type,m_title,m_author,m_publisher,"
                        "m_pub_year) ")
            + numbers(kCallNos)
            + QStringLiteral("SELECT 'M' || CAST(i AS TEXT), '11', 'C', '题名' || CAST(i AS TEXT), '作者' || "
                             "CAST(i%997 AS TEXT), '出版社', '2020' FROM n"),
        "records");
    exec(QStringLiteral("INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) ") + numbers(kCallNos)
            + QStringLiteral("SELECT ") + kCallNoOf + QStringLiteral(", 'M' || CAST(i AS TEXT), '1' FROM n"),
        "call numbers");
    exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,CALL_NO,MARC_REC_NO,BOOK_STAT_CODE) ")
            + numbers(kCallNos) + QStringLiteral("SELECT 'TS' || CAST(1000000+i AS TEXT), ") + kCallNoOf
            + QStringLiteral(", 'M' || CAST(i AS TEXT), '41' FROM n"),
        "property account");
    exec(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,PROP_SERIAL,USE_DATE) ")
            + numbers(kPool)
            + QStringLiteral("SELECT '01', '001', CAST(1300000+i AS TEXT), '2020-01-01' FROM n"),
        "pool");
    exec(QStringLiteral("INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES "
                        "('01','图书','TS')"),
        "category");
    exec(
        QStringLiteral("INSERT INTO section_max_number (section_code,class_type_code,MIN_PROP_NO,MAX_PROP_NO,"
                       "share_flag) ")
            + numbers(50)
            + QStringLiteral("SELECT substr(CAST(1000+i AS TEXT),2,3), '01', CAST(2000000+i*10000 AS TEXT), "
                             "CAST(2009999+i*10000 AS TEXT), '1' FROM n"),
        "sections");
    exec(QStringLiteral(
             "INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,max_serial) VALUES "
             "('11','1','C0',' ','5000')"),
        "class serial");
}

inline void loadCodes()
{
    must(LIB_DB_Select(QStringLiteral("SELECT cls_id, cls_name, marc_field FROM classifica_code WHERE "
                                      "code_use_flag='1' ORDER BY cls_id"),
             g_varClsScheme)
                == 0
            && LIB_DB_Select(
                   QStringLiteral("SELECT doc_type_code, doc_type_name, doc_type_prop FROM doc_type_code "
                                  "WHERE code_use_flag='1' ORDER BY doc_type_sort"),
                   g_varDocType)
                == 0,
        "code tables");
    g_varClsGroup = DbResult();
}

} // namespace storagebench
