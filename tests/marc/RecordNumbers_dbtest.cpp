// Record numbers drawn inside long transactions: on a server the counter is raised in a
// short transaction of its own, so that an import keeps no other workstation from saving a
// new record and a number drawn by a save that then fails is used up; on SQLite (one
// writer) the drawing stays inside the caller's transaction.

#include "MarcStoreRecords.h"
#include "foundation/ErrorState.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "server/Catalog.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using marctest::makeRecord;

class RecordNumberTest : public marctest::StoreDbTest
{
protected:
    static qint64 lastNumber(int family)
    {
        return countOnSession(
            QStringLiteral("SELECT last_no FROM marc_no_counter WHERE marc_family=%1").arg(family));
    }
    // count numbers of the family at once, as an import draws them; the last of them.
    static qint64 drawBlock(int family, int count)
    {
        QVector<QVariant> args { family, count, QVariant() };
        EXPECT_EQ(LIB_DB_CallProcValues(QStringLiteral("SP_reg_marc_numbers"), args), 0)
            << g_strErrDesc.toStdString();
        return args.value(2).toString().toLongLong();
    }
    platform::MessageBoxAnswerer boxes;
};

// The procedure call of a save, refused for the length of the object.
class RefusedProcedure
{
public:
    explicit RefusedProcedure(const QString &name)
        : m_saved(*server::Catalog::instance().findProcedure(name))
    {
        server::Catalog::instance().procedure(name, m_saved.argCount,
            [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("refused")); });
    }
    ~RefusedProcedure()
    {
        server::Catalog::instance().procedure(
            m_saved.name, m_saved.argCount, m_saved.fn, m_saved.oneStatement);
    }

private:
    server::Procedure m_saved;
};

TEST_F(RecordNumberTest, ANumberDrawnInATransactionRolledBackIsUsedUpOnAServerOnly)
{
    const bool pg = onPostgres();
    const struct
    {
        const char *what;
        int family;
        std::function<bool()> draw;
        qint64 drawn;
        bool failedSave = false; // on SQLite its number went with its rows
    } cases[] = {
        { "one number", 0, [] { return !strGetNewMarcNo(0).isEmpty(); }, 1 },
        { "one number with the clock", 2,
            [] {
                QVector<QVariant> args { QVariant(), QVariant() };
                return LIB_DB_CallProcValues("SP_reg_au_marc_number_clock", args) == 0
                    && !args[1].toString().isEmpty();
            },
            1 },
        { "a block", 1, [] { return drawBlock(1, 25) > 0; }, 25 },
        { "a new record saved", 0,
            [] {
                MarcRecord rec = makeRecord(0, true);
                return intSaveMarc(rec, 0) == 0;
            },
            1 },
        { "a new record whose save fails", 1,
            [this] {
                RefusedProcedure refused("Insert_Asord_Marc");
                MarcRecord rec = makeRecord(1, true);
                return intSaveMarc(rec, 0) == -1 && boxes.texts().size() == 1;
            },
            1, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const qint64 before = lastNumber(c.family);
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        EXPECT_TRUE(c.draw()) << g_strErrDesc.toStdString();
        EXPECT_TRUE(g_objOraDB->inTransaction());
        EXPECT_EQ(lastNumber(c.family), before + (pg || !c.failedSave ? c.drawn : 0));
        LIB_DB_Rollback();
        EXPECT_EQ(lastNumber(c.family), pg ? before + c.drawn : before);
        // never handed out twice on a server; the next one on SQLite
        EXPECT_EQ(strGetNewMarcNo(c.family), QString::number((pg ? before + c.drawn : before) + 1));
    }
    // The numbers a block has left go back on the session that drew them, and a save's
    // rows go with the caller's rollback.
    makeCallerTable();
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    const qint64 before = lastNumber(1);
    MarcRecord rec = makeRecord(1, true);
    const HelperInCaller saved { "a record saved inside the caller's transaction",
        [&] {
            const qint64 last = drawBlock(1, 10);
            QVector<QVariant> args { 1, last, last - 8 };
            return LIB_DB_CallProcValues("SP_return_marc_numbers", args) == 0 && intSaveMarc(rec, 0) == 0;
        },
        "SELECT count(*) FROM asord_marc", 1, 0 };
    expectHelperInCallerTransaction(*other, saved);
    EXPECT_EQ(rec.RecNo, QString::number(before + 3).rightJustified(10, u'0'));
    EXPECT_EQ(lastNumber(1), pg ? before + 3 : before);
}

// A transaction that has drawn numbers and saved records is held open; another
// workstation saves a new record meanwhile, at once, under a number of its own.
TEST_F(RecordNumberTest, ATransactionHeldOpenKeepsNoOtherWorkstationFromSavingANewRecord)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database has one writer: the other workstation waits by design";
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    QSet<QString> numbers;
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    for (int family : { 0, 1, 2 }) {
        MarcRecord rec = makeRecord(family, true);
        ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        numbers.insert(QStringLiteral("%1:%2").arg(family).arg(rec.RecNo));
    }
    const qint64 last = drawBlock(1, 1000);
    ASSERT_TRUE(g_objOraDB->inTransaction());

    platform::Database *const session = g_objOraDB;
    // Waiting for a lock that the open transaction holds fails at once, so a save that
    // goes through was not kept waiting, however long the machine takes for it.
    other->setLockTimeout(1);
    g_objOraDB = other.get();
    for (int family : { 0, 1, 2 }) {
        SCOPED_TRACE(family);
        MarcRecord rec = makeRecord(family, false);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        const qint64 ms = t.elapsed();
        std::printf(
            "[ figures ] another workstation saved a new record of family %d in %lld ms\n", family, ms);
        EXPECT_FALSE(numbers.contains(QStringLiteral("%1:%2").arg(family).arg(rec.RecNo)))
            << rec.RecNo.toStdString();
        if (family == 1) {
            EXPECT_EQ(rec.RecNo.toLongLong(), last + 1);
        }
    }
    g_objOraDB = session;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();
    for (const char *table : { "marc", "asord_marc", "au_marc" }) {
        EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 2)
            << table;
    }
}

// Run by AnImportInOneTransactionKeepsNoOtherWorkstationWaiting in a process of its own:
// once the import has drawn numbers, saves SERIALS_SAVE_COUNT new subscription records and
// prints their numbers, the longest save in milliseconds and when the last one ended.
TEST(RecordSaver, DISABLED_SaveNewRecords)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    g_strUserNo = QStringLiteral("T002");
    g_strCatalogLevel = QStringLiteral("2");
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    platform::MessageBoxAnswerer boxes;
    const qint64 start = qEnvironmentVariable("SERIALS_COUNTER_FROM").toLongLong();
    QElapsedTimer waited;
    waited.start();
    while (countOnSession("SELECT last_no FROM marc_no_counter WHERE marc_family=1") <= start
        && waited.elapsed() < 60000)
        QThread::msleep(5);
    QStringList numbers;
    qint64 longest = 0;
    for (int i = 0; i < qEnvironmentVariableIntValue("SERIALS_SAVE_COUNT"); ++i) {
        MarcRecord rec = makeRecord(1, i % 2 == 0);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        longest = qMax(longest, t.elapsed());
        numbers << rec.RecNo;
    }
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    std::printf(
        "SAVED:%s;%lld;%lld\n", qPrintable(numbers.join(u',')), longest, QDateTime::currentMSecsSinceEpoch());
}

// An import stores several thousand records in one transaction, drawing their numbers in
// blocks; another workstation saves new records of the same family while it runs.
TEST_F(RecordNumberTest, AnImportInOneTransactionKeepsNoOtherWorkstationWaiting)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database has one writer: the other workstation waits by design";
    const int kBefore = 1500, kAtLeast = 3000, kSaves = 5;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_SAVE_COUNT", QString::number(kSaves));
    env.insert("SERIALS_COUNTER_FROM", QString::number(lastNumber(1)));
    env.remove("SERIALS_TEST_KIND");
    QProcess saver;
    saver.setProcessEnvironment(env);

    QSet<QString> imported;
    qint64 next = 1, last = 0;
    const auto importRow = [&](int row) {
        if (next > last) {
            last = drawBlock(1, 1000);
            next = last - 999;
        }
        MarcRecord rec = makeRecord(1, row % 2 == 0);
        rec.RecNo = QString::number(next++).rightJustified(10, u'0');
        const bool ok = intSaveMarc(rec, 1) == 0;
        imported.insert(rec.RecNo);
        return ok;
    };
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    int rows = 0;
    for (; rows < kBefore; ++rows)
        ASSERT_TRUE(importRow(rows)) << g_strErrDesc.toStdString();
    saver.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=RecordSaver.DISABLED_SaveNewRecords" });
    bool saved = false;
    QElapsedTimer running;
    running.start();
    while (rows < kAtLeast || !saved) {
        ASSERT_TRUE(importRow(rows++)) << g_strErrDesc.toStdString();
        if (rows % 25 == 0)
            saved = saved || saver.waitForFinished(0);
        ASSERT_LT(running.elapsed(), 120000) << "the other workstation never finished";
    }
    const qint64 importEnded = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();

    const QString out = QString::fromUtf8(saver.readAllStandardOutput());
    ASSERT_EQ(saver.exitCode(), 0) << out.toStdString();
    const qsizetype at = out.indexOf("SAVED:");
    ASSERT_GE(at, 0) << out.toStdString();
    const QStringList parts = out.mid(at + 6).section(u'\n', 0, 0).split(u';');
    ASSERT_EQ(parts.size(), 3);
    const QStringList numbers = parts[0].split(u',');
    const qint64 longest = parts[1].toLongLong();
    std::printf("[ figures ] %d rows imported in one transaction; the other workstation's %d saves took at "
                "most %lld ms\n",
        rows, kSaves, longest);
    EXPECT_LT(longest, 200);
    EXPECT_LT(parts[2].toLongLong(), importEnded) << "the saves ended while the import ran";
    ASSERT_EQ(numbers.size(), kSaves);
    for (const QString &n : numbers) {
        EXPECT_FALSE(imported.contains(n)) << n.toStdString();
        EXPECT_EQ(n.size(), 10);
    }
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), kSaves);
    EXPECT_EQ(countOnSession("SELECT count(*) FROM asord_marc"), rows + kSaves);
}

} // namespace
