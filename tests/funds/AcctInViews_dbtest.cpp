// The two lists of the fund-receipts window: the receipts by subscriber and date range and
// the latest serials settlement of every sub-account, the switch between them, and either
// printed through the simple preview.

#include "AcctInWindow.h"

#include "support/PdfText.h"
#include "support/PreviewToPdf.h"

#include <QTemporaryDir>

namespace acctinviewstest {

using namespace acctintest;

class AcctInViews : public AcctInWindowTest
{
protected:
    void chooseView(const QString &view) { ASSERT_TRUE(pickComboEntry(w->cboView, view)); }
    // Sets the range without refreshing the lists; the caller has to click the view command
    // afterwards.
    void limitDates(const QString &from, const QString &to)
    {
        // The box toggles, so it is clicked only while ticked. A second call in the same test
        // would otherwise tick it again and disable the date fields before they are typed into.
        if (w->chkAllTime->isChecked())
            clickOn(w->chkAllTime);
        typeDate(w->dtpFromTime, from);
        typeDate(w->dtpToTime, to);
    }
    // The dates of the listed receipts.
    QStringList listedDates() const
    {
        QStringList dates;
        // Grid rows count from 1 up to and including maxRows, so an empty list gives no dates.
        for (int r = 1; r <= w->spdLocaAcctIn->maxRows(); ++r)
            dates << w->spdLocaAcctIn->text(kGiDate, r);
        return dates;
    }
};

TEST_F(AcctInViews, TheDateRangeHoldsItsBoundsAndAStartAfterTheEndChangesNothing)
{
    for (const char *date : { "2025-03-01", "2025-03-02", "2025-03-03" })
        addReceipt(
            QStringLiteral("L1"), QStringLiteral("F1"), QString::fromLatin1(date), QStringLiteral("1"));
    open();
    ASSERT_EQ(listedDates(), (QStringList { "2025-03-01", "2025-03-02", "2025-03-03" }));
    // One day as both start and end: only the receipt of 2025-03-02 may remain, which holds only
    // if both bounds are inclusive. The rows of the 1st and the 3rd lie just outside.
    limitDates(QStringLiteral("2025-03-02"), QStringLiteral("2025-03-02"));
    clickOn(w->cmdView);
    EXPECT_EQ(listedDates(), QStringList { "2025-03-02" });
    limitDates(QStringLiteral("2025-03-02"), QStringLiteral("2025-03-03"));
    clickOn(w->cmdView);
    EXPECT_EQ(listedDates(), (QStringList { "2025-03-02", "2025-03-03" }));
    EXPECT_EQ(shown(), QStringList());

    limitDates(QStringLiteral("2025-03-03"), QStringLiteral("2025-03-01"));
    clickOn(w->cmdView);
    EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("I起点时间大于终点时间!")) });
    EXPECT_EQ(listedDates(), (QStringList { "2025-03-02", "2025-03-03" })) << "the lists stay as they were";

    // ticking every date again lists all without a refresh of its own; the view command does
    clickOn(w->chkAllTime);
    EXPECT_FALSE(w->dtpFromTime->isEnabled());
    EXPECT_EQ(listedDates(), (QStringList { "2025-03-02", "2025-03-03" }));
    clickOn(w->cmdView);
    EXPECT_EQ(listedDates().size(), 3);
}

TEST_F(AcctInViews, TheSubscriberChoiceListsItsReceiptsAndOffersNew)
{
    // The base data gives sub-accounts to L1 and L2 only, so the library's own 期刊部, code 00001,
    // gets one here for its receipt.
    exec(QStringLiteral("INSERT INTO sub_acct (location, fund_src_code, bala_amt, use_flag) VALUES ('00001', "
                        "'F1', 0, '0')"));
    addReceipt(
        QStringLiteral("00001"), QStringLiteral("F1"), QStringLiteral("2025-01-05"), QStringLiteral("1"));
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-06"), QStringLiteral("2"));
    addReceipt(QStringLiteral("L2"), QStringLiteral("F1"), QStringLiteral("2025-01-07"), QStringLiteral("3"));
    open();
    // at opening: every subscriber, in the list's order; the box off and grey, New off
    EXPECT_EQ(listedDates(), (QStringList { "2025-01-05", "2025-01-06", "2025-01-07" }));
    EXPECT_TRUE(w->chkAllLoca->isChecked());
    EXPECT_FALSE(w->cboLoca->isEnabled());
    // No entry is selected while all subscribers are listed, so the combo box does not suggest a
    // filter that is not in force.
    EXPECT_EQ(w->cboLoca->currentIndex(), -1);
    EXPECT_EQ(w->cboLoca->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_FALSE(w->cmdNew->isEnabled());
    EXPECT_EQ(editArea(), QStringLiteral("期刊部|教学经费|1.00|2025-01-05|"));

    // cleared: the first subscriber and its receipts, New on
    clickOn(w->chkAllLoca);
    EXPECT_EQ(w->cboLoca->currentText(), QStringLiteral("期刊部"));
    EXPECT_EQ(w->cboLoca->palette().color(QPalette::Base), QColor(255, 255, 255));
    // No click on the view command comes before this check: clearing the box, and later picking
    // another subscriber, refreshes the list by itself.
    EXPECT_EQ(listedDates(), QStringList { "2025-01-05" });
    EXPECT_TRUE(w->cmdNew->isEnabled());
    ASSERT_TRUE(pickComboEntry(w->cboLoca, QStringLiteral("西区分馆")));
    EXPECT_EQ(listedDates(), QStringList { "2025-01-07" });
    EXPECT_EQ(editArea(), QStringLiteral("西区分馆|教学经费|3.00|2025-01-07|"));
    // New lists the subscriber's sub-accounts in use only
    clickOn(w->cmdNew);
    // L2 has the single sub-account F1, so one entry is offered; L1 below has four, one of them
    // out of use, and offers three.
    EXPECT_EQ(w->cboFundSrc->count(), 1);
    ASSERT_TRUE(pickComboEntry(w->cboLoca, QStringLiteral("东区分馆")));
    clickOn(w->cmdNew);
    QStringList offered;
    for (int i = 0; i < w->cboFundSrc->count(); ++i)
        offered << w->cboFundSrc->itemText(i) + u'=' + w->cboFundSrc->itemData(i).toString();
    // F2 and F3 share the name 科研经费, so each entry is compared with its code from the item data.
    // Sorting keeps the check independent of the order in which the entries are offered.
    offered.sort();
    EXPECT_EQ(offered, (QStringList { "教学经费=F1", "科研经费=F2", "科研经费=F3" }))
        << "专项经费 is out of use";
    // New leaves amount and remark empty, preselects the first fund source offered and takes the
    // date from the window's replaced clock, fixed at 2025-06-30.
    EXPECT_EQ(editArea(),
        QStringLiteral("东区分馆|") + w->cboFundSrc->itemText(0) + QStringLiteral("||2025-06-30|"));
    // ticked again: everyone's receipts, New off
    clickOn(w->chkAllLoca);
    EXPECT_EQ(listedDates().size(), 3);
    EXPECT_FALSE(w->cmdNew->isEnabled());
}

TEST_F(AcctInViews, TheSettlementsViewShowsTheLatestSerialsSettlementOfEachSubAccount)
{
    // L1/F1 settled three times, and by the books module after that
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-31"), "1",
        QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("40"), QStringLiteral("60"));
    // This is the row expected for L1/F1: 50 + 30.50 - 0.25 = 80.25. It is neither the first nor
    // the last one written, so picking by insertion order would show another row.
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-03-31"), "1",
        QStringLiteral("50"), QStringLiteral("30.5"), QStringLiteral("0.25"), QStringLiteral("80.25"));
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-02-28"), "1",
        QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("50"));
    // The newest date of all for L1/F1, but of kind "0". If the kind were ignored, this row would
    // replace the one of 2025-03-31 in the list.
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-04-30"), "0",
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("0"));
    // two fund sources of one name, each settled once; a books settlement of another one
    addSettlement(QStringLiteral("L1"), QStringLiteral("F2"), QStringLiteral("2025-03-31"), "1",
        QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("20"));
    addSettlement(QStringLiteral("L1"), QStringLiteral("F3"), QStringLiteral("2025-02-28"), "1",
        QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("30"));
    addSettlement(QStringLiteral("L2"), QStringLiteral("F1"), QStringLiteral("2025-02-28"), "0",
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"));
    // a settlement of a sub-account that is gone
    addSettlement(QStringLiteral("L2"), QStringLiteral("F2"), QStringLiteral("2025-02-28"), "1",
        QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("9"));
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-05"), QStringLiteral("1"));
    open();
    const QStringList latest = {
        QStringLiteral("东区分馆|教学经费|50.00|30.50|0.25|80.25|2025-03-31|W002"),
        QStringLiteral("东区分馆|科研经费|0.00|20.00|0.00|20.00|2025-03-31|W002"),
        QStringLiteral("东区分馆|科研经费|0.00|30.00|0.00|30.00|2025-02-28|W002"),
    };
    EXPECT_EQ(rows(w->spdRecentAcct), latest) << "filled with the receipts, before the view is chosen";

    chooseView(QStringLiteral("订户经费结算明细"));
    EXPECT_EQ(w->m_grids->currentWidget(), w->spdRecentAcct);
    EXPECT_EQ(rows(w->spdRecentAcct), latest);
    // the edit area is emptied and off, and so are New, Save and Delete and the dates
    EXPECT_EQ(editArea(), QStringLiteral("|||2025-06-30|"));
    EXPECT_FALSE(w->fraBack[3]->isEnabled());
    for (QPushButton *b : { w->cmdNew, w->cmdSave, w->cmdDelete })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The settlements view has no date range: the box is forced to every date and locked until the
    // receipts view returns.
    EXPECT_TRUE(w->chkAllTime->isChecked());
    EXPECT_FALSE(w->chkAllTime->isEnabled());
    // one subscriber's
    clickOn(w->chkAllLoca);
    ASSERT_TRUE(pickComboEntry(w->cboLoca, QStringLiteral("西区分馆")));
    // L2 has two settlement rows, yet none is listed: the one for F1 is of the books kind, and F2
    // is no sub-account of L2.
    EXPECT_EQ(rows(w->spdRecentAcct), QStringList());
    ASSERT_TRUE(pickComboEntry(w->cboLoca, QStringLiteral("东区分馆")));
    EXPECT_EQ(rows(w->spdRecentAcct), latest);
    EXPECT_FALSE(w->cmdNew->isEnabled()) << "no New in the settlements view";

    // back: the receipts again, the first one loaded
    chooseView(QStringLiteral("订户经费到款明细"));
    EXPECT_EQ(w->m_grids->currentWidget(), w->spdLocaAcctIn);
    EXPECT_TRUE(w->fraBack[3]->isEnabled());
    EXPECT_TRUE(w->chkAllTime->isEnabled());
    // New comes back on because one subscriber is still chosen; with all subscribers ticked it
    // would stay off in this view too.
    EXPECT_TRUE(w->cmdNew->isEnabled());
    EXPECT_EQ(editArea(), QStringLiteral("东区分馆|教学经费|1.00|2025-01-05|"));
    EXPECT_EQ(shown(), QStringList());
}

TEST_F(AcctInViews, EitherListPrintsWithItsRowCount)
{
    // Odd days go to L1 and even days to L2, each amount ten times the day. Day 12 thus gives
    // 2025-05-12 and 120.00, the values looked for in the print. The day is padded to two digits,
    // so 5 becomes "05".
    for (int d = 1; d <= 12; ++d)
        addReceipt(d % 2 ? QStringLiteral("L1") : QStringLiteral("L2"), QStringLiteral("F1"),
            QStringLiteral("2025-05-%1").arg(d, 2, 10, QLatin1Char('0')), QString::number(d * 10));
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-03-31"), "1",
        QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("20"));
    open();
    ASSERT_EQ(w->spdLocaAcctIn->maxRows(), 12);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipts.pdf"));
    const PreviewPrinted receipts = printThroughPreview(w->cmdPrint, pdf);
    EXPECT_EQ(receipts.footer, QStringLiteral("订户经费到款合计： 12 个"));
    ASSERT_TRUE(receipts.ok);
    const QString text = pdfText(pdf);
    for (const char *expected : { "订户经费到款", "订户经费到款合计： 12 个", "2025-05-12", "120.00" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Blanks are removed first, since the text taken from the PDF may have them between the number
    // and the characters around it.
    EXPECT_TRUE(QString(text).remove(u' ').contains(QStringLiteral("第1页"))) << "the page footer";
    // the rows of the copy numbered 1 to 12, in the list's order
    QStringList numbered;
    // Only receipt rows carry a date of May 2025, so headings and footers drop out; the first word
    // of each remaining line is its row number.
    for (const QString &line : text.split(u'\n'))
        if (line.contains(QStringLiteral("2025-05-")))
            numbered << line.simplified().section(u' ', 0, 0);
    EXPECT_EQ(numbered, (QStringList { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" }));

    chooseView(QStringLiteral("订户经费结算明细"));
    const QString pdf2 = dir.filePath(QStringLiteral("settlements.pdf"));
    const PreviewPrinted settlements = printThroughPreview(w->cmdPrint, pdf2);
    EXPECT_EQ(settlements.footer, QStringLiteral("订户经费结算合计： 1 个"));
    ASSERT_TRUE(settlements.ok);
    EXPECT_TRUE(pdfText(pdf2).contains(QStringLiteral("订户经费结算"))) << pdfText(pdf2).toStdString();

    // an empty list prints nothing
    clickOn(w->chkAllLoca);
    // L3 has no sub-accounts and no settlements, so choosing it empties the list; the preview must
    // then not open, and no message appears either.
    ASSERT_TRUE(pickComboEntry(w->cboLoca, QStringLiteral("南区分馆")));
    ASSERT_EQ(w->spdRecentAcct->maxRows(), 0);
    const PreviewPrinted none = printThroughPreview(w->cmdPrint, dir.filePath(QStringLiteral("none.pdf")));
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(shown(), QStringList());
}

// Both lists come in the order of the subscriber list (its positions by their number, not by
// the codes), then by fund source and date, whatever order the rows were written in.
TEST_F(AcctInViews, BothListsFollowTheSubscriberListThenFundSourceAndDate)
{
    // As numbers 9 comes before 10, so L2 leads. Compared as text, "10" would come before "9" and
    // L1 would lead, just as it would by code; the two values tell the right order from both wrong
    // ones.
    exec(QStringLiteral("UPDATE location_sort SET sequence='10' WHERE location='L1'"));
    exec(QStringLiteral("UPDATE location_sort SET sequence='9' WHERE location='L2'"));
    // Written against the expected order: F2 before F1, February before January, and L2 last. A
    // list in insertion order would fail.
    addReceipt(QStringLiteral("L1"), QStringLiteral("F2"), QStringLiteral("2025-01-01"), QStringLiteral("1"));
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-02-01"), QStringLiteral("2"));
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-15"), QStringLiteral("3"));
    addReceipt(QStringLiteral("L2"), QStringLiteral("F1"), QStringLiteral("2025-03-01"), QStringLiteral("4"));
    // The balances 1, 3 and 4 differ, so each one identifies its row in the check below, where the
    // two rows of L1 share a name.
    addSettlement(QStringLiteral("L1"), QStringLiteral("F2"), QStringLiteral("2025-01-31"), "1",
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    addSettlement(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-31"), "1",
        QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("3"));
    addSettlement(QStringLiteral("L2"), QStringLiteral("F1"), QStringLiteral("2025-03-31"), "1",
        QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("4"));
    open();
    QStringList listed;
    for (int r = 1; r <= w->spdLocaAcctIn->maxRows(); ++r)
        listed << w->spdLocaAcctIn->text(kGiLocaName, r) + u' ' + w->spdLocaAcctIn->text(kGiFundSrcName, r)
                + u' ' + w->spdLocaAcctIn->text(kGiDate, r);
    EXPECT_EQ(listed,
        (QStringList { "西区分馆 教学经费 2025-03-01", "东区分馆 教学经费 2025-01-15",
            "东区分馆 教学经费 2025-02-01", "东区分馆 科研经费 2025-01-01" }));
    QStringList settled;
    for (int r = 1; r <= w->spdRecentAcct->maxRows(); ++r)
        settled << w->spdRecentAcct->text(kGrLocaName, r) + u' ' + w->spdRecentAcct->text(kGrBalance, r);
    EXPECT_EQ(settled, (QStringList { "西区分馆 4.00", "东区分馆 3.00", "东区分馆 1.00" }));
    // the list of subscribers offered is in the same order
    QStringList offered;
    for (int i = 0; i < w->cboLoca->count(); ++i)
        offered << w->cboLoca->itemText(i);
    // 南区分馆 keeps its position 030 from the base data, which as a number follows 9 and 10, and the
    // library's own 期刊部 stays in front.
    EXPECT_EQ(offered, (QStringList { "期刊部", "西区分馆", "东区分馆", "南区分馆" }));
}

} // namespace acctinviewstest
