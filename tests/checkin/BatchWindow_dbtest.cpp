// The batch dialog opened from the check-in window, typed into and clicked as a user does:
// an interleaved batch lands where the existing issues leave room, a batch by date sorts
// the line, the checks keep the dialog open, and a failed renumbering leaves the issues as
// they were and the dialog open with what was typed.
#include "CheckInTestData.h"

#include "support/CallerTransaction.h"

#include "checkin/CheckParamsSave.h"
#include "checkin/frmNewBatch.h"
#include "support/NamedControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

using namespace checkintest;

class BatchWindow : public CheckInDb
{
protected:
    // 中国图书馆学报 (123) with L1 at D1 and n issues 1..n of volume 5, expected on the 1st of
    // January 2024 plus i days.
    void addJournal(int n)
    {
        journal = { .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 1, { { "D1", "G25/1" } } } } };
        addSentTitle(journal);
        QList<Issue> list;
        for (int i = 1; i <= n; ++i)
            list << Issue { QString::number(i) };
        addIssues(journal, list);
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("UPDATE m_peri_chk_vol SET expect_date='2024-01-%1' WHERE peri_no=%2")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i));
        exec(QStringLiteral("UPDATE m_peri_ord_detl SET days_of_items=7, qty_of_vol=12, days_of_aslack=20, "
                            "attachment='光盘'"));
        exec(QStringLiteral("UPDATE peri_id_counter SET last_no=%1").arg(n));
    }
    void openOnJournal()
    {
        openWindow();
        chooseWay(QStringLiteral("征订号"));
        search(QStringLiteral("123"));
        ASSERT_EQ(w->m_strCurLocaCode, "L1");
    }

    // The dialog opened from the tool bar, fn run on it while it is up; true when it was shown.
    bool inBatchDialog(std::function<void(frmNewBatch &)> fn)
    {
        bool shown = false;
        whenModalShown(QStringLiteral("frmNewBatch"), [&](QWidget &d) {
            shown = true;
            fn(static_cast<frmNewBatch &>(d));
        });
        QWidget *tool = w->dsChkInfo->toolBar(QStringLiteral("tbChkInfo"))
                            ->widgetForAction(w->dsChkInfo->command(QStringLiteral("cmdNewBatch")));
        EXPECT_TRUE(tool && tool->isVisible()) << "the tool is on the bar";
        clickTool(w->dsChkInfo, "tbChkInfo", "cmdNewBatch");
        EXPECT_TRUE(shown) << boxes.texts().join(u'|').toStdString();
        return shown;
    }
    static void typeInto(QWidget *box, const QString &text)
    {
        box->setFocus();
        QCoreApplication::processEvents();
        retype(text);
    }
    // A date typed section by section into the box reached with the Tab key (which selects
    // its first section); each full section moves on to the next. date as "yyyy-mm-dd".
    static void typeDate(QDateEdit *box, const QString &date)
    {
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        typeText(QString(date).remove(u'-'));
        EXPECT_EQ(box->date().toString(QStringLiteral("yyyy-MM-dd")), date);
    }
    static void choose(QComboBox *box, const QString &entry)
    {
        box->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(chooseEntry(entry)) << entry.toStdString();
    }
    static void closeWith(QDialog &d, QPushButton *button)
    {
        clickOn(button);
        if (d.isVisible()) // still open: the test ends it as the user would
            d.reject();
    }

    // The line's issues in list order: old issues by cover issue, new ones as "new vol:issue".
    QStringList issueList()
    {
        DbResult rows;
        EXPECT_EQ(LIB_DB_Select(
                      QStringLiteral("SELECT cover_vol, cover_issue, peri_no FROM m_peri_chk_vol ORDER BY "
                                     "peri_no"),
                      rows),
            0);
        QStringList out;
        for (int r = 0; r < rows.rowCount; ++r) {
            EXPECT_EQ(rows.value(2, r).toInt(), r + 1) << "positions 1..n without gaps";
            out << (rows.text(0, r) == QLatin1String("5")
                    ? rows.text(1, r)
                    : QStringLiteral("new ") + rows.text(0, r) + u':' + rows.text(1, r));
        }
        return out;
    }
    int count(const QString &sql) { return countOnSession(sql); }

    Title journal;
};

TEST_F(BatchWindow, ThreeIssuesWithTwoBetweenLandAtTheirPlaces)
{
    addJournal(10);
    openOnJournal();
    const bool shown = inBatchDialog([&](frmNewBatch &d) {
        expectNamedControls(d,
            { { "cmdOK", "QPushButton", "确认(&O)" }, { "cmdCancel", "QPushButton", "取消(&C)" },
                { "chkIssueContinue", "QCheckBox", "连续" }, { "chkUnKnow", "QCheckBox", "不详" } });
        EXPECT_EQ(d.windowTitle(), "批量新增卷期");
        // what loading proposes
        EXPECT_EQ(d.txtDaysOfItems->text(), "7");
        EXPECT_EQ(d.txtQtyOfVol->text(), "12");
        EXPECT_EQ(d.txtDaysOfAslack->text(), "20");
        EXPECT_EQ(d.cmbPeriNo1->currentText(), "时间排序");
        EXPECT_FALSE(d.cmbPeriNo2->isEnabled());
        EXPECT_EQ(d.cmbPeriNo2->count(), 11);
        EXPECT_EQ(d.cmbPeriNo2->currentText(), "11");
        EXPECT_EQ(d.cmbPeriNo2->itemText(3), "4 5 4");
        EXPECT_EQ(d.cmbPeriType->currentText(), "普通刊");
        EXPECT_TRUE(d.chkUnKnow->isChecked());
        EXPECT_FALSE(d.txtVolBegIssue->isEnabled());
        typeInto(d.txtQtyOfYear, QStringLiteral("3"));
        typeInto(d.txtBegVol, QStringLiteral("6"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        choose(d.cmbPeriNo1, QStringLiteral("间隔二期"));
        EXPECT_TRUE(d.cmbPeriNo2->isEnabled());
        choose(d.cmbPeriNo2, QStringLiteral("4 5 4"));
        closeWith(d, d.cmdOK);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(issueList(),
        QStringList({ "1", "2", "3", "new 6:1", "4", "5", "new 6:2", "6", "7", "new 6:3", "8", "9", "10" }));
    // numbers from the counter, log rows per issue, the order item's proposals kept
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol WHERE peri_id IN ('0000000011', "
                                   "'0000000012', '0000000013') AND cover_vol='6'")),
        3);
    EXPECT_EQ(count(QStringLiteral("SELECT last_no FROM peri_id_counter")), 13);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50025'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50025' AND DATA3='6:2' AND "
                                   "DATA2='123:总馆'")),
        1);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM m_peri_chk_vol WHERE cover_vol='6' AND attachment='光盘' AND "
                  "peri_type='0' AND finish_flag='0'")),
        3);
    // the window shows the new list
    EXPECT_EQ(w->m_varChkInfo.rowCount, 13);
}

TEST_F(BatchWindow, RomanNumeralsAreStoredWhileTheLogShowsDigits)
{
    struct KeepRoman
    {
        bool was = g_blnRomanNo;
        ~KeepRoman() { g_blnRomanNo = was; }
    } keep;
    addJournal(1);
    exec(QStringLiteral("UPDATE m_peri_ord_detl SET code1='1'"));
    openOnJournal();
    ASSERT_TRUE(inBatchDialog([&](frmNewBatch &d) {
        typeInto(d.txtQtyOfYear, QStringLiteral("2"));
        typeInto(d.txtBegVol, QStringLiteral("6"));
        typeInto(d.txtBegIssue, QStringLiteral("11"));
        choose(d.cmbPeriNo1, QStringLiteral("连续排序"));
        closeWith(d, d.cmdOK);
    }));
    EXPECT_TRUE(g_blnRomanNo);
    ChkNumbering roman { 6, 11, 0, 0, 12, false, true };
    DbResult rows;
    ASSERT_EQ(LIB_DB_Select(
                  QStringLiteral("SELECT cover_vol, cover_issue FROM m_peri_chk_vol WHERE peri_no>1 ORDER BY "
                                 "peri_no"),
                  rows),
        0);
    ASSERT_EQ(rows.rowCount, 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(rows.text(0, j), udtCoverNumbers(roman, j)->Vol);
        EXPECT_EQ(rows.text(1, j), udtCoverNumbers(roman, j)->Issue);
        EXPECT_NE(rows.text(1, j), QString::number(11 + j));
    }
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50025' AND DATA3 IN ('6:11', '6:12')")),
        2);
}

TEST_F(BatchWindow, ABatchByDateGoesAmongTheIssuesOfItsDatesAndAfterOnesOfTheSameDay)
{
    addJournal(4);
    exec(QStringLiteral("UPDATE m_peri_chk_vol SET expect_date=NULL WHERE peri_no=4"));
    openOnJournal();
    ASSERT_TRUE(inBatchDialog([&](frmNewBatch &d) {
        typeInto(d.txtQtyOfYear, QStringLiteral("2"));
        typeInto(d.txtBegVol, QStringLiteral("7"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        typeInto(d.txtDaysOfItems, QStringLiteral("1"));
        typeDate(d.dtpChkBgnDate, QStringLiteral("2024-01-02"));
        closeWith(d, d.cmdOK);
    }));
    // new issues of 2 and 3 January after the old ones of those days; the undated one last
    EXPECT_EQ(issueList(), QStringList({ "1", "2", "new 7:1", "3", "new 7:2", "4" }));
}

TEST_F(BatchWindow, TheChecksKeepTheDialogOpenWithWhatWasTyped)
{
    addJournal(2);
    openOnJournal();
    ASSERT_TRUE(inBatchDialog([&](frmNewBatch &d) {
        clickOn(d.cmdOK);
        EXPECT_EQ(boxes.texts(), QStringList({ "新增期数不能为空。" }));
        EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Warning);
        EXPECT_EQ(boxes.shown().last().title, "批量新增卷期");
        EXPECT_TRUE(d.isVisible());
        boxes.clear();
        typeInto(d.txtQtyOfYear, QStringLiteral("2"));
        typeInto(d.txtBegVol, QStringLiteral("5"));
        typeInto(d.txtBegIssue, QStringLiteral("13"));
        clickOn(d.cmdOK);
        EXPECT_EQ(boxes.texts(), QStringList({ "起始期不能大于每卷期数。" }));
        // a blank first-claim box is an error before any check
        boxes.clear();
        typeInto(d.txtDaysOfAslack, QString());
        typeInto(d.txtQtyOfYear, QString());
        clickOn(d.cmdOK);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.texts().first(), "一催间隔天数必须是数字。");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.txtBegIssue->text(), "13");
        // a count below 0 passes the checks but moves and inserts nothing
        boxes.clear();
        typeInto(d.txtDaysOfAslack, QStringLiteral("20"));
        typeInto(d.txtQtyOfYear, QStringLiteral("-2"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        choose(d.cmbPeriNo1, QStringLiteral("连续排序"));
        choose(d.cmbPeriNo2, QStringLiteral("1 5 1"));
        clickOn(d.cmdOK);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.texts().first(), "新增期数必须大于零。");
        EXPECT_TRUE(d.isVisible());
        closeWith(d, d.cmdCancel);
    }));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol WHERE peri_no IN (1, 2)")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50025'")), 0);
}

// An impossible first date typed into the box keeps the date it had and says why, and an
// incomplete one refused by Enter adds nothing; a date that exists is taken as typed.
TEST_F(BatchWindow, AnImpossibleFirstDateIsRefusedAndARealOneTakenAsTyped)
{
    addJournal(2);
    openOnJournal();
    ASSERT_TRUE(inBatchDialog([&](frmNewBatch &d) {
        typeInto(d.txtQtyOfYear, QStringLiteral("2"));
        typeInto(d.txtBegVol, QStringLiteral("7"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        const QDate before = d.dtpChkBgnDate->date();
        boxes.clear();
        d.dtpChkBgnDate->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        typeText(QStringLiteral("20250230"));
        EXPECT_EQ(
            boxes.texts(), QStringList { QStringLiteral("日期“2025-02-30”不存在：2025年2月只有28天。") });
        EXPECT_EQ(boxes.shown().value(0).title, QStringLiteral("批量新增卷期"));
        EXPECT_EQ(d.dtpChkBgnDate->date(), before);
        // a date left incomplete is refused by the Enter that would press OK
        boxes.clear();
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("2025-3"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(boxes.texts(),
            QStringList { QStringLiteral("日期“2025-3”不完整：请按“年-月-日”输入，如 2026-02-28。") });
        EXPECT_EQ(d.dtpChkBgnDate->date(), before);
        EXPECT_TRUE(d.isVisible()) << "Enter on the refused date pressed OK";
        boxes.clear();
        typeDate(d.dtpChkBgnDate, QStringLiteral("2025-02-28"));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        closeWith(d, d.cmdCancel);
    }));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 2);
}

TEST_F(BatchWindow, AFailedRenumberingLeavesTheIssuesAsTheyWereAndTheDialogOpen)
{
    addJournal(3);
    openOnJournal();
    // the renumbering by date is the only update of the issues a batch by date makes
    refuseIssueUpdates();
    bool open = false;
    QString typed;
    ASSERT_TRUE(inBatchDialog([&](frmNewBatch &d) {
        typeInto(d.txtQtyOfYear, QStringLiteral("2"));
        typeInto(d.txtBegVol, QStringLiteral("7"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        typeInto(d.txtQtyOfVol, QStringLiteral("6"));
        // before every existing issue: the list is renumbered
        typeDate(d.dtpChkBgnDate, QStringLiteral("2023-12-01"));
        clickOn(d.cmdOK);
        open = d.isVisible();
        typed = d.txtQtyOfYear->text() + u'|' + d.txtBegVol->text() + u'|' + d.txtBegIssue->text();
        closeWith(d, d.cmdCancel);
    }));
    EXPECT_TRUE(open) << "the dialog stays open";
    EXPECT_EQ(typed, "2|7|1");
    EXPECT_EQ(boxes.shown().size(), 1) << "the failure is reported";
    EXPECT_EQ(issueList(), QStringList({ "1", "2", "3" }));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50025'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT qty_of_vol FROM m_peri_ord_detl")), 12)
        << "the order item as it was";
}

} // namespace
