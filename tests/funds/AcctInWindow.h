#pragma once
// The fund-receipts window on a small library: the subscribers L1 东区分馆, L2 西区分馆 and
// L3 南区分馆 after the library's own 期刊部; the fund sources F1 教学经费, F2 and F3 both
// named 科研经费, F4 专项经费; the sub-accounts L1/F1 (balance 200.00), L1/F2, L1/F3, L1/F4
// (out of use) and L2/F1. The worker is W007. Rows are added as the test needs them; the
// window is opened, typed into and clicked as a user does.

#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/Money.h"
#include "foundation/SysPara.h"
#include "funds/frmOptLocaAcctIn.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"
#include "support/ProcedureCalls.h"
#include "support/QStringPrinter.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace acctintest {

const QStringList kReceiptCalls = { "insert_loca_acct_in", "update01_loca_acct_in", "delete01_loca_acct_in",
    "update01_sub_acct", "update02_sub_acct" };

inline void exec(const QString &sql)
{
    ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << ": " << g_strErrDesc.toStdString();
}

// A receipt written as an earlier save left it, its balance not touched.
inline void addReceipt(const QString &location, const QString &fund, const QString &date,
    const QString &amount, const QString &remark = QString())
{
    exec(QStringLiteral("INSERT INTO loca_acct_in (location, fund_src_code, rece_date, rece_amt, remark, "
                        "resp_wkr) VALUES (%1, %2, %3, %4, %5, 'W001')")
             .arg(LIB_SqlStr(location), LIB_SqlStr(fund), LIB_SqlStr(date), amount,
                 remark.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(remark)));
}

inline void setBalance(const QString &location, const QString &fund, const QString &amount)
{
    exec(QStringLiteral("UPDATE sub_acct SET bala_amt=%1 WHERE location=%2 AND fund_src_code=%3")
             .arg(amount, LIB_SqlStr(location), LIB_SqlStr(fund)));
}

// A settlement row of either module: kind "1" serials, "0" books.
inline void addSettlement(const QString &location, const QString &fund, const QString &date, const char *kind,
    const QString &prior, const QString &in, const QString &out, const QString &now)
{
    exec(QStringLiteral("INSERT INTO location_fund_bala (location, fund_src_code, bala_date, peri_book_flag, "
                        "prior_balance, now_in_amt, now_out_amt, now_balance, resp_wkr) VALUES "
                        "(%1, %2, %3, '%4', %5, %6, %7, %8, 'W002')")
             .arg(LIB_SqlStr(location), LIB_SqlStr(fund), LIB_SqlStr(date), QLatin1String(kind), prior, in,
                 out, now));
}

// The sub-account's balance as text with two decimals, and the worker who last set it:
// "250.00|W007"; "<none>" when there is no such sub-account.
inline QString account(const QString &location, const QString &fund)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT bala_amt, resp_wkr FROM sub_acct WHERE location=? AND "
                                           "fund_src_code=?"),
                  { location, fund }, r),
        0);
    if (r.rowCount != 1)
        return QStringLiteral("<none>");
    return LIB_CentsText(LIB_ToCents(r.value(0, 0))) + u'|' + r.text(1, 0);
}

// The sub-account's receipts in date order, each "date amount [remark] worker", the remark
// in brackets exactly as stored ("[ ]" one blank), "-" for none stored.
inline QStringList receipts(const QString &location, const QString &fund)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT rece_date, rece_amt, CASE WHEN remark IS NULL THEN '-' "
                                           "ELSE '[' || remark || ']' END, resp_wkr FROM loca_acct_in WHERE "
                                           "location=? AND fund_src_code=? ORDER BY rece_date"),
                  { location, fund }, r),
        0);
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i)
        out << r.text(0, i) + u' ' + LIB_CentsText(LIB_ToCents(r.value(1, i))) + u' ' + r.text(2, i) + u' '
                + r.text(3, i);
    return out;
}

class AcctInWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState state = LIB_CurrentLoginState();
        state.userNo = QStringLiteral("W007");
        LIB_TakeLoginState(state);
        for (const char *sql :
            {
                "INSERT INTO location_lst (location, location_name) VALUES ('L1', '东区分馆'), "
                "('L2', '西区分馆'), ('L3', '南区分馆')",
                "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L1', '4', '010'), "
                "('L2', '4', '020'), ('L3', '4', '030')",
                "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES "
                "('F1', '教学经费', '1'), ('F2', '科研经费', '1'), ('F3', '科研经费', '1'), "
                "('F4', '专项经费', '1')",
                "INSERT INTO sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) VALUES "
                "('L1', 'F1', 200, '0', 'W001'), ('L1', 'F2', 0, '0', 'W001'), ('L1', 'F3', 0, '0', 'W001'), "
                "('L1', 'F4', 0, '1', 'W001'), ('L2', 'F1', 0, '0', 'W001')",
            })
            exec(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        if (w)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    void open()
    {
        w = new frmOptLocaAcctIn;
        w->m_today = [] { return QDate(2025, 6, 30); };
        w->setAttribute(Qt::WA_DeleteOnClose);
        ASSERT_EQ(w->intLoad(), 0) << g_strErrDesc.toStdString();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // A click into the box, then what it held typed over.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
    // A click into the date, its year marked with the keys, then its digits typed, as the
    // picker moves on to the month and the day by itself.
    static void typeDate(QDateEdit *picker, const QString &date)
    {
        clickOn(picker);
        pressKey(Qt::Key_Home);
        for (int i = 0; i < 4; ++i)
            pressKey(Qt::Key_Right, Qt::ShiftModifier);
        typeText(QString(date).remove(u'-'));
        EXPECT_EQ(picker->date().toString(Qt::ISODate), date);
    }
    // "所有订户" cleared and the subscriber picked from the list.
    void chooseSubscriber(const QString &name)
    {
        if (w->chkAllLoca->isChecked())
            clickOn(w->chkAllLoca);
        ASSERT_TRUE(pickComboEntry(w->cboLoca, name)) << name.toStdString();
    }
    // A new receipt typed and saved: New, the fund source, the amount, the date, the remark.
    void enterReceipt(
        const QString &fund, const QString &amount, const QString &date, const QString &remark = QString())
    {
        clickOn(w->cmdNew);
        ASSERT_EQ(w->m_intEditMode, kEditNew);
        if (w->cboFundSrc->currentText() != fund) {
            ASSERT_TRUE(pickComboEntry(w->cboFundSrc, fund)) << fund.toStdString();
        }
        typeInto(w->txtLocaAcctIn[kTxtAmount], amount);
        typeDate(w->dtpArriDate, date);
        if (!remark.isEmpty())
            typeInto(w->txtLocaAcctIn[kTxtRemark], remark);
        clickOn(w->cmdSave);
    }
    // Subscriber, fund source, amount, date and remark of the edit area.
    QString editArea() const
    {
        return QStringList { w->txtLocaAcctIn[kTxtLoca]->text(), w->cboFundSrc->currentText(),
            w->txtLocaAcctIn[kTxtAmount]->text(), w->dtpArriDate->date().toString(Qt::ISODate),
            w->txtLocaAcctIn[kTxtRemark]->text() }
            .join(u'|');
    }
    // The grid's rows, columns joined by "|".
    static QStringList rows(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g->maxCols(); ++c)
                cells << g->text(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // The boxes shown since the last look, then forgotten.
    QStringList shown()
    {
        const QStringList texts = boxes.texts();
        boxes.clear();
        return texts;
    }

    QPointer<frmOptLocaAcctIn> w;
    platform::MessageBoxAnswerer boxes;
};

} // namespace acctintest
