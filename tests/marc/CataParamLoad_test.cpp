/*
 * Loads the cataloguing parameter tables and compares the globals they fill, the returned result
 * and the error text with expected values. Single keyed files are written in GBK to a temporary
 * folder and read by one loader. The folder loader runs on the shipped files and on minimal
 * folders with a planted fault, and the start-up load runs on a program folder laid out for the
 * test. The tables are process-wide, so the tests that load them hold a CataParamScope, which
 * gives the old contents back. A fault must name the file concerned, and faults in keyed files
 * must name the section and key too.
 */
#include "CataParamScope.h"
#include "foundation/DailyLog.h"
#include "foundation/LibEnv.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "marc/CataBaseParam.h"
#include "marc/DiacriticTable.h"
#include "platform/Codec.h"
#include "platform/MessageBox.h"
#include "support/SharedState.h"
#include "support/ShippedConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// The text is encoded as GBK before it is written, so section names and captions reach the loader
// in that encoding. A failed ASSERT_TRUE leaves this helper alone: the caller goes on, and its
// loader then meets a missing file.
void writeGbkFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(codec::toGbk(text));
}

// One keyed file read by its reader: the text (none: no file), whether it loads, what a fault
// names, and what the tables hold afterwards.
struct KeyedCase
{
    // Becomes the last part of the test name, so it must be unique within the list and made of
    // letters, digits or underscores, as gtest demands.
    const char *name;
    std::function<bool(const QString &, QString &)> read;
    const char *text; // nullptr: the file does not exist
    bool loads;
    // Read when loads is false; the cases that load leave it as "".
    const char *errorHas;
    // Runs after an expected fault as well, so a case can state what a refused file leaves in the
    // tables. May be null.
    std::function<void()> check;
};

// gtest finds this overload by the argument's type and prints the case name in failure messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const KeyedCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyedParamFiles : public ::testing::TestWithParam<KeyedCase>
{
protected:
    // Built before the test body and destroyed after it, so the tables are given back even when an
    // ASSERT ends the body early.
    marctest::CataParamScope tables;
};

// Plants leftovers in the tables, runs the reader of the case and compares the outcome. The
// leftovers make a reader that returns without resetting its table fail the check.
TEST_P(KeyedParamFiles, ReadOrFault)
{
    const KeyedCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("param.ini"));
    if (c.text)
        writeGbkFile(path, QString::fromUtf8(c.text));
    // what an earlier load left behind
    g_intSimpleMarcCnt[0][1] = 9;
    // 9 is not a count that a strategy case expects, so a count left untouched shows up:
    // MissingStrategyFile wants 0 here and Strategies wants 3.
    g_intDupStrategyCnt = 9;
    g_udtDupStrategy = QVector<SearchPathItem>(1);
    // Nine rules in the last table tell two outcomes apart. A successful load resizes it to MaxNum
    // + 1, for example 3 for MaxNum=2, while MaxNumPastThreeDigitKeys expects the 9 to remain, so
    // the limit must be checked before the tables are resized.
    g_udtAutoField[3] = QVector<AutoFieldRule>(9);
    QString error;
    // Stops here on a wrong result, because the checks below index tables that are filled by a
    // load with the expected outcome.
    ASSERT_EQ(c.read(path, error), c.loads) << error.toStdString();
    if (!c.loads) {
        // The message begins with the full path of the file; the section and key, such as "[US
        // MARC] 001", may stand anywhere in it.
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorHas))) << error.toStdString();
    }
    if (c.check)
        c.check();
}

// Builds a worksheet of n rows without a gap. The row number is padded to two digits, so row 7
// reads Field07=行07:245a and row 62 reads Field62=行62:245a.
QString worksheetRows(int n)
{
    QString s = QStringLiteral("[US期刊简编目]\n");
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("Field%1=行%1:245a\n").arg(i, 2, 10, QLatin1Char('0'));
    return s;
}
// KeyedCase keeps a bare pointer to its text, so the bytes need an owner that outlives the test
// run. constData() of a temporary would dangle by the time a case is read.
const QByteArray kSixtyOneRows = worksheetRows(61).toUtf8();
const QByteArray kSixtyTwoRows = worksheetRows(62).toUtf8();

// Three readers share this list. Limits are tried from both sides: 61 worksheet rows load and the
// 62nd is a fault, and MaxNum loads at 999 and fails at 1000. The two MaxNum values outside the
// int range must give the same kind of message as smaller ones, so the sign and the size have to
// survive a failed conversion to int.
INSTANTIATE_TEST_SUITE_P(Files, KeyedParamFiles,
    ::testing::Values(KeyedCase { "WorksheetsByKindAndClass", LIB_LoadSimpleMarcFile,
                          "[CN图书简编目]\nField01=题名:200a\nField02=价格:010\n[us期刊简编目]\nField01=ISSN:"
                          "022a\nField03=题名:245a\n"
                          "[CN期刊简编目]\nField01=刊名:200a:x\n",
                          true, "",
                          [] {
                              // The first index is the MARC kind, 0 for CN and 1 for US. The
                              // second is the document class, 0 for books (图书) and 1 for serials
                              // (期刊).
                              EXPECT_EQ(g_intSimpleMarcCnt[0][0], 2);
                              // The text has no section for US books, which gives an empty sheet
                              // and no fault.
                              EXPECT_EQ(g_intSimpleMarcCnt[1][0], 0);
                              EXPECT_EQ(g_intSimpleMarcCnt[0][1], 1);
                              EXPECT_EQ(g_intSimpleMarcCnt[1][1], 1); // the gap ends the sheet
                              EXPECT_EQ(g_udtSimpleMarc[0][0][0].Caption, QStringLiteral("题名"));
                              EXPECT_EQ(g_udtSimpleMarc[0][0][0].Spec, "200a");
                              // The file says 010 without a subfield; the loaded Spec is filled up
                              // with a blank to four characters.
                              EXPECT_EQ(g_udtSimpleMarc[0][0][1].Spec, "010 ");
                              // The row is 刊名:200a:x, and what follows the second colon does not
                              // reach the Spec.
                              EXPECT_EQ(g_udtSimpleMarc[0][1][0].Spec, "200a");
                              // This sheet was headed [us期刊简编目] in lower case, so section names
                              // are matched without regard to case.
                              EXPECT_EQ(g_udtSimpleMarc[1][1][0].Caption, "ISSN");
                          } },
        KeyedCase { "MissingWorksheetFile", LIB_LoadSimpleMarcFile, nullptr, true, "",
            [] { EXPECT_EQ(g_intSimpleMarcCnt[0][1], 0); } },
        KeyedCase { "WorksheetRowWithoutColon", LIB_LoadSimpleMarcFile,
            "[CN期刊简编目]\nField01=刊名:200a\nField02=刊名\n", false, "[CN期刊简编目] Field02", nullptr },
        KeyedCase { "SixtyOneWorksheetRowsFit", LIB_LoadSimpleMarcFile, kSixtyOneRows.constData(), true, "",
            [] { EXPECT_EQ(g_intSimpleMarcCnt[1][1], 61); } },
        KeyedCase { "SixtyTwoWorksheetRows", LIB_LoadSimpleMarcFile, kSixtyTwoRows.constData(), false,
            "[US期刊简编目] Field62", nullptr },
        KeyedCase { "Strategies", LIB_LoadMarcDupStrategies,
            "[查重策略]\n001=题名:S01\n002=题名+出版者:S01,S08\n003=代码含冒号:a:b\n005=跳过:S02\n", true, "",
            [] {
                // Keys 001 to 003 load. The missing 004 ends the list, so 005 is not read although
                // it is well formed.
                ASSERT_EQ(g_intDupStrategyCnt, 3);
                // The vector may be longer than the count; the count says how many entries are
                // valid.
                ASSERT_GE(g_udtDupStrategy.size(), 3);
                EXPECT_EQ(g_udtDupStrategy[1].Caption, QStringLiteral("题名+出版者"));
                EXPECT_EQ(g_udtDupStrategy[1].Code, "S01,S08");
                // The row is split at its first colon, so later colons stay in the code: 代码含冒号:a:b
                // gives a:b.
                EXPECT_EQ(g_udtDupStrategy[2].Code, "a:b");
                // The key list holds one empty string more than there are strategies: 4 for 3
                // here, and 1 for none in the next case.
                EXPECT_EQ(g_strDupKey, QStringList(4));
            } },
        KeyedCase { "MissingStrategyFile", LIB_LoadMarcDupStrategies, nullptr, true, "",
            [] {
                EXPECT_EQ(g_intDupStrategyCnt, 0);
                EXPECT_EQ(g_strDupKey, QStringList(1));
            } },
        KeyedCase { "StrategyWithoutColon", LIB_LoadMarcDupStrategies, "[查重策略]\n001=题名:S01\n002=题名\n",
            false, "[查重策略] 002", nullptr },
        KeyedCase { "RulesUpToMaxNum", LIB_LoadAutoFieldFile,
            "[BASE]\nMaxNum=2 条\n[CN MARC]\n001=200f-+701a\n002=690a-=  905d , 692a \n003=200g-+702a\n[US "
            "MARC]\n"
            "001=050a-852h\n",
            true, "",
            [] {
                // All four tables get MaxNum + 1 entries, even those without a section in the
                // file. MaxNum is read from "2 条", so text after the number is tolerated.
                for (const QVector<AutoFieldRule> &rules : g_udtAutoField)
                    EXPECT_EQ(rules.size(), 3);
                EXPECT_EQ(g_udtAutoField[0][0].Source, "200f");
                // The rule 200f-+701a is cut at the dash: 200f before it is the source, the one
                // character after it is the mode, and the rest are the targets.
                EXPECT_EQ(g_udtAutoField[0][0].Mode, "+");
                EXPECT_EQ(g_udtAutoField[0][0].Targets, "701a");
                EXPECT_EQ(g_udtAutoField[0][1].Mode, "=");
                // Blanks around the whole list are trimmed and those next to the inner comma stay,
                // so a reader of Targets has to trim each item after splitting.
                EXPECT_EQ(g_udtAutoField[0][1].Targets, "905d , 692a");
                EXPECT_TRUE(g_udtAutoField[0][2].Source.isEmpty()); // past MaxNum
                // The mode is whatever character follows the dash. 050a-852h has no sign there, so
                // 8 becomes the mode and 52h is left as the target.
                EXPECT_EQ(g_udtAutoField[1][0].Mode, "8");
                EXPECT_EQ(g_udtAutoField[1][0].Targets, "52h");
                EXPECT_TRUE(g_udtAutoField[3][0].Source.isEmpty());
            } },
        KeyedCase { "MissingMaxNumLoadsNoRules", LIB_LoadAutoFieldFile, "[CN MARC]\n001=200f-+701a\n", true,
            "",
            [] {
                // A missing MaxNum counts as 0, which leaves the one spare entry. Rule 001 is
                // present in the file but lies past that maximum, so it is not read.
                EXPECT_EQ(g_udtAutoField[0].size(), 1);
                EXPECT_TRUE(g_udtAutoField[0][0].Source.isEmpty());
                EXPECT_EQ(g_udtAutoField[3].size(), 1);
            } },
        KeyedCase { "MaxNumNotANumberLoadsNoRules", LIB_LoadAutoFieldFile,
            "[BASE]\nMaxNum=十\n[CN MARC]\n001=200f-+701a\n", true, "",
            [] { EXPECT_TRUE(g_udtAutoField[0][0].Source.isEmpty()); } },
        KeyedCase {
            "NegativeMaxNum", LIB_LoadAutoFieldFile, "[BASE]\nMaxNum=-1\n", false, "[BASE] MaxNum", nullptr },
        KeyedCase { "NegativeMaxNumPastTheIntRange", LIB_LoadAutoFieldFile,
            "[BASE]\nMaxNum=-99999999999999999999\n", false, "[BASE] MaxNum: is negative", nullptr },
        KeyedCase { "MaxNumAsHighAsTheKeysGo", LIB_LoadAutoFieldFile,
            "[BASE]\nMaxNum=999\n[CN MARC]\n001=200f-+701a\n", true, "",
            [] {
                // 999 is the highest number a three-digit key can carry, and the spare entry makes
                // 1000.
                for (const QVector<AutoFieldRule> &rules : g_udtAutoField)
                    EXPECT_EQ(rules.size(), 1000);
                EXPECT_EQ(g_udtAutoField[0][0].Targets, "701a");
            } },
        KeyedCase { "MaxNumPastThreeDigitKeys", LIB_LoadAutoFieldFile,
            "[BASE]\nMaxNum=1000\n[CN MARC]\n001=200f-+701a\n", false, "[BASE] MaxNum: more than 999",
            [] { EXPECT_EQ(g_udtAutoField[3].size(), 9); } },
        KeyedCase { "MaxNumAtTheTopOfTheIntRange", LIB_LoadAutoFieldFile, "[BASE]\nMaxNum=2147483647\n",
            false, "[BASE] MaxNum: more than 999", nullptr },
        KeyedCase { "MaxNumPastTheIntRange", LIB_LoadAutoFieldFile,
            "[BASE]\nMaxNum=99999999999999999999\n[CN MARC]\n001=200f-+701a\n", false,
            "[BASE] MaxNum: more than 999", nullptr },
        KeyedCase { "RuleWithoutDash", LIB_LoadAutoFieldFile, "[BASE]\nMaxNum=5\n[US MARC]\n001=050a=852h\n",
            false, "[US MARC] 001", nullptr }),
    [](const ::testing::TestParamInfo<KeyedCase> &info) { return std::string(info.param.name); });

// Turns the stored setting into a delimiter code. Nothing stored gives the default 31, and a
// number with blanks around it is accepted. An empty string is a stored value that is no number,
// so it is a fault and does not fall back to the default.
TEST(SubIdRep, StoredValueOrDefault)
{
    const struct
    {
        QVariant stored;
        bool ok;
        // Compared when ok is true; the 0 in the fault rows is a filler.
        int code;
    } cases[] = {
        { QVariant(), true, 31 },
        { QVariant(QStringLiteral("124")), true, 124 },
        { QVariant(QStringLiteral(" 36 ")), true, 36 },
        { QVariant(QStringLiteral("$")), false, 0 },
        { QVariant(QStringLiteral("")), false, 0 },
        { QVariant(QStringLiteral("-1")), false, 0 },
    };
    for (const auto &c : cases) {
        // -7 matches no expected code, so a call that reports success without setting the code is
        // caught.
        int code = -7;
        EXPECT_EQ(LIB_SubIdRepFromStored(c.stored, code), c.ok) << c.stored.toString().toStdString();
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.stored.toString().toStdString();
        }
    }
}

TEST(CataParamFolder, ShippedFilesLoadEveryTable)
{
    const marctest::CataParamScope tables;
    QString error, faultFile;
    // The folder is passed with its trailing slash, and 31 is the delimiter code handed on for the
    // fixed fields.
    ASSERT_TRUE(
        LIB_LoadCataBaseParamFiles(shippedCfgPath(QStringLiteral("BM/BaseParam/")), 31, error, faultFile))
        << error.toStdString();
    EXPECT_TRUE(faultFile.isEmpty());
    EXPECT_GT(g_intFieldInfoCnt[0], 0);
    EXPECT_GT(g_intFieldInfoCnt[1], 0);
    // Six fixed fields for CN MARC and four for MARC 21. The fourth of the latter, at index 3, is
    // 008.
    EXPECT_EQ(g_intFixFieldCnt[0], 6);
    EXPECT_EQ(g_intFixFieldCnt[1], 4);
    EXPECT_EQ(g_udtFixField[1][3].Tag, "008");
    for (int kind : { 0, 1 })
        for (int docClass : { 0, 1 })
            EXPECT_GT(g_intSimpleMarcCnt[kind][docClass], 5) << kind << docClass;
    // The serial sheets open with the ISSN, which is 011a in CN MARC and 022a in MARC 21. This
    // also shows that the two kinds are not swapped.
    EXPECT_EQ(g_udtSimpleMarc[0][1][0].Spec, "011a");
    EXPECT_EQ(g_udtSimpleMarc[1][1][0].Spec, "022a");
    EXPECT_GT(g_intDupStrategyCnt, 0);
    EXPECT_EQ(g_udtDupStrategy[0].Code, "02");
    // The size is MaxNum + 1, so more than 1 means that entry 0 is a real rule slot and not the
    // spare one.
    ASSERT_GT(g_udtAutoField[0].size(), 1);
    EXPECT_EQ(g_udtAutoField[0][0].Source, "200f");
    // every worksheet row and rule names a described field of its kind
    auto described = [](int kind, const QString &tag) {
        // Searches up to the count, because slots past it may hold entries that are not part of
        // the load.
        for (int i = 0; i < g_intFieldInfoCnt[kind]; ++i)
            if (g_udtFieldInfo[kind][i].Tag == tag)
                return true;
        return false;
    };
    for (int kind : { 0, 1 }) {
        for (int docClass : { 0, 1 })
            for (int r = 0; r < g_intSimpleMarcCnt[kind][docClass]; ++r)
                EXPECT_TRUE(described(kind, g_udtSimpleMarc[kind][docClass][r].Spec.left(3)))
                    << g_udtSimpleMarc[kind][docClass][r].Spec.toStdString();
        for (const AutoFieldRule &rule : g_udtAutoField[kind]) {
            // Numbers up to MaxNum without a rule, and the spare last entry, have an empty source
            // and name no field.
            if (rule.Source.isEmpty())
                continue;
            EXPECT_TRUE(described(kind, rule.Source.left(3))) << rule.Source.toStdString();
            // The loader keeps the blanks inside the list, so "905d , 692a" splits into "905d "
            // and " 692a". Without trimming, the second would be looked up as " 69".
            for (const QString &target : rule.Targets.split(u','))
                EXPECT_TRUE(described(kind, target.trimmed().left(3))) << target.toStdString();
        }
    }
}

// Which file a fault in a folder names: the field descriptions must exist, the rest may not.
TEST(CataParamFolder, FaultNamesTheFileBeingRead)
{
    // One scope covers all the cases; they load over one another, and the original tables return
    // at the end.
    const marctest::CataParamScope tables;
    const struct
    {
        const char *name;
        QStringList present; // files of a minimal folder
        const char *faultFile; // nullptr: the load succeeds
    } cases[] = {
        { "OnlyTheFieldDescriptions", { "BM_CN_FieldInfo.ini", "BM_US_FieldInfo.ini" }, nullptr },
        { "NoCnFieldDescriptions", { "BM_US_FieldInfo.ini" }, "BM_CN_FieldInfo.ini" },
        { "NoUsFieldDescriptions", { "BM_CN_FieldInfo.ini" }, "BM_US_FieldInfo.ini" },
        { "BadUsFixedFields", { "BM_CN_FieldInfo.ini", "BM_US_FieldInfo.ini", "BM_US_FixField.ini" },
            "BM_US_FixField.ini" },
        { "BadRules", { "BM_CN_FieldInfo.ini", "BM_US_FieldInfo.ini", "BM_AutoField.ini" },
            "BM_AutoField.ini" },
    };
    for (const auto &c : cases) {
        // A new folder for each case keeps the files of the case before from hiding a missing one.
        QTemporaryDir dir;
        for (const QString &name : c.present) {
            // The field descriptions are valid. The other two texts carry the fault: the
            // fixed-field file lists HDR but has no [HDR] section to describe it, and the rules
            // file has a negative MaxNum.
            const QString text = name.contains(u"FieldInfo") ? QStringLiteral("200,题名与责任说明,,10,\r\n")
                : name.contains(u"FixField")                 ? QStringLiteral("[FixField]\nField01=HDR\n")
                                                             : QStringLiteral("[BASE]\nMaxNum=-3\n");
            writeGbkFile(dir.filePath(name), text);
        }
        QString error, faultFile;
        const bool loaded = LIB_LoadCataBaseParamFiles(dir.path() + u'/', 31, error, faultFile);
        EXPECT_EQ(loaded, c.faultFile == nullptr) << c.name << ": " << error.toStdString();
        if (c.faultFile) {
            // The full path is compared, so a bare file name would not pass.
            EXPECT_EQ(faultFile, dir.filePath(QLatin1String(c.faultFile))) << c.name;
        } else {
            // A folder without BM_US_FixField.ini is no fault; it leaves the kind with no fixed
            // fields.
            EXPECT_EQ(g_intFixFieldCnt[1], 0) << c.name;
        }
    }
}

// The start-up load from the program folder's base-parameter folder and the per-user settings.
class CataParamStartupLoad : public ::testing::Test
{
protected:
    FolderTableScope folders;
    marctest::CataParamScope tables;
    QTemporaryDir home;
    // Keeps the message boxes shown during a load, so that the tests can count them.
    platform::MessageBoxAnswerer answerer;

    void SetUp() override
    {
        // The log folder has to exist before a load, since a fault is written to a file below it.
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("LOG")));
        LIB_FillSysPath(home.path() + u'/');
    }
    void TearDown() override
    {
        // The stored setting is not among the tables that CataParamScope gives back, so it is
        // removed here. Otherwise the next test would start with this delimiter code.
        LIB_UserSettings()->remove(QStringLiteral("Settings/BM_SUBID_REP"));
        g_intSubIdRep = 31;
    }
    QString todaysLog() const
    {
        // A log that cannot be opened reads as an empty string, so a load that wrote no log file
        // passes the "log is empty" check.
        QFile f(LIB_LogFileName(home.path() + QStringLiteral("/LOG/"), QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(CataParamStartupLoad, ShippedFilesWithTheStoredDelimiterCode)
{
    ASSERT_TRUE(layOutShippedCfg(home.path()));
    LIB_UserSettings()->setValue(QStringLiteral("Settings/BM_SUBID_REP"), QStringLiteral("124"));
    // Blanks an entry that may be filled from an earlier load, so the "A" expected below has to
    // come from this one.
    g_udtDiacritic[1] = DiacriticEntry();
    // The start-up load returns 0 on success and -1 on a fault.
    ASSERT_EQ(intLoadCataBaseParam(1), 0) << todaysLog().toStdString();
    EXPECT_EQ(g_intSubIdRep, 124);
    EXPECT_EQ(g_udtDiacritic[1].Base, "A");
    EXPECT_EQ(g_udtFixField[0][1].Tag, "100");
    // Code 124 is "|", and the $a of the file comes out as |a. The stored code must therefore be
    // known before the fixed fields are read.
    EXPECT_EQ(g_udtFixField[0][1].SubField, "|a");
    EXPECT_TRUE(answerer.shown().isEmpty());
    EXPECT_TRUE(todaysLog().isEmpty()) << todaysLog().toStdString();
}

TEST_F(CataParamStartupLoad, FaultIsReportedAndLoggedWithTheFile)
{
    const struct
    {
        const char *name;
        const char *stored; // BM_SUBID_REP, nullptr: nothing stored
        // False leaves the home folder without its CFG tree. Such a case has to come before one
        // that lays the tree out, because both use the same home.
        bool shipped;
        // Relative to the home folder; empty means that the fault lies in the user settings and
        // their own file is expected.
        QString faultFile;
    } cases[] = {
        { "MissingFolder", nullptr, false, QStringLiteral("/CFG/BM/BaseParam/BM_CN_FieldInfo.ini") },
        { "DelimiterCodeNotANumber", "$", true, QString() },
    };
    for (const auto &c : cases) {
        if (c.shipped) {
            ASSERT_TRUE(layOutShippedCfg(home.path()));
        }
        if (c.stored)
            LIB_UserSettings()->setValue(
                QStringLiteral("Settings/BM_SUBID_REP"), QString::fromUtf8(c.stored));
        // Log and message boxes are cleared before each load, so a case cannot pass on the entries
        // of the one before.
        QFile::remove(LIB_LogFileName(home.path() + QStringLiteral("/LOG/"), QDate::currentDate()));
        answerer.clear();
        EXPECT_EQ(intLoadCataBaseParam(1), -1) << c.name;
        const QString expectedFile
            = c.faultFile.isEmpty() ? LIB_UserSettings()->fileName() : home.path() + c.faultFile;
        const QString log = todaysLog();
        EXPECT_TRUE(log.contains(QStringLiteral("初始化编目数据参数出错，请请恢复cfg\\bm\\baseparam。")))
            << c.name << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("文件出错在") + expectedFile)) << c.name << log.toStdString();
        // One fault gives one message box, however many tables were left unread.
        EXPECT_EQ(answerer.shown().size(), 1) << c.name;
    }
}

} // namespace
