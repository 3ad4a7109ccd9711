#include "CatalogueTestData.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "server/Catalog.h"

namespace {

using namespace catalogtest;
using platform::MessageBoxAnswerer;

TEST(CataNodes, CountPrefixAndYearBatchTexts)
{
    const struct
    {
        const char *text;
        int mode;
        const char *want;
    } counts[] = {
        { "[3]邮局", 1, "[4]邮局" },
        { "[3]邮局", -1, "[2]邮局" },
        { "[3]邮局", 0, "[0]邮局" },
        { "[12]邮局", 2, "邮局" },
        { "邮局", 1, "[1]邮局" }, // a distributor not loaded yet
        { "[1]a]b", 1, "[2]a]b" }, // split at the first "]"
        { "[0]邮局", -1, "[-1]邮局" },
    };
    for (const auto &c : counts)
        EXPECT_EQ(strSetCataCount(QString::fromUtf8(c.text), c.mode), QString::fromUtf8(c.want))
            << c.text << " " << c.mode;
    EXPECT_EQ(strCataNodeText(QStringLiteral("200401")), QStringLiteral("2004-01"));
    for (const char *typed : { "2004-01", "2004/01", "2004 01" })
        EXPECT_EQ(strYearBatchOfNode(QString::fromLatin1(typed)), QStringLiteral("200401")) << typed;
    EXPECT_EQ(strStoredYearBatch(QStringLiteral("2004/01")), QStringLiteral("200401"));
    EXPECT_EQ(strCataNodeKey(QStringLiteral("P1"), QStringLiteral("200401")), QStringLiteral("APP1200401"));
}

TEST(CataHeaderInput, SevenCharactersAndADate)
{
    const struct
    {
        const char *batch, *deadline;
        int result;
        const char *stored;
    } cases[] = {
        { "2004-01", "2003-11-30", 0, "2003-11-30" },
        { "2004/01", "2003/1/5", 0, "2003-01-05" },
        { "2004 01", "20031130", 0, "2003-11-30" },
        { "2004-1", "2003-11-30", -1, "" }, // one-digit batch number
        { "2004-011", "2003-11-30", -1, "" },
        { "2004-01", "", -1, "" },
        { "2004-01", "2003-02-30", -1, "" },
        { "2004-01", "next week", -1, "" },
    };
    for (const auto &c : cases) {
        QString deadline = QString::fromLatin1(c.deadline);
        EXPECT_EQ(intValidCataHeader(QString::fromLatin1(c.batch), deadline), c.result)
            << c.batch << c.deadline;
        if (c.result == 0) {
            EXPECT_EQ(deadline, QString::fromLatin1(c.stored));
        }
    }
}

TEST(CataEntryInput, NumbersAndSubscriptionNumbers)
{
    const struct
    {
        const char *text;
        double value;
    } numbers[] = { { "12.5", 12.5 }, { " 7 ", 7 }, { "", 0 }, { "abc", 0 }, { "1,5", 0 } };
    for (const auto &c : numbers)
        EXPECT_DOUBLE_EQ(dblCellNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(strEntryNo(QStringLiteral("  ab-12 ")), QStringLiteral("AB-12"));
    CataEntry e = entryOf(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A'1"));
    e.moneyCode.clear();
    e.remark = QStringLiteral("说明");
    e.recNo = QStringLiteral("0000000001");
    EXPECT_EQ(LIB_InsertAsordDetlCall(e),
        QStringLiteral("insert_peri_asord_detl 'P1','200401','A''1','0000000001',NULL,10.00,120.00,0.00,0.00,"
                       "'说明',NULL,'M','','001'"));
    // the same arguments as values: prices as the text writes them, NULL where it has NULL
    e.price = 12.499;
    const QVector<QVariant> args = varInsertAsordDetlArgs(e);
    ASSERT_EQ(args.size(), 14);
    EXPECT_EQ(args[2].toString(), QStringLiteral("A'1"));
    EXPECT_EQ(args[5].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(args[5].toDouble(), 12.5);
    for (int i : { 4, 10 })
        EXPECT_FALSE(args[i].isValid()) << i;
    EXPECT_EQ(args[12].toString(), QString()) << "an empty class number is an empty text, NULL when bound";
}

class CatalogueHeaders : public CatalogueDb
{
protected:
    QStringList batches(int kind, const char *from, const char *to)
    {
        DbResult h;
        EXPECT_EQ(intLoadCataHeaders(h, kind, QString::fromLatin1(from), QString::fromLatin1(to)), 0);
        QStringList out;
        for (int r = 0; r < h.rowCount; ++r)
            out << h.text(0, r) + u':' + h.text(1, r);
        return out;
    }
    QStringList logCodes()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select log_type, data1, data2, data3 from log_detl order by "
                                               "log_date, log_time, log_type"),
                      r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i) + u'|' + r.text(1, i) + u'|' + r.text(2, i) + u'|' + r.text(3, i);
        return out;
    }
};

TEST_F(CatalogueHeaders, DisplayRangeByYearBatchText)
{
    for (const char *b : { "200312", "200401", "200512", "200601" })
        exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '%1')")
                 .arg(QLatin1String(b)));
    exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '200402')"));
    const struct
    {
        int kind;
        const char *from, *to;
        QStringList want;
    } cases[] = {
        { 0, "", "", { "P1:200312", "P1:200401", "P2:200402", "P1:200512", "P1:200601" } },
        { 1, "2005", "", { "P1:200512", "P1:200601" } },
        { 2, "2004", "2005", { "P1:200401", "P2:200402", "P1:200512" } },
        { 2, "2004", "", { "P1:200401", "P2:200402", "P1:200512", "P1:200601" } }, // no upper bound
        { -1, "2005", "2005", { "P1:200312", "P1:200401", "P2:200402", "P1:200512", "P1:200601" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(batches(c.kind, c.from, c.to), c.want) << c.kind << c.from << c.to;
}

TEST_F(CatalogueHeaders, NewEditMoveAndDuplicate)
{
    MessageBoxAnswerer boxes;
    ASSERT_EQ(intSaveCataHeader(true, QStringLiteral("P1"), QString(), QStringLiteral("200401"),
                  QStringLiteral("2003-11-30"), QStringLiteral("甲")),
        0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_cata where publ_code='P1' and "
                             "publ_year_month='200401' and resp_wkr='T001' and asord_end_date='2003-11-30'")),
        1);
    // a second catalogue of the same batch is refused before anything is written
    EXPECT_EQ(intSaveCataHeader(true, QStringLiteral("P1"), QString(), QStringLiteral("200401"),
                  QStringLiteral("2003-11-30"), QString()),
        -1);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK102")) });
    boxes.clear();
    // the same batch of another distributor is free
    ASSERT_EQ(intSaveCataHeader(true, QStringLiteral("P2"), QString(), QStringLiteral("200401"),
                  QStringLiteral("2003-11-30"), QString()),
        0);
    // edited without a change of batch: the lookup finds the catalogue itself and says nothing
    ASSERT_EQ(intSaveCataHeader(false, QStringLiteral("P1"), QStringLiteral("200401"),
                  QStringLiteral("200401"), QStringLiteral("2003-12-31"), QStringLiteral("乙")),
        0);
    EXPECT_TRUE(boxes.texts().isEmpty());
    const QString rec = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"),
        QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
    // a changed batch moves the catalogue with its entries and its records' batch
    ASSERT_EQ(intSaveCataHeader(false, QStringLiteral("P1"), QStringLiteral("200401"),
                  QStringLiteral("200402"), QStringLiteral("2003-12-31"), QStringLiteral("乙")),
        0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata where publ_code='P1'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where publ_code='P1' and "
                                   "publ_year_month='200402'")),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc where input_batch_no='P1200402' and "
                                   "asord_marc_rec_no='%1'")
                        .arg(rec)),
        1);
    // moving onto a batch the distributor has is refused
    ASSERT_EQ(intSaveCataHeader(true, QStringLiteral("P1"), QString(), QStringLiteral("200403"),
                  QStringLiteral("2003-12-31"), QString()),
        0);
    boxes.clear();
    EXPECT_EQ(intSaveCataHeader(false, QStringLiteral("P1"), QStringLiteral("200402"),
                  QStringLiteral("200403"), QStringLiteral("2003-12-31"), QString()),
        -1);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK102")) });
    EXPECT_EQ(logCodes().filter(QStringLiteral("5000")).size(), 6);
    EXPECT_TRUE(logCodes().contains(QStringLiteral("50005|邮局发行|200401|")));
    EXPECT_TRUE(logCodes().contains(QStringLiteral("50006|邮局发行|200402|")));
}

TEST_F(CatalogueHeaders, TheServerKeyRefusesADuplicateWithItsMessage)
{
    exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '200401')"));
    g_strSQL = QStringLiteral("insert_peri_asord_cata 'P1','200401','2003-11-30','','T001'");
    ASSERT_EQ(LIB_DB_CallProc(g_strSQL), -1);
    EXPECT_EQ(LIB_DbErrorMessage(LIB_DB_GetOraErrNo(), g_strErrDesc), QStringLiteral("E征订目录重复!"));
    LIB_ClearErrState();
}

class CatalogueEntries : public CatalogueHeaders
{
protected:
    void SetUp() override
    {
        CatalogueHeaders::SetUp();
        for (const char *sql :
            { "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '200401')",
                "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '200501')",
                "insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '200401')" })
            exec(QString::fromLatin1(sql));
    }
    static QStringList column(const DbResult &r, int c)
    {
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(c, i);
        return out;
    }
    // every row of the record's family and of the entries, for a before/after comparison
    QString snapshot()
    {
        QString out;
        for (const char *t : { "peri_asord_detl", "asord_marc", "asord_marc_data", "asord_marc_idx",
                 "log_detl", "wkr_job_qty" })
            out += QString::number(count(QStringLiteral("select count(*) from ") + QLatin1String(t))) + u' ';
        return out;
    }
};

TEST_F(CatalogueEntries, SavedEntriesListInOneQueryWithTheirRecordsBriefColumns)
{
    const QString r2 = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("B2"),
        QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
    const QString r1 = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"),
        QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
    saveNew(QStringLiteral("P2"), QStringLiteral("200401"), QStringLiteral("A1"),
        QStringLiteral("大学图书馆学报"), QStringLiteral("1002-1027"));
    DbResult rows;
    ASSERT_EQ(intGetAsordDetl(QStringLiteral("P1"), QStringLiteral("200401"), rows), 0);
    EXPECT_EQ(rows.colCount, 12);
    EXPECT_EQ(column(rows, 2), (QStringList { "A1", "B2" }));
    EXPECT_EQ(column(rows, 3), (QStringList { "中国图书馆学报", "图书情报工作" }));
    EXPECT_EQ(column(rows, 4), (QStringList { "1001-8867", "0252-3116" }));
    EXPECT_EQ(column(rows, 9), (QStringList { r1, r2 }));
    EXPECT_EQ(column(rows, 10), (QStringList { "M", "M" }));
    EXPECT_DOUBLE_EQ(rows.value(11, 0).toDouble(), 120);
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc where input_batch_no='P1200401'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from wkr_job_qty where job_type='501'")), 1);
    EXPECT_EQ(count(QStringLiteral("select sum(kind) from wkr_job_qty where job_type='501'")), 3);
    EXPECT_TRUE(logCodes().contains(QStringLiteral("50008|邮局发行|200401|B2")));
}

TEST_F(CatalogueEntries, ValidationInOrderWithTheNumberCheckedOnlyForNewEntries)
{
    saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"), QStringLiteral("刊一"),
        QStringLiteral("1111-1111"));
    const auto with = [](const char *no, void (*change)(CataEntry &)) {
        CataEntry e = entryOf(QStringLiteral("P1"), QStringLiteral("200401"), QString::fromLatin1(no));
        change(e);
        return e;
    };
    const struct
    {
        CataEntry entry;
        bool isNew;
        const char *message; // "" accepted
    } cases[] = {
        { with("", [](CataEntry &) {}), true, "EQK103" },
        { with("A1", [](CataEntry &) {}), true, "EQK145" },
        { with("A1", [](CataEntry &) {}), false, "" }, // a changed entry keeps its number
        { with("A1", [](CataEntry &e) { e.yearBatch = QStringLiteral("200501"); }), true, "" },
        { with("A1", [](CataEntry &e) { e.publCode = QStringLiteral("P2"); }), true, "" },
        { with("A2",
              [](CataEntry &e) {
                  e.carrierCode.clear();
                  e.freqCode.clear();
              }),
            true, "EQK206" },
        { with("A2",
              [](CataEntry &e) {
                  e.freqCode.clear();
                  e.moneyCode.clear();
              }),
            true, "EQK205" },
        { with("A2", [](CataEntry &e) { e.moneyCode.clear(); }), true, "EQK208" },
    };
    for (const auto &c : cases) {
        MessageBoxAnswerer boxes;
        const bool accepted = QLatin1String(c.message).isEmpty();
        EXPECT_EQ(intValidCataEntry(c.entry, c.isNew), accepted ? 0 : -1) << c.message;
        EXPECT_EQ(boxes.texts(),
            accepted ? QStringList() : QStringList { LIB_MsgShownText(QString::fromLatin1(c.message)) })
            << c.entry.asordNo.toStdString() << c.message;
    }
}

TEST_F(CatalogueEntries, AChangedEntryUnderANewNumberReplacesItsRow)
{
    const QString rec = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"),
        QStringLiteral("刊一"), QStringLiteral("1111-1111"));
    MarcRecord loaded = GetAsordMarcRecord(rec);
    ASSERT_EQ(loaded.RecNo, rec);
    CataEntry e = entryOf(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A9"));
    e.yearPrice = 99;
    ASSERT_EQ(intSaveCataEntry(loaded, e, false, false, QStringLiteral("A1")), 0)
        << g_strErrDesc.toStdString();
    DbResult rows;
    ASSERT_EQ(intGetAsordDetl(QStringLiteral("P1"), QStringLiteral("200401"), rows), 0);
    EXPECT_EQ(column(rows, 2), QStringList { "A9" });
    EXPECT_DOUBLE_EQ(rows.value(11, 0).toDouble(), 99);
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc")), 1);
    EXPECT_TRUE(logCodes().contains(QStringLiteral("50009|邮局发行|200401|A1")));
}

TEST_F(CatalogueEntries, AFailureHalfWayLeavesTheDatabaseAsItWas)
{
    saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"), QStringLiteral("刊一"),
        QStringLiteral("1111-1111"));
    const QString before = snapshot();
    MessageBoxAnswerer boxes;
    // the number exists: the record and the batch booking are written, then the server's key refuses the
    // entry
    MarcRecord rec = serialRecord(QStringLiteral("刊二"), QStringLiteral("2222-2222"));
    rec.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
    EXPECT_EQ(
        intSaveCataEntry(rec, entryOf(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1")),
            true, true, QString()),
        -1);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E征订号重复!")) });
    EXPECT_EQ(snapshot(), before);
    // an operation log that fails after the entry was written takes the entry back too
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { *server::Catalog::instance().findProcedure(QStringLiteral("xt_log_detl")) };
    server::Catalog::instance().procedure(QStringLiteral("xt_log_detl"), 10,
        [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("log refused")); });
    MarcRecord rec3 = serialRecord(QStringLiteral("刊三"), QStringLiteral("3333-3333"));
    rec3.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
    EXPECT_EQ(
        intSaveCataEntry(rec3, entryOf(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A3")),
            true, true, QString()),
        -1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(intDeleteCatalogue(QStringLiteral("P1"), QStringLiteral("200401")), -1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CatalogueEntries, DeletingACatalogueTakesItsEntriesAndRecordsAndNothingElse)
{
    saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"), QStringLiteral("刊一"),
        QStringLiteral("1111-1111"));
    const QString shared = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A2"),
        QStringLiteral("刊二"), QStringLiteral("2222-2222"));
    const QString other = saveNew(QStringLiteral("P1"), QStringLiteral("200501"), QStringLiteral("A1"),
        QStringLiteral("刊三"), QStringLiteral("3333-3333"));
    // an entry of another catalogue uses a record of this catalogue's batch
    exec(QStringLiteral(
        "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no) "
        "values ('P2', '200401', 'X1', '%1')")
             .arg(shared));
    ASSERT_EQ(intDeleteCatalogue(QStringLiteral("P1"), QStringLiteral("200401")), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata where publ_code='P1' and "
                                   "publ_year_month='200401'")),
        0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where publ_code='P1' and "
                                   "publ_year_month='200401'")),
        0);
    DbResult left;
    ASSERT_EQ(
        LIB_DB_Select(
            QStringLiteral("select asord_marc_rec_no from asord_marc order by asord_marc_rec_no"), left),
        0);
    EXPECT_EQ(column(left, 0), (QStringList { shared, other }));
    for (const char *t : { "asord_marc_data", "asord_marc_idx" })
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where asord_marc_rec_no not in (select "
                                       "asord_marc_rec_no from asord_marc)")
                            .arg(QLatin1String(t))),
            0)
            << t;
    EXPECT_GT(
        count(QStringLiteral("select count(*) from asord_marc_idx where asord_marc_rec_no='%1'").arg(shared)),
        0);
    EXPECT_TRUE(logCodes().contains(QStringLiteral("50007|邮局发行|200401|")));
}

TEST_F(CatalogueEntries, DeletedEntriesTakeTheirRecordUnlessAnotherEntryUsesIt)
{
    const QString sole = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A1"),
        QStringLiteral("刊一"), QStringLiteral("1111-1111"));
    const QString shared = saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("A2"),
        QStringLiteral("刊二"), QStringLiteral("2222-2222"));
    // the second entry pasted into another catalogue points to the same record
    exec(QStringLiteral(
        "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no) "
        "values ('P1', '200501', 'A2', '%1')")
             .arg(shared));
    auto entry = [](const QString &no, const QString &rec) {
        CataEntry e = entryOf(QStringLiteral("P1"), QStringLiteral("200401"), no);
        e.recNo = rec;
        return e;
    };
    // a failure on the second entry takes the first one back too
    const QString before = snapshot();
    {
        MessageBoxAnswerer boxes;
        struct Restore
        {
            server::Procedure p;
            ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
        } restore { *server::Catalog::instance().findProcedure(QStringLiteral("BM_DeleteWholeAsordMarc")) };
        server::Catalog::instance().procedure(QStringLiteral("BM_DeleteWholeAsordMarc"), 1,
            [](server::ProcContext &call) { return call.fail(54, QStringLiteral("resource busy")); });
        EXPECT_EQ(
            intDeleteCataEntries({ entry(QStringLiteral("A2"), shared), entry(QStringLiteral("A1"), sole) }),
            -1);
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E该记录已经被锁定!")) });
    }
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(
        intDeleteCataEntries({ entry(QStringLiteral("A1"), sole), entry(QStringLiteral("A2"), shared) }), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='200401'")), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from asord_marc where asord_marc_rec_no='%1'").arg(sole)), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from asord_marc_idx where asord_marc_rec_no='%1'").arg(sole)),
        0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from asord_marc where asord_marc_rec_no='%1'").arg(shared)), 1);
    EXPECT_EQ(logCodes().filter(QStringLiteral("50010|")),
        (QStringList { "50010|邮局发行|200401|A1", "50010|邮局发行|200401|A2" }));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from wkr_job_qty where job_type='501'")), 1); // the saves' only
}

TEST_F(CatalogueEntries, TitleSearchByIndexNumberDistributorAndYear)
{
    saveNew(QStringLiteral("P1"), QStringLiteral("200401"), QStringLiteral("AB12"),
        QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
    saveNew(QStringLiteral("P1"), QStringLiteral("200501"), QStringLiteral("C3"),
        QStringLiteral("中国图书评论"), QStringLiteral("1002-235X"));
    saveNew(QStringLiteral("P2"), QStringLiteral("200401"), QStringLiteral("AB12"),
        QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
    saveNew(QStringLiteral("P2"), QStringLiteral("200401"), QStringLiteral("Z9"), QStringLiteral("外文期刊"),
        QStringLiteral("1234-5679"));
    const QString any = QStringLiteral("<不定>");
    const struct
    {
        QString publ, year;
        int pos;
        QString value;
        int status;
        QStringList found; // distributor:batch:number
    } cases[] = {
        { any, any, 0, QStringLiteral("中国图书"), 1, { "P1:200401:AB12", "P1:200501:C3" } },
        { any, any, 0, QStringLiteral(" 中国 图书馆 "), 1, { "P1:200401:AB12" } },
        { any, QStringLiteral("2005"), 0, QStringLiteral("中国"), 1, { "P1:200501:C3" } },
        { QStringLiteral("P2"), any, 0, QStringLiteral("中国"), 0, {} },
        { any, any, 1, QStringLiteral("0252"), 1, { "P2:200401:AB12" } },
        // a scanned barcode is searched as its ISSN, written as records write it
        { any, any, 1, QStringLiteral("9771234567003"), 1, { "P2:200401:Z9" } },
        { any, any, 1, QStringLiteral("977123456700305"), 1, { "P2:200401:Z9" } },
        { any, any, 0, QStringLiteral("9771234567003"), 0, {} },
        { any, any, 2, QStringLiteral("ab12"), 1, { "P1:200401:AB12", "P2:200401:AB12" } },
        { any, any, 2, QStringLiteral("AB1"), 0, {} }, // exact, not a prefix
        { QStringLiteral("P1"), any, 0, QString(), 1, { "P1:200401:AB12", "P1:200501:C3" } },
        { any, QStringLiteral("2004"), 0, QString(), 1,
            { "P1:200401:AB12", "P2:200401:AB12", "P2:200401:Z9" } },
        { any, any, 0, QString(), -1, {} },
    };
    for (const auto &c : cases) {
        MessageBoxAnswerer boxes;
        DbResult rows;
        EXPECT_EQ(intSeekCatalogues(c.publ, c.year, c.pos, c.value, rows), c.status) << c.value.toStdString();
        QStringList found;
        for (int r = 0; c.status == 1 && r < rows.rowCount; ++r)
            found << rows.text(0, r) + u':' + rows.text(1, r) + u':' + rows.text(2, r);
        EXPECT_EQ(found, c.found) << c.value.toStdString();
        if (c.status == -1) {
            EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK001")) });
        }
    }
}

} // namespace
