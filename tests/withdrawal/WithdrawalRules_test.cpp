// The rules of the back-issue windows that need no database: the keep-count rule, the
// volume and issue texts, the refusals before a search, the allocation check, the settings
// sections in any letter case, and the lines and totals of both printed lists.

#include "withdrawal/FinalDealData.h"
#include "withdrawal/TakeDownData.h"
#include "withdrawal/WithdrawalSettings.h"

#include "printing/PrintTable.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks which issues the rule lists for taking down: n issues at hand, bind issues to a volume (0
// for no volumes) and keep issues that stay.
TEST(WithdrawalRules, TheKeepCountRuleListsWholeVolumesAndKeepsTheLastIssues)
{
    const struct
    {
        int n, bind, keep, listed;
    } cases[] = {
        { 30, 12, 6, 24 }, // 24 issues of two volumes, 6 stay
        { 17, 12, 6, 0 }, // 17 - 6 < 12
        { 30, 0, 6, 30 }, // no volumes: all
        { 5, 0, 6, 0 }, // 5 - 6 < 0
        { 11, 12, 0, 0 }, // fewer issues than a volume
        { 36, 12, 0, 36 }, // exactly three volumes, none kept
        { 35, 12, 0, 24 }, { 6, 0, 6, 6 }, // n - k = 0 is not below 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(intKeepCountIssues(c.n, c.bind, c.keep), c.listed) << c.n << " " << c.bind << " " << c.keep;
}

// The take-down window leaves out 卷 when there is no volume and 期 when there is a volume but no
// number. With neither, 期 remains.
TEST(WithdrawalRules, VolumeAndIssueTextsOfBothWindows)
{
    const struct
    {
        const char *vol, *issue, *down, *final;
    } cases[] = {
        { "12", "3", "12卷3期", "12卷3期" },
        { "", "3", "3期", "卷3期" },
        { "12", "", "12卷", "12卷期" },
        { "", "", "期", "卷期" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.down);
        EXPECT_EQ(strDownCoverText(QString::fromUtf8(c.vol), QString::fromUtf8(c.issue)),
            QString::fromUtf8(c.down));
    }
    // the log rows read volume and issue back as the handover does
    TakeDownRow row;
    // The log values split the cover text at 卷. With no 卷 in it, the whole of 3期 lands in the
    // volume's place with its last character kept, and the issue's place is empty.
    row.Cover = QStringLiteral("3期");
    EXPECT_TRUE(LIB_DownLogValues(row)[5].endsWith(QStringLiteral(":3期:")));
    // With 卷 at the end, the part before it is the volume and the issue is empty.
    row.Cover = QStringLiteral("12卷");
    EXPECT_TRUE(LIB_DownLogValues(row)[5].endsWith(QStringLiteral(":12:")));
    FinalLine line;
    // With both parts present, 卷 and 期 are dropped and the plain numbers are logged.
    line.Cover = QStringLiteral("12卷3期");
    EXPECT_TRUE(LIB_FinalLogValues(line)[5].endsWith(QStringLiteral(":12:3")));
}

// Tests the check that runs before a search. Found means here that the search may go ahead; no
// database is asked.
TEST(WithdrawalRules, ASearchNeedsAKeyAPlaceOrALanguageAndTheKeepCountRuleAYear)
{
    const struct
    {
        const char *what;
        int view;
        const char *place, *content, *year;
        DownLang lang;
        bool keep;
        DownSearchStatus want;
    } cases[] = {
        { "nothing", kDownShelfView, "", "", "", DownLang::Any, false, DownSearchStatus::NoCondition },
        { "blanks are no key", kDownShelfView, "", "   ", "2024", DownLang::Any, false,
            DownSearchStatus::NoCondition },
        { "a year is no condition", kDownShelfView, "", "", "2024", DownLang::Any, false,
            DownSearchStatus::NoCondition },
        { "a place", kDownShelfView, "D1", "", "", DownLang::Any, false, DownSearchStatus::Found },
        { "a language", kDownShelfView, "", "", "", DownLang::Western, false, DownSearchStatus::Found },
        { "the keep-count rule without a year", kDownShelfView, "D1", "", " ", DownLang::Any, true,
            DownSearchStatus::NoYear },
        { "the keep-count rule with a year", kDownShelfView, "D1", "", "2024", DownLang::Any, true,
            DownSearchStatus::Found },
        { "the rule means nothing taken down", kDownTakenView, "D1", "", "", DownLang::Any, true,
            DownSearchStatus::Found },
    };
    // The cases set a view, a place, a content, a year, a language and the keep-count switch;
    // Option keeps its default throughout.
    for (const auto &c : cases) {
        TakeDownSearchArgs a;
        a.View = c.view;
        a.DisLocation = QString::fromUtf8(c.place);
        a.Content = QString::fromUtf8(c.content);
        a.PublYear = QString::fromUtf8(c.year);
        a.Lang = c.lang;
        a.UseKeepCount = c.keep;
        // The check takes the finished search key beside the arguments. Content of blanks gives a
        // key that does not count, so that case is refused although its text is not empty.
        EXPECT_EQ(enmCheckDownArgs(a, strDownSearchKey(a.Option, a.Content)), c.want) << c.what;
    }
    // The same empty result has its own message in each view, so the view has to be passed along
    // with the status.
    EXPECT_EQ(strDownSearchMessage(DownSearchStatus::NothingFound, kDownShelfView), QStringLiteral("EQK633"));
    EXPECT_EQ(strDownSearchMessage(DownSearchStatus::NothingFound, kDownTakenView), QStringLiteral("EQK676"));
    FinalSearchArgs f;
    EXPECT_EQ(enmCheckFinalArgs(f, QString()), FinalSearchStatus::NoCondition);
    f.DisLocation = QStringLiteral("D1");
    EXPECT_EQ(enmCheckFinalArgs(f, QString()), FinalSearchStatus::Found);
    EXPECT_EQ(strFinalOverMessage(3), QStringLiteral("E第 3 行处理数大于可处理数，请修改！"));
}

// The five counts are added up and compared with the shelf figure; equal is allowed, more is not.
TEST(WithdrawalRules, TheAllocationCheckCountsWhatIsNoNumberAsZero)
{
    const struct
    {
        const char *shelf, *counts[5];
        bool over;
    } cases[] = {
        { "2", { "2", "0", "0", "0", "0" }, false },
        { "2", { "2", "1", "0", "0", "0" }, true },
        { "2", { "", "1", "1", "", "" }, false },
        { "2", { "x", "3", "", "", "" }, true },
        { "", { "1", "", "", "", "" }, true },
        { "3", { "1", "1", "1", "0", "0" }, false },
        { "3", { "0", "0", "0", "2", "2" }, true },
    };
    for (const auto &c : cases) {
        // One element more than the number of columns, so that kDownColCount itself is a valid
        // index.
        QStringList row(kDownColCount + 1);
        row[kDownShelf] = QString::fromUtf8(c.shelf);
        // The five counts lie side by side from kDownTaken on. In the last case each count of 2
        // fits into 3 shelf copies, but their sum of 4 does not.
        for (int k = 0; k < 5; ++k)
            row[kDownTaken + k] = QString::fromUtf8(c.counts[k]);
        EXPECT_EQ(blnDownOverAllocated(row), c.over) << row.join(u',').toStdString();
    }
}

// Covers the lookup of a section stored in another letter case, and stored positions that are
// missing or unreadable.
TEST(WithdrawalRules, SettingsSectionsAreFoundWhateverTheirLetterCase)
{
    QTemporaryDir dir;
    QSettings s(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    // Nothing is stored yet, so the name asked for comes back unchanged and can be used for
    // writing.
    EXPECT_EQ(strSettingsSectionAnyCase(s, QStringLiteral("OldTakeDown")), QStringLiteral("OldTakeDown"));
    s.setValue(QStringLiteral("OldTakedown/CMBNO"), QStringLiteral("3"));
    s.setValue(QStringLiteral("OldTakedown/chkUseParam"), QStringLiteral("x"));
    EXPECT_EQ(strSettingsSectionAnyCase(s, QStringLiteral("OldTakeDown")), QStringLiteral("OldTakedown"));
    // intStoredPosition reads relative to the open group. It finds cmbNo although the file has
    // CMBNO.
    s.beginGroup(QStringLiteral("OldTakedown"));
    EXPECT_EQ(intStoredPosition(s, QStringLiteral("cmbNo")), 3);
    EXPECT_EQ(intStoredPosition(s, QStringLiteral("chkUseParam")), 0) << "not a number";
    EXPECT_EQ(intStoredPosition(s, QStringLiteral("cmbLang")), 0) << "missing";
    // The group must be closed first, or the next setValue would write below OldTakedown and not
    // to a section of its own.
    s.endGroup();
    // the exact name wins over one in another case
    s.setValue(QStringLiteral("OldTakeDown/cmbNo"), QStringLiteral("1"));
    EXPECT_EQ(strSettingsSectionAnyCase(s, QStringLiteral("OldTakeDown")), QStringLiteral("OldTakeDown"));
}

// Fills the shared print table from ticked rows and builds the caption lines from the totals, with
// no window involved.
TEST(WithdrawalRules, TheTakeDownListTotalsTheShelfCopiesOfTheTickedRows)
{
    QList<QStringList> ticked;
    for (const char *shelf : { "2", "1", "3" }) {
        QStringList row(kDownColCount + 1);
        row[kDownMarcNo] = QStringLiteral("000000000%1").arg(ticked.size() + 1);
        row[kDownTitle] = QStringLiteral("刊%1").arg(ticked.size() + 1);
        row[kDownShelf] = QString::fromLatin1(shelf);
        row[kDownLabel] = QStringLiteral("K");
        ticked << row;
    }
    const int copies = intFillDownPrintTable(ticked);
    EXPECT_EQ(copies, 6);
    // The row count leaves out the heading row: three ticked rows give 3, and their data stands in
    // rows 1 to 3 of the table.
    EXPECT_EQ(g_lngPrintRows, 3);
    EXPECT_EQ(g_lngPrintCols, 15);
    EXPECT_EQ(g_varPrintData.text(7, 0), QStringLiteral("架上复本"));
    EXPECT_EQ(g_varPrintData.text(0, 2), QStringLiteral("0000000002"));
    EXPECT_EQ(g_varPrintData.text(3, 3), QStringLiteral("刊3"));
    EXPECT_EQ(g_varPrintData.text(14, 1), QStringLiteral("K"));
    // Seven lines come back, one for each caption of the workbench. The fifth is empty, and the
    // date is used twice, as take-down date and as date of the list.
    const QStringList info = LIB_DownListInfo(kDownShelfView, QStringLiteral("<不定>"), 3, copies,
        QStringLiteral("2026-12-19"), QStringLiteral("W01"));
    EXPECT_EQ(info,
        (QStringList { "下架清单", "下架日期：2026-12-19", "分配地：<不定>", "清单类型：下架", "",
            "制表日期：2026-12-19   制表人员：W01", "总计：3 种 6 本" }));
    EXPECT_EQ(LIB_DownListInfo(kDownTakenView, QString(), 0, 0, QString(), QString())[3],
        QStringLiteral("清单类型：已下架"));
    // Each fill works on the same global table, so the checks of the three rows have to come
    // before this empty one.
    EXPECT_EQ(intFillDownPrintTable({}), 0);
    EXPECT_EQ(LIB_DownListInfo(kDownShelfView, QString(), 0, 0, QString(), QString())[6],
        QStringLiteral("总计：0 种 0 本"));
}

// Prices are added as whole cents, 10 + 20 + 70 = 100, and turned into 1.00 when the caption is
// written.
TEST(WithdrawalRules, TheDisposalListAddsItsPricesInWholeCents)
{
    QList<QStringList> ticked;
    for (const char *price : { "0.10", "0.20", "0.70" }) {
        QStringList line(kFinColCount + 1);
        line[kFinCount] = QStringLiteral("1");
        line[kFinPrice] = QString::fromLatin1(price);
        line[kFinKind] = QStringLiteral("报废");
        ticked << line;
    }
    // The result carries titles, copies and cents together, and LIB_FinalListInfo takes its last
    // line from it.
    const FinalListTotals totals = LIB_FillFinalPrintTable(ticked);
    EXPECT_EQ(totals.Cents, 100);
    EXPECT_EQ(g_varPrintData.text(10, 0), QStringLiteral("处理方式"));
    EXPECT_EQ(g_varPrintData.text(10, 1), QStringLiteral("报废"));
    EXPECT_EQ(g_varPrintData.text(11, 3), QStringLiteral("0.70"));
    const QStringList info = LIB_FinalListInfo(
        kFinToDispose, QStringLiteral("期刊库"), totals, QStringLiteral("2026-12-19"), QStringLiteral("W01"));
    EXPECT_EQ(info,
        (QStringList { "过刊最终处理清单", "处理日期：2026-12-19", "分配地：期刊库", "清单类型：处理", "",
            "制表日期：2026-12-19   制表人员：W01", "总计：3 种 3 本1.00元" }));
    // An empty list still gets a full last line, with 0.00 and not an empty amount.
    EXPECT_EQ(
        LIB_FinalListInfo(kFinDisposed, QString(), LIB_FillFinalPrintTable({}), QString(), QString())[6],
        QStringLiteral("总计：0 种 0 本0.00元"));
    // many small prices: single precision would drift, cents do not
    QList<QStringList> many(1000, ticked[0]);
    EXPECT_EQ(
        LIB_FinalListInfo(kFinToDispose, QString(), LIB_FillFinalPrintTable(many), QString(), QString())[6],
        QStringLiteral("总计：1000 种 1000 本100.00元"));
}

} // namespace
