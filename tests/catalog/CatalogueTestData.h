#pragma once
// Distributors, catalogues and entry records shared by the catalogue tests.

#include "catalog/CatalogueData.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace catalogtest {

inline void exec(const QString &sql)
{
    ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
}

inline int count(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    return r.value(0, 0).toInt();
}

// "no:record" of each entry of a catalogue, by subscription number.
inline QStringList entriesOf(const QString &publ, const QString &batch)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(QStringLiteral("select asord_no, asord_marc_rec_no from peri_asord_detl where "
                                           "publ_code='%1' and publ_year_month='%2' order by asord_no")
                                .arg(publ, batch),
                  r),
        0);
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i)
        out << r.text(0, i) + u':' + r.text(1, i);
    return out;
}

// Two distributors of the module's pick list, in the order P2, P1; P3 is not in the list.
inline void addDistributors()
{
    for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
             "insert into publish_busi (publ_code, publ_name) values ('P2', '中图公司')",
             "insert into publish_busi (publ_code, publ_name) values ('P3', '其他发行')",
             "insert into publish_sort (publ_code, oper_type, sequence) values ('P2', '1', 0)",
             "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 1)" })
        exec(QString::fromUtf8(sql));
}

// The search paths: 0 title (group 02), 1 ISSN (05), 2 exact subscription number.
inline void setSearchPaths()
{
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
    g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("征订号"), 0 };
    g_intChkSearchPathCnt = 3;
}

// A Chinese serial record with a title and an ISSN.
inline MarcRecord serialRecord(const QString &title, const QString &issn)
{
    using namespace marctest;
    MarcRecord rec
        = recordOf({ { "001", QString(10, u' ') }, { "011", QStringLiteral("  ") + sub('a', issn) },
            { "200", QStringLiteral("1 ") + sub('a', title) } });
    rec.Kind = 1;
    rec.DocType = "11";
    return rec;
}

inline CataEntry entryOf(const QString &publ, const QString &batch, const QString &no)
{
    CataEntry e;
    e.publCode = publ;
    e.yearBatch = batch;
    e.asordNo = no;
    e.moneyCode = QStringLiteral("0001");
    e.freqCode = QStringLiteral("M");
    e.carrierCode = QStringLiteral("001");
    e.price = 10;
    e.yearPrice = 120;
    return e;
}

// Every row of the entries and the records, and the counts of what a save also writes.
inline QString savedState()
{
    QString out;
    for (const char *sql :
        { "select publ_code, publ_year_month, asord_no, asord_marc_rec_no, money_code, peri_price, "
          "peri_year_price, fore_price, fore_total_price, remark, publ_freq, kind_no, carrier_code from "
          "peri_asord_detl order by publ_code, publ_year_month, asord_no",
            "select asord_marc_rec_no, m_title, m_isbn, input_batch_no from asord_marc order by 1",
            "select count(*) from asord_marc_data", "select count(*) from asord_marc_idx",
            "select count(*) from log_detl", "select count(*) from wkr_job_qty" }) {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QString::fromLatin1(sql), r), 0) << sql;
        for (int i = 0; i < r.rowCount; ++i)
            for (int c = 0; c < r.colCount; ++c)
                out += r.text(c, i) + (c + 1 < r.colCount ? u'|' : u'\n');
    }
    return out;
}

// The database is ready for entries: index parameters, storage probes, code lists, worker.
class CatalogueDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        g_strUserNo = QStringLiteral("T001");
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        subProbeMarcStorage();
        addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        setSearchPaths();
    }

    // An insert or update of peri_asord_detl whose new row meets the condition fails on the server.
    static void refuseOnServer(const QString &event, const QString &condition)
    {
        if (onPostgres()) {
            exec(QStringLiteral("create function t_refuse() returns trigger language plpgsql as $$ begin "
                                "if %1 then raise exception 'refused'; end if; return new; end $$")
                     .arg(condition));
            exec(QStringLiteral("create trigger t_refuse before %1 on peri_asord_detl for each row execute "
                                "function t_refuse()")
                     .arg(event));
        } else {
            exec(QStringLiteral("create trigger t_refuse before %1 on peri_asord_detl when %2 "
                                "begin select raise(abort, 'refused'); end")
                     .arg(event, condition));
        }
    }

    // A new entry with a new record, saved as the window saves it; its record number.
    QString saveNew(const QString &publ, const QString &batch, const QString &no, const QString &title,
        const QString &issn)
    {
        MarcRecord rec = serialRecord(title, issn);
        rec.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
        EXPECT_EQ(intSaveCataEntry(rec, entryOf(publ, batch, no), true, true, QString()), 0)
            << g_strErrDesc.toStdString();
        return rec.RecNo;
    }
};

} // namespace catalogtest
