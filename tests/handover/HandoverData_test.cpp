// The handover rules that need no database: volume and issue texts both ways, the refusals
// before a search, the handover list's table and lines, the slip sheet's settings.

#include "handover/HandoverData.h"
#include "handover/TransSlips.h"

#include "printing/PrintTable.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks plain functions that turn texts, search conditions and grid rows into other texts and
// tables, so no fixture or database session is set up. Most tests pass literal input and compare
// the returned value. The tests of the print table differ: LIB_FillTransPrintTable returns the
// totals but leaves its table in the globals g_varPrintData, g_lngPrintRows and g_lngPrintCols.
// The next fill overwrites them, so each block of checks has to follow its own fill.
TEST(HandoverTexts, VolumeAndIssueTextsAreBuiltAndReadBack)
{
    struct Case
    {
        // volRead and issueRead stand apart from vol and issue because the way back is not always
        // exact: an issue without a volume comes back as "5期" in the volume's place, with no 卷 in
        // the text to cut at.
        const char *vol, *issue, *text, *volRead, *issueRead;
    };
    const Case cases[] = {
        { "12", "5", "12卷5期", "12", "5" },
        { "", "5", "5期", "5期", "" },
        { "12", "", "12卷", "12", "" },
        { "", "", "期", "期", "" },
        { "2024", "增1", "2024卷增1期", "2024", "增1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = strTransCoverText(QString::fromUtf8(c.vol), QString::fromUtf8(c.issue));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        const auto [vol, issue] = LIB_SplitCoverText(text);
        EXPECT_EQ(vol, QString::fromUtf8(c.volRead));
        EXPECT_EQ(issue, QString::fromUtf8(c.issueRead));
    }
    // a volume without the closing character of the issue: the rest after the volume
    EXPECT_EQ(
        LIB_SplitCoverText(QStringLiteral("12卷5")), qMakePair(QStringLiteral("12"), QStringLiteral("5")));
}

TEST(HandoverTexts, IssueTypesWithoutANameShowOther)
{
    EXPECT_EQ(strTransPeriTypeName(QStringLiteral("0")), QStringLiteral("普通刊"));
    EXPECT_EQ(strTransPeriTypeName(QStringLiteral("9")), QStringLiteral("合刊"));
    // A code without a name of its own and an empty code both fall back to 其他, so the column is
    // not left blank.
    EXPECT_EQ(strTransPeriTypeName(QStringLiteral("5")), QStringLiteral("其他"));
    EXPECT_EQ(strTransPeriTypeName(QString()), QStringLiteral("其他"));
}

TEST(HandoverSearchArgs, ASearchNeedsAPlaceAListOrAText)
{
    struct Case
    {
        const char *what;
        TransSearchArgs args;
        // The search key that goes with the text, passed in beside the arguments; it is empty
        // where there is no text and where the text has only stopwords.
        QString key;
        TransSearchStatus want;
    };
    TransSearchArgs none;
    TransSearchArgs blanks;
    // Blanks count as no text at all, so the answer is NoCondition and not the EmptyKey that a
    // real text with an empty key gets.
    blanks.Content = QStringLiteral("   ");
    TransSearchArgs datesOnly;
    datesOnly.LimitChkDate = true;
    TransSearchArgs place;
    place.DisLocation = QStringLiteral("D1");
    TransSearchArgs western;
    western.Lang = TransLang::Western;
    TransSearchArgs year;
    year.Year = QStringLiteral("2024");
    TransSearchArgs stopwords;
    stopwords.Content = QStringLiteral("THE");
    TransSearchArgs text;
    text.Content = QStringLiteral("现刊");
    const Case cases[] = {
        { "nothing", none, {}, TransSearchStatus::NoCondition },
        { "blanks are no text", blanks, {}, TransSearchStatus::NoCondition },
        { "a date range is no condition", datesOnly, {}, TransSearchStatus::NoCondition },
        { "a place alone", place, {}, TransSearchStatus::Found },
        { "a language alone", western, {}, TransSearchStatus::Found },
        { "a year alone", year, {}, TransSearchStatus::Found },
        { "a text of stopwords only", stopwords, {}, TransSearchStatus::EmptyKey },
        { "a text", text, QStringLiteral("现刊"), TransSearchStatus::Found },
    };
    for (const Case &c : cases)
        EXPECT_EQ(enmCheckTransArgs(c.args, c.key), c.want) << c.what;
    EXPECT_EQ(
        strTransSearchMessage(TransSearchStatus::NothingFound, kTransWaiting), QStringLiteral("EQK112"));
    // Finding nothing has one message for the waiting list and another for the copies already
    // handed over, so the list type goes in with the status.
    EXPECT_EQ(strTransSearchMessage(TransSearchStatus::NothingFound, kTransHanded), QStringLiteral("EQK680"));
    EXPECT_EQ(strTransSearchMessage(TransSearchStatus::EmptyKey, kTransWaiting), QStringLiteral("EBM003"));
}

// Makes a grid row whose cells name their own column: cell 10 of the row titled 甲 holds "c10-甲",
// so a printed cell shows which grid column it came from. The title, copies and record number are
// then overwritten with the values under test. The loop includes kTransColCount itself, which
// gives kTransColCount + 1 cells with column 0 among them.
QStringList gridRowOf(const QString &title, const QString &copies, const QString &recNo)
{
    QStringList row;
    for (int c = 0; c <= kTransColCount; ++c)
        row << QStringLiteral("c%1-%2").arg(c).arg(title);
    row[kTransTitle] = title;
    row[kTransCopies] = copies;
    row[kTransMarcNo] = recNo;
    return row;
}

TEST(HandoverList, TheTickedRowsFillThePrintTableInTheirOrderWithTheirTotals)
{
    const TransListTotals totals = LIB_FillTransPrintTable({ gridRowOf("甲", "2", "0000000001"),
        gridRowOf("乙", "1", "0000000002"), gridRowOf("丙", "3", "0000000003") });
    // Rows counts the grid rows, while Copies adds up their copies column: 2 + 1 + 3 = 6.
    EXPECT_EQ(totals.Rows, 3);
    EXPECT_EQ(totals.Copies, 6);
    EXPECT_EQ(g_lngPrintRows, 3);
    EXPECT_EQ(g_lngPrintCols, 15);
    // Row 0 holds the captions and the data starts at row 1. Column 0 carries the record number
    // under an empty caption and is not among the 15 columns counted in g_lngPrintCols.
    EXPECT_EQ(g_varPrintData.text(0, 0), QString());
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("订户"));
    EXPECT_EQ(g_varPrintData.text(7, 0), QStringLiteral("可交接复本"));
    EXPECT_EQ(g_varPrintData.text(15, 0), QStringLiteral("签收日期"));
    EXPECT_EQ(g_varPrintData.text(0, 2), QStringLiteral("0000000002"));
    EXPECT_EQ(g_varPrintData.text(3, 3), QStringLiteral("丙"));
    EXPECT_EQ(g_varPrintData.text(9, 1), QStringLiteral("c10-甲")); // the shelf label
    EXPECT_EQ(g_varPrintData.text(10, 1), QStringLiteral("c15-甲")); // the issue type
    EXPECT_EQ(g_varPrintData.text(15, 3), QStringLiteral("c20-丙")); // the check-in date
    // counters wider than 16 bits
    QList<QStringList> many;
    // Three rows of 20000 copies make 60000, past the 32767 that a signed 16-bit counter can hold.
    for (int i = 0; i < 3; ++i)
        many << gridRowOf("甲", "20000", "1");
    EXPECT_EQ(LIB_FillTransPrintTable(many).Copies, 60000);
    // An empty list still writes the captions.
    const TransListTotals none = LIB_FillTransPrintTable({});
    EXPECT_EQ(none.Rows, 0);
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("订户"));
}

TEST(HandoverList, TheInformationLinesNameTheListType)
{
    const TransListTotals totals { 3, 6 };
    EXPECT_EQ(LIB_TransListInfo(kTransWaiting, QStringLiteral("期刊库"), totals, QStringLiteral("<不定>"),
                  QStringLiteral("2024-05-06"), QStringLiteral("T001")),
        (QStringList { "交接清单", "分配地：期刊库", "总计：3 种 6 本", "交接日期：2024-05-06",
            "清单类型：交接", "制表日期：2024-05-06   制表人员：T001", "" }));
    // The waiting list above shows the day it is made as its handover date, although <不定> was
    // passed for the date; the list of copies already handed over shows that text as given.
    const QStringList handed = LIB_TransListInfo(kTransHanded, QStringLiteral("<不定>"), totals,
        QStringLiteral("<不定>"), QStringLiteral("2024-05-06"), QStringLiteral("T001"));
    EXPECT_EQ(handed[1], QStringLiteral("分配地：<不定>"));
    EXPECT_EQ(handed[3], QStringLiteral("交接日期：<不定>"));
    EXPECT_EQ(handed[4], QStringLiteral("清单类型：已交接"));
}

TEST(HandoverSlips, TheSlipSheetComesFromTheSettingsWithItsDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings s(dir.filePath(QStringLiteral("u.ini")), QSettings::IniFormat);
    // Nothing is stored yet, so these are the defaults: 80 by 30, the first two items printed with
    // the first above the second, the third left off.
    spinelabels::LabelParams p = LIB_TransSlipParams(s);
    EXPECT_EQ(p.width, 80);
    EXPECT_EQ(p.height, 30);
    EXPECT_TRUE(p.items[0].print);
    EXPECT_TRUE(p.items[1].print);
    EXPECT_FALSE(p.items[2].print);
    EXPECT_LT(p.items[0].top, p.items[1].top);
    s.setValue(QStringLiteral("TransLabel/Width"), 50);
    // Each setting falls back by itself: the height that is no number gives 30 again, while the
    // width and the columns beside it are taken as stored.
    s.setValue(QStringLiteral("TransLabel/Height"), QStringLiteral("x"));
    s.setValue(QStringLiteral("TransLabel/Cols"), 2);
    p = LIB_TransSlipParams(s);
    EXPECT_EQ(p.width, 50);
    EXPECT_EQ(p.height, 30); // not a number: the default
    EXPECT_EQ(p.cols, 2);
}

} // namespace
