// serials-admin run as a program on the test's database, as the administrator runs it.
#include "foundation/LibDb.h"
#include "foundation/Login.h"
#include "foundation/LoginState.h"
#include "foundation/PasswordRule.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "support/AdminProgram.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The tables serials-admin keeps.
const char *const kKeptTables[]
    = { "location_lst", "loca_comp_lst", "lib_worker", "user_comp_lst", "user_auth_lst", "user_location" };

// Each test runs the program against the fixture's database and then looks at the result through
// g_objOraDB, the test's own connection, so what is checked is what was really stored and not just
// what was printed.
class AdminProgram : public DbTest
{
protected:
    // The folder the program is run from, holding its settings file. It belongs to one test and is
    // deleted with it.
    QTemporaryDir home;

    void SetUp() override
    {
        // The base set-up goes first, because the settings file written below describes the
        // database it prepares.
        DbTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(writeSettingsFile(home.path(), settings()));
    }

    // Judges nothing, so tests of refusals can look at status, output and error text themselves.
    AdminRunResult admin(const QStringList &words) { return runAdmin(home.path(), words); }
    // Runs a command that has to succeed.
    QString done(const QStringList &words)
    {
        const AdminRunResult r = admin(words);
        // Records a failure without stopping the test, and shows the program's error text so that
        // a broken preparation step can be told from the check that follows it.
        EXPECT_EQ(r.status, 0) << words.join(u' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }

    // Every row of the kept tables, as text, in an order of their own.
    static QStringList keptRows()
    {
        QStringList rows;
        // Each line starts with its table's name, so equal cells in two tables stay distinct. Two
        // snapshots are equal exactly when no row was added, removed or changed, as far as the
        // values' text shows it.
        for (const char *table : kKeptTables) {
            auto rs = g_objOraDB->openResultSet(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
            EXPECT_TRUE(rs) << table;
            if (!rs)
                continue;
            QStringList lines;
            for (int r = 0; r < rs->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < rs->fieldCount(); ++c)
                    cells << rs->value(c, r).toString();
                lines << QLatin1String(table) + u':' + cells.join(u'|');
            }
            // The query has no ORDER BY, so the database may return the same rows in a different
            // order between two snapshots; sorting removes that difference.
            lines.sort();
            rows += lines;
        }
        return rows;
    }

    static QStringList column(const QString &sql)
    {
        QStringList values;
        auto rs = g_objOraDB->openResultSet(sql);
        EXPECT_TRUE(rs) << sql.toStdString();
        // A failed query is recorded above and yields an empty list, since the loop does not touch
        // a null result set.
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            values << rs->value(0, r).toString();
        return values;
    }
};

// Runs each bad command against the same prepared data and checks four things: status 2, the exact
// first error line, no normal output, and unchanged tables.
TEST_F(AdminProgram, EveryBadValueIsRefusedByNameWithStatusTwoAndNothingWritten)
{
    // Gives the cases something to collide with or refer to: location 00002, station VM1 (typed in
    // lower case here) and worker W001 with right 5000.
    done({ "location", "add", "00002", "阅览室" });
    done({ "station", "add", "vm1", "00002" });
    done({ "worker", "add", "W001", "张三" });
    done({ "worker", "rights", "W001", "5000" });
    // Each value is one character over its limit: 11 for a code of 10, 61 for a name of 60, 65 for
    // a station name of 64.
    const QString longCode = QStringLiteral("00000000001");
    const QString longName = QString(61, u'名');
    const QString longStation = QString(65, u'S');

    struct Case
    {
        QStringList words;
        QString message; // the first line of standard error
    };
    // Some cases pair a good value with a bad one, such as rights 5026 and 5046 or locations 00002
    // and 00009. They show that the whole command is refused: had the good half been written, the
    // snapshot would differ. An empty name and a missing name are separate cases with separate
    // messages.
    const Case cases[] = {
        { { "location", "add", longCode, "书库" }, "馆藏地点代码“00000000001”超过10个字符（11个字符）。" },
        { { "location", "add", "00003", longName },
            "馆藏地点名称“" + longName + "”超过60个字符（61个字符）。" },
        { { "location", "add", "00001", "又一个期刊部" }, "馆藏地点“00001”已存在。" },
        { { "location", "add", " ", "书库" }, "馆藏地点代码不能为空。" },
        { { "station", "add", "VM2", "00009" }, "馆藏地点“00009”不存在。" },
        { { "station", "add", "VM1", "00001" }, "工作站“VM1”已存在。" },
        { { "station", "add", longStation, "00001" },
            "工作站名“" + longStation + "”超过64个字符（65个字符）。" },
        { { "station", "add", "VM3", "00001", "00002" },
            "工作站“VM3”只能属于一个馆藏地点，多余的是“00002”。" },
        { { "worker", "add", "W0001", "李四" }, "工作人员号“W0001”超过4个字符：登录时最多输入4个字符。" },
        { { "worker", "add", "w001", "李四" }, "工作人员“W001”已存在。" },
        { { "worker", "add", "W002", longName }, "工作人员姓名“" + longName + "”超过60个字符（61个字符）。" },
        { { "worker", "add", "W002", "" }, "工作人员姓名不能为空。" },
        { { "worker", "rights", "W001", "5026", "5046" },
            "权限代码“5046”不是本模块的权限（本模块的权限是5000至5045和9736）。" },
        { { "worker", "rights", "W009", "5000" }, "工作人员“W009”不存在。" },
        { { "worker", "serves", "W001", "00002", "00009" }, "馆藏地点“00009”不存在。" },
        { { "worker", "serves", "W009", "00001" }, "工作人员“W009”不存在。" },
        { { "worker", "stations", "W001", "VM1", "VM9" }, "工作站“VM9”不存在。" },
        { { "worker", "stations", "W009", "VM1" }, "工作人员“W009”不存在。" },
        { { "location", "remove", "00002" }, "未知的命令：“location remove”。" },
        { { "worker", "add", "W002" }, "命令“worker add”缺少参数。" },
        { { "location", "add", "00003", "书库", "二楼" }, "命令“location add”的参数多了：“二楼”。" },
        { { "worker" }, "命令“worker”缺少动作。" },
        { {}, "缺少命令。" },
    };
    const QStringList before = keptRows();
    // Without rows the comparison in the loop would prove little, so the test stops here if the
    // snapshot is empty.
    ASSERT_FALSE(before.isEmpty());
    for (const Case &c : cases) {
        const std::string name = c.words.join(u' ').toStdString();
        const AdminRunResult r = admin(c.words);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.err.section(u'\n', 0, 0), c.message) << name;
        EXPECT_TRUE(r.out.isEmpty()) << name << ": " << r.out.toStdString();
        // Compared with the snapshot taken before the first case, so a write by one case also
        // makes the later ones fail; the first name reported is the one to look at.
        EXPECT_EQ(keptRows(), before) << name;
    }
}

// Follows one worker from creation to login: station, worker, the three lists, then the login code
// itself with the password the program printed.
TEST_F(AdminProgram, AWorkerMadeByTheProgramLogsInWithItsOneTimePasswordAndMustChangeIt)
{
    // The login below is made from this machine's name, so the same name has to be registered and
    // given to the worker.
    const QString station = strGetComputerName().toUpper();
    done({ "location", "add", "00002", "阅览室" });
    EXPECT_EQ(done({ "station", "add", station.toLower(), "00002" }),
        QStringLiteral("已登记工作站 %1，馆藏地点 00002\n").arg(station))
        << "a station is kept in upper case, as the login compares it";
    const QString shown = done({ "worker", "add", "w001", "张三" });
    ASSERT_TRUE(shown.startsWith(QStringLiteral("工作人员：W001\n初始口令："))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\n首次登录时须修改口令。\n"))) << shown.toStdString();
    // Takes the second output line and drops the five characters of "初始口令：", leaving the bare
    // password.
    const QString password = shown.section(u'\n', 1, 1).mid(5);
    EXPECT_GE(password.size(), 12);
    done({ "worker", "stations", "W001", station });
    done({ "worker", "serves", "W001", "00002" });
    done({ "worker", "rights", "W001", "5000", "5026" });

    const QStringList stored
        = column(QStringLiteral("SELECT password FROM lib_worker WHERE wkr_no = 'W001'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(LIB_IsPwdDigest(stored[0])) << "only the digest is kept";
    EXPECT_NE(stored[0], password);

    // The login code runs inside the test process, not in the program, so its base data has to be
    // loaded here first.
    ASSERT_EQ(LIB_InitBaseData(), 0);
    LoginSettings s = LIB_LoginSettings();
    s.station = station;
    // Collects the texts of message boxes raised during the login, which are shown if the login
    // fails.
    platform::MessageBoxAnswerer boxes;
    LoginState state;
    ASSERT_EQ(LIB_UserLoginWith(s, QStringLiteral("W001"), password, state), 0)
        << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(LIB_PwdChangeDue(password, state)) << "the first login asks for a new password";
    EXPECT_EQ(state.location, QStringLiteral("00002")) << "the station's location";
    ASSERT_EQ(state.userLoca.rowCount, 1);
    EXPECT_EQ(state.userLoca.text(0, 0), QStringLiteral("00002"));
    QStringList rights;
    for (int r = 0; r < state.right.rowCount; ++r)
        rights << state.right.text(0, r);
    // Sorted so that the comparison does not depend on the order in which the login reads the
    // rights.
    rights.sort();
    EXPECT_EQ(rights, QStringList({ "5000", "5026" }));
    EXPECT_EQ(LIB_UserLoginWith(s, QStringLiteral("W001"), stored[0], state), -1)
        << "the digest is no password";
}

// rights, serves and stations make the worker's list exactly the one given; rights of the suite's
// other modules stay.
TEST_F(AdminProgram, ListsAreReplacedAndOtherModulesRightsKept)
{
    done({ "location", "add", "00002", "阅览室" });
    done({ "location", "add", "00003", "书库" });
    done({ "station", "add", "VM1", "00002" });
    done({ "station", "add", "VM2", "00003" });
    done({ "worker", "add", "W001", "张三" });
    // Inserted directly because the program refuses codes outside 5000 to 5045 and 9736, so 7001
    // could not be granted through it.
    ASSERT_TRUE(g_objOraDB->execute(
        QStringLiteral("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W001', '7001')")));
    // The repeated 5026 must be accepted. The next command then drops it: 5000 and 9736 are the
    // new list, and 7001 is left alone, which gives the three codes expected below.
    done({ "worker", "rights", "W001", "5000", "5026", "5026" });
    done({ "worker", "rights", "W001", "5000", "9736" });
    done({ "worker", "serves", "W001", "00002", "00003" });
    done({ "worker", "serves", "W001", "00003" });
    // The lower-case vm1 has to find the station kept as VM1. The second call leaves VM2 alone.
    done({ "worker", "stations", "W001", "vm1", "VM2" });
    done({ "worker", "stations", "W001", "VM2" });
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT modu_code FROM user_auth_lst WHERE wkr_no = 'W001' ORDER BY modu_code")),
        QStringList({ "5000", "7001", "9736" }));
    EXPECT_EQ(column(QStringLiteral("SELECT location FROM user_location WHERE wkr_no = 'W001'")),
        QStringList { "00003" });
    EXPECT_EQ(column(QStringLiteral("SELECT comp_name FROM user_comp_lst WHERE wkr_no = 'W001'")),
        QStringList { "VM2" });

    const QString workers = done({ "worker", "list" });
    // The line breaks at both ends make this match one complete line, so an extra right, location
    // or station in it would fail the test.
    EXPECT_TRUE(workers.contains(QStringLiteral("\nW001\t张三\t5000 7001 9736\t00003\tVM2\t是\n")))
        << workers.toStdString();
    EXPECT_TRUE(workers.contains(QStringLiteral("\nSUPR\t系统管理员\t"))) << workers.toStdString();
    // Compares the complete output, so the two stations added here must be the only ones, listed
    // in this order.
    EXPECT_EQ(done({ "station", "list" }),
        QStringLiteral("工作站\t馆藏地点\t名称\nVM1\t00002\t阅览室\nVM2\t00003\t书库\n"));
}

// Quotes and statement text in a value are the value: nothing of it reaches a statement but as a
// bound parameter.
TEST_F(AdminProgram, ValuesAreStoredAsTyped)
{
    const QString name = QStringLiteral("x'); DROP TABLE location_lst; --");
    done({ "location", "add", "A'1", name });
    // The doubled quote is SQL's way of writing one quote inside a literal, so this looks for the
    // code A'1. That the table can still be queried also shows the name was not run as a
    // statement.
    EXPECT_EQ(column(QStringLiteral("SELECT location_name FROM location_lst WHERE location = 'A''1'")),
        QStringList { name });
    const QString list = done({ "location", "list" });
    EXPECT_TRUE(list.startsWith(QStringLiteral("代码\t名称\n00001\t期刊部\n"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("\nA'1\t") + name + u'\n')) << list.toStdString();
}

// With parameter 74 off, the program must refuse to create the worker, because the password would
// not be stored as a digest.
TEST_F(AdminProgram, AOneTimePasswordIsKeptOnlyAsItsDigestOrNotAtAll)
{
    ASSERT_TRUE(g_objOraDB->execute(
        QStringLiteral("UPDATE sys_comm_para SET sys_para_value = '0' WHERE sys_para_code = '74'")));
    const QStringList before = keptRows();
    const AdminRunResult r = admin({ "worker", "add", "W001", "张三" });
    EXPECT_EQ(r.status, 2);
    // Compares the whole error output, not just its first line, so nothing else may be printed
    // beside the refusal.
    EXPECT_EQ(r.err,
        QStringLiteral(
            "系统参数74不是“1”，口令不以摘要保存：一次性口令不能只存其摘要，未增加工作人员“W001”。\n"));
    EXPECT_TRUE(r.out.isEmpty()) << "no password shown for a worker not stored";
    EXPECT_EQ(keptRows(), before);
}

TEST_F(AdminProgram, HelpNeedsNoDatabaseAndAMissingSettingsFileFails)
{
    // Has no settings file, which makes help prove that it needs none, and makes the second
    // command fail when it looks for its database.
    QTemporaryDir empty;
    const AdminRunResult help = runAdmin(empty.path(), { "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("用法：serials-admin 命令 [参数...]\n")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("  worker stations 工作人员号 工作站...")));
    // Checked before the second run, so it speaks for the help command alone.
    EXPECT_TRUE(QDir(empty.path()).isEmpty()) << "the program folder was touched";

    const AdminRunResult none = runAdmin(empty.path(), { "location", "list" });
    // A failed connection gives status 1, apart from the 2 of a refused command, so a caller can
    // tell the two cases apart.
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.startsWith(QStringLiteral("与数据库连接失败："))) << none.err.toStdString();
    EXPECT_TRUE(none.err.contains(QStringLiteral("telmos.ini"))) << none.err.toStdString();
}

// On a database nobody has opened yet the program lays it out as the client's first start does,
// first worker and its password included.
TEST_F(AdminProgram, ANewDatabaseGetsItsFirstWorkerAsTheClientGivesIt)
{
    // A folder of its own is used because the one made in SetUp points to the database already
    // prepared for the other tests.
    QTemporaryDir fresh;
    ASSERT_TRUE(QDir(fresh.path()).mkpath(QStringLiteral("LOG")));
    ASSERT_TRUE(writeSettingsFile(fresh.path(), emptyDatabase()));
    const AdminRunResult r = runAdmin(fresh.path(), { "location", "list" });
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The list itself goes to standard output and the first worker's password to standard error,
    // so the output stays usable as a plain table even on this first run.
    EXPECT_EQ(r.out, QStringLiteral("代码\t名称\n00001\t期刊部\n99999\t系统管理\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("工作人员：SUPR\n初始口令："))) << r.err.toStdString();
    QFile file(fresh.filePath(QStringLiteral("LOG/first_login.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The password notice on standard error must open with the text written to
    // LOG/first_login.txt, so both places give the same worker and password.
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(file.readAll())));
}

} // namespace
