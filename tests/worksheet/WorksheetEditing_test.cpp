// Cell editing in a worksheet with the shipped cataloguing parameters, typed as a user
// types: real keys on the focused widget, clicks where a user clicks, and the dialogs the
// keys open worked on as a user works on them.

#include "WorksheetFixture.h"

#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmBMHint.h"
#include "marc/dialogs/frmCNFixFieldInput.h"
#include "marc/dialogs/frmUniChar.h"
#include "platform/OneCellBox.h"
#include "support/ShippedConfig.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace wstest;

void clearCataParams()
{
    for (int kind = 0; kind < 4; ++kind) {
        for (auto &info : g_udtFieldInfo[kind])
            info = FieldInfo();
        g_intFieldInfoCnt[kind] = 0;
        for (auto &fix : g_udtFixField[kind])
            fix = FixFieldDef();
        g_intFixFieldCnt[kind] = 0;
        g_udtAutoField[kind].clear();
    }
    SimpleTemplate::clear();
}

class WorksheetEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearCataParams();
        QString error, faultFile;
        ASSERT_TRUE(LIB_LoadCataBaseParamFiles(
            shippedCfgPath(QStringLiteral("BM/BaseParam/")), '$', error, faultFile))
            << faultFile.toStdString() << ": " << error.toStdString();
        ws = openNewSerial(window);
        ASSERT_NE(ws, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), ws->vsfBM);
        // a dialog that nothing in the test works on is closed, and counted
        QObject::connect(&strayGuard, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w == lastModal) {
                ++strayDialogs;
                if (auto *dlg = qobject_cast<QDialog *>(w))
                    dlg->reject();
            }
            lastModal = w;
        });
        strayGuard.start(1000);
    }
    void TearDown() override
    {
        strayGuard.stop();
        EXPECT_EQ(strayDialogs, 0);
        frmBMHint::unload();
        clearCataParams();
        g_strFixTag.clear();
        g_strFixText.clear();
    }
    static void type(const QString &text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
            else
                QTest::sendKeyEvent(
                    QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        QCoreApplication::processEvents();
    }
    void clickCell(int row, int col)
    {
        FlexGrid *g = ws->vsfBM;
        QTest::mouseClick(
            g->viewport(), Qt::LeftButton, {}, g->visualRect(g->flexModel()->index(row, col)).center());
        QCoreApplication::processEvents();
    }
    // A new field by the host's command: its tag typed, then into the indicators.
    void newField(const char *tag)
    {
        ws->MARC_EDIT_InsertFieldBlank();
        ASSERT_TRUE(ws->vsfBM->isEditing());
        type(QString::fromLatin1(tag));
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        ASSERT_EQ(ws->vsfBM->col(), 2);
        ASSERT_TRUE(ws->vsfBM->isEditing());
    }
    // From the indicators, optionally typed over, into the data cell.
    void toData(const char *indicators = nullptr)
    {
        if (indicators) {
            key(Qt::Key_A, Qt::ControlModifier);
            type(QString::fromLatin1(indicators));
        }
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        ASSERT_EQ(ws->vsfBM->col(), 3);
        ASSERT_TRUE(ws->vsfBM->isEditing());
    }

    DisplayDelimiter delimiter { '$' };
    QWidget window;
    MarcWorksheet *ws = nullptr;
    QTimer strayGuard;
    QPointer<QWidget> lastModal;
    int strayDialogs = 0;
};

TEST_F(WorksheetEditing, NewSerialTypedWithDialogsHintsAndDefaults)
{
    // 011: its name and default indicators when the tag cell is left; a backslash types the delimiter
    newField("011");
    EXPECT_EQ(ws->vsfBM->textMatrix(2, 0), QStringLiteral("国际标准连续出版物号(ISSN)"));
    EXPECT_EQ(ws->strGetGridInd(2), QStringLiteral("  "));
    toData();
    EXPECT_EQ(ws->vsfBM->editSelStart(), 2);
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("\\a1005-1805\\dCNY5.00"));
    key(Qt::Key_Return);
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a1005-1805$dCNY5.00"));

    // 100 is a fixed field: a key in its data cell opens the fixed-field editor
    newField("100");
    toData();
    int seen = 0;
    whenModal<frmCNFixFieldInput>(
        [](frmCNFixFieldInput *dlg) {
            EXPECT_EQ(dlg->iMarcType, 0);
            EXPECT_EQ(g_strFixTag, QStringLiteral("100"));
            QTest::mouseClick(dlg->txtFrame[0], Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20230515"));
            QTest::mouseClick(dlg->txtFrame[2], Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1981"));
            QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
        },
        &seen);
    key(Qt::Key_X);
    ASSERT_EQ(seen, 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString field100 = ws->strGetGridData(3);
    EXPECT_TRUE(field100.startsWith(QStringLiteral("$a20230515"))) << field100.toStdString();
    EXPECT_EQ(field100.mid(11, 4), QStringLiteral("1981")) << field100.toStdString();
    EXPECT_FALSE(field100.contains(u'x'));
    ASSERT_TRUE(ws->vsfBM->isEditing()); // the editor takes the dialog's text
    EXPECT_EQ(ws->vsfBM->editText(), field100);

    // 200: default indicator 1 and the data typed over, with a special character by F8
    newField("200");
    EXPECT_EQ(ws->strGetGridInd(4), QStringLiteral("1 "));
    toData();
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("\\aCaf"));
    seen = 0;
    whenModal<frmUniChar>(
        [](frmUniChar *dlg) {
            FlexGrid *g = dlg->vsfChar;
            QTest::mouseClick(
                g->viewport(), Qt::LeftButton, {}, g->visualRect(g->flexModel()->index(2, 4)).center()); // é
            QCoreApplication::processEvents();
            QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
        },
        &seen);
    key(Qt::Key_F8);
    ASSERT_EQ(seen, 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(ws->vsfBM->isEditing());
    EXPECT_EQ(ws->vsfBM->editText(), QStringLiteral("$aCafé"));
    EXPECT_EQ(ws->vsfBM->editSelStart(), 6);
    type(QStringLiteral(" du livre\\f读者出版集团"));
    // F1 shows the hint of the field being typed
    key(Qt::Key_F1);
    ASSERT_TRUE(frmBMHint::isLoaded());
    EXPECT_TRUE(frmBMHint::instance()->isVisible());
    EXPECT_EQ(frmBMHint::instance()->field(), QStringLiteral("200"));
    // typing goes on in the cell
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(ws->vsfBM->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), ws->vsfBM->editorWidget());
    key(Qt::Key_Return);
    EXPECT_EQ(ws->strGetGridData(4), QStringLiteral("$aCafé du livre$f读者出版集团"));

    // the hint follows the field of the cell that becomes current
    key(Qt::Key_Up);
    EXPECT_EQ(ws->vsfBM->row(), 3);
    EXPECT_EQ(frmBMHint::instance()->field(), QStringLiteral("100"));
    key(Qt::Key_Up);
    EXPECT_EQ(frmBMHint::instance()->field(), QStringLiteral("011"));
    key(Qt::Key_F1);
    EXPECT_FALSE(frmBMHint::instance()->isVisible());
    key(Qt::Key_Escape);

    MarcRecord rec = ws->m_udtMarc;
    ws->intGridToMarc(rec, 1);
    ASSERT_EQ(rec.FieldCount, 3);
    const marctest::FieldList expected = { { "011", stored("  $a1005-1805$dCNY5.00") },
        { "100", QStringLiteral("  ") + QString(field100).replace(u'$', QChar(kSubfieldDelimiter)) },
        { "200", stored("1 $aCafé du livre$f读者出版集团") } };
    EXPECT_EQ(strMarcToIso(rec), marctest::isoText(expected, "nas0 22", "   450 "));
    // 2 + 2 + 20 + 1 for 011; é takes two bytes in GBK like each Chinese character
    EXPECT_EQ(rec.Directory[0].Length, 23);
    EXPECT_EQ(rec.Directory[1].Length, 2 + field100.size() + 1);
    EXPECT_EQ(rec.Directory[2].Length, 2 + 2 + 14 + 2 + 12 + 1);
}

TEST_F(WorksheetEditing, ACancelledFixedFieldDialogLeavesTheCell)
{
    ws->subInsertNewField("100a", "20230515a19819999km y0chiy50      ea");
    clickCell(2, 3);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    int seen = 0;
    whenModal<frmCNFixFieldInput>(
        [](frmCNFixFieldInput *dlg) { QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton); }, &seen);
    key(Qt::Key_Delete);
    ASSERT_EQ(seen, 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a20230515a19819999km y0chiy50      ea"));
    // Up and Down move on without a dialog
    seen = 0;
    key(Qt::Key_Up);
    EXPECT_EQ(ws->vsfBM->row(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WorksheetEditing, LeavingATagCell)
{
    ws->subInsertNewField("606a", "期刊");
    // "099" cannot be typed as a tag: the old tag comes back
    clickCell(2, 1);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    key(Qt::Key_A, Qt::ControlModifier);
    type("099");
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    EXPECT_EQ(ws->strGetGridTag(2), QStringLiteral("606"));
    key(Qt::Key_Return);
    // another tag gets its name; data and indicators present: no defaults
    key(Qt::Key_Left);
    key(Qt::Key_A, Qt::ControlModifier);
    type("690");
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    EXPECT_EQ(ws->strGetGridTag(2), QStringLiteral("690"));
    EXPECT_EQ(ws->vsfBM->textMatrix(2, 0), QStringLiteral("中国图书馆分类法分类号"));
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a期刊"));
    key(Qt::Key_Return);

    FieldInfo &publication = g_udtFieldInfo[0][g_intFieldInfoCnt[0]++];
    publication.Tag = "219";
    publication.IndText[0] = "_";
    publication.IndText[1] = QStringLiteral("1未定义");
    publication.SubCount = 3;
    publication.Subfields
        = { { "a", { "1", "1" }, "" }, { "b", { "0", "1" }, "" }, { "d", { "1", "0" }, "" } };
    FieldInfo &note = g_udtFieldInfo[0][g_intFieldInfoCnt[0]++];
    note.Tag = "319";
    note.IndText[0] = "_";
    note.IndText[1] = "_";
    note.SubCount = 1;
    note.Subfields = { { "a", { "0", "1" }, "" } };
    const struct
    {
        const char *tag, *ind, *data;
    } cases[] = {
        { "219", " 1", "$a$d" }, // the mandatory subfields of the description, in order
        { "001", "", "" }, // a control field: no indicators, empty data
        { "319", "  ", "$a" }, // nothing mandatory above 009
        { "969", "", "" }, // no description: nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        ws->MARC_EDIT_InsertFieldBlank();
        const int row = ws->vsfBM->row();
        type(QString::fromLatin1(c.tag));
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        EXPECT_EQ(ws->vsfBM->col(), 2);
        EXPECT_EQ(ws->strGetGridInd(row), QString::fromLatin1(c.ind));
        EXPECT_EQ(ws->strGetGridData(row), QString::fromLatin1(c.data));
        key(Qt::Key_Escape);
    }
}

TEST_F(WorksheetEditing, SubfieldAOf099And920IsProtected)
{
    for (const char *tag : { "099", "920" }) {
        SCOPED_TRACE(tag);
        ws->subInsertNewField(QString::fromLatin1(tag) + u'a', "TP31");
        const int row = ws->intFindTagRow(QString::fromLatin1(tag));
        ws->subSetGridData(row, QStringLiteral("$aTP31$b12"));
        clickCell(row, 3);
        ASSERT_TRUE(ws->vsfBM->isEditing());
        type("x");
        key(Qt::Key_Backspace);
        key(Qt::Key_Delete);
        EXPECT_EQ(ws->vsfBM->editText(), QStringLiteral("$aTP31$b12"));
        // the worker clicks at the end of the text, in subfield b
        QWidget *editor = ws->vsfBM->editorWidget();
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 3, editor->height() / 2));
        type("3");
        EXPECT_EQ(ws->vsfBM->editText(), QStringLiteral("$aTP31$b123"));
        key(Qt::Key_Return);
        EXPECT_EQ(ws->strGetGridData(row), QStringLiteral("$aTP31$b123"));
    }
    // a 099 tag cell that becomes current does not open
    const int row = ws->intFindTagRow(QStringLiteral("099"));
    clickCell(row, 2);
    key(Qt::Key_Escape);
    key(Qt::Key_Left);
    EXPECT_EQ(ws->vsfBM->col(), 1);
    EXPECT_FALSE(ws->vsfBM->isEditing());
}

TEST_F(WorksheetEditing, F4CopiesTheSubfieldAtTheCaretInEveryMode)
{
    ws->subInsertNewField("200a", "读者");
    ws->subSetGridData(2, QStringLiteral("$a读者$f读者出版集团"));
    for (int mode : { 1, 0 }) {
        SCOPED_TRACE(mode);
        ws->m_MarcMode = mode;
        ws->vsfBM->select(2, 3);
        key(Qt::Key_F2); // the grid's own key to open the editor
        ASSERT_TRUE(ws->vsfBM->isEditing());
        ws->vsfBM->setEditSelStart(7);
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        key(Qt::Key_F4);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("读者出版集团"));
        EXPECT_EQ(ws->vsfBM->editSelText(), QStringLiteral("读者出版集团"));
        key(Qt::Key_Escape);
    }
}

TEST_F(WorksheetEditing, ClicksOnTheNameColumnMarkRows)
{
    for (const char *spec : { "200a", "210a", "606a", "690a" })
        ws->subInsertNewField(QString::fromLatin1(spec), QStringLiteral("x"));
    ws->m_MarcMode = 0; // read-only: marking still works
    clickCell(3, 0);
    EXPECT_TRUE(ws->blnIsRowMarked(3));
    clickCell(3, 0);
    EXPECT_FALSE(ws->blnIsRowMarked(3));
    EXPECT_EQ(ws->vsfBM->cellBackColor(3, 1), ws->baseColor());
    clickCell(2, 0);
    // several rows selected: all of them marked, also one marked before
    QTest::mouseClick(ws->vsfBM->viewport(), Qt::LeftButton, Qt::ShiftModifier,
        ws->vsfBM->visualRect(ws->vsfBM->flexModel()->index(4, 0)).center());
    QCoreApplication::processEvents();
    for (int r : { 2, 3, 4 })
        EXPECT_TRUE(ws->blnIsRowMarked(r)) << r;
    EXPECT_FALSE(ws->blnIsRowMarked(5));
}

TEST_F(WorksheetEditing, WhichCellsOpenWhenTheyBecomeCurrent)
{
    ws->subInsertNewField("001", "012000000001");
    ws->subInsertNewField("005", "20230515101010.0");
    ws->subInsertNewField("200a", "读者");
    ws->subInsertNewField("998a", "x");
    const struct
    {
        int row, col;
        bool opens;
        int caret;
    } cases[] = {
        { 1, 3, false, 0 }, // the leader, when it merely becomes current
        { 2, 3, false, 0 }, // a control field that is no fixed field
        { 4, 3, true, 2 }, // data: caret after the first delimiter and code
        { 4, 2, true, 0 }, { 4, 1, true, 0 }, { 5, 3, false, 0 }, // 998
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        key(Qt::Key_Escape);
        ws->vsfBM->select(c.row, c.col == 1 ? 2 : c.col - 1);
        key(c.col == 1 ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(ws->vsfBM->row(), c.row);
        ASSERT_EQ(ws->vsfBM->col(), c.col);
        EXPECT_EQ(ws->vsfBM->isEditing(), c.opens);
        if (c.opens) {
            EXPECT_EQ(ws->vsfBM->editSelStart(), c.caret);
        }
        key(Qt::Key_Escape);
    }
    // the leader's data cell opens on a click
    clickCell(1, 3);
    EXPECT_TRUE(ws->vsfBM->isEditing());
}

TEST_F(WorksheetEditing, TheRowGrowsWithTheTextTyped)
{
    ws->subInsertNewField("300a", "x");
    ws->vsfBM->setExtendLastCol(false);
    ws->vsfBM->setColWidth(3, 1500); // ten bytes a line
    clickCell(2, 3);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    key(Qt::Key_End);
    type(QStringLiteral("abcdefghijklmnopqrstuv")); // 25 characters with "$ax"
    EXPECT_EQ(ws->vsfBM->rowHeight(2), 765);
    for (int i = 0; i < 10; ++i)
        key(Qt::Key_Backspace);
    EXPECT_EQ(ws->vsfBM->rowHeight(2), 525);
    type(QStringLiteral("\\b")); // the delimiter typed by a backslash counts as well
    EXPECT_EQ(ws->vsfBM->editText(), QStringLiteral("$axabcdefghijkl$b"));
    EXPECT_EQ(ws->vsfBM->rowHeight(2), 525);
    type(QStringLiteral("中文"));
    EXPECT_EQ(ws->vsfBM->rowHeight(2), 765);
}

TEST_F(WorksheetEditing, SimpleViewOpensItsValuesAsTheyBecomeCurrent)
{
    const SimpleTemplate simple(0, 1, { { "题名", "200a" }, { "出版者", "210c" } });
    ws->subInsertNewField("200a", "读者");
    ws->subSimpleBM(true);
    ASSERT_EQ(ws->m_MarcMode, 2);
    ws->vsfBM->select(2, 0);
    key(Qt::Key_Right);
    ASSERT_EQ(ws->vsfBM->col(), 3);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    EXPECT_EQ(ws->vsfBM->editSelLength(), 0);
    type(QStringLiteral("读者出版集团\\")); // no delimiter in the simple view: the backslash stays
    key(Qt::Key_Up);
    EXPECT_EQ(ws->vsfBM->row(), 1);
    EXPECT_TRUE(ws->vsfBM->isEditing());
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("读者出版集团\\"));
}

} // namespace
