// The check-in parameters dialog opened from the check-in window and used as a worker uses
// it: its defaults and interlocks by frequency code, the refusals of its OK with the input
// kept, a save that shows the year's issues, a second subscriber's save, and a save that
// fails half-way and leaves everything as it was.
#include "CheckInTestData.h"

#include "checkin/CheckParamsSave.h"
#include "checkin/frmNewConfig.h"
#include "support/NamedControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace checkparamswindow {

using namespace checkintest;

// Puts one sent title with two subscribers into the database and drives the real windows over it.
// A test calls openOnJournal first and then withDialog, which needs the subscriber grid to be
// filled. The helpers one and snapshot read the database directly, so results are checked apart
// from what the window shows.
class CheckParamsWindow : public CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        // These globals outlive a single test, so their values are kept here and put back in
        // TearDown.
        oldPublishers = g_varPublisher;
        g_varPublisher = ordertest::codeTable({ { "P1", "邮局发行" } });
        oldRoman = g_blnRomanNo;
        g_blnRomanNo = false;
        // The inactive size '08' is there to prove that the dialog leaves it out: two sizes are
        // offered, and 16开 is the first.
        exec(QStringLiteral("insert into book_size (book_size_code, book_size_name, code_use_flag) values "
                            "('16', '16开', '1'), ('32', '32开', '1'), ('08', '8开', '0')"));
        // L1 takes 2 copies and L2 takes 1. The dialog offers these numbers as the copies to bind,
        // and the copy boxes have to add up to them.
        journal = { .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 2, { { "D1", "G25/1" } } }, { "L2", 1, { { "D2", "G25/2" } } } } };
        recNo = addSentTitle(journal);
    }
    void TearDown() override
    {
        g_varPublisher = oldPublishers;
        g_blnRomanNo = oldRoman;
        CheckInDb::TearDown();
    }

    void openOnJournal()
    {
        openWindow();
        chooseWay(QStringLiteral("征订号"));
        search(QStringLiteral("123"));
        // A failed assertion here ends only this helper, not the test that called it.
        ASSERT_EQ(w->m_strCurAsordNo, "123");
    }

    // The subscriber of grid row `row` picked and its parameters opened with the tool; fn
    // works in the dialog, which is closed by Cancel after it when fn left it open.
    void withDialog(int row, const std::function<void(frmNewConfig &)> &fn)
    {
        // Row 1 is subscriber L1 and row 2 is L2.
        clickCell(w->spdSubInfo, 3, row);
        // Without this flag a dialog that never opened would skip every check in fn and the test
        // would still pass.
        bool ran = false;
        // The handler is registered before the click because the dialog opens and is worked during
        // that click. That is also why it may hold references to local variables.
        whenModalShown(QStringLiteral("frmNewConfig"), [&](QWidget &modal) {
            auto &dlg = static_cast<frmNewConfig &>(modal);
            ran = true;
            fn(dlg);
            // A successful OK has already closed the dialog, while a refused one leaves it open,
            // and then Cancel has to end it so that the click below can return. An ASSERT failing
            // inside fn leaves only fn, so this step still runs.
            if (dlg.isVisible())
                clickOn(dlg.cmdCancel);
        });
        clickTool(w->dsSubInfo, "tbSubInfo", "cmdConfig");
        EXPECT_TRUE(ran) << "the dialog did not open";
    }

    // A box clicked into and typed over.
    static void typeInto(QWidget *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
    // A date typed into a date picker, section by section from the year.
    static void typeDate(QDateEdit *picker, const QString &date)
    {
        clickOn(picker);
        pressKey(Qt::Key_Home);
        // Only the digits are typed, as in 20231231 for 2023-12-31. The picker moves on to the
        // next section when one is full.
        QString digits = date;
        typeText(digits.remove(u'-'));
    }

    // The values a worker fills in for the year of a monthly title.
    static void fillYear(frmNewConfig &d)
    {
        // Day 5 and the 30 claim days below decide the first issue's claim date: 2024-01-05 plus
        // 30 days is 2024-02-04. The copy boxes are not touched and keep what the dialog loaded.
        typeInto(d.txtFstReceDate, QStringLiteral("5"));
        typeInto(d.txtBegVol, QStringLiteral("5"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        typeInto(d.txtQtyOfVol, QStringLiteral("12"));
        // Twelve issues counted from 100 end at total 111.
        typeInto(d.txtBegTotalIssue, QStringLiteral("100"));
        typeInto(d.txtDaysOfAslack, QStringLiteral("30"));
        typeInto(d.cmbAttachment, QStringLiteral("光盘"));
    }

    static QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        // The marker keeps a query without rows apart from one whose value is empty.
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
    // Flattens the order, settings and issue rows into one string, so comparing two snapshots
    // reveals a changed cell as well as an added or missing row. The log is only counted, which is
    // enough to notice a new entry.
    static QString snapshot()
    {
        QStringList all;
        for (const char *sql :
            { "select * from m_peri_ord_detl", "select * from m_peri_chk_cfg order by location",
                "select * from m_peri_chk_vol order by peri_id", "select count(*) from LOG_DETL" }) {
            DbResult r;
            EXPECT_EQ(LIB_DB_Select(QString::fromLatin1(sql), r), 0) << g_strErrDesc.toStdString();
            for (int i = 0; i < r.rowCount; ++i)
                for (int c = 0; c < r.colCount; ++c)
                    all << r.text(c, i);
        }
        return all.join(u'|');
    }

    Title journal;
    QString recNo;

private:
    DbResult oldPublishers;
    bool oldRoman = false;
};

TEST_F(CheckParamsWindow, AMonthlyTitleWithoutSettingsOpensWithTheYearsDefaults)
{
    exec(QStringLiteral("delete from m_peri_chk_cfg where location='L1'"));
    // A stored 0 for the arrival days and a missing first expected date make the dialog supply its
    // own values, checked below as 1 and 2024-01-01.
    exec(QStringLiteral("update m_peri_ord_detl set fst_rece_date='0', chk_bgn_date=null"));
    openOnJournal();
    withDialog(1, [&](frmNewConfig &d) {
        EXPECT_EQ(d.windowTitle(), "签收参数");
        expectNamedControls(d,
            { { "cmdOk", "QPushButton", "确认(&O)" }, { "cmdCancel", "QPushButton", "取消(&C)" },
                { "dtpBeginDate", "QDateEdit" }, { "cmbBookSizeCode", "QComboBox" },
                { "chkUnKnow", "QCheckBox", "不详" }, { "chkIssueContinue", "QCheckBox", "期连续" } });
        EXPECT_EQ(d.dtpBeginDate->date(), QDate(2024, 1, 1));
        EXPECT_EQ(d.dtpEndDate->date(), QDate(2024, 12, 31));
        EXPECT_EQ(d.dtpChkBgnDate->date(), QDate(2024, 1, 1));
        EXPECT_EQ(d.txtFstReceDate->text(), "1");
        EXPECT_TRUE(d.chkBindYsno->isChecked());
        EXPECT_TRUE(d.chkAutoUpdateLoca->isChecked());
        EXPECT_FALSE(d.chkAutoUpdateLoca->isVisible());
        // Taken from the two copies L1 subscribes to.
        EXPECT_EQ(d.txtBindCopyQty->text(), "2");
        EXPECT_FALSE(d.chkIssueContinue->isChecked());
        EXPECT_EQ(d.txtVolBegIssue->text(), "0");
        EXPECT_FALSE(d.txtVolBegIssue->isEnabled());
        EXPECT_TRUE(d.chkUnKnow->isChecked());
        // Ticked but closed, because an unknown first issue matters only once continuous numbering
        // is on.
        EXPECT_FALSE(d.chkUnKnow->isEnabled());
        EXPECT_TRUE(d.chkAsLackYsno->isChecked());
        EXPECT_EQ(d.cmbBookSizeCode->currentText(), "16开") << "no stored size: the first active one";
        EXPECT_EQ(d.cmbBookSizeCode->count(), 2) << "inactive sizes are not offered";
    });
    // The settings row deleted at the start must still be absent, so showing the defaults and
    // cancelling does not create it.
    EXPECT_EQ(one("select count(*) from m_peri_chk_cfg where location='L1'"), "0") << "Cancel saves nothing";
}

TEST_F(CheckParamsWindow, TheFrequencyCodeEnablesItsDatingFieldsAndTheBoxesInterlock)
{
    openOnJournal();
    const struct
    {
        const char *freq;
        bool begin, end, arrival, perYear, firstDate, interval;
    } cases[] = {
        { "f", true, true, true, false, false, false },
        { "Z", false, false, false, true, true, true },
        { "y", false, false, false, false, false, false },
    };
    for (const auto &c : cases) {
        exec(QStringLiteral("update m_peri_ord_detl set publ_freq='%1'").arg(QString::fromLatin1(c.freq)));
        clickCell(w->spdMarcInfo, 1, 1); // the title read again
        withDialog(1, [&](frmNewConfig &d) {
            EXPECT_EQ(d.dtpBeginDate->isEnabled(), c.begin) << c.freq;
            EXPECT_EQ(d.dtpEndDate->isEnabled(), c.end) << c.freq;
            EXPECT_EQ(d.txtFstReceDate->isEnabled(), c.arrival) << c.freq;
            EXPECT_EQ(d.txtQtyOfYear->isEnabled(), c.perYear) << c.freq;
            EXPECT_EQ(d.dtpChkBgnDate->isEnabled(), c.firstDate) << c.freq;
            EXPECT_EQ(d.txtDaysOfItems->isEnabled(), c.interval) << c.freq;
        });
    }
    // The title still has the code "y" from the last round, which closes the dating fields. The
    // interlocks below work on other boxes and do not need them.
    withDialog(1, [&](frmNewConfig &d) {
        // clearing the claims keeps their numbers in disabled boxes
        typeInto(d.txtDaysOfAslack, QStringLiteral("30"));
        clickOn(d.chkAsLackYsno);
        EXPECT_FALSE(d.chkAsLackYsno->isChecked());
        for (QWidget *b : { d.txtDaysOfAslack, d.txtAslackSecond, d.txtAslackThird })
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(d.txtDaysOfAslack->text(), "30");
        clickOn(d.chkAsLackYsno);
        EXPECT_TRUE(d.txtAslackThird->isEnabled());
        // not bound: seven fields disabled, the binding style still open
        clickOn(d.chkBindYsno);
        // The list type is spelled out because the boxes are of different widget classes, from
        // which no common element type can be deduced.
        for (QWidget *b : std::initializer_list<QWidget *> { d.txtBindCopyQty, d.txtPresCopyQty,
                 d.txtExchCopyQty, d.txtBindItemQty, d.txtIssueKeepQty, d.cmbBookSizeCode, d.cmbColor })
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(d.cmbFrame->isEnabled());
        // continuous numbering with the first issue unknown: still 0 and closed
        clickOn(d.chkIssueContinue);
        EXPECT_TRUE(d.chkUnKnow->isEnabled());
        EXPECT_FALSE(d.txtVolBegIssue->isEnabled());
        EXPECT_EQ(d.txtVolBegIssue->text(), "0");
        // The box was ticked from the start, so this click clears it and opens the first issue for
        // typing.
        clickOn(d.chkUnKnow);
        EXPECT_TRUE(d.txtVolBegIssue->isEnabled());
        typeInto(d.txtVolBegIssue, QStringLiteral("25"));
        clickOn(d.chkUnKnow);
        // Unlike the claim numbers, which survive being disabled, the 25 typed here is thrown away
        // once the first issue is unknown again.
        EXPECT_EQ(d.txtVolBegIssue->text(), "0");
        EXPECT_FALSE(d.txtVolBegIssue->isEnabled());
    });
}

// A date typed into the period's boxes is the date typed: an impossible one keeps the box's
// date and says why, an incomplete one is refused by Enter without saving, a real one is taken.
TEST_F(CheckParamsWindow, AnImpossibleTypedDateKeepsTheBoxsDateAndSaysWhy)
{
    openOnJournal();
    const QString before = snapshot();
    withDialog(1, [&](frmNewConfig &d) {
        // With these values an OK would succeed, so Enter acting as OK further down would be
        // noticed: the dialog would close and the snapshot would differ.
        fillYear(d);
        const QDate end = d.dtpEndDate->date();
        boxes.clear();
        // the box reached with Tab, its year selected, the date typed part by part
        d.dtpEndDate->setFocus(Qt::TabFocusReason);
        // Lets the focus change take effect before the first key arrives.
        QCoreApplication::processEvents();
        // Reads as 2024-02-30. All parts are complete, but February 2024 ends on the 29th, so the
        // message names that limit.
        typeText(QStringLiteral("20240230"));
        EXPECT_EQ(d.dtpEndDate->date(), end);
        EXPECT_EQ(
            boxes.texts(), QStringList { QStringLiteral("日期“2024-02-30”不存在：2024年2月只有29天。") });
        EXPECT_EQ(boxes.shown().value(0).title, QStringLiteral("签收参数"));
        boxes.clear();
        // Selects the whole text, so that what is typed next replaces the date rather than a
        // single part of it.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("2024-11"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(boxes.texts(),
            QStringList { QStringLiteral("日期“2024-11-”不完整：请按“年-月-日”输入，如 2026-02-28。") });
        EXPECT_EQ(d.dtpEndDate->date(), end);
        EXPECT_TRUE(d.isVisible()) << "Enter on the refused date is no OK";
        boxes.clear();
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("2024-02-29"));
        // The leap day is a real date in 2024 and is taken without a message, which shows that the
        // earlier refusals did not leave the box stuck.
        EXPECT_EQ(d.dtpEndDate->date(), QDate(2024, 2, 29));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    });
    EXPECT_EQ(snapshot(), before) << "nothing saved";
}

TEST_F(CheckParamsWindow, EachRefusalShowsItsMessageAndKeepsTheInput)
{
    openOnJournal();
    const struct
    {
        const char *what;
        std::function<void(frmNewConfig &)> type;
        const char *message;
        // Tells whether the refused value is still in its box after the message.
        std::function<bool(frmNewConfig &)> kept;
    } cases[] = {
        { "the period ends before it begins",
            [](frmNewConfig &d) { typeDate(d.dtpEndDate, QStringLiteral("2023-12-31")); },
            "订购起始日期不能大于订购截止日期。",
            [](frmNewConfig &d) { return d.dtpEndDate->date() == QDate(2023, 12, 31); } },
        { "no arrival days", [](frmNewConfig &d) { typeInto(d.txtFstReceDate, QStringLiteral("0")); },
            "起始天数不能为空。", [](frmNewConfig &d) { return d.txtFstReceDate->text() == u"0"; } },
        { "no start at all",
            [](frmNewConfig &d) {
                typeInto(d.txtBegVol, QString());
                typeInto(d.txtBegIssue, QString());
                typeInto(d.txtBegTotalIssue, QString());
            },
            "起始卷，起始期，起始总期不能全部为空。",
            [](frmNewConfig &d) {
                return d.txtBegVol->text().isEmpty() && d.txtBegTotalIssue->text().isEmpty();
            } },
        { "no issues per volume", [](frmNewConfig &d) { typeInto(d.txtQtyOfVol, QString()); },
            "每卷期数不能为空。", [](frmNewConfig &d) { return d.txtQtyOfVol->text().isEmpty(); } },
        { "a start issue past the volume",
            [](frmNewConfig &d) { typeInto(d.txtBegIssue, QStringLiteral("13")); },
            "起始期不能大于每卷期数。", [](frmNewConfig &d) { return d.txtBegIssue->text() == u"13"; } },
        { "a first issue after the start issue",
            [](frmNewConfig &d) {
                // Two clicks are needed to open the first-issue box: one turns continuous
                // numbering on, the other clears the tick for an unknown first issue. The 5 typed
                // then lies after start issue 1.
                clickOn(d.chkIssueContinue);
                clickOn(d.chkUnKnow);
                typeInto(d.txtVolBegIssue, QStringLiteral("5"));
            },
            "首卷首期不能大于起始期。", [](frmNewConfig &d) { return d.txtVolBegIssue->text() == u"5"; } },
        { "copies that do not add up",
            [](frmNewConfig &d) { typeInto(d.txtBindCopyQty, QStringLiteral("1")); },
            "装订，赠送，交换复本数之和应该等于订户复本数。",
            [](frmNewConfig &d) { return d.txtBindCopyQty->text() == u"1"; } },
    };
    const QString before = snapshot();
    for (const auto &c : cases) {
        withDialog(1, [&](frmNewConfig &d) {
            fillYear(d);
            // Comes after the common values, which would otherwise overwrite the wrong one, for
            // example putting 1 back over a start issue of 13.
            c.type(d);
            boxes.clear();
            clickOn(d.cmdOk);
            // Exactly one message is expected, so checking stops at the first refusal. The
            // assertion also protects the index 0 used below.
            ASSERT_EQ(boxes.shown().size(), 1) << c.what;
            EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.message)) << c.what;
            EXPECT_EQ(boxes.shown()[0].title, "签收参数") << c.what;
            EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Warning) << c.what;
            EXPECT_TRUE(d.isVisible()) << c.what;
            EXPECT_TRUE(c.kept(d)) << c.what;
            // A box that has nothing to do with the refusal must keep its text as well.
            EXPECT_EQ(d.cmbAttachment->currentText(), "光盘") << c.what;
        });
    }
    EXPECT_EQ(snapshot(), before) << "a refusal writes nothing";
}

TEST_F(CheckParamsWindow, OkCreatesTheYearsIssuesOnTheCardsAndASecondSubscriberOnlyRefreshesThem)
{
    // The test saves for both subscribers, so the user is given rights to both locations.
    g_varUserLoca = rightsTable({ QStringLiteral("L1"), QStringLiteral("L2") });
    openOnJournal();
    ASSERT_EQ(w->m_varChkInfo.rowCount, 0);
    withDialog(1, [&](frmNewConfig &d) {
        fillYear(d);
        boxes.clear();
        clickOn(d.cmdOk);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        EXPECT_FALSE(d.isVisible()) << "a save closes the dialog";
    });
    // The window shows the new issues without another search.
    ASSERT_EQ(w->m_varChkInfo.rowCount, 12);
    SpdGrid *g = w->spdChkInfo;
    g->setSheet(kCardSheet);
    const int cols = g->maxCols();
    // The column count divides below, so the test stops here if it is 0.
    ASSERT_GT(cols, 0);
    EXPECT_TRUE(g->text(1, 1).startsWith(QStringLiteral("卷5 期1 总期100")));
    // Cards fill row by row, and the twelfth has index 11. With 4 columns that would be column 11
    // % 4 + 1 = 4 and row 11 / 4 + 1 = 3.
    EXPECT_TRUE(g->text((11 % cols) + 1, 11 / cols + 1).startsWith(QStringLiteral("卷5 期12 总期111")));
    EXPECT_EQ(one("select count(*) from m_peri_chk_vol"), "12");
    EXPECT_EQ(one("select aslack_date from m_peri_chk_vol where peri_no=1"), "2024-02-04");
    EXPECT_EQ(one("select ord_flag from m_peri_ord_detl"), "2");
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50022'"), "1");

    // The lowest and highest issue numbers joined together. Finding the same pair after the second
    // save shows that the rows were updated in place, not deleted and created again.
    const QString periIds
        = one("select min(peri_id) from m_peri_chk_vol") + one("select max(peri_id) from m_peri_chk_vol");
    withDialog(2, [&](frmNewConfig &d) {
        ASSERT_EQ(w->m_strCurLocaCode, "L2");
        // the line's values come back as saved; the subscriber's own are its own
        EXPECT_EQ(d.txtFstReceDate->text(), "5");
        EXPECT_EQ(d.cmbAttachment->currentText(), "光盘");
        EXPECT_EQ(d.txtBindCopyQty->text(), "1");
        // Volume 9 ends up in L2's own settings, while the existing issues keep cover volume 5.
        typeInto(d.txtBegVol, QStringLiteral("9"));
        typeInto(d.txtBegIssue, QStringLiteral("1"));
        typeInto(d.txtQtyOfVol, QStringLiteral("12"));
        typeInto(d.txtDaysOfAslack, QStringLiteral("10"));
        typeInto(d.cmbAttachment, QStringLiteral("磁带"));
        boxes.clear();
        clickOn(d.cmdOk);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    });
    EXPECT_EQ(one("select count(*) from m_peri_chk_vol"), "12");
    EXPECT_EQ(one("select min(peri_id) from m_peri_chk_vol") + one("select max(peri_id) from m_peri_chk_vol"),
        periIds);
    EXPECT_EQ(one("select count(*) from m_peri_chk_vol where attachment='磁带'"), "12");
    // The latest save decides the claim date for the shared issues: 2024-01-05 plus the 10 days
    // typed for L2, in place of the earlier 30.
    EXPECT_EQ(one("select aslack_date from m_peri_chk_vol where peri_no=1"), "2024-01-15");
    EXPECT_EQ(one("select cover_vol from m_peri_chk_vol where peri_no=12"), "5") << "numbering stays";
    EXPECT_EQ(one("select beg_vol from m_peri_chk_cfg where location='L2'"), "9");
    EXPECT_EQ(w->m_varChkInfo.rowCount, 12);
    EXPECT_EQ(w->m_varChkInfo.text(kIssAttachment, 0), "磁带") << "the window shows the refreshed issues";
}

TEST_F(CheckParamsWindow, AFailedTenthIssueLeavesNothingSavedAndTheDialogAsTyped)
{
    // a number the tenth issue draws is already taken
    exec(QStringLiteral("insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, peri_no) "
                        "values ('0000000010', 'X', '2023', 'X', 1)"));
    openOnJournal();
    // Taken after the colliding row is in, so that the row belongs to the expected state. The
    // issues written before the tenth must be gone again for the two snapshots to match.
    const QString before = snapshot();
    withDialog(1, [&](frmNewConfig &d) {
        fillYear(d);
        clickOn(d.chkLuoMa);
        boxes.clear();
        clickOn(d.cmdOk);
        EXPECT_EQ(boxes.shown().size(), 1) << "the failure is reported";
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.chkLuoMa->isChecked());
        EXPECT_EQ(d.txtBegTotalIssue->text(), "100");
    });
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(one("select count(*) from m_peri_chk_vol where asord_no='123'"), "0");
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50022'"), "0");
    // The Roman numeral box was ticked in the dialog, but a save that fails must not carry that
    // choice into the global setting.
    EXPECT_FALSE(g_blnRomanNo);
}

TEST_F(CheckParamsWindow, AStoredDateThatIsNoDateIsReportedAndTheDialogShowsWhatWasLoaded)
{
    // A 4 differs from the default of 1, so seeing it in the dialog proves that it was loaded
    // before the bad date stopped the rest.
    exec(QStringLiteral("update m_peri_ord_detl set fst_rece_date='4'"));
    exec(QStringLiteral("update m_peri_chk_cfg set begin_date='2024-13-01' where location='L1'"));
    openOnJournal();
    // Cleared before the dialog opens, because this message appears during loading, before the
    // function below gets to run.
    boxes.clear();
    withDialog(1, [&](frmNewConfig &d) {
        EXPECT_EQ(boxes.shown().size(), 1) << "the failure is reported as the dialog loads";
        EXPECT_EQ(d.txtFstReceDate->text(), "4");
        // loading stopped before the enabling by the frequency code
        EXPECT_TRUE(d.txtQtyOfYear->isEnabled());
    });
}

} // namespace checkparamswindow
