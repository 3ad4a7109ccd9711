#include "CatalogueWindow.h"

#include "catalog/CataTreeDrop.h"
#include "catalog/CatalogueTools.h"
#include "catalog/frmCataBatchOrd.h"
#include "catalog/frmCataFindText.h"
#include "catalog/frmCataFmtFreq.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "support/WorkerRights.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolButton>

namespace {

using namespace catalogtest;
using platform::MessageBoxAnswerer;
using platform::MsgButton;

// Two catalogues of P1 (A with four entries, B empty) and one of P2, the tree opened on A.
class CatalogueListCommands : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        for (const char *batch : { "202401", "202402" })
            exec(
                QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '%1')")
                    .arg(QString::fromLatin1(batch)));
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '202401')"));
        for (const char *no : { "A1", "A2", "A3", "A4" })
            recs << saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QString::fromLatin1(no),
                QStringLiteral("刊") + QString::fromLatin1(no), QStringLiteral("1111-1111"));
        clickTreeTool(tree()->cmdRefresh);
        clickNode(node(QStringLiteral("PP1")));
        clickNode(node(QStringLiteral("APP1202401")));
        ASSERT_EQ(list()->spdBookInfo->maxRows(), 4);
    }
    QStringList entries(const char *publ, const char *batch)
    {
        return entriesOf(QString::fromLatin1(publ), QString::fromLatin1(batch));
    }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 1; r <= list()->spdBookInfo->maxRows(); ++r)
            out << list()->spdBookInfo->text(3, r);
        return out;
    }
    // Multiple selection switched on and the rows picked with Ctrl held.
    void pickRows(std::initializer_list<int> rows)
    {
        clickTool("cmdMultiSelect");
        SpdGrid *g = list()->spdBookInfo;
        for (int row : rows) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
                g->visualRect(g->model()->index(row - 1, 3)).center());
            settle();
        }
    }
    QString entryOf(int i) const { return QStringLiteral("A%1:").arg(i) + recs[i - 1]; }
    int records() { return count(QStringLiteral("select count(*) from asord_marc")); }

    QStringList recs;
};

TEST_F(CatalogueListCommands, CutOfThreeEntriesPastedIntoAnotherCatalogue)
{
    MessageBoxAnswerer boxes;
    pickRows({ 1, 2, 4 });
    ASSERT_EQ(list()->spdBookInfo->selectedRows(), (QList<int> { 1, 2, 4 }));
    clickTool("cmdListCut");
    EXPECT_TRUE(w->m_blnCopied);
    EXPECT_FALSE(w->m_blnCopyMode);
    EXPECT_EQ(g_strCopyCata.numbers, (QStringList { "A1", "A2", "A4" }));
    // nothing moves before the paste
    EXPECT_EQ(entries("P1", "202401").size(), 4);
    clickNode(node(QStringLiteral("APP1202402")));
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 0);
    clickTool("cmdListPaste");
    EXPECT_EQ(entries("P1", "202402"), (QStringList { entryOf(1), entryOf(2), entryOf(4) }));
    EXPECT_EQ(entries("P1", "202401"), QStringList { entryOf(3) });
    EXPECT_EQ(records(), 4); // the records follow their entries, none copied or lost
    EXPECT_EQ(listed(), (QStringList { "A1", "A2", "A4" }));
    EXPECT_EQ(position(), QStringLiteral("1/3"));
    // the same buffer again: its source entries are gone, nothing more is pasted
    clickNode(node(QStringLiteral("PP2")));
    clickNode(node(QStringLiteral("APP2202401")));
    clickTool("cmdListPaste");
    EXPECT_TRUE(entries("P2", "202401").isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(CatalogueListCommands, CopiedEntriesPastedBesideANumberTheTargetHolds)
{
    MessageBoxAnswerer boxes;
    exec(QStringLiteral(
        "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no) "
        "values ('P2', '202401', 'A2', '%1')")
             .arg(recs[3]));
    pickRows({ 2, 3 });
    clickTool("cmdListCopy");
    EXPECT_TRUE(w->m_blnCopyMode);
    clickNode(node(QStringLiteral("PP2")));
    clickNode(node(QStringLiteral("APP2202401")));
    clickTool("cmdListPaste");
    EXPECT_EQ(entries("P2", "202401"), (QStringList { QStringLiteral("A2:") + recs[3], entryOf(3) }));
    EXPECT_EQ(entries("P1", "202401").size(), 4);
    EXPECT_EQ(listed(), (QStringList { "A2", "A3" }));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(CatalogueListCommands, CtrlCAndCtrlVInTheListCopyAndPasteTheEntries)
{
    MessageBoxAnswerer boxes;
    pickRows({ 1, 3 });
    ASSERT_EQ(QApplication::focusWidget(), list()->spdBookInfo);
    pressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(w->m_blnCopied) << "Ctrl+C copied";
    EXPECT_TRUE(w->m_blnCopyMode);
    EXPECT_EQ(g_strCopyCata.numbers, (QStringList { "A1", "A3" }));
    clickNode(node(QStringLiteral("APP1202402")));
    ASSERT_EQ(list()->spdBookInfo->maxRows(), 0);
    clickOn(list()->spdBookInfo->viewport());
    ASSERT_EQ(QApplication::focusWidget(), list()->spdBookInfo);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(entries("P1", "202402"), (QStringList { entryOf(1), entryOf(3) }));
    EXPECT_EQ(entries("P1", "202401").size(), 4) << "a copy keeps its source";
    EXPECT_EQ(listed(), (QStringList { "A1", "A3" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(w->command(QStringLiteral("cmdListCopy"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(w->command(QStringLiteral("cmdListPaste"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
}

TEST_F(CatalogueListCommands, AFailedPasteLeavesBothCataloguesAsTheyWere)
{
    MessageBoxAnswerer boxes;
    const QStringList source = entries("P1", "202401");
    // the second of the three inserts is refused by the server
    refuseOnServer(
        QStringLiteral("insert"), QStringLiteral("new.asord_no = 'A2' and new.publ_year_month = '202402'"));
    pickRows({ 1, 2, 3 });
    clickTool("cmdListCut");
    clickNode(node(QStringLiteral("APP1202402")));
    clickTool("cmdListPaste");
    EXPECT_EQ(boxes.texts().size(), 1) << "the failure is reported";
    EXPECT_EQ(entries("P1", "202401"), source);
    EXPECT_TRUE(entries("P1", "202402").isEmpty());
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 0);
}

TEST_F(CatalogueListCommands, PasteBeforeAnyCutOrCopyAndIntoTheSourceChangeNothing)
{
    MessageBoxAnswerer boxes;
    g_strCopyCata = { QStringLiteral("P1"), QStringLiteral("202401"), { QStringLiteral("A1") } };
    clickNode(node(QStringLiteral("APP1202402")));
    clickTool("cmdListPaste"); // this window has cut or copied nothing yet
    EXPECT_TRUE(entries("P1", "202402").isEmpty());
    clickNode(node(QStringLiteral("APP1202401")));
    clickRow(2);
    clickTool("cmdListCut");
    EXPECT_EQ(g_strCopyCata.numbers, QStringList { "A2" });
    clickTool("cmdListPaste");
    EXPECT_EQ(entries("P1", "202401").size(), 4);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

class CatalogueTreeDrops : public CatalogueListCommands
{
protected:
    // The drag events a drag of the named grid gives the tree: enter and move over the target
    // node, drop there. Whether the last move may drop is returned.
    bool dragTo(QTreeWidgetItem *target, const QString &sourceName, bool dropIt = true)
    {
        QTreeWidget *t = tree()->trvAsordCata;
        QMimeData data;
        data.setData(kCataDragSourceFormat, sourceName.toUtf8());
        t->scrollToItem(target);
        const QPoint at = t->visualItemRect(target).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &move);
        settle();
        const bool accepted = move.isAccepted();
        if (dropIt) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(t->viewport(), &drop);
            settle();
        }
        return accepted;
    }
};

TEST_F(CatalogueTreeDrops, TwoEntriesDroppedOnACatalogueNodeAreCopiedThere)
{
    MessageBoxAnswerer boxes;
    pickRows({ 1, 3 });
    clickTool("cmdListCut"); // a drop copies whatever mode the buffer was filled in
    // over the catalogue shown in the result list: no drop there
    EXPECT_FALSE(dragTo(node(QStringLiteral("APP1202401")), QStringLiteral("spdBookInfo"), false));
    EXPECT_TRUE(dragTo(node(QStringLiteral("APP1202402")), QStringLiteral("spdBookInfo")));
    EXPECT_EQ(entries("P1", "202402"), (QStringList { entryOf(1), entryOf(3) }));
    EXPECT_EQ(entries("P1", "202401").size(), 4);
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(tree()->selectedNode(), node(QStringLiteral("APP1202402")));
    EXPECT_EQ(listed(), (QStringList { "A1", "A3" }));
    // again on the same catalogue: both there already, nothing more
    dragTo(node(QStringLiteral("APP1202402")), QStringLiteral("spdBookInfo"));
    EXPECT_EQ(entries("P1", "202402").size(), 2);
    // from a grid of another name nothing is copied, the node is shown all the same
    clickNode(node(QStringLiteral("PP2")));
    dragTo(node(QStringLiteral("APP2202401")), QStringLiteral("grdOther"));
    EXPECT_TRUE(entries("P2", "202401").isEmpty());
    EXPECT_EQ(tree()->selectedNode(), node(QStringLiteral("APP2202401")));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(CatalogueTreeDrops, DraggingOverADistributorOpensItAndADropThereCopiesNothing)
{
    MessageBoxAnswerer boxes;
    pickRows({ 2 });
    clickTool("cmdListCopy");
    QTreeWidgetItem *p2 = node(QStringLiteral("PP2"));
    ASSERT_EQ(p2->childCount(), 0); // not loaded yet
    EXPECT_FALSE(dragTo(p2, QStringLiteral("spdBookInfo")));
    EXPECT_EQ(p2->childCount(), 1);
    EXPECT_TRUE(p2->isExpanded());
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 0);
    EXPECT_EQ(tree()->selectedNode(), p2);
    EXPECT_TRUE(entries("P2", "202401").isEmpty());
    // the source catalogue itself: nothing copied, nothing reloaded
    clickNode(node(QStringLiteral("APP1202402")));
    dragTo(node(QStringLiteral("APP1202401")), QStringLiteral("spdBookInfo"));
    EXPECT_EQ(entries("P1", "202401").size(), 4);
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 0);
}

TEST_F(CatalogueListCommands, NumbersFrequenciesAndPricesNormalisedFromTheTools)
{
    MessageBoxAnswerer boxes;
    exec(QStringLiteral(
        "update peri_asord_detl set asord_no='X 1', remark='月刊', peri_price=0, peri_year_price=120 "
        "where asord_no='A1'"));
    exec(QStringLiteral(
        "update peri_asord_detl set remark=NULL, peri_price=5, peri_year_price=0 where asord_no in "
        "('A2','A3')"));
    exec(QStringLiteral(
        "update peri_asord_detl set remark='季刊', peri_price=0, peri_year_price=40 where asord_no='A4'"));
    clickNode(node(QStringLiteral("APP1202402")));
    clickNode(node(QStringLiteral("APP1202401")));
    boxes.answerWith(MsgButton::No);
    clickTool("cmdStandard");
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where asord_no='X 1'")), 1);
    boxes.answerWith(MsgButton::Yes);
    clickTool("cmdStandard");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("是否确认规范征订号"));
    EXPECT_EQ(boxes.shown()[1].title, w->windowTitle());
    EXPECT_EQ(listed(), (QStringList { "A2", "A3", "A4", "X1" }));

    // the dialog: 月刊 for the monthly remark, the empty remark as quarterly, 季刊 left out
    QStringList remarks, counts;
    QTimer::singleShot(0, [&] {
        auto *dlg = dynamic_cast<frmCataFmtFreq *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // whatever happens below, the test's user gives up at the end
        const auto giveUp = qScopeGuard([dlg] {
            if (dlg->isVisible())
                dlg->reject();
        });
        dlg->activateWindow();
        if (!QTest::qWaitForWindowActive(dlg))
            return;
        SpdGrid *t = dlg->spdFormat;
        for (int r = 1; r <= t->maxRows(); ++r) {
            remarks << t->text(1, r);
            counts << t->text(2, r);
        }
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton); // no frequency chosen yet
        // the message box handed the activation back to the catalogue window
        dlg->activateWindow();
        if (!QTest::qWaitFor([dlg] { return dlg->isActiveWindow(); }))
            return;
        const auto cellCentre
            = [t](int col, int row) { return t->visualRect(t->model()->index(row - 1, col - 1)).center(); };
        const auto choose = [&](int row, const QString &name) {
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellCentre(4, row));
            pressKey(Qt::Key_F2);
            EXPECT_TRUE(chooseEntry(name)) << name.toStdString();
            pressKey(Qt::Key_Return);
        };
        // rows: the empty remark first, then 月刊, 季刊
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellCentre(3, 3)); // the tick cleared
        choose(1, QStringLiteral("季刊"));
        choose(2, QStringLiteral("月刊"));
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    });
    clickTool("cmdFmtFreq");
    EXPECT_EQ(remarks, (QStringList { "", "月刊", "季刊" }));
    EXPECT_EQ(counts, (QStringList { "2", "1", "1" }));
    EXPECT_EQ(boxes.texts().mid(2),
        (QStringList { LIB_MsgShownText(QStringLiteral("E必须选择一种频率类型")),
            LIB_MsgShownText(QStringLiteral("ICM002")) }));
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(
            QStringLiteral("select asord_no, publ_freq, peri_price, peri_year_price from peri_asord_detl "
                           "where publ_year_month='202401' order by asord_no"),
            r),
        0);
    QStringList got;
    for (int i = 0; i < r.rowCount; ++i)
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.text(0, i), r.text(1, i))
                   .arg(r.value(2, i).toDouble())
                   .arg(r.value(3, i).toDouble());
    EXPECT_EQ(got, (QStringList { "A2 h 5 20", "A3 h 5 20", "A4 M 0 40", "X1 f 10 120" }));
}

TEST_F(CatalogueListCommands, FindTextWalksThroughTheHitsAndTellsTheEnd)
{
    MessageBoxAnswerer boxes;
    SpdGrid *g = list()->spdBookInfo;
    frmCataFindText *dlg = openFindDialog(1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->cmdFind->isEnabled());
    QTest::mouseClick(dlg->cmbValue->lineEdit(), Qt::LeftButton);
    typeText(QStringLiteral("   "));
    EXPECT_FALSE(dlg->cmdFind->isEnabled()); // blanks only
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("刊a"));
    EXPECT_TRUE(dlg->cmdFind->isEnabled());
    key(Qt::Key_Return); // from row 1 downwards: A2, A3, A4 contain it without regard to case
    EXPECT_EQ(g->activeRow(), 2);
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("A2"));
    clickWidget(dlg->cmdFind);
    clickWidget(dlg->cmdFind);
    EXPECT_EQ(g->activeRow(), 4);
    EXPECT_EQ(position(), QStringLiteral("4/4"));
    clickWidget(dlg->cmdFind);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I已搜索指定区域！")) });
    clickWidget(dlg->cmdFind);
    EXPECT_EQ(boxes.texts().last(), LIB_MsgShownText(QStringLiteral("I未找到搜索文本！")));
    EXPECT_EQ(dlg->cmbValue->count(), 1); // searched four times, listed once
    // whole cells with the case option: the title "刊A3" upwards from row 4
    clickWidget(dlg->chkWhole);
    clickWidget(dlg->chkCase);
    clickWidget(dlg->optWay[0]);
    QTest::mouseClick(dlg->cmbValue->lineEdit(), Qt::LeftButton);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("刊a3"));
    key(Qt::Key_Return);
    EXPECT_EQ(g->activeRow(), 3);
    clickWidget(dlg->chkCase); // exact case now: "刊a3" is no cell
    clickWidget(dlg->cmdFind);
    EXPECT_EQ(boxes.texts().last(), LIB_MsgShownText(QStringLiteral("I已搜索指定区域！")));
    clickWidget(dlg->cmdCancel);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(w->findDialog(), dlg); // hidden, not gone: its history stays
    EXPECT_EQ(dlg->cmbValue->count(), 2);
}

TEST_F(CatalogueListCommands, TheListPrintedThroughTheWorkbenchToPdf)
{
    MessageBoxAnswerer boxes;
    exec(QStringLiteral("update peri_asord_detl set remark='备注甲', kind_no='Z1' where asord_no='A3'"));
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("catalogue.pdf"));
    QStringList heads;
    bool printed = false;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        for (int i = 0; i < 7; ++i)
            heads << p->lblInfo(i)->text();
        printed = p->printToPdf(pdf);
        p->close();
    });
    clickTool("cmdPrint");
    ASSERT_TRUE(printed);
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("征订目录清单"));
    EXPECT_EQ(heads[1], QStringLiteral("发行商：邮局发行"));
    EXPECT_EQ(heads[2], QStringLiteral("征订目录：202401"));
    EXPECT_TRUE(heads[5].startsWith(QStringLiteral("制表日期："))) << heads[5].toStdString();
    EXPECT_TRUE(heads[5].endsWith(QStringLiteral("   制表人员：T001"))) << heads[5].toStdString();
    EXPECT_EQ(g_lngPrintRows, 4);
    EXPECT_EQ(g_varPrintData.text(16, 3), QStringLiteral("备注甲"));
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    // the default column widths wrap the longer captions and cells: whole words of the narrow columns only
    for (const char *want :
        { "征订目录清单", "发行商：邮局发行", "征订目录：202401", "ISSN", "刊A1", "刊A4", "Z1" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF")) {
        QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF"));
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// Batch ordering asks for the worker's right "5042": without it the command says so and opens
// nothing; with it the dialog opens modally over the window, which Cancel closes unwritten.
TEST_F(CatalogueListCommands, BatchOrderingOpensItsDialogWithTheRight)
{
    MessageBoxAnswerer boxes;
    const DbResult oldRights = g_varRight;
    g_varRight = rightsTable({ QStringLiteral("5041") });
    EXPECT_TRUE(w->command(QStringLiteral("cmdBatchOrder"))->isEnabled());
    bool shown = false;
    const auto cancelWhenShown = [&shown] {
        QTimer::singleShot(0, [&shown] {
            if (auto *d = dynamic_cast<frmCataBatchOrd *>(QApplication::activeModalWidget())) {
                shown = true;
                clickOn(d->cmdCancel);
            }
        });
    };
    cancelWhenShown();
    clickTool("cmdBatchOrder");
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("5042")))
        << boxes.shown()[0].text.toStdString();
    boxes.clear();
    g_varRight = rightsTable({ QStringLiteral("5042") });
    cancelWhenShown();
    clickTool("cmdBatchOrder");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_lst")), 0);
    g_varRight = oldRights;
}

// The shipped serial templates, installed into the template folder, in the drop-down of new entries.
class CatalogueShippedTemplates : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        QFile::remove(folder.filePath(QStringLiteral("期刊.C11")));
        const QDir shipped(testDataDir() + QStringLiteral("/../../cfg/BM/Template"));
        for (const QString &name : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), folder.filePath(name)));
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '202401')"));
        reopen();
    }
    void reopen()
    {
        delete w.data();
        settle();
        w = new frmCataLog;
        w->resize(1200, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
    }
    QMenu *dropDown() const { return w->menu(QStringLiteral("splitFileNew")); }
    QStringList templateCaptions() const
    {
        QStringList out;
        if (QMenu *m = dropDown())
            for (QAction *a : m->actions())
                out << a->text();
        return out;
    }
};

TEST_F(CatalogueShippedTemplates, ANewEntryFromTheMarc21SerialTemplate)
{
    MessageBoxAnswerer boxes;
    ASSERT_EQ(templateCaptions(), (QStringList { "中文期刊", "西文期刊" }));
    clickTreeTool(tree()->cmdRefresh);
    clickNode(node(QStringLiteral("PP2")));
    clickNode(node(QStringLiteral("APP2202401")));
    QMenu *m = dropDown();
    ASSERT_NE(m, nullptr);
    m->popup(tool("splitFileNew")->mapToGlobal(QPoint(0, tool("splitFileNew")->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(m->actions()[1]).center());
    settle();
    ASSERT_TRUE(list()->m_blnMarcNew);
    typeField(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("$aJournal of Tests"));
    typeField(QStringLiteral("022"), QStringLiteral("  "), QStringLiteral("$a2222-2222"));
    typeEntryCell(1, QStringLiteral("u-1"));
    clickTool("cmdSave");
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(
            QStringLiteral("select d.asord_no, m.marc_type, m.doc_type_code, m.m_title from "
                           "peri_asord_detl d join asord_marc m on m.asord_marc_rec_no=d.asord_marc_rec_no "
                           "where d.publ_code='P2' and d.publ_year_month='202401'"),
            r),
        0);
    ASSERT_EQ(r.rowCount, 1) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(r.text(0, 0), QStringLiteral("U-1"));
    EXPECT_EQ(r.text(1, 0), QStringLiteral("U"));
    EXPECT_EQ(r.text(2, 0), QStringLiteral("12"));
    EXPECT_TRUE(r.text(3, 0).contains(QStringLiteral("JOURNAL OF TESTS"), Qt::CaseInsensitive))
        << r.text(3, 0).toStdString();
    // the template chosen last stands first when the window opens again
    reopen();
    EXPECT_EQ(templateCaptions(), (QStringList { "西文期刊", "中文期刊" }));
}

} // namespace
