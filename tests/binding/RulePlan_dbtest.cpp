// The rule-binding plan as a user works it: title rows searched and picked, the copy count
// typed, 规则方式装订清单 clicked; the plan list looked at, trimmed and printed; and the plan
// compared with what rule binding then makes. The plan writes nothing.

#include "BindingTestData.h"

#include "binding/frmOldBindList.h"
#include "foundation/ErrorState.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace ruleplantest {

using namespace bindingtest;

// Sets up titles and batches, opens the plan list from the binding window and keeps what it showed
// for the tests to compare. searchYear fills the title sheet, a click picks the rows, and showPlan
// then opens the list, copies its rows into lastPlan and closes it again. tables() takes a picture
// of the data before and after, which shows whether the plan wrote anything. Refusals are tested
// by clicking the tool directly, as no list comes up then.
class RulePlan : public BindingDb
{
protected:
    // One title of `issues` issues of volume 5 at L1/D1 with `copies` copies each.
    QString titleWith(checkintest::Title &t, const QString &no, const QString &title, int issues, int copies,
        int perVolume, int kept)
    {
        // The title comes first because addRun attaches its issues to the record that this call
        // fills in.
        const QString recNo = addBindTitle(t, no, title, perVolume, kept);
        addRun(t, issues, copies);
        return recNo;
    }

    // Puts in a bare volume that only occupies a number of the batch. It has no record number, by
    // which a test can tell it from volumes made by binding.
    static void addVolume(const QString &batch, const QString &bindNo)
    {
        exec(QStringLiteral("insert into m_peri_bind_detl (bind_no, bookbinder_code, bind_batch_no, bound_flag) "
                            "values ('%1', '01', '%2', '0')")
                 .arg(bindNo, batch));
    }

    // keep chooses whether the issues a title holds back are left out of the volumes.
    void searchYear(bool keep)
    {
        clickPlace(QStringLiteral("期刊库"));
        chooseTool("cmbYear", QStringLiteral("2024"));
        chooseTool("cmbKeep", keep ? QStringLiteral("是") : QStringLiteral("否"));
        clickTool("cmdSearch");
    }

    // "bind_no|years|range|price|issues|strategy|record" of the plan list's rows.
    static QStringList planRows(const frmOldBindList &l)
    {
        QStringList out;
        SpdGrid *g = l.spdBindList;
        // Grid rows count from 1, row 0 being the headings. Columns 14 and 15 are the strategy
        // text and the record number, which become fields 5 and 6 of the joined row.
        for (int r = 1; r <= g->maxRows(); ++r)
            out << QStringList { g->text(1, r), g->text(3, r), g->text(4, r), g->text(5, r), g->text(8, r),
                g->text(14, r), g->text(15, r) }
                       .join(u'|');
        return out;
    }

    // 规则方式装订清单 clicked; `inList` runs while the list is up, which is then closed
    // with 退出(&E). Whether the list came up.
    bool showPlan(const std::function<void(frmOldBindList &)> &inList = {})
    {
        bool shown = false;
        // Registered before the click, because the click on the tool does not return while the
        // modal list is open.
        whenModalShown(QStringLiteral("frmOldBindList"), [&](QWidget &w) {
            auto &l = static_cast<frmOldBindList &>(w);
            shown = true;
            // Read before inList runs, so lastPlan is the list as it first appeared even when a
            // test then deletes rows.
            lastPlan = planRows(l);
            if (inList)
                inList(l);
            // inList may have closed the list itself; a click on a hidden button would be wrong
            // then.
            if (l.isVisible())
                clickOn(l.cmdExit);
        });
        clickTool("cmdRuleList");
        searchtest::settle();
        // A dialog still open here would swallow the clicks of the steps that follow.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return shown;
    }

    // What the plan could change, as text.
    QStringList tables()
    {
        // Each query has a fixed order or gives a single count, so two pictures differ only when
        // the data do.
        QStringList all;
        all << column(QStringLiteral("select peri_id, location, dis_location, item_no, item_stat, remark from "
                                     "m_peri_item order by peri_id, location, dis_location, item_no"));
        all << column(QStringLiteral("select bind_no, bind_batch_no, qty_of_bind from m_peri_bind_detl order "
                                     "by bind_no"));
        all << one(QStringLiteral("select count(*) from LOG_DETL"));
        all << one(QStringLiteral("select count(*) from wkr_job_qty"));
        return all;
    }

    checkintest::Title line;
    QString rec;
    // The rows from the last list that came up. It is not emptied when none does, so it means
    // something only after showPlan returned true.
    QStringList lastPlan;
};

// 25 issues at 6 a volume with 3 held back: 25 - 3 = 22 fills three volumes and leaves four issues
// over. Without holding back, 25 fills four and leaves one. A volume that would not be full is not
// planned.
TEST_F(RulePlan, TheKeepChoiceDecidesHowManyVolumesOfSixThePlanShows)
{
    struct Case
    {
        bool keep;
        QStringList ranges;
    };
    const Case cases[] = {
        { true, { "5卷1-6期", "5卷7-12期", "5卷13-18期" } },
        { false, { "5卷1-6期", "5卷7-12期", "5卷13-18期", "5卷19-24期" } },
    };
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 25, 1, 6, 3);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    for (const Case &c : cases) {
        // The search is repeated because the keep choice is taken with it, and the fresh sheet
        // needs its row picked again.
        searchYear(c.keep);
        clickCell(bw->spdSingle, 2, 1);
        ASSERT_TRUE(showPlan()) << c.keep;
        QStringList ranges;
        for (const QString &row : lastPlan)
            ranges << row.section(u'|', 2, 2);
        EXPECT_EQ(ranges, c.ranges) << c.keep;
        ASSERT_FALSE(lastPlan.isEmpty());
        // 6 issues of 12.50 and the binder's 5 for the size
        EXPECT_EQ(lastPlan.first(),
            QStringLiteral("B70001|2024|5卷1-6期|80.00|6|装订复本数：1   每本装订期数：6   保留期数：3|") + rec);
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(RulePlan, TheNumbersGoOnFromTheHighestVolumeOfTheBatchItselfOnly)
{
    struct Case
    {
        const char *batch;
        QList<QPair<QString, QString>> volumes; // batch, bind number
        QStringList predicted;
    };
    // In B07 the higher number was put in first, so the highest serial must count and not the
    // latest row. Read as a wildcard, B_1 would also match BX10009 and go on at 0010 instead of
    // 0004; C% would match CX0050 and go on at 0051 instead of 0003.
    const Case cases[] = {
        { "B07", { { "B07", "B070012" }, { "B07", "B070003" } }, { "B070013", "B070014" } },
        { "B08", {}, { "B080001", "B080002" } },
        // "_" and "%" are letters of the number, not wildcards
        { "B_1", { { "B_1", "B_10003" }, { "BX1", "BX10009" } }, { "B_10004", "B_10005" } },
        { "C%", { { "C%", "C%0002" }, { "CX", "CX0050" } }, { "C%0003", "C%0004" } },
    };
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 1, 6, 0);
    for (const Case &c : cases) {
        addBatch(QStringLiteral("01"), QString::fromUtf8(c.batch));
        for (const auto &v : c.volumes) {
            // The batch of the case itself exists already; only the look-alike batches have to be
            // added, here under another binder.
            if (one(QStringLiteral("select count(*) from m_bind_batch_lst where bind_batch_no='%1'").arg(v.first))
                == QLatin1String("0"))
                addBatch(QStringLiteral("02"), v.first);
            addVolume(v.first, v.second);
        }
    }
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    // One window serves each case in turn: the plan stores nothing, so the numbers shown for one
    // batch do not use up those of the next.
    for (const Case &c : cases) {
        chooseTool("cmbBatch", QString::fromUtf8(c.batch));
        ASSERT_TRUE(showPlan()) << c.batch;
        QStringList numbers;
        for (const QString &row : lastPlan)
            numbers << row.section(u'|', 0, 0);
        EXPECT_EQ(numbers, c.predicted) << c.batch;
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(RulePlan, APlanPassingTheLastSerialIsRefusedAsABatchFull)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 1, 6, 0);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    // one number left: the second volume would pass it
    addVolume(QStringLiteral("B7"), QStringLiteral("B79998"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    // Clicked without showPlan, since the refusal has to come as a message and no list may open.
    clickTool("cmdRuleList");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList { kBatchFullText });
}

// Twelve issues make two ranges and two copies of each make four volumes. The copies of one range
// are numbered next to each other before the next range starts. The 3 issues to hold back play no
// part, as the search was made without them.
TEST_F(RulePlan, TwoCopiesOfThreeListEveryVolumeTwiceWithConsecutiveNumbers)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 3, 6, 3);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    // The box starts with the number of copies there are; the test then lowers it to 2.
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("3"));
    typeCopies(QStringLiteral("2"));
    ASSERT_TRUE(showPlan());
    const QString tail = QStringLiteral("|80.00|6|装订复本数：2   每本装订期数：6   保留期数：3|") + rec;
    EXPECT_EQ(lastPlan,
        (QStringList { "B70001|2024|5卷1-6期" + tail, "B70002|2024|5卷1-6期" + tail, "B70003|2024|5卷7-12期" + tail,
            "B70004|2024|5卷7-12期" + tail }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(RulePlan, WithSeveralTitlesTheFewestCopiesOfATitleAreCountedOnceForItsVolumes)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 6, 2, 6, 0);
    checkintest::Title b;
    const QString recB = addBindTitle(b, QStringLiteral("B1"), QStringLiteral("装订乙"), 3, 0);
    const QStringList idsB = addRun(b, 6, 2);
    // one issue of the second title has a single copy left
    exec(QStringLiteral("update m_peri_item set item_stat='4' where peri_id='%1' and item_no=2").arg(idsB[1]));
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    ASSERT_EQ(sheetRows(1), 2);
    bw->cmbBindNum->setFocus();
    // With several titles picked, this choice takes the smallest number of copies of each title by
    // itself: 2 for the first and 1 for the second. The shortage of the second title does not
    // reduce the first.
    ASSERT_TRUE(chooseEntry(QStringLiteral("最小")));
    clickCell(bw->spdSingle, 2, 1);
    clickCell(bw->spdSingle, 2, 2, Qt::ControlModifier);
    // the box is not read with several rows
    typeCopies(QStringLiteral("0"));
    ASSERT_TRUE(showPlan());
    QStringList got;
    for (const QString &row : lastPlan)
        got << row.section(u'|', 0, 2) + u'|' + row.section(u'|', 5);
    // The expected numbers depend on the order of the sheet, so that order is made sure of first.
    ASSERT_EQ(sheetRow(1, 1)[1], QStringLiteral("装订甲"));
    EXPECT_EQ(got,
        (QStringList { "B70001|2024|5卷1-6期|装订复本数：2   每本装订期数：6   保留期数：0|" + rec,
            "B70002|2024|5卷1-6期|装订复本数：2   每本装订期数：6   保留期数：0|" + rec,
            "B70003|2024|5卷1-3期|装订复本数：1   每本装订期数：3   保留期数：0|" + recB,
            "B70004|2024|5卷4-6期|装订复本数：1   每本装订期数：3   保留期数：0|" + recB }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Goes through the refusals in the order a user meets them: no batch, no row picked, a wrong
// number of copies. A title with too few issues is no refusal: the list opens without rows.
TEST_F(RulePlan, RefusalsComeBeforeThePlanAndTitlesThatCannotBeBoundGiveAnEmptyList)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 5, 2, 6, 0);
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    // no batch yet
    clickCell(bw->spdSingle, 2, 1);
    clickTool("cmdRuleList");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订批次不能为空。") });
    // The window is closed while the batch is added and opened anew, so that it reads the batch.
    closeBind();

    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    openBind();
    searchYear(false);
    boxes.clear();
    clickTool("cmdRuleList");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订单刊不能为空。") });
    clickCell(bw->spdSingle, 2, 1);
    // The title has two copies, so 3 is one too many. Empty, fractional and other text that is no
    // whole number gets the same message as 0.
    for (const char *typed : { "0", "3", "", "1.5", "x" }) {
        boxes.clear();
        typeCopies(QString::fromLatin1(typed));
        clickTool("cmdRuleList");
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订复本数不能为零或者超过最大值。") }) << typed;
    }
    // 5 issues, 6 a volume: nothing to bind, the list opens empty
    boxes.clear();
    typeCopies(QStringLiteral("2"));
    ASSERT_TRUE(showPlan());
    EXPECT_TRUE(lastPlan.isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(RulePlan, DeletingRowsDownToNoneAndAFurtherDeleteDoesNothing)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 1, 6, 0);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    QStringList afterFirst;
    // Starts at -1 so that 0 can only come from the steps in the list having been run to their
    // end.
    int rowsAtEnd = -1;
    // An ASSERT in here leaves only this function; showPlan still goes on to close the list.
    ASSERT_TRUE(showPlan([&](frmOldBindList &l) {
        ASSERT_EQ(l.spdBindList->maxRows(), 2);
        clickCell(l.spdBindList, 1, 1);
        clickOn(l.cmdDelete);
        afterFirst = planRows(l);
        clickCell(l.spdBindList, 1, 1);
        clickOn(l.cmdDelete);
        // The third click meets an empty list and must neither fail nor bring up a message.
        clickOn(l.cmdDelete);
        rowsAtEnd = l.spdBindList->maxRows();
    }));
    ASSERT_EQ(afterFirst.size(), 1);
    // The remaining row keeps B70002: deleting a row does not renumber those after it.
    EXPECT_TRUE(afterFirst.first().startsWith(QStringLiteral("B70002|2024|5卷7-12期|")));
    EXPECT_EQ(rowsAtEnd, 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// The plan and rule binding have to agree on the number, range, price and issue count of each
// volume. The same picks and copies are used for both without a new search in between, so a
// difference could only come from the two ways of working them out.
TEST_F(RulePlan, RuleBindingThenMakesWhatThePlanShowedAndThePlanItselfWritesNothing)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 3, 6, 0);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    // A number already taken, so that both have to start at B70005 and not at the beginning of the
    // batch.
    addVolume(QStringLiteral("B7"), QStringLiteral("B70004"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    typeCopies(QStringLiteral("2"));
    const QStringList before = tables();
    ASSERT_TRUE(showPlan());
    // Compared after the list was closed again, so opening, showing and leaving it are covered.
    EXPECT_EQ(tables(), before);
    ASSERT_EQ(lastPlan.size(), 4);

    clickTool("cmdRuleBind");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    QStringList made;
    // The condition on the record number leaves out the volume put in by addVolume, which the plan
    // does not list.
    for (const QString &v : column(QStringLiteral(
             "select bind_no, bgn_end_year, bgn_end_vol, bound_edit_price, qty_of_bind, marc_rec_no, m_title, "
             "book_size, color, frame, bound_price from m_peri_bind_detl where marc_rec_no is not null order by "
             "bind_no"))) {
        QStringList f = v.split(u'|');
        // Prices go through cents and back, so that the way the database writes a number does not
        // matter.
        f[3] = LIB_CentsText(LIB_ToCents(f[3]));
        f[10] = LIB_CentsText(LIB_ToCents(f[10]));
        made << f.join(u'|');
    }
    QStringList planned;
    for (const QString &row : lastPlan) {
        const QStringList f = row.split(u'|');
        // Field 5, the strategy text, has no counterpart in the stored volume and is skipped;
        // field 6 is the record number. The title, size, colour, frame and binding price are not
        // read from the plan row but written out as the test title has them.
        planned << QStringList { f[0], f[1], f[2], f[3], f[4], f[6], QStringLiteral("装订甲"), QStringLiteral("16开"),
            QStringLiteral("红"), QStringLiteral("精装"), QStringLiteral("5.00") }
                       .join(u'|');
    }
    EXPECT_EQ(made, planned);
    // Pins the first number itself, as the comparison above would also hold if both started
    // wrongly at the same place.
    EXPECT_EQ(planned.first().left(7), QStringLiteral("B70005|"));
}

// Follows the plan from the list into the print window and on to a PDF, checking three stages: the
// heading labels, the global print table filled from the grid, and the text read back from the
// file.
TEST_F(RulePlan, ThePlanOfTwoTitlesPrintsThroughTheWorkbenchWithTheBinderAndBatchShownNow)
{
    rec = titleWith(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 6, 1, 6, 0);
    checkintest::Title b;
    const QString recB = addBindTitle(b, QStringLiteral("B1"), QStringLiteral("装订乙"), 6, 0);
    addRun(b, 6, 1);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    clickCell(bw->spdSingle, 2, 2, Qt::ControlModifier);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Setting the variable keeps the file for looking at; otherwise it goes into the temporary
    // directory and is removed with it.
    const QString pdf = qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR")
        ? qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + QStringLiteral("/plan-list.pdf")
        : out.filePath(QStringLiteral("plan-list.pdf"));
    QStringList heads;
    QString app;
    bool printed = false;
    ASSERT_TRUE(showPlan([&](frmOldBindList &l) {
        // Queued before the click, because the print window is modal and the click does not return
        // until it is closed. The timer fires in that window's own event loop and finds it as the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
            // If another window is in front, printed stays false and the test fails on it after
            // the list is closed.
            if (!p)
                return;
            app = p->m_strApp;
            for (int i = 0; i < 7; ++i)
                heads << p->lblInfo(i)->text();
            printed = p->printToPdf(pdf);
            // Closing the print window lets the click on the print button return, and showPlan can
            // then close the list.
            p->close();
        });
        clickOn(l.cmdPrint);
    }));
    ASSERT_EQ(lastPlan.size(), 2);
    ASSERT_TRUE(printed);
    EXPECT_EQ(app, QStringLiteral("装订单"));
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("装订单"));
    EXPECT_EQ(heads[1], QStringLiteral("装订商：甲装订厂     装订批次：B7"));
    EXPECT_EQ(heads[5],
        QStringLiteral("制表日期：") + today + QStringLiteral("     制表人员：") + LIB_GetEnv(4).toString());
    EXPECT_EQ(g_lngPrintRows, 2);
    // Fourteen columns, one fewer than the last grid column planRows reads, because the record
    // number in column 15 is not printed.
    EXPECT_EQ(g_lngPrintCols, 14);
    // The print table is addressed by column and then row, with the headings in row 0.
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("装订号"));
    EXPECT_EQ(g_varPrintData.text(14, 0), QStringLiteral("装订策略"));
    // the record number travels in column 0, not as a column of its own
    EXPECT_EQ(g_varPrintData.text(0, 1) + u'|' + g_varPrintData.text(0, 2), rec + u'|' + recB);
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "装订单", "装订商：甲装订厂", "装订批次：B7", "制表日期：", "B70001", "B70002", "装订甲",
             "装订乙", "装订策略" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    // Neither the heading nor the value of the record number may reach the paper, although the
    // print table carries it.
    EXPECT_FALSE(text.contains(QStringLiteral("MARC_REC_NO")));
    EXPECT_FALSE(text.contains(rec));
    QProcess png;
    // Draws the first page as a PNG beside the PDF. Only the exit code is judged: the page must be
    // drawable, what it looks like is left to the eye.
    png.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
            QFileInfo(pdf).absolutePath() + QStringLiteral("/plan-list") });
    ASSERT_TRUE(png.waitForFinished(60000));
    EXPECT_EQ(png.exitCode(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

} // namespace ruleplantest
