/*
 * Checks the lists the serials module loads at start-up and the search paths and duplicate-check
 * strategies read from QKINDEX.INI. The results land in process-wide globals, which outlive a
 * test, so tests clear the counts before they read a file directly. intInitQKBaseData fills the
 * lists from the database and reads the file, then drops strategies that match no index group;
 * that last step needs the index groups loaded beforehand. LIB_ReadQKIndexFile alone only parses,
 * so the tests of the parser run without a database.
 */
#include "foundation/DailyLog.h"
#include "foundation/LibEnv.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "marc/MarcIdxPara.h"
#include "support/DbFixture.h"
#include "support/ShippedConfig.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Adds nothing to the base fixture. It gives the tests that need a database a suite of their own,
// apart from the plain QKIndexFile ones.
class QKBaseDataTest : public DbTest
{
};

TEST_F(QKBaseDataTest, NewDatabaseLoadsTheListsAndEveryFrequencyIsKnown)
{
    // Three publishers, but P3 is sorted under oper_type 2 and must stay out. P2 has the lower
    // sequence and so comes before P1.
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO publish_busi (publ_code,publ_name) VALUES ('P1','甲出版社'),"
                             "('P2','乙书店'),('P3','丙社')"),
        0);
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO publish_sort (publ_code,oper_type,sequence) VALUES ('P1','1',2),"
                             "('P2','1',1),('P3','2',0)"),
        0);
    ASSERT_EQ(intInitQKBaseData(), 0);
    ASSERT_EQ(g_varPublFreq.rowCount, 18);
    EXPECT_GE(g_varMoneyType.rowCount, 1);
    EXPECT_GE(g_varPeriLevel.rowCount, 1);
    EXPECT_EQ(strGetMoneyName("0001"), "人民币");
    // every frequency row's name is one the issue count knows: only the four
    // "count 1" names may give 1
    for (int r = 0; r < g_varPublFreq.rowCount; ++r) {
        // The column comes first and the row second in text().
        const QString name = g_varPublFreq.text(1, r);
        const double n = LIB_IssuesPerYear(name, 2023);
        if (QStringList { "年刊", "不详", "不定期", "其它" }.contains(name))
            EXPECT_EQ(n, 1) << name.toStdString();
        else
            EXPECT_NE(n, 1) << name.toStdString();
        // With an empty second argument the count is for the current year, taken here from the
        // first four characters of the date.
        EXPECT_EQ(
            dblGetIssueCount(name, ""), LIB_IssuesPerYear(name, LIB_GetEnv(1).toString().left(4).toInt()));
    }
    // The look-up minds letter case: f is found, while F is unknown and comes back unchanged, like
    // x.
    EXPECT_EQ(strGetFreqName("f"), "月刊");
    EXPECT_EQ(strGetFreqName("F"), "F");
    EXPECT_EQ(strGetFreqName("x"), "x");
    // the serials module's publishers only, in their display order
    ASSERT_EQ(g_varPublisher.rowCount, 2);
    EXPECT_EQ(g_varPublisher.text(0, 0), "P2");
    EXPECT_EQ(g_varPublisher.colCount, 13);
    EXPECT_EQ(strGetPublName("P1"), "甲出版社");
    EXPECT_EQ(strGetPublCode("乙书店"), "P2");
    // An unknown name comes back as its own code instead of an empty text.
    EXPECT_EQ(strGetPublCode("无此社"), "无此社");
    ASSERT_EQ(LIB_DB_Execute("DELETE FROM publish_sort"), 0);
    EXPECT_EQ(intLoadPublisher("0"), 0);
    // publish_sort is empty by now, yet "0" leaves the two publishers loaded before. The call with
    // "-1" below leaves none.
    EXPECT_EQ(g_varPublisher.rowCount, 2);
    EXPECT_EQ(intLoadPublisher("-1"), 0);
    EXPECT_EQ(g_varPublisher.rowCount, 0);

    EXPECT_EQ(g_varPriceType[0][0].toInt(), 4);
    EXPECT_EQ(g_varPriceType[0][3].toString(), "XXX3");
    EXPECT_EQ(g_varPriceType[1][3].toString(), "出版频率");
}

TEST_F(QKBaseDataTest, AFailingSelectEndsTheLoad)
{
    ASSERT_EQ(LIB_DB_Execute("DROP TABLE kern_imp"), 0); // refers to the levels
    ASSERT_EQ(LIB_DB_Execute("DROP TABLE peri_level"), 0);
    // The missing table makes one SELECT fail, and the caller has to see that as -1.
    EXPECT_EQ(intInitQKBaseData(), -1);
}

// One file content and the number of order paths, check-in paths and strategies it should give. A
// null text means that no file is written.
struct IniCase
{
    const char *what;
    const char *text;
    int ord, chk, dup;
};

TEST(QKIndexFile, SearchPathsAndStrategies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString all;
    // Writes lines such as 001=途径1:S1. The key is padded to three digits, and the second argument
    // fills both places marked %2.
    for (int k = 1; k <= 12; ++k)
        all += QStringLiteral("%1=途径%2:S%2\n").arg(k, 3, 10, QLatin1Char('0')).arg(k);
    // Holds the bytes the first case points into, so it has to live as long as the table.
    const QByteArray eleven = ("[期刊订购检索途径]\n" + all + "[期刊签到检索途径]\n" + all).toUtf8();
    // Keys are read in sequence from 001. In the gap case 003 is missing, so 004 is not reached
    // and the count is 2. In the colon case the bad check-in line also keeps the later strategy
    // section from being read, though that section is well formed.
    const IniCase cases[] = {
        { "all eleven keys, the twelfth never read", eleven.constData(), 11, 11, 0 },
        { "a gap ends the section", "[期刊订购检索途径]\n001=a:1\n002=b:2\n004=d:4\n", 2, 0, 0 },
        { "strategies without a limit", "[查重策略]\n001=a:1\n002=b:2\n003=c:3\n", 0, 0, 3 },
        { "a value without a colon stops the file",
            "[期刊订购检索途径]\n001=a:1\n[期刊签到检索途径]\n001=x\n[查重策略]\n001=a:1\n", 1, 0, 0 },
        { "no file", nullptr, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        // A missing file returns 0 just like a good one, so counts left from the case before would
        // pass for its result.
        g_intOrdSearchPathCnt = g_intChkSearchPathCnt = g_intDupStrategyCnt = 0;
        g_udtDupStrategy.clear();
        const QString path = dir.filePath("QKINDEX.INI");
        QFile::remove(path);
        // The file object ends with this block, which writes its buffer out before the reader
        // opens the path.
        if (c.text) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        EXPECT_EQ(LIB_ReadQKIndexFile(path), 0) << c.what;
        EXPECT_EQ(g_intOrdSearchPathCnt, c.ord) << c.what;
        EXPECT_EQ(g_intChkSearchPathCnt, c.chk) << c.what;
        EXPECT_EQ(g_intDupStrategyCnt, c.dup) << c.what;
    }
    // caption before the first colon, the rest (second colon included) is the code
    QFile f(dir.filePath("QKINDEX.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[期刊订购检索途径]\n001=题名:S01:x\n[查重策略]\n001=题名+出版者:S01,S08\n");
    // This object lives on to the end of the test, so it is closed by hand before the file is
    // read.
    f.close();
    LIB_ReadQKIndexFile(f.fileName());
    EXPECT_EQ(g_udtOrdSearchPath[0].Caption, "题名");
    EXPECT_EQ(g_udtOrdSearchPath[0].Code, "S01:x");
    EXPECT_EQ(g_udtDupStrategy[0].Code, "S01,S08");
    // One strategy gives two entries: the key list is one longer than the strategies.
    EXPECT_EQ(g_strDupKey.size(), 2);
}

TEST(QKIndexFile, ShippedFileReads)
{
    const QString shipped = testDataDir() + QStringLiteral("/../../cfg/QK/QKINDEX.INI");
    // The reader does not report a missing file, so without this a wrong path would only show up
    // as counts of 0.
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    g_intOrdSearchPathCnt = g_intChkSearchPathCnt = g_intDupStrategyCnt = 0;
    LIB_ReadQKIndexFile(shipped);
    EXPECT_EQ(g_intOrdSearchPathCnt, 9);
    EXPECT_EQ(g_intChkSearchPathCnt, 6);
    EXPECT_EQ(g_intDupStrategyCnt, 3);
}

// A search path's code is looked up as an index group of the records, and the path at
// position 1 is the one a scanned barcode searches.
TEST_F(QKBaseDataTest, ShippedSearchPathsNameIndexGroupsWithTheIssnSecond)
{
    g_intOrdSearchPathCnt = g_intChkSearchPathCnt = 0;
    LIB_ReadQKIndexFile(shippedCfgPath(QStringLiteral("QK/QKINDEX.INI")));
    DbResult groups;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT marc_idx_grp, marc_idx_grp_name FROM marc_idx_para "
                                           "WHERE marc_type_id=0 AND use_type=0"),
                  groups),
        0);
    // Maps group code to group name. The codes stay text, so 05 and 5 would be different keys.
    QHash<QString, QString> groupName;
    for (int r = 0; r < groups.rowCount; ++r)
        groupName.insert(groups.text(0, r), groups.text(1, r));
    const struct
    {
        const char *section;
        SearchPathItem *paths;
        int count;
    } lists[] = { { "order", g_udtOrdSearchPath, g_intOrdSearchPathCnt },
        { "check-in", g_udtChkSearchPath, g_intChkSearchPathCnt } };
    for (const auto &list : lists) {
        // Position 1 is read next, so there must be at least two paths.
        ASSERT_GE(list.count, 2) << list.section;
        EXPECT_EQ(list.paths[1].Code, "05") << list.section;
        for (int i = 0; i < list.count; ++i) {
            const QString code = list.paths[i].Code;
            // Code 99 is accepted although it need not be an index group; the others have to be
            // found in the table.
            EXPECT_TRUE(code == u"99" || groupName.contains(code))
                << list.section << " path " << i << " code " << code.toStdString();
        }
    }
}

// At start-up a duplicate-check strategy is looked up as an index group of the records: one
// that names none would never find a duplicate, so it is left out, and the daily log says
// which. What the cataloguing parameters put into the list before is replaced.
TEST_F(QKBaseDataTest, StartUpLeavesOutTheStrategiesThatNameNoIndexGroup)
{
    const auto groups = g_udtIdxPara0;
    // Gives the index groups back even when an ASSERT leaves the test early.
    const auto giveBack = qScopeGuard([groups] { g_udtIdxPara0 = groups; });
    // Loads the index groups first, since the start-up below compares the strategies with them.
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Points the program's folders at the temporary one, so that entry 3 is its CFG folder and
    // entry 4 its LOG folder, both with a closing slash.
    LIB_FillSysPath(home.path() + u'/');
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("CFG/QK")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("LOG")));
    const QString file = g_strSysPath[3] + QStringLiteral("QK/QKINDEX.INI");
    // A strategy's code has to equal one group code as text. So 02,07 is dropped although both
    // parts are groups, and so are 2 and 005 although they equal 02 and 05 as numbers. An empty
    // code is dropped too.
    const struct
    {
        const char *what;
        const char *strategies; // nullptr: the shipped file
        QStringList kept; // caption:code
        QStringList logged; // what each log line names
    } cases[] = {
        { "the shipped file", nullptr, { "题名:02", "ISSN:05", "出版者:07" }, {} },
        { "search-path codes, a list of groups, an empty code",
            "001=题名:S01\n002=ISSN:05\n003=题名+出版者:02,07\n004=统一刊号:11\n005=空:\n",
            { "ISSN:05", "统一刊号:11" }, { "001=题名:S01", "003=题名+出版者:02,07", "005=空:" } },
        { "a group code written otherwise", "001=题名:2\n002=ISSN:005\n", {},
            { "001=题名:2", "002=ISSN:005" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        if (c.strategies) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[查重策略]\n") + c.strategies);
        } else {
            ASSERT_TRUE(QFile::copy(shippedCfgPath(QStringLiteral("QK/QKINDEX.INI")), file));
        }
        // Each case counts its log lines, so those of the case before are removed.
        for (const QString &log : QDir(g_strSysPath[4]).entryList(QDir::Files))
            QFile::remove(g_strSysPath[4] + log);
        // the five strategies of the cataloguing parameters, loaded before
        g_udtDupStrategy = QVector<SearchPathItem>(5, { QStringLiteral("02"), QStringLiteral("旧"), 0 });
        // Five old entries are more than any case keeps, so a list that was added to or only
        // partly overwritten would show.
        g_intDupStrategyCnt = 5;
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        QStringList kept;
        for (const SearchPathItem &s : g_udtDupStrategy)
            kept << s.Caption + u':' + s.Code;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(g_intDupStrategyCnt, c.kept.size());
        // Sized after the dropping, not before: two kept strategies out of five give three empty
        // keys.
        EXPECT_EQ(g_strDupKey, QStringList(c.kept.size() + 1, QString()));
        QStringList lines;
        for (const QString &log : QDir(g_strSysPath[4]).entryList(QDir::Files)) {
            QFile f(g_strSysPath[4] + log);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            lines << QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        // Exactly one line for each strategy left out, and none for the shipped file. The loop
        // below relies on the equal sizes.
        ASSERT_EQ(lines.size(), c.logged.size()) << lines.join(u'\n').toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            // The line names the file, the section and the entry as written there, in the file's
            // order.
            EXPECT_TRUE(lines[i].contains(file + QStringLiteral(" [查重策略] ") + c.logged[i]))
                << lines[i].toStdString();
            EXPECT_TRUE(lines[i].contains(QStringLiteral("不是书目索引组的代码"))) << lines[i].toStdString();
        }
    }
}

} // namespace
