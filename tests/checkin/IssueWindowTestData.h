#pragma once
// The issue window on a sent title: one subscriber (L1) taking 5 copies at two places, D1
// and D2, with their quotas, the line's expected issues and copies at the places, and the
// window opened on an issue the way the check-in window opens it.

#include "CheckInTestData.h"

#include "checkin/frmNewDetail.h"
#include "foundation/CodeTables.h"
#include "foundation/OptionVars.h"
#include "shell/WebPages.h"
#include "support/NamedControls.h"
#include "support/QStringPrinter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace issuewindowtest {

using namespace checkintest;
using catalogtest::count;

// 中国图书馆学报 (123) with L1 taking its copies at D1 and D2, the quotas as given.
inline Title issueWindowJournal(int quotaD1, int quotaD2)
{
    return { .no = "123",
        .title = "中国图书馆学报",
        .issn = "1005-1805",
        .subscribers = { { "L1", quotaD1 + quotaD2, { { "D1", "G25/1" }, { "D2", "G25/2" } } } } };
}

// The window on a new issue (periId empty) or on issue periId of the journal's line for L1,
// as the check-in window fills its fields, opened and shown.
inline void openIssueWindow(
    frmNewDetail &d, const Title &journal, const QString &recNo, const QString &periId)
{
    d.m_intType = periId.isEmpty() ? 1 : 2;
    d.m_intRow = 1;
    d.m_intCol = 1;
    d.m_strPublcode = journal.publ;
    d.m_strPeriOrdYear = journal.year;
    d.m_strAsordNo = journal.no;
    d.m_strLocaCode = QStringLiteral("L1");
    if (!periId.isEmpty())
        d.m_strPeriId = periId;
    d.m_strCarrierCode = QStringLiteral("001");
    d.m_strTitle = journal.title;
    d.m_strIssn = journal.issn;
    d.m_strMarcRecNo = recNo;
    d.Form_Load();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    searchtest::settle();
}

// Text typed into a field of the window after a click into it.
inline void typeIntoField(QWidget *box, const QString &text)
{
    clickOn(box);
    box->setFocus();
    retype(text);
    searchtest::settle();
}

// A count typed into a cell of the copies sheet, ended with Enter.
inline void typeCountCell(frmNewDetail &d, int col, int row, const QString &text)
{
    d.spdItemInfo->setSheet(kCopiesSheet);
    clickCell(d.spdItemInfo, col, row);
    typeText(text);
    pressKey(Qt::Key_Return);
    searchtest::settle();
}

class IssueWindowDb : public CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        oldCarrier = g_varCarrier;
        g_varCarrier = ordertest::codeTable({ { "001", "印刷型" }, { "002", "光盘" } });
        oldBase = { g_strCCCBaseUrl, g_strCCCIssn, g_strCCCYear, g_strCCCVol, g_strCCCIssue };
        g_strCCCBaseUrl = QStringLiteral("https://journals.example.org/toc?");
        g_strCCCIssn = QStringLiteral("issn");
        g_strCCCYear = QStringLiteral("year");
        g_strCCCVol = QStringLiteral("volume");
        g_strCCCIssue = QStringLiteral("issue");
        LIB_SetWebPageHook([this](const QString &address) {
            opened << address;
            return true;
        });
    }
    void TearDown() override
    {
        delete d.data();
        LIB_SetWebPageHook({});
        g_varCarrier = oldCarrier;
        g_strCCCBaseUrl = oldBase[0];
        g_strCCCIssn = oldBase[1];
        g_strCCCYear = oldBase[2];
        g_strCCCVol = oldBase[3];
        g_strCCCIssue = oldBase[4];
        CheckInDb::TearDown();
    }

    // The title with L1 at D1 and D2 (quotas as given), and n issues of it.
    void addTitle(int quotaD1, int quotaD2, int issues)
    {
        journal = issueWindowJournal(quotaD1, quotaD2);
        recNo = addSentTitle(journal);
        setQuota("D1", quotaD1);
        setQuota("D2", quotaD2);
        QList<Issue> list;
        for (int i = 1; i <= issues; ++i)
            list << Issue { QString::number(i), QStringLiteral("2020-01-01") };
        addIssues(journal, list);
        // the counter starts after the issues written here by hand
        exec(QStringLiteral("update peri_id_counter set last_no=%1").arg(lastIssueId));
    }
    void setQuota(const char *place, int qty)
    {
        exec(QStringLiteral("update m_peri_ord_dist_lst set dist_qty=%1 where dist_loca='%2'")
                 .arg(qty)
                 .arg(QString::fromLatin1(place)));
    }
    static QString periIdOf(int n) { return QString::number(n).rightJustified(10, u'0'); }

    // Copies numbered from..to of issue n at a place, in one state, checked in on one date.
    void addCopies(int n, const char *place, int from, int to, const char *stat = "0",
        const char *date = "2023-05-12 10:11:12")
    {
        for (int i = from; i <= to; ++i)
            exec(QStringLiteral(
                "insert into m_peri_item (peri_id, location, dis_location, item_no, item_stat, "
                "chk_date, wkr_no) values ('%1', 'L1', '%2', %3, '%4', '%5', 'W9')")
                     .arg(periIdOf(n), QString::fromLatin1(place))
                     .arg(i)
                     .arg(QString::fromLatin1(stat), QString::fromLatin1(date)));
    }
    // "place:number:state" of the copies of issue n, in that order.
    static QStringList copiesOf(int n)
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select dis_location, item_no, item_stat from m_peri_item where "
                                         "peri_id='%1' order by dis_location, item_no")
                              .arg(periIdOf(n)),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i) + u':' + r.text(1, i) + u':' + r.text(2, i);
        return out;
    }
    static QStringList texts(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList row;
            for (int c = 0; c < r.colCount; ++c)
                row << r.text(c, i);
            out << row.join(u'|');
        }
        return out;
    }

    // The window on a new issue (periId empty) or on issue periId, as the check-in window
    // fills its fields, opened and shown.
    void openDetail(const QString &periId)
    {
        if (!d)
            d = new frmNewDetail;
        openIssueWindow(*d, journal, recNo, periId);
    }

    // --- what the user does -----------------------------------------------------------

    static void typeInto(QWidget *box, const QString &text) { typeIntoField(box, text); }
    void typeCell(int col, int row, const QString &text) { typeCountCell(*d, col, row, text); }
    void clickTab(int sheet)
    {
        auto *tabs = d->spdItemInfo->findChild<QTabBar *>();
        ASSERT_TRUE(tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet - 1).center());
        searchtest::settle();
    }
    void clickOk()
    {
        clickOn(d->cmdOk);
        searchtest::settle();
    }

    // --- what the window shows --------------------------------------------------------

    QString cell(int sheet, int col, int row) const
    {
        d->spdItemInfo->setSheet(sheet);
        return d->spdItemInfo->text(col, row);
    }
    QStringList sheetColumn(int sheet, int col) const
    {
        d->spdItemInfo->setSheet(sheet);
        return column(d->spdItemInfo, col);
    }
    int cellMax(int col, int row) const
    {
        d->spdItemInfo->setSheet(kCopiesSheet);
        return int(d->spdItemInfo->cellFormat(col, row).maximum);
    }

    Title journal;
    QString recNo;
    QPointer<frmNewDetail> d;
    QStringList opened; // the addresses the browser was asked to open

private:
    DbResult oldCarrier;
    QStringList oldBase;
};

} // namespace issuewindowtest
