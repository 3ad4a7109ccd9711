// 查找文本 on the volumes of a batch, opened from the grid's pop-up menu and worked with the
// keys and clicks a user gives it: stepping through the matches, whole cell and case,
// the hidden working column, the captions, and the history of texts.

#include "BindingTestData.h"

#include "binding/frmOldFindText.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace bindfindtexttest {

using namespace bindingtest;

class BindFindText : public BindingDb
{
protected:
    void SetUp() override
    {
        BindingDb::SetUp();
        addBatch(QStringLiteral("01"), QStringLiteral("B7"));
        const char *const volumes[][2] = {
            { "期刊甲", "abc" },
            { "科学期刊乙", "ABCD 科学" },
            { "期刊丙", "ABC" },
            { "科学期刊丁", "" },
        };
        for (int k = 1; k <= 4; ++k)
            exec(QStringLiteral("insert into m_peri_bind_detl (bind_no, bookbinder_code, bind_batch_no, "
                                "marc_rec_no, bound_flag, m_title, qty_of_bind, remark) values ('B7000%1', '01', "
                                "'B7', '000000000%1', '0', '%2', 1, '%3')")
                     .arg(k)
                     .arg(QString::fromUtf8(volumes[k - 1][0]), QString::fromUtf8(volumes[k - 1][1])));
        openBind();
        clickTool("cmdShow");
        ASSERT_EQ(bw->spdBind->maxRows(), 4);
    }

    // The dialog opened from the pop-up menu over a row.
    frmOldFindText *openFindDialog(int row)
    {
        SpdGrid *g = bw->spdBind;
        QTest::mouseClick(
            g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(row - 1, 1)).center());
        searchtest::settle();
        QMenu *menu = bw->dsBind->menu(QStringLiteral("pmRightButton"));
        EXPECT_TRUE(menu && menu->isVisible());
        if (!menu)
            return nullptr;
        QAction *find = bw->dsBind->command(QStringLiteral("cmdFindText"));
        EXPECT_TRUE(find->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(find).center());
        searchtest::settle();
        frmOldFindText *d = bw->m_frmFindText;
        EXPECT_TRUE(d && d->isVisible());
        if (d)
            focusDialog(d);
        return d;
    }
    static void focusDialog(frmOldFindText *d)
    {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->cmbValue->setFocus();
        searchtest::settle();
    }
    // Enter in the text box: the row selected after it, or the message it gave.
    QString findWithEnter()
    {
        boxes.clear();
        pressKey(Qt::Key_Return);
        searchtest::settle();
        if (!boxes.texts().isEmpty())
            return boxes.texts().join(u'|');
        const int row = bw->spdBind->activeRow();
        return QString::number(row) + (bw->spdBind->isRowSelected(row) ? QString() : QStringLiteral(" unselected"));
    }
    // The box ticked or cleared with the space bar, then back to the text.
    static void setTicked(frmOldFindText *d, QCheckBox *box, bool ticked)
    {
        if (box->isChecked() != ticked) {
            box->setFocus();
            searchtest::settle();
            pressKey(Qt::Key_Space);
        }
        EXPECT_EQ(box->isChecked(), ticked) << box->objectName().toStdString();
        focusDialog(d);
    }

    MessageBoxAnswerer boxes;
};

TEST_F(BindFindText, SteppingDownVisitsEachMatchingRowOnceThenSaysTheAreaWasSearchedThenNotFound)
{
    frmOldFindText *d = openFindDialog(1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("查找文本"));
    EXPECT_TRUE(d->optWay[1]->isChecked());
    retype(QStringLiteral("科学"));
    // row 2 holds the text twice and is found once
    EXPECT_EQ(findWithEnter(), QStringLiteral("2"));
    EXPECT_EQ(findWithEnter(), QStringLiteral("4"));
    EXPECT_EQ(findWithEnter(), QStringLiteral("已搜索指定区域！"));
    EXPECT_EQ(findWithEnter(), QStringLiteral("未找到搜索文本！"));
    EXPECT_EQ(bw->spdBind->activeRow(), 4);
    // upwards from row 1 there is nothing to search
    clickCell(bw->spdBind, 2, 1);
    focusDialog(d);
    clickOn(d->optWay[0]);
    focusDialog(d);
    EXPECT_EQ(findWithEnter(), QStringLiteral("未找到搜索文本！"));
    // the same text searched again is in the history once
    EXPECT_EQ(d->cmbValue->count(), 1);
    // Cancel hides the dialog, which keeps its text and history for the next opening
    clickOn(d->cmdCancel);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(openFindDialog(3), d);
    EXPECT_EQ(d->cmbValue->currentText(), QStringLiteral("科学"));
}

TEST_F(BindFindText, WholeCellAndCaseDecideWhichRowUpwardsFromTheLastMatches)
{
    struct Case
    {
        const char *text;
        bool whole, matchCase;
        const char *found; // the row, or the message
    };
    const Case cases[] = {
        { "ABC", false, false, "3" },
        { "abc", false, false, "3" },
        { "abc", false, true, "1" },
        { "AB", false, true, "3" },
        { "AB", true, false, "未找到搜索文本！" },
        { "abc", true, false, "3" },
        { "abc", true, true, "1" },
        { "ABCD 科学", true, true, "2" },
        { "abcd", true, true, "未找到搜索文本！" },
        // typed after "ABC" is in the history: what is typed is sought, not the earlier text
        { "AB", true, true, "未找到搜索文本！" },
    };
    frmOldFindText *d = openFindDialog(4);
    ASSERT_TRUE(d);
    clickOn(d->optWay[0]);
    for (const Case &c : cases) {
        clickCell(bw->spdBind, 2, 4);
        focusDialog(d);
        setTicked(d, d->chkWhole, c.whole);
        setTicked(d, d->chkCase, c.matchCase);
        retype(QString::fromUtf8(c.text));
        // a found row before makes the first miss "searched"; each case starts afresh
        d->m_blnFound = false;
        EXPECT_EQ(findWithEnter(), QString::fromUtf8(c.found))
            << c.text << " whole " << c.whole << " case " << c.matchCase;
    }
}

TEST_F(BindFindText, TheHiddenMarkOfAClosedVolumeIsFoundAndACaptionNever)
{
    frmOldFindText *d = openFindDialog(1);
    ASSERT_TRUE(d);
    // a caption, downwards from the first row and upwards from the last
    retype(QStringLiteral("装订号"));
    EXPECT_EQ(findWithEnter(), QStringLiteral("未找到搜索文本！"));
    clickCell(bw->spdBind, 2, 4);
    focusDialog(d);
    clickOn(d->optWay[0]);
    focusDialog(d);
    EXPECT_EQ(findWithEnter(), QStringLiteral("未找到搜索文本！"));
    // "N" stands only in the hidden column of a closed volume; upwards from row 4
    setTicked(d, d->chkWhole, true);
    setTicked(d, d->chkCase, true);
    retype(QStringLiteral("N"));
    EXPECT_EQ(findWithEnter(), QStringLiteral("3"));
    EXPECT_EQ(bw->spdBind->text(15, 3), QStringLiteral("N"));
}

} // namespace bindfindtexttest
