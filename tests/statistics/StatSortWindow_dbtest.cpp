// The order list by class template as a user works it: both tabs filled and subtotalled
// (template rows, "其他分类法", "未分配索书号", main classes), a year without orders, printing
// through the workbench, and the custom template typed into its dialog.

#include "StatWindows.h"

#include "statistics/frmStatSort.h"
#include "statistics/frmTmpSetTemplate.h"

#include <QPushButton>
#include <QTabBar>

namespace {

using namespace stattest;

class StatSortWindow : public StatWindowDb
{
protected:
    void SetUp() override
    {
        StatWindowDb::SetUp();
        addYear();
        addTemplateS1();
    }
    void TearDown() override
    {
        if (frmTmpSetTemplate *d = frmTmpSetTemplate::loaded())
            delete d;
        StatWindowDb::TearDown();
    }
    static QList<Subtotal> sorted(QList<Subtotal> list)
    {
        std::sort(list.begin(), list.end(),
            [](const Subtotal &a, const Subtotal &b) { return a.name + a.classNo < b.name + b.classNo; });
        return list;
    }
    // copies and cents of the year's subscriber lines, each counted once per call number of
    // its title when byCallNo (and once when it has none)
    static QStringList independentTotals(bool byCallNo)
    {
        const QString times = byCallNo
            ? QStringLiteral("(SELECT CASE WHEN count(*)=0 THEN 1 ELSE count(*) END FROM "
                             "call_no_lst c WHERE c.marc_rec_no=a.marc_rec_no)")
            : QStringLiteral("1");
        return rowsOf(
            QStringLiteral("SELECT sum(b.sub_peri_qty*%1), sum(round(b.sub_peri_qty*coalesce(a.peri_total_"
                           "price,0)*100)*%1) FROM m_sub_ord_lst b, m_peri_ord_detl a WHERE "
                           "b.publ_code=a.publ_code AND b.peri_ord_year=a.peri_ord_year AND "
                           "b.asord_no=a.asord_no AND substr(b.peri_ord_year,1,4)='2023'")
                .arg(times));
    }
    static QStringList gridTotals(const FlexGrid *g)
    {
        qint64 copies = 0;
        Cents cents = 0;
        for (const Subtotal &s : subtotalsOf(g)) {
            copies += s.copies.toLongLong();
            cents += LIB_ToCents(s.amount);
        }
        return { QString::number(copies) + u'|' + QString::number(cents) };
    }
    void clickTab(frmStatSort *w, int tab)
    {
        QTest::mouseClick(
            w->sstType->tabBar(), Qt::LeftButton, {}, w->sstType->tabBar()->tabRect(tab).center());
        settle();
        ASSERT_EQ(w->sstType->currentIndex(), tab);
    }
    // Types over a cell of the dialog's grid as a user does: a click, F2, the text, Return.
    static void typeCell(SpdGrid *g, int col, int row, const QString &text)
    {
        clickCell(g, col, row);
        pressKey(Qt::Key_F2);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            pressKey(Qt::Key_Backspace);
        else
            typeText(text);
        pressKey(Qt::Key_Return);
    }
    // Chooses "[自定义]" in the template list; the dialog that opens is handed to work.
    void chooseCustom(frmStatSort *w, const std::function<void(frmTmpSetTemplate *)> &work)
    {
        bool opened = false, stop = false;
        int passes = 0;
        // looked for on each pass of the event loop until the dialog is up: the keys that open
        // it run the loop before they are sent
        std::function<void()> look = [&] {
            auto *d = qobject_cast<frmTmpSetTemplate *>(QApplication::activeModalWidget());
            if (!d) {
                if (!stop && ++passes < 10000)
                    QTimer::singleShot(0, look);
                return;
            }
            opened = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            settle();
            work(d);
            if (d->isVisible())
                clickOn(d->cmdCancel);
        };
        QTimer::singleShot(0, look);
        // the last entry, reached by the keys
        w->cboTemplate->setFocus();
        settle();
        pressKey(Qt::Key_End);
        settle();
        stop = true;
        EXPECT_TRUE(opened) << "the custom-template dialog did not open";
    }
};

TEST_F(StatSortWindow, BothTabsGroupTheYearsLinesWithSubtotals)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboTemplate->count(), 2); // the S template and the custom one
    EXPECT_EQ(w->cboTemplate->currentText(), QStringLiteral("期刊分类"));
    EXPECT_EQ(g_strStatType, QStringLiteral("S1"));
    EXPECT_EQ(w->vsfCataModel->rows(), 1);
    EXPECT_EQ(w->vsfCataModel->textMatrix(0, 6), QStringLiteral("说明"));
    clickOn(w->cmdPreview);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    const QList<Subtotal> byCallNo = subtotalsOf(w->vsfCataModel);
    EXPECT_EQ(sorted(byCallNo),
        sorted({ { "工业技术", "T", "2", "3", "31.50" }, { "综合", "A1~A9", "1", "1", "12.00" },
            { "其他分类法", "B1/4", "1", "1", "12.00" }, { "其他分类法", "27.1/2", "1", "1", "20.25" },
            { "未分配索书号", " ", "2", "7", "0.30" } }));
    EXPECT_EQ(gridTotals(w->vsfCataModel), independentTotals(true));
    EXPECT_EQ(w->vsfCataModel->textMatrix(0, 6), QStringLiteral("总价"));
    EXPECT_TRUE(w->vsfCataModel->cellFontBold(w->vsfCataModel->rows() - 1, 0));
    // the lines run down by class number
    QStringList classNos;
    for (int r = 1; r < w->vsfCataModel->rows(); ++r)
        if (!w->vsfCataModel->isSubtotal(r))
            classNos << w->vsfCataModel->textMatrix(r, 1);
    EXPECT_EQ(classNos.first(), QStringLiteral("T"));
    EXPECT_EQ(classNos.last(), QStringLiteral(" "));

    const QList<Subtotal> byClass = subtotalsOf(w->vsfCataKindNo);
    EXPECT_EQ(sorted(byClass),
        sorted({ { "T", "TP311", "3", "7", "31.50" }, { "27", "27.1", "1", "1", "20.25" },
            { "5", "5", "1", "3", "0.30" }, { "未分配分类号", "", "1", "1", "12.00" } }));
    EXPECT_EQ(gridTotals(w->vsfCataKindNo), independentTotals(false));
}

// Within a group the lines run by class number, then by record number, in the order the
// engine sorts them: records "R1", "R11", "R9" (texts, not numbers), class numbers "T-1",
// "TN91", "TP311", "Tp2", "Tp311" (character codes: capitals before small letters), a title
// without a class number last; on the class-number tab, whose sort takes "TP311" and "Tp311"
// as equal, their lines keep that order too. Each title has one class number, so the
// engine's order of the titles is the order of their lines.
TEST_F(StatSortWindow, TheLinesOfAGroupRunInTheEnginesOrderOfClassAndRecordNumber)
{
    const struct
    {
        const char *rec, *title, *kind, *callNo;
    } records[] = {
        { "R9", "刊九", "TP311", "TP311/9" },
        { "R11", "刊十一", "TP311", "TP311/11" },
        { "R10", "刊十", "TN91", "TN91/10" },
        { "R12", "刊十二", "Tp2", "TP2/12" },
        { "R13", "刊十三", "T-1", "T-1/13" },
        { "R14", "刊十四", "", "TQ1/14" },
        { "R15", "刊十五", "Tp311", "TP311/15" },
    };
    for (const auto &r : records) {
        const QString rec = QString::fromLatin1(r.rec);
        addRecord(rec, QString::fromUtf8(r.title), QStringLiteral("11"), QStringLiteral("CHI"));
        addItem(QStringLiteral("P1"), QStringLiteral("202301"), u'N' + rec, rec, QString::fromLatin1(r.kind), 2);
        // two subscribers a title: lines of equal class and record number
        addSubscriber(QStringLiteral("P1"), QStringLiteral("202301"), u'N' + rec, QStringLiteral("L1"), 1);
        addSubscriber(QStringLiteral("P1"), QStringLiteral("202301"), u'N' + rec, QStringLiteral("L2"), 2);
        addCallNo(QString::fromLatin1(r.callNo), rec, QStringLiteral("1"));
    }
    // the titles as the engine orders their lines
    const QStringList engineOrder = rowsOf(QStringLiteral(
        "SELECT m.m_title FROM m_peri_ord_detl a JOIN marc m ON a.marc_rec_no=m.marc_rec_no WHERE "
        "substr(a.peri_ord_year,1,4)='2023' GROUP BY m.m_title, a.kind_no, a.marc_rec_no "
        "ORDER BY a.kind_no NULLS LAST, a.marc_rec_no"));
    ASSERT_EQ(engineOrder.size(), 12);
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    clickOn(w->cmdPreview);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // each run of equal class numbers (as the tab's sort takes them) of one group, its
    // titles in grid order
    const auto runsOf = [](const FlexGrid *g) {
        QList<QStringList> runs;
        QString group, classNo;
        for (int r = 1; r < g->rows(); ++r) {
            if (g->isSubtotal(r)) {
                group.clear();
                continue;
            }
            const QString name = g->textMatrix(r, 0), cls = g->textMatrix(r, 1);
            if (runs.isEmpty() || name != group || cls.compare(classNo, Qt::CaseInsensitive) != 0)
                runs.append(QStringList());
            group = name;
            classNo = cls;
            runs.last() << g->textMatrix(r, 2);
        }
        return runs;
    };
    const auto expectEngineOrder = [&](const FlexGrid *g, const QStringList &wantLongest) {
        QStringList longest;
        for (const QStringList &run : runsOf(g)) {
            QStringList want = run;
            std::stable_sort(want.begin(), want.end(), [&](const QString &a, const QString &b) {
                return engineOrder.indexOf(a) < engineOrder.indexOf(b);
            });
            EXPECT_EQ(run, want) << g->objectName().toStdString();
            if (run.size() > longest.size())
                longest = run;
        }
        EXPECT_EQ(longest, wantLongest) << g->objectName().toStdString();
    };
    // the template row "T": every title of a T call number, two lines each, the one without a
    // class number last
    expectEngineOrder(w->vsfCataModel,
        { "刊十三", "刊十三", "刊十", "刊十", "中文刊甲", "中文刊甲", "刊十一", "刊十一", "刊九", "刊九", "刊十二",
            "刊十二", "刊十五", "刊十五", "刊十四", "刊十四" });
    // "TP311" and "Tp311": one run of the class-number tab
    expectEngineOrder(w->vsfCataKindNo,
        { "中文刊甲", "中文刊甲", "刊十一", "刊十一", "刊九", "刊九", "刊十五", "刊十五" });
}

TEST_F(StatSortWindow, AYearWithoutOrdersKeepsBothGrids)
{
    addCatalogue("P1", "202401");
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    clickOn(w->cmdPreview);
    const int model = w->vsfCataModel->rows(), kinds = w->vsfCataKindNo->rows();
    ASSERT_GT(model, 1);
    choose(w->cmbYear, QStringLiteral("2024"));
    clickOn(w->cmdPreview);
    EXPECT_EQ(boxes.texts(), QStringList(2, LIB_MsgShownText(QStringLiteral("EQK132"))));
    EXPECT_EQ(w->vsfCataModel->rows(), model);
    EXPECT_EQ(w->vsfCataKindNo->rows(), kinds);
    EXPECT_EQ(subtotalsOf(w->vsfCataKindNo).size(), 4);
}

TEST_F(StatSortWindow, EachTabPrintsUnderTheYearsTitle)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    clickOn(w->cmdPreview);
    clickTab(w, 1);
    const Printed byClass = printThrough(w->cmdPrint, QStringLiteral("stat-sort-by-class.pdf"));
    ASSERT_TRUE(byClass.printed);
    EXPECT_EQ(byClass.app, QStringLiteral("2023年度分类订购清单"));
    EXPECT_EQ(byClass.heads.value(0), QStringLiteral("2023年度分类订购清单"));
    EXPECT_EQ(byClass.heads.value(1), QStringLiteral("统计类型：按分类号统计"));
    EXPECT_TRUE(byClass.heads.value(5).startsWith(QStringLiteral("制表日期：")));
    EXPECT_EQ(g_lngPrintCols, 7);
    EXPECT_EQ(g_lngPrintRows, w->vsfCataKindNo->rows() - 1);
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("类名"));
    EXPECT_EQ(g_varPrintData.text(7, 0), QStringLiteral("总价"));
    for (const char *want :
        { "2023年度分类订购清单", "统计类型：按分类号统计", "未分配分类号", "总计", "31.50" })
        EXPECT_TRUE(byClass.pdfText.contains(QString::fromUtf8(want))) << want;

    clickTab(w, 0);
    const Printed byCallNo = printThrough(w->cmdPrint, QStringLiteral("stat-sort-by-call-no.pdf"));
    ASSERT_TRUE(byCallNo.printed);
    EXPECT_EQ(byCallNo.heads.value(1), QStringLiteral("统计类型：按索书号统计"));
    for (const char *want : { "工业技术", "其他分类法", "未分配索书号" })
        EXPECT_TRUE(byCallNo.pdfText.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatSortWindow, ACancelledCustomTemplateKeepsTheOneLoadedBefore)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    chooseCustom(w, [](frmTmpSetTemplate *d) {
        EXPECT_EQ(d->spdTmpSetTemplate->maxRows(), 1);
        EXPECT_EQ(d->spdTmpSetTemplate->text(1, 1), QStringLiteral("分类合计"));
        typeCell(d->spdTmpSetTemplate, 3, 1, QStringLiteral("Q"));
        clickOn(d->cmdCancel);
    });
    EXPECT_FALSE(g_blnTemplOK);
    EXPECT_EQ(w->cboTemplate->currentText(), QStringLiteral("期刊分类"));
    EXPECT_EQ(g_strStatType, QStringLiteral("S1"));
    ASSERT_EQ(w->templateRows().size(), 2);
    EXPECT_EQ(w->templateRows()[0].name, QStringLiteral("工业技术"));
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("TP3")), 1);
    EXPECT_FALSE(frmTmpSetTemplate::loaded()) << "a cancelled dialog is unloaded";
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(StatSortWindow, TheDialogRefusesWrongRowsAndConfirmsTypedOnes)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    chooseCustom(w, [&](frmTmpSetTemplate *d) {
        SpdGrid *g = d->spdTmpSetTemplate;
        ASSERT_TRUE(pickListEntry(g, 2, 1, QStringLiteral("中图法")));
        // a lower-case range becomes capitals once the user leaves the grid
        typeCell(g, 3, 1, QStringLiteral("c1~c9"));
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(g->text(3, 1), QStringLiteral("C1~C9"));
        for (const char *wrong : { "~A", "A~", "A~B~C", "A,", ",A", "A,,B" }) {
            boxes.clear();
            typeCell(g, 3, 1, QString::fromLatin1(wrong));
            clickOn(d->cmdOk);
            EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("分类号设定不正确!") }) << wrong;
            EXPECT_TRUE(d->isVisible()) << wrong;
        }
        boxes.clear();
        typeCell(g, 3, 1, QStringLiteral("   "));
        clickOn(d->cmdOk);
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("分类号不能为空")) });
        boxes.clear();
        typeCell(g, 1, 1, QString());
        clickOn(d->cmdOk);
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("分类名称不能为空")) });
        EXPECT_TRUE(d->isVisible());
        // rows X, Y, X: Y and the second X each added below the row clicked
        typeCell(g, 1, 1, QStringLiteral("X"));
        typeCell(g, 3, 1, QStringLiteral("a1~a9"));
        clickOn(d->cmdAdd);
        ASSERT_EQ(g->maxRows(), 2);
        typeCell(g, 1, 2, QStringLiteral("Y"));
        ASSERT_TRUE(pickListEntry(g, 2, 2, QStringLiteral("科图法")));
        typeCell(g, 3, 2, QStringLiteral("B"));
        clickCell(g, 1, 2);
        clickOn(d->cmdAdd);
        ASSERT_EQ(g->maxRows(), 3);
        typeCell(g, 1, 3, QStringLiteral("X"));
        ASSERT_TRUE(pickListEntry(g, 2, 3, QStringLiteral("中图法")));
        typeCell(g, 3, 3, QStringLiteral("C"));
        boxes.clear();
        clickOn(d->cmdOk);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_TRUE(g_blnTemplOK);
    EXPECT_TRUE(g_strStatType.isEmpty());
    ASSERT_EQ(w->templateRows().size(), 2);
    EXPECT_EQ(w->templateRows()[0].name, QStringLiteral("X"));
    EXPECT_EQ(w->templateRows()[0].ranges, QStringLiteral("A1~A9;C"));
    EXPECT_EQ(w->templateRows()[1].name, QStringLiteral("Y"));
    ASSERT_EQ(g_varStatTypeDetl.rowCount, 2);
    EXPECT_EQ(g_varStatTypeDetl.text(0, 0), QStringLiteral("01"));
    EXPECT_EQ(g_varStatTypeDetl.text(0, 1), QStringLiteral("02"));
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("C5")), 1);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("2"), QStringLiteral("B5")), 2);
    // the typed template places the titles: A15/3 under X, the rest of scheme 1 elsewhere
    clickOn(w->cmdPreview);
    bool placed = false;
    for (const Subtotal &s : subtotalsOf(w->vsfCataModel))
        placed = placed || (s.name == u"X" && s.classNo == u"A1~A9;C" && s.copies == u"1");
    EXPECT_TRUE(placed);
    // a confirmed dialog keeps its rows for the next use, also after the window closed
    clickOn(w->cmdCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(LIB_FeatureInstance(QStringLiteral("frmStatSort")));
    auto *again = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->templateRows()[0].name, QStringLiteral("工业技术"));
    chooseCustom(again, [](frmTmpSetTemplate *d) {
        EXPECT_EQ(d->spdTmpSetTemplate->maxRows(), 3);
        EXPECT_EQ(d->spdTmpSetTemplate->text(1, 2), QStringLiteral("Y"));
        clickOn(d->cmdOk);
    });
    ASSERT_EQ(again->templateRows().size(), 2);
    EXPECT_EQ(again->templateRows()[1].name, QStringLiteral("Y"));
}

} // namespace

namespace {

using namespace stattest;

// The list by call number failing (its call-number table gone) is reported; the list by class
// number still runs; the first grid keeps what it showed.
TEST_F(StatSortWindow, OneFailedListLeavesItsGridAndTheOtherRuns)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    clickOn(w->cmdPreview);
    const QList<Subtotal> model = subtotalsOf(w->vsfCataModel);
    ASSERT_EQ(model.size(), 5);
    exec(QStringLiteral("DROP TABLE call_no_lst"));
    exec(QStringLiteral("UPDATE m_sub_ord_lst SET sub_peri_qty=9 WHERE asord_no='B001'"));
    boxes.clear();
    clickOn(w->cmdPreview);
    EXPECT_EQ(boxes.texts().size(), 1) << "one report, for the list by call number";
    EXPECT_EQ(subtotalsOf(w->vsfCataModel), model);
    bool refilled = false;
    for (const Subtotal &s : subtotalsOf(w->vsfCataKindNo))
        refilled = refilled || (s.name == u"5" && s.copies == u"9");
    EXPECT_TRUE(refilled);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

using namespace stattest;

class StatSortWithoutTemplates : public StatWindowDb
{
};

// Without a stored "S" or "U" template nothing is loaded: a template left from before (one
// that takes every class number) places no title, every call number goes under "其他分类法".
TEST_F(StatSortWithoutTemplates, EveryCallNumberIsUnderOtherSchemes)
{
    addYear();
    addTemplate(QStringLiteral("K1"), QStringLiteral("不列出"));
    g_varStatTypeDetl = table({ { "01", "旧模板" } }, 2);
    g_varStatClsComp = table({ { "01", "1", "" }, { "01", "2", "" } }, 3);
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSort>("frmStatSort");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboTemplate->count(), 0);
    clickOn(w->cmdPreview);
    // the four call numbers sort next to each other: one group of five lines
    const QList<Subtotal> groups = subtotalsOf(w->vsfCataModel);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], (Subtotal { "其他分类法", "TP311/1", "5", "6", "75.75" }));
    EXPECT_EQ(groups[1], (Subtotal { "未分配索书号", " ", "2", "7", "0.30" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
