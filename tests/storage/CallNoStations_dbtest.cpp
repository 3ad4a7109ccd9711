// Two workstations registering call numbers of one class, each a process of its own: the
// dialog holds no lock while it stands open, and no serial is given twice.

#include "CallNoTestData.h"

#include "support/Station.h"

#include <QSet>

namespace callnostationsdbtest {

using namespace storagetest;

// The other workstation: "register N" registers N numbers through F1 and OK (F1 again after
// each refusal, up to 50 times) and answers them joined by ",", "" for one that did not go
// through.
TEST(CallNoStation, DISABLED_Steps)
{
    StationSteps steps(qEnvironmentVariable("SERIALS_STATION_WKR"));
    ASSERT_TRUE(steps.ready());
    loadCallNoLists();
    MessageBoxAnswerer boxes;
    QStringList step;
    while (steps.next(step)) {
        if (step.value(0) != QLatin1String("register"))
            continue;
        QStringList out;
        const int n = step.value(1).toInt();
        frmOldCreateCallNo d;
        for (int i = 0; i < n; ++i)
            out << registerByF1(d, 50);
        steps.answer(out.join(u','));
    }
}

class CallNoStations : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        if (!onPostgres())
            GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
        callNoFixture();
    }
    void TearDown() override
    {
        g_varClsScheme = g_varDocType = g_varClsGroup = DbResult();
        StorageDb::TearDown();
    }
    QMap<QString, QString> worker(const char *no) const
    {
        return { { QStringLiteral("SERIALS_STATION_WKR"), QString::fromLatin1(no) } };
    }
};

TEST_F(CallNoStations, AnotherStationRegistersWhileADialogStandsOpenAndTheFirstOkIsThenRefused)
{
    Station other(settings(), QStringLiteral("CallNoStation.DISABLED_Steps"));
    ASSERT_TRUE(other.start(worker("W2")));
    MessageBoxAnswerer boxes;
    frmOldCreateCallNo d;
    showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/0013");
        // the other station's F1 and OK go through while this one waits
        EXPECT_EQ(other.ask({ QStringLiteral("register"), QStringLiteral("1") }), "I247.5/0013");
        clickOn(dlg.cmdOk);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK640")) });
        clickOn(dlg.txtCallNo);
        pressKey(Qt::Key_F1);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/0014");
        clickOn(dlg.cmdOk);
    });
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(d.m_strCallNoNew, "I247.5/0014");
    EXPECT_EQ(rowsOf("SELECT call_no FROM call_no_lst ORDER BY call_no"),
        (QStringList { "I247.5/0013", "I247.5/0014" }));
    EXPECT_EQ(storedSerial(), QStringList { "0014" });
}

TEST_F(CallNoStations, TwoStationsRegisteringAHundredEachGiveEveryNumberAndSerialOnce)
{
    const int each = 100;
    Station a(settings(), QStringLiteral("CallNoStation.DISABLED_Steps"));
    Station b(settings(), QStringLiteral("CallNoStation.DISABLED_Steps"));
    ASSERT_TRUE(a.start(worker("W1")));
    ASSERT_TRUE(b.start(worker("W2")));
    a.tell({ QStringLiteral("register"), QString::number(each) });
    b.tell({ QStringLiteral("register"), QString::number(each) });
    QStringList all = a.answer().split(u',') + b.answer().split(u',');
    ASSERT_TRUE(a.finish()) << a.output().toStdString();
    ASSERT_TRUE(b.finish()) << b.output().toStdString();
    EXPECT_EQ(all.count(QString()), 0);
    EXPECT_EQ(all.size(), 2 * each);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    const QStringList stored = rowsOf("SELECT call_no FROM call_no_lst ORDER BY call_no");
    QStringList sorted = all;
    sorted.sort();
    EXPECT_EQ(stored, sorted);
    QSet<int> serials;
    int highest = 0;
    for (const QString &c : all) {
        ASSERT_TRUE(c.startsWith(QStringLiteral("I247.5/"))) << c.toStdString();
        const int s = c.mid(7).toInt();
        serials.insert(s);
        highest = std::max(highest, s);
    }
    EXPECT_EQ(serials.size(), all.size()) << "every serial once";
    EXPECT_EQ(storedSerial(), QStringList { QStringLiteral("%1").arg(highest, 4, 10, QLatin1Char('0')) });
}

} // namespace callnostationsdbtest
