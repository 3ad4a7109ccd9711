// The find dialog of the check-in window over a title list, typed and clicked: the matching
// titles one by one in either direction, the messages at the end, the history of texts and
// how the whole-cell and match-case boxes decide a match.

#include "CheckInTestData.h"

#include "checkin/frmNewFindText.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace checkintest;

class CheckInFindText : public CheckInDb
{
protected:
    // Four titles whose names begin "中国"; listed by subscription number.
    void listFourTitles()
    {
        const QList<Title> titles = {
            { .no = "101",
                .title = "中国图书馆学报",
                .issn = "1005-1805",
                .subscribers = { { "L1", 1, { { "D1", "A1" } } } } },
            { .no = "102",
                .title = "中国科学",
                .issn = "1006-9259",
                .subscribers = { { "L1", 1, { { "D1", "A2" } } } } },
            { .no = "103",
                .title = "中国ISSN研究",
                .issn = "1007-0001",
                .subscribers = { { "L1", 1, { { "D1", "A3" } } } } },
            { .no = "104",
                .title = "中国科学通报",
                .issn = "1008-0002",
                .subscribers = { { "L1", 1, { { "D1", "A4" } } } } },
        };
        for (const Title &t : titles)
            addSentTitle(t);
        openWindow();
        chooseWay(QStringLiteral("刊名"));
        search(QStringLiteral("中国"));
        ASSERT_EQ(titlesListed(), QStringList({ "101", "102", "103", "104" }));
    }

    // The dialog opened from the title grid's pop-up menu over a row.
    frmNewFindText *openFindDialog(int row)
    {
        SpdGrid *g = w->spdMarcInfo;
        const QRect cell = g->visualRect(g->model()->index(row - 1, 3));
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cell.center());
        searchtest::settle();
        QMenu *menu = w->dsMain->menu(QStringLiteral("pmRightButton"));
        EXPECT_TRUE(menu && menu->isVisible());
        if (!menu)
            return nullptr;
        QAction *find = w->dsMain->command(QStringLiteral("cmdFindText"));
        EXPECT_TRUE(find->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(find).center());
        searchtest::settle();
        frmNewFindText *d = w->m_frmFindText;
        EXPECT_TRUE(d && d->isVisible());
        if (d)
            focusDialog(d);
        return d;
    }
    // The worker goes back to the dialog's text box after working in the window.
    static void focusDialog(frmNewFindText *d)
    {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->cmbValue->setFocus();
        searchtest::settle();
    }
    // Enter in the text box; the row selected and the box shown after it, if any.
    QString findWithEnter()
    {
        boxes.clear();
        pressKey(Qt::Key_Return);
        searchtest::settle();
        return boxes.texts().isEmpty()
            ? QString::number(w->spdMarcInfo->activeRow()) + u':' + w->m_strCurAsordNo
            : boxes.texts().join(u'|');
    }
};

TEST_F(CheckInFindText, SteppingThroughTheMatchesEndsWithTheAreaSearchedOnceThenNotFound)
{
    listFourTitles();
    frmNewFindText *d = openFindDialog(1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "查找文本");
    EXPECT_FALSE(d->cmdFind->isEnabled());
    EXPECT_TRUE(d->optWay[1]->isChecked());
    typeText(QStringLiteral("   "));
    EXPECT_FALSE(d->cmdFind->isEnabled()) << "blanks are no text";
    retype(QStringLiteral("科学"));
    EXPECT_TRUE(d->cmdFind->isEnabled());
    // each match shows its title's order item
    EXPECT_EQ(findWithEnter(), "2:102");
    EXPECT_EQ(findWithEnter(), "4:104");
    EXPECT_EQ(findWithEnter(), "已搜索指定区域！");
    EXPECT_EQ(findWithEnter(), "未找到搜索文本！");
    EXPECT_EQ(w->spdMarcInfo->activeRow(), 4) << "the last match stays selected";

    // upwards from the last title, chosen with a click in the window
    clickCell(w->spdMarcInfo, 4, 4);
    focusDialog(d);
    clickOn(d->optWay[0]);
    focusDialog(d);
    EXPECT_EQ(findWithEnter(), "2:102");
    EXPECT_EQ(findWithEnter(), "已搜索指定区域！");

    // a text no title holds; the button searches as Enter does
    retype(QStringLiteral("人民"));
    boxes.clear();
    clickOn(d->cmdFind);
    EXPECT_EQ(boxes.texts(), QStringList({ "未找到搜索文本！" }));

    // the history keeps every text once, letter case telling texts apart
    focusDialog(d);
    for (const char *text : { "ISSN", "issn", "科学" }) {
        retype(QString::fromUtf8(text));
        findWithEnter();
    }
    QStringList history;
    for (int i = 0; i < d->cmbValue->count(); ++i)
        history << d->cmbValue->itemText(i);
    EXPECT_EQ(history, QStringList({ "科学", "人民", "ISSN", "issn" }));

    // Cancel hides the dialog; the command shows it again with its history and options
    clickOn(d->cmdCancel);
    EXPECT_FALSE(d->isVisible());
    frmNewFindText *again = openFindDialog(1);
    EXPECT_EQ(again, d);
    EXPECT_EQ(again->cmbValue->count(), 4);
    EXPECT_TRUE(again->optWay[0]->isChecked());
}

TEST_F(CheckInFindText, WholeCellAndLetterCaseDecideAMatch)
{
    listFourTitles();
    struct
    {
        const char *text;
        bool whole, matchCase;
        int begin, direction, row;
    } cases[] = {
        { "issn", false, false, 0, 1, 3 },
        { "issn", false, true, 0, 1, -1 },
        { "ISSN", false, true, 0, 1, 3 },
        { "中国issn研究", true, false, 0, 1, 3 },
        { "中国issn研究", true, true, 0, 1, -1 },
        { "中国科学", false, false, 2, 1, 4 },
        { "中国科学", true, false, 2, 1, -1 },
        { "中国科学", true, false, 4, 0, 2 },
        { "中国", true, false, 0, 1, -1 },
        { "邮局发行", true, false, 0, 1, 1 },
        { "刊名", false, false, 0, 1, -1 },
        { "中国", false, false, 4, 1, -1 },
        { "中国", false, false, 1, 0, -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            w->intFindText(QString::fromUtf8(c.text), c.direction, c.whole, c.matchCase, c.begin), c.row)
            << c.text << " whole " << c.whole << " case " << c.matchCase << " from " << c.begin;

    // the same through the dialog's boxes
    frmNewFindText *d = openFindDialog(1);
    ASSERT_TRUE(d);
    clickCell(w->spdMarcInfo, 4, 1);
    focusDialog(d);
    retype(QStringLiteral("issn"));
    clickOn(d->chkCase);
    focusDialog(d);
    EXPECT_EQ(findWithEnter(), "未找到搜索文本！");
    clickOn(d->chkCase);
    focusDialog(d);
    EXPECT_EQ(findWithEnter(), "3:103");
}

} // namespace
