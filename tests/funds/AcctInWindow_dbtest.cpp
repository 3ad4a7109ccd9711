// The receipts of the fund-receipts window, typed and clicked: a new receipt raises its
// sub-account's balance, a change moves it by the difference, a delete takes the amount back,
// each with the receipt in the same transaction; what is refused sends nothing.

#include "AcctInWindow.h"

namespace acctinwindowtest {

using namespace acctintest;
using platform::MsgButton;

class AcctInReceipts : public AcctInWindowTest
{
};

TEST_F(AcctInReceipts, ANewReceiptRaisesTheBalanceByItsAmount)
{
    open();
    chooseSubscriber(QStringLiteral("东区分馆"));
    ProcedureCalls calls(kReceiptCalls);
    enterReceipt(QStringLiteral("教学经费"), QStringLiteral("50"), QStringLiteral("2025-03-01"),
        QStringLiteral("第一季度"));
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(calls.names(), (QStringList { "insert_loca_acct_in", "update01_sub_acct" }));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("250.00|W007"));
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")),
        QStringList { QStringLiteral("2025-03-01 50.00 [第一季度] W007") });
    // listed, and loaded into the edit area as the first receipt, Save off
    EXPECT_EQ(rows(w->spdLocaAcctIn),
        QStringList { QStringLiteral("东区分馆|教学经费|50.00|2025-03-01|第一季度|W007") });
    EXPECT_EQ(w->m_intEditMode, kEditLoaded);
    EXPECT_EQ(editArea(), QStringLiteral("东区分馆|教学经费|50.00|2025-03-01|第一季度"));
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // a new receipt with no remark stores none
    enterReceipt(QStringLiteral("教学经费"), QStringLiteral("0.01"), QStringLiteral("2025-03-02"));
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")).value(1),
        QStringLiteral("2025-03-02 0.01 - W007"));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("250.01|W007"));
}

TEST_F(AcctInReceipts, AChangeAndADeleteMoveTheBalanceByTheDifference)
{
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-02-01"),
        QStringLiteral("100"), QStringLiteral("拨款"));
    setBalance(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("300"));
    open();
    ASSERT_EQ(w->m_intEditMode, kEditLoaded);
    ASSERT_EQ(editArea(), QStringLiteral("东区分馆|教学经费|100.00|2025-02-01|拨款"));
    ProcedureCalls calls(kReceiptCalls);

    // 100 changed to 80: the balance moves by -20 on the server
    typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("80"));
    EXPECT_TRUE(w->cmdSave->isEnabled()) << "typing enables Save";
    clickOn(w->cmdSave);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(calls.names(), (QStringList { "update01_loca_acct_in", "update02_sub_acct" }));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("280.00|W001"));
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")),
        QStringList { QStringLiteral("2025-02-01 80.00 [拨款] W007") });

    // Cancel at the question sends nothing
    calls.reset();
    boxes.answerWith(MsgButton::Cancel);
    clickOn(w->cmdDelete);
    EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(calls.names(), QStringList());
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("280.00|W001"));

    // back to 100 and deleted with OK: the balance moves by -100 from where it stood
    typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("100"));
    clickOn(w->cmdSave);
    ASSERT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("300.00|W001"));
    calls.reset();
    boxes.answerWith(MsgButton::Ok);
    clickOn(w->cmdDelete);
    EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(calls.names(), (QStringList { "delete01_loca_acct_in", "update02_sub_acct" }));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("200.00|W001"));
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")), QStringList());
    // nothing listed any more: an empty edit area, Save and Delete off
    EXPECT_EQ(w->spdLocaAcctIn->maxRows(), 0);
    EXPECT_EQ(editArea(), QStringLiteral("|||2025-06-30|"));
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

// Another workstation changed or deleted the shown receipt after the window loaded it: the
// change or delete is refused, nothing of it is stored and the list shows what is stored.
TEST_F(AcctInReceipts, AReceiptChangedElsewhereSinceItWasLoadedIsNeitherChangedNorDeleted)
{
    const QString changed = QStringLiteral("该到款记录已被其他工作站修改或删除，本次操作未保存，请查看刷新后的列表再重新操作！");
    const struct
    {
        const char *name;
        const char *elsewhere; // what the other workstation did
        bool deleteIt; // else 80 is typed and saved
        QStringList receiptsAfter;
        const char *balanceAfter; // as the other workstation left it
    } cases[] = {
        { "changed, then changed here", "UPDATE loca_acct_in SET rece_amt=90, resp_wkr='W002'", false,
            { QStringLiteral("2025-02-01 90.00 [拨款] W002") }, "290.00|W002" },
        { "changed, then deleted here", "UPDATE loca_acct_in SET rece_amt=90, resp_wkr='W002'", true,
            { QStringLiteral("2025-02-01 90.00 [拨款] W002") }, "290.00|W002" },
        { "deleted, then changed here", "DELETE FROM loca_acct_in", false, {}, "200.00|W002" },
        { "deleted, then deleted here", "DELETE FROM loca_acct_in", true, {}, "200.00|W002" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM loca_acct_in"));
        addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-02-01"),
            QStringLiteral("100"), QStringLiteral("拨款"));
        setBalance(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("300"));
        open();
        ASSERT_EQ(editArea(), QStringLiteral("东区分馆|教学经费|100.00|2025-02-01|拨款"));
        // the other workstation's save, its balance moved with it
        exec(QString::fromUtf8(c.elsewhere));
        exec(QStringLiteral("UPDATE sub_acct SET bala_amt=%1, resp_wkr='W002' WHERE location='L1' AND "
                            "fund_src_code='F1'")
                 .arg(QString::fromUtf8(c.balanceAfter).section(u'|', 0, 0)));
        ProcedureCalls calls(kReceiptCalls);
        if (c.deleteIt) {
            boxes.answerWith(MsgButton::Ok);
            clickOn(w->cmdDelete);
            EXPECT_EQ(shown(), (QStringList { LIB_MsgShownText(QStringLiteral("QCM003")), changed }));
        } else {
            typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("80"));
            clickOn(w->cmdSave);
            EXPECT_EQ(shown(), QStringList { changed });
        }
        EXPECT_EQ(calls.names(), QStringList()) << "nothing is sent once the receipt is seen to differ";
        EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")), c.receiptsAfter);
        EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QString::fromUtf8(c.balanceAfter));
        EXPECT_EQ(w->spdLocaAcctIn->maxRows(), c.receiptsAfter.size()) << "the list shows what is stored";
        delete w.data();
    }
}

TEST_F(AcctInReceipts, OnlyAnAmountToTheCentIsTaken)
{
    open();
    chooseSubscriber(QStringLiteral("东区分馆"));
    ProcedureCalls calls(kReceiptCalls);
    for (const char *refused : { "1,000", "abc", "12.345", "" }) {
        SCOPED_TRACE(refused);
        enterReceipt(QStringLiteral("教学经费"), QString::fromUtf8(refused), QStringLiteral("2025-03-01"));
        EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("I必须输入金额!")) });
        EXPECT_EQ(QApplication::focusWidget(), w->txtLocaAcctIn[kTxtAmount]);
        EXPECT_EQ(w->txtLocaAcctIn[kTxtAmount]->text(), QString::fromUtf8(refused)) << "what was typed stays";
    }
    EXPECT_EQ(calls.names(), QStringList()) << "nothing sent";
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")), QStringList());
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("200.00|W001"));

    const struct
    {
        const char *typed, *date, *stored, *balance;
    } taken[] = {
        { "12.5", "2025-03-02", "12.50", "212.50|W007" },
        { "-30", "2025-03-03", "-30.00", "182.50|W007" },
    };
    for (const auto &t : taken) {
        SCOPED_TRACE(t.typed);
        enterReceipt(QStringLiteral("教学经费"), QString::fromUtf8(t.typed), QString::fromUtf8(t.date));
        EXPECT_EQ(shown(), QStringList());
        EXPECT_TRUE(
            receipts(QStringLiteral("L1"), QStringLiteral("F1"))
                .contains(
                    QStringLiteral("%1 %2 - W007").arg(QLatin1String(t.date), QLatin1String(t.stored))));
        EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QLatin1String(t.balance));
    }
}

TEST_F(AcctInReceipts, ASecondReceiptOfOneDayIsRefusedAndTheFirstStays)
{
    addReceipt(
        QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-03-01"), QStringLiteral("100"));
    setBalance(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("300"));
    open();
    chooseSubscriber(QStringLiteral("东区分馆"));
    enterReceipt(QStringLiteral("教学经费"), QStringLiteral("5"), QStringLiteral("2025-03-01"));
    EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("ECM010")) });
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")),
        QStringList { QStringLiteral("2025-03-01 100.00 - W001") });
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("300.00|W001"));
    // the input stays for the user to correct, Save still on
    EXPECT_EQ(w->m_intEditMode, kEditNew);
    EXPECT_EQ(editArea(), QStringLiteral("东区分馆|教学经费|5|2025-03-01|"));
    EXPECT_TRUE(w->cmdSave->isEnabled());
    // the same receipt on another fund source of the subscriber is taken
    enterReceipt(QStringLiteral("科研经费"), QStringLiteral("5"), QStringLiteral("2025-03-01"));
    EXPECT_EQ(shown(), QStringList());
}

TEST_F(AcctInReceipts, AFailedBalanceCallAfterTheDeleteLeavesReceiptAndBalance)
{
    addReceipt(
        QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-02-01"), QStringLiteral("100"));
    setBalance(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("300"));
    open();
    ProcedureCalls calls(kReceiptCalls);
    calls.failCall(2);
    boxes.answerWith(MsgButton::Ok);
    clickOn(w->cmdDelete);
    EXPECT_EQ(calls.names(), (QStringList { "delete01_loca_acct_in", "update02_sub_acct" }));
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], LIB_MsgShownText(QStringLiteral("QCM003")));
    EXPECT_EQ(texts[1], LIB_MsgShownText(QStringLiteral("ECM012"))) << "the failure is reported";
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")),
        QStringList { QStringLiteral("2025-02-01 100.00 - W001") });
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("300.00|W001"));
    EXPECT_EQ(w->spdLocaAcctIn->maxRows(), 1) << "the list is not refreshed";
}

TEST_F(AcctInReceipts, AnEmptiedRemarkIsStoredAsOneBlank)
{
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-02-01"),
        QStringLiteral("100"), QStringLiteral("旧说明"));
    open();
    ProcedureCalls calls(kReceiptCalls);
    typeInto(w->txtLocaAcctIn[kTxtRemark], QString());
    clickOn(w->cmdSave);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")),
        QStringList { QStringLiteral("2025-02-01 100.00 [ ] W007") });
    EXPECT_EQ(calls.names(), (QStringList { "update01_loca_acct_in", "update02_sub_acct" }));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("200.00|W001"))
        << "an unchanged amount moves the balance by nothing";
}

// A new receipt goes to the subscriber whose fund sources New listed: once the choice of
// subscriber moved on (to one without receipts, or to all), Save refuses.
TEST_F(AcctInReceipts, ANewReceiptIsRefusedOnceTheSubscriberChoiceMovedOn)
{
    const struct
    {
        const char *then;
    } cases[] = { { "南区分馆" }, { "所有订户" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.then);
        open();
        chooseSubscriber(QStringLiteral("东区分馆"));
        clickOn(w->cmdNew);
        typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("50"));
        if (QString::fromUtf8(c.then) == QStringLiteral("所有订户"))
            clickOn(w->chkAllLoca);
        else
            ASSERT_TRUE(pickComboEntry(w->cboLoca, QString::fromUtf8(c.then)));
        ASSERT_EQ(w->spdLocaAcctIn->maxRows(), 0);
        ASSERT_EQ(w->m_intEditMode, kEditNew);
        // the refresh emptied the amount: typed again
        typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("50"));
        ProcedureCalls calls(kReceiptCalls);
        clickOn(w->cmdSave);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("经费来源不能为空。"));
        EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Warning);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("经费到款管理"));
        boxes.clear();
        EXPECT_EQ(calls.names(), QStringList());
        DbResult none;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM loca_acct_in"), none), 0);
        EXPECT_EQ(none.value(0, 0).toInt(), 0);
        delete w.data();
    }
}

// A click, a key or Enter in the list loads the whole receipt of the row it lands on, over
// whatever was typed; the header row loads nothing.
TEST_F(AcctInReceipts, AMoveInTheListLoadsTheWholeRow)
{
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-10"), QStringLiteral("10"),
        QStringLiteral("一"));
    addReceipt(
        QStringLiteral("L1"), QStringLiteral("F2"), QStringLiteral("2025-01-20"), QStringLiteral("20"));
    addReceipt(QStringLiteral("L1"), QStringLiteral("F3"), QStringLiteral("2025-01-30"), QStringLiteral("30"),
        QStringLiteral("三"));
    open();
    const QString first = QStringLiteral("东区分馆|教学经费|10.00|2025-01-10|一");
    const QString second = QStringLiteral("东区分馆|科研经费|20.00|2025-01-20|");
    const QString third = QStringLiteral("东区分馆|科研经费|30.00|2025-01-30|三");
    ASSERT_EQ(editArea(), first);
    EXPECT_EQ(w->spdLocaAcctIn->selectedRows(), QList<int> { 1 }) << "the row loaded is the one marked";
    const auto typedOver = [this] {
        typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("99"));
        typeInto(w->txtLocaAcctIn[kTxtRemark], QStringLiteral("未保存"));
    };
    typedOver();
    clickCell(w->spdLocaAcctIn, kGiDate, 3);
    EXPECT_EQ(editArea(), third);
    EXPECT_EQ(w->spdLocaAcctIn->selectedRows(), QList<int> { 3 });
    EXPECT_EQ(w->cboFundSrc->currentIndex(), 2) << "科研经费 of F3, not the first of that name";
    EXPECT_FALSE(w->cmdSave->isEnabled());
    typedOver();
    clickCell(w->spdLocaAcctIn, kGiLocaName, 3);
    EXPECT_EQ(editArea(), third) << "a click on the row shown loads it again";
    pressKey(Qt::Key_Up);
    EXPECT_EQ(editArea(), second);
    EXPECT_EQ(w->cboFundSrc->currentIndex(), 1);
    typedOver();
    w->spdLocaAcctIn->setFocus(); // back into the list, as Tab brings the user
    pressKey(Qt::Key_Return);
    EXPECT_EQ(editArea(), second);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editArea(), first);
    // the view command loads the first row again, and marks it alone
    clickCell(w->spdLocaAcctIn, kGiDate, 3);
    clickOn(w->cmdView);
    EXPECT_EQ(editArea(), first);
    EXPECT_EQ(w->spdLocaAcctIn->selectedRows(), QList<int> { 1 });
    // the header row
    typedOver();
    QTest::mouseClick(w->spdLocaAcctIn->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(w->spdLocaAcctIn->columnViewportPosition(kGiDate - 1) + 5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtLocaAcctIn[kTxtAmount]->text(), QStringLiteral("99"));
}

// A listed receipt of a sub-account out of use keeps its amount; its remark can be changed.
TEST_F(AcctInReceipts, AReceiptOfASubAccountOutOfUseKeepsItsAmount)
{
    addReceipt(
        QStringLiteral("L1"), QStringLiteral("F4"), QStringLiteral("2025-01-10"), QStringLiteral("10"));
    addReceipt(
        QStringLiteral("L2"), QStringLiteral("F1"), QStringLiteral("2025-01-10"), QStringLiteral("20"));
    setBalance(QStringLiteral("L1"), QStringLiteral("F4"), QStringLiteral("10"));
    open();
    ASSERT_EQ(w->spdLocaAcctIn->maxRows(), 2);
    EXPECT_EQ(editArea(), QStringLiteral("东区分馆|专项经费|10.00|2025-01-10|"));
    EXPECT_FALSE(w->txtLocaAcctIn[kTxtAmount]->isEnabled());
    EXPECT_FALSE(w->cboFundSrc->isEnabled());
    EXPECT_FALSE(w->dtpArriDate->isEnabled());
    typeInto(w->txtLocaAcctIn[kTxtRemark], QStringLiteral("停用前到款"));
    ProcedureCalls calls(kReceiptCalls);
    clickOn(w->cmdSave);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(calls.names(), (QStringList { "update01_loca_acct_in", "update02_sub_acct" }));
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F4")),
        QStringList { QStringLiteral("2025-01-10 10.00 [停用前到款] W007") });
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F4")), QStringLiteral("10.00|W001"));
    // a receipt of a sub-account in use: its amount can be changed
    clickCell(w->spdLocaAcctIn, kGiLocaName, 2);
    EXPECT_EQ(editArea(), QStringLiteral("西区分馆|教学经费|20.00|2025-01-10|"));
    EXPECT_TRUE(w->txtLocaAcctIn[kTxtAmount]->isEnabled());
}

// Two fund sources of one name: each receipt, new or changed, goes to the sub-account of the
// entry or the row it came from.
TEST_F(AcctInReceipts, TwoFundSourcesOfOneNameEachKeepTheirOwnReceipts)
{
    open();
    chooseSubscriber(QStringLiteral("东区分馆"));
    clickOn(w->cmdNew);
    // the second 科研经费 of the list, F3, picked with the keys in the open list
    int second = -1;
    for (int i = 0; i < w->cboFundSrc->count(); ++i)
        if (w->cboFundSrc->itemData(i).toString() == QLatin1String("F3"))
            second = i;
    ASSERT_GE(second, 0);
    QTest::mouseClick(w->cboFundSrc, Qt::LeftButton);
    QCoreApplication::processEvents();
    pressKey(Qt::Key_Home);
    for (int i = 0; i < second; ++i)
        pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(w->cboFundSrc->currentIndex(), second);
    typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("40"));
    typeDate(w->dtpArriDate, QStringLiteral("2025-04-01"));
    clickOn(w->cmdSave);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F3")),
        QStringList { QStringLiteral("2025-04-01 40.00 - W007") });
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F2")), QStringList());
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F3")), QStringLiteral("40.00|W007"));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F2")), QStringLiteral("0.00|W001"));

    // a receipt of F2 on the same day, then the F3 one changed from its row
    enterReceipt(QStringLiteral("科研经费"), QStringLiteral("15"), QStringLiteral("2025-04-01"));
    ASSERT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F2")).size(), 1);
    int f3Row = -1;
    for (int r = 0; r < w->m_varAcctIn.rowCount; ++r)
        if (w->m_varAcctIn.text(kAiFundSrc, r) == QLatin1String("F3"))
            f3Row = r + 1;
    ASSERT_GE(f3Row, 1);
    clickCell(w->spdLocaAcctIn, kGiAmount, f3Row);
    EXPECT_EQ(w->cboFundSrc->currentIndex(), second);
    typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("45"));
    clickOn(w->cmdSave);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F3")),
        QStringList { QStringLiteral("2025-04-01 45.00 [ ] W007") })
        << "a change stores an empty remark as one blank";
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F2")),
        QStringList { QStringLiteral("2025-04-01 15.00 - W007") });
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F3")), QStringLiteral("45.00|W007"));
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F2")), QStringLiteral("15.00|W007"));
}

// Nothing guards a receipt against settlements: one dated inside a settled period is entered,
// changed and deleted like any other, and the balance moves all the same.
TEST_F(AcctInReceipts, AReceiptInsideASettledPeriodIsEnteredChangedAndDeleted)
{
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-03-31"), "1",
        QStringLiteral("0"), QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("200"));
    open();
    // nothing listed yet: an empty edit area, New, Save and Delete off
    EXPECT_EQ(w->spdLocaAcctIn->maxRows(), 0);
    EXPECT_EQ(editArea(), QStringLiteral("|||2025-06-30|"));
    for (QPushButton *b : { w->cmdNew, w->cmdSave, w->cmdDelete })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    chooseSubscriber(QStringLiteral("东区分馆"));
    enterReceipt(QStringLiteral("教学经费"), QStringLiteral("25"), QStringLiteral("2025-03-15"));
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("225.00|W007"));
    typeInto(w->txtLocaAcctIn[kTxtAmount], QStringLiteral("35"));
    clickOn(w->cmdSave);
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("235.00|W007"));
    boxes.answerWith(platform::MsgButton::Ok);
    clickOn(w->cmdDelete);
    EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(account(QStringLiteral("L1"), QStringLiteral("F1")), QStringLiteral("200.00|W007"));
    EXPECT_EQ(receipts(QStringLiteral("L1"), QStringLiteral("F1")), QStringList());
}

} // namespace acctinwindowtest
