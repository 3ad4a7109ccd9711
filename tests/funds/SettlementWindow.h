#pragma once
// The settlement window "经费结算" opened through the command dispatcher on the test's
// database, worked with the mouse and the keyboard, every box answered and recorded.
//
// The rows of standardRows(): three sub-accounts of two subscribers, a third subscriber
// without any, each sub-account with a receipt and fund lines, settled at 2026-03-31:
//   L1 总馆 / F1 中央经费  balance 100.00; receipt 80.00; lines 12.50 x 2 (NULL), 3.30 x 1 ("1"),
//                         a line of a catalogue of 2026-04-10 (not charged); P 0, I 80.00,
//                         C 28.30, N 51.70
//   L1 总馆 / F2 地方经费  balance 50.00; receipt 30.00, books charges 5.00; line 20.00 x 1;
//                         P 0, I 25.00, C 20.00, N 5.00
//   L2 分馆 / F1 中央经费  balance 0; receipt 12.34; lines 0.10 x 3 three times; P 0, I 12.34,
//                         C 0.90, N 11.44
#include "SettlementTestData.h"

#include "foundation/Messages.h"
#include "funds/FundWindows.h"
#include "funds/frmOptLocaFundBal.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace settlementtest {

inline const QString kDate = QStringLiteral("2026-03-31");

// The date typed into the window's picker, unlocked first: "所有日期" clicked, Tab to the
// picker and the digits.
inline void typeSettlementDate(frmOptLocaFundBal &w, const QString &date)
{
    if (w.chkAllTime->isChecked())
        clickOn(w.chkAllTime);
    ASSERT_TRUE(w.dtpTime->isEnabled());
    w.chkAllTime->setFocus();
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), w.dtpTime);
    typeText(QString(date).remove(u'-'));
    ASSERT_EQ(w.dtpTime->date().toString(Qt::ISODate), date);
}

// A click on a command that asks first, the question answered OK: the boxes shown after it.
inline QStringList clickAnsweredOk(
    QPushButton *command, platform::MessageBoxAnswerer &boxes, const QString &question)
{
    boxes.clear();
    boxes.answerWith(platform::MsgButton::Ok);
    clickOn(command);
    QStringList shown = boxes.texts();
    EXPECT_EQ(shown.value(0), LIB_MsgShownText(question));
    if (!shown.isEmpty())
        shown.removeFirst();
    return shown;
}

// Pre-processing up to the date typed.
inline void clickPreDeal(frmOptLocaFundBal &w, platform::MessageBoxAnswerer &boxes, const QString &date)
{
    typeSettlementDate(w, date);
    EXPECT_TRUE(clickAnsweredOk(w.cmdPreDeal, boxes, QStringLiteral("是否确认进行预处理？")).isEmpty());
}

class SettlementWindowDb : public SettlementDb
{
protected:
    void SetUp() override
    {
        SettlementDb::SetUp();
        LIB_RegisterFundWindows();
    }
    void TearDown() override
    {
        closeWindow();
        SettlementDb::TearDown();
    }

    void standardRows()
    {
        addSubscribers({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" } });
        addFundSources({ { "F1", "中央经费" }, { "F2", "地方经费" } });
        standardAccounts();
    }
    // The sub-accounts of standardRows() with their rows, once more after clearFundRows().
    void standardAccounts()
    {
        addSubAcct("L1", "F1", 10000);
        addSubAcct("L1", "F2", 5000);
        addSubAcct("L2", "F1", 0);
        addReceipt("L1", "F1", "2026-02-01", 8000);
        addReceipt("L1", "F2", "2026-02-01", 3000);
        addBooksSettlement("L1", "F2", "2026-03-01", 500);
        addReceipt("L2", "F1", "2026-03-31", 1234);
        addFundLine({ "L1", "F1", "2026-01-10", 1250, 2, "" });
        addFundLine({ "L1", "F1", "2026-02-01", 330, 1, "1" });
        addFundLine({ "L1", "F1", "2026-04-10", 4400, 1, "" });
        addFundLine({ "L1", "F2", "2026-03-31", 2000, 1, "" });
        for (const char *d : { "2026-01-01", "2026-02-01", "2026-03-01" })
            addFundLine({ "L2", "F1", d, 10, 3, "1" });
    }

    // The window as the command opens it.
    void open()
    {
        QWidget *loaded = LIB_LoadFeatureWindow(QStringLiteral("frmOptLocaFundBal"));
        ASSERT_NE(loaded, nullptr) << g_strErrDesc.toStdString();
        w = dynamic_cast<frmOptLocaFundBal *>(loaded);
        ASSERT_NE(w, nullptr);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    void closeWindow()
    {
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void preDeal(const QString &date = kDate) { clickPreDeal(*w, boxes, date); }
    // "确认处理(&O)" with "QCF002" answered OK; the boxes shown after that question.
    QStringList confirm() { return clickAnsweredOk(w->cmdOk, boxes, QStringLiteral("QCF002")); }
    void clickSubscriber(const QString &name)
    {
        ASSERT_TRUE(clickListItem(w->lstComp, name)) << name.toStdString();
    }
    void clickFundSrc(const QString &name)
    {
        ASSERT_TRUE(clickListItem(w->lstFundSrc, name)) << name.toStdString();
    }

    static QStringList gridRows(const SpdGrid *g, std::initializer_list<int> cols)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList cells;
            for (int c : cols)
                cells << g->text(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // name|fund|prior|in|out|balance|sub-account of every result row
    QStringList detail() const
    {
        return gridRows(w->spdDetail,
            { kDetailLocaName, kDetailFundName, kDetailPrior, kDetailIn, kDetailOut, kDetailBalance,
                kDetailLoca, kDetailFund });
    }
    // name|fund|prior|in|out|balance|date|sub-account of every history row
    QStringList history() const
    {
        return gridRows(w->spdRecentAcct,
            { kRecentLocaName, kRecentFundName, kRecentPrior, kRecentIn, kRecentOut, kRecentBalance,
                kRecentDate, kRecentLoca, kRecentFund });
    }
    // the marks of the sub-accounts, "location/fund" of each marked one
    QStringList marked() const
    {
        QStringList out;
        for (int r = 0; r < w->m_varSubAcct.rowCount; ++r)
            if (w->m_varSubAcct.value(w->m_varSubAcct.colCount, r).toInt() == 1)
                out << w->m_varSubAcct.text(0, r) + u'/' + w->m_varSubAcct.text(1, r);
        return out;
    }

    QPointer<frmOptLocaFundBal> w;
    platform::MessageBoxAnswerer boxes;
};

} // namespace settlementtest
