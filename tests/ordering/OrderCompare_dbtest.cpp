// The order workspace's catalogue comparisons, the refresh of prices and frequencies from
// them, the review-file import and the find window, used as a worker uses them: the tree's
// compare tool clicked, the kinds, lists and buttons of the comparison window picked and
// clicked, rows of the result documents marked, the tools clicked, the boxes answered, the
// order tables checked afterwards.
#include "NewCatalogueClick.h"
#include "OrderDbFixture.h"
#include "OrderLinesTestData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "ordering/OrdCompareData.h"
#include "ordering/frmOrdComp.h"
#include "ordering/frmOrdFindText.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"
#include "support/NamedControls.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace ordertest;

// An order item "N-i" of a catalogue with its record; total "NULL" for no yearly price.
void addCmpItem(const char *publ, const char *batch, int i, const QString &title, const char *total,
    const char *freq, int rec)
{
    // One number drives the item: i = 2 gives "N-2" and the ISBN 1000-0002, and rec = 2 gives the
    // record number 0000000002. Record numbers must not repeat among the items, so the two order
    // catalogues use separate ranges.
    const QString no = QStringLiteral("N-%1").arg(i);
    const QString recNo = QString::number(rec).rightJustified(10, u'0');
    run(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, m_isbn, "
                       "m_publisher, m_pub_year, country_code, lang_code) values ('%1', 'C', '11', '0', '%2', "
                       "'1000-000%3', '出版社', '2024', 'CN', 'chi')")
            .arg(recNo, title)
            .arg(i));
    // The yearly total goes into the statement without quotes, so "NULL" becomes a real SQL null
    // and "120" a number. The item's number fills both asord_no and fmt_asord_no.
    run(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, carrier_code, "
                       "get_mode_code, marc_rec_no, money_code, peri_price, peri_total_price, fore_price, "
                       "fore_total_price, peri_ord_qty, resp_wkr, ord_flag, new_ord_flag, publ_freq, peri_type, "
                       "fmt_asord_no, end_ord_flag) values ('%1', '%2', '%3', '001', '01', '%4', '0001', 10, %5, "
                       "0, 0, 1, 'T001', '0', '0', '%6', '0', '%3', '0')")
            .arg(QString::fromLatin1(publ), QString::fromLatin1(batch), no, recNo, QString::fromLatin1(total),
                QString::fromLatin1(freq)));
}

// An entry "N-i" of a subscription catalogue with its record.
void addCmpEntry(const char *publ, const char *batch, int i, const QString &title, const char *price,
    const char *yearPrice, const char *freq, int rec)
{
    // Numbered like an order item, but with an ISBN starting 2000 instead of 1000. A paired row
    // therefore shows which side a value came from, and a search for "1000-0002" meets only the
    // order side.
    const QString no = QStringLiteral("N-%1").arg(i);
    const QString recNo = QString::number(rec).rightJustified(10, u'0');
    run(QStringLiteral("insert into asord_marc (asord_marc_rec_no, marc_type, doc_type_code, m_title, m_isbn, "
                       "m_publisher, m_pub_year, country_code, lang_code) values ('%1', 'C', '11', '%2', "
                       "'2000-000%3', '出版社', '2024', 'CN', 'chi')")
            .arg(recNo, title)
            .arg(i));
    // Both prices go in unquoted and reach the server as written, so "120.00" and "120" are the
    // same amount in different spelling. The frequency is quoted and may be empty.
    run(QStringLiteral("insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
                       "money_code, peri_price, peri_year_price, fore_price, fore_total_price, remark, publ_freq, "
                       "kind_no, carrier_code) values ('%1', '%2', '%3', '%4', '0001', %5, %6, 0, 0, '', '%7', "
                       "'1', '001')")
            .arg(QString::fromLatin1(publ), QString::fromLatin1(batch), no, recNo, QString::fromLatin1(price),
                QString::fromLatin1(yearPrice), QString::fromLatin1(freq)));
}

// An option clicked on its round mark, as a worker clicks it.
void clickOption(QRadioButton *b)
{
    // A radio button takes clicks only on its mark and label, so the middle of a button stretched
    // wider than its text could miss. Six pixels from the left edge hits the mark at any width.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QCoreApplication::processEvents();
}

// The choices of the comparison window; nullptr leaves a list at "<不定>".
struct Choice
{
    // 0 compares two order catalogues, 1 prices, 2 the presence of titles in an order and a
    // subscription catalogue, and 3 frequencies.
    int kind; // optComp index
    bool byNo;
    // Catalogues are given as the lists show them, "2025-01" for the stored 202501. For kinds 1 to
    // 3 the second catalogue is the subscription one, and the first supplier serves both sides.
    const char *publ1, *cata1, *year1, *publ2, *cata2, *year2;
};

// Starts each test with the workspace open in the main window over two order catalogues and one
// subscription catalogue of P1. The helpers act through clicks and keys, and results are read from
// the grids and the database. Tests may change any of the rows, but must look grid rows up again
// after a run or refresh, since these can regroup them.
class OrderCompare : public DbTest
{
protected:
    // Temporary folders stand in for the user's settings and the data folder, and are removed
    // together with the fixture.
    QTemporaryDir settingsDir, dataDir;
    QString savedDataFolder;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // Set by openWorkspace and not deleted here. It must not be used once TearDown has deleted the
    // main window.
    frmOrdManager *w = nullptr;

    void SetUp() override
    {
        DbTest::SetUp();
        // QSettings takes a new path only for objects made afterwards, so this has to come before
        // any window reads its settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        // The worker logged in is T001, not this super user, so the tests run on the rights listed
        // in the next line.
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5023" });
        subProbeMarcStorage();
        // The suppliers go in ahead of the two loads below, so that they are already in the
        // database when the tables are read.
        addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        addFundSources();
        // Kept for TearDown, because the path is global and would otherwise point later tests at a
        // deleted folder. The new value ends in a slash.
        savedDataFolder = g_strSysPath[6];
        g_strSysPath[6] = dataDir.path() + u'/';
        // P1's order catalogue of 2025-01 beside P1's subscription catalogue of 2025-01:
        // N-1 priced the same (120 and 120.00), N-2 dearer, N-3 without a yearly price, N-4
        // in the order catalogue only, N-5 untitled on both sides, N-6 in the subscription
        // catalogue only; N-2 and N-3 differ in frequency, N-3's entry has none.
        addCatalogue("P1", "202501");
        addCmpItem("P1", "202501", 1, QStringLiteral("甲刊"), "120", "M", 1);
        addCmpItem("P1", "202501", 2, QStringLiteral("乙刊"), "130", "M", 2);
        addCmpItem("P1", "202501", 3, QStringLiteral("丙刊"), "NULL", "M", 3);
        addCmpItem("P1", "202501", 4, QStringLiteral("丁刊"), "100", "M", 4);
        addCmpItem("P1", "202501", 5, QString(), "50", "M", 5);
        // Puts fund lines under the 2025-01 items. The price refresh is checked on them: four
        // lines each for N-2 and N-3.
        addOrderLines("P1", "202501", "N", 5, 2);
        run("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202501')");
        addCmpEntry("P1", "202501", 1, QStringLiteral("甲刊"), "10", "120.00", "M", 11);
        addCmpEntry("P1", "202501", 2, QStringLiteral("乙刊"), "11", "120", "Q", 12);
        addCmpEntry("P1", "202501", 3, QStringLiteral("丙刊"), "12", "120", "", 13);
        // N-5 has no title on either side, so it pairs by number but not by title. That is what
        // separates the two presence comparisons.
        addCmpEntry("P1", "202501", 5, QString(), "5", "50", "M", 15);
        addCmpEntry("P1", "202501", 6, QStringLiteral("戊刊"), "6", "60", "M", 16);
        // P1's order catalogue of 2024-01: N-1 and N-4 again, N-7 of its own
        addCatalogue("P1", "202401");
        // N-1 and N-4 repeat both number and title of their 2025-01 namesakes, so comparing the
        // two order catalogues gives the same groups by number and by title.
        addCmpItem("P1", "202401", 1, QStringLiteral("甲刊"), "100", "M", 21);
        addCmpItem("P1", "202401", 4, QStringLiteral("丁刊"), "100", "M", 24);
        addCmpItem("P1", "202401", 7, QStringLiteral("己刊"), "100", "M", 27);
        // The workspace's window has to be registered before the main window's tool is clicked,
        // and the box answerer has to be there before anything can raise a message box that waits
        // for an answer.
        LIB_RegisterOrderWindow();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
        openWorkspace();
    }
    void TearDown() override
    {
        // SetUp may have stopped before the main window was made. Asking first avoids making one
        // through instance() only to delete it.
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // Cleared so that a close on the way down cannot schedule a second deletion of the
            // window deleted here.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
        // Goes after the main window, so a box raised while that is being destroyed still finds an
        // answer.
        boxes.reset();
        closeLoginWindows();
        g_strSysPath[6] = savedDataFolder;
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    static void clickTool(DockFrame *f, const QString &bar, const QString &key)
    {
        QToolBar *b = f->toolBar(bar);
        ASSERT_NE(b, nullptr);
        // widgetForAction answers null for a command that is not on this bar, so a tool moved to
        // another bar fails here instead of at the click.
        QWidget *button = b->widgetForAction(f->command(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        // An ASSERT leaves only this helper, and the calling test goes on. The check matters
        // because a click on a disabled button does nothing and would surface later as a puzzling
        // result.
        ASSERT_TRUE(f->command(key)->isEnabled()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void tool(const char *key) { clickTool(w, QStringLiteral("tbMain"), QString::fromLatin1(key)); }

    void openWorkspace()
    {
        frmMain *m = frmMain::instance();
        m->show();
        // Keyboard focus needs an active window, so the clicks wait until the window system has
        // really activated it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        clickTool(m, QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
        DockDocument *d = m->findDocument(QStringLiteral("OrdManager"));
        ASSERT_NE(d, nullptr);
        // A failure here counts as fatal in SetUp, so the test body is skipped and does not run
        // with a null w. TearDown still runs.
        w = dynamic_cast<frmOrdManager *>(d->hostedWindow());
        ASSERT_NE(w, nullptr);
    }

    frmOrdComp *openComp()
    {
        clickTool(w->orderTree()->dsTree, QStringLiteral("HeadTB"), QStringLiteral("cmdComp"));
        frmOrdComp *c = w->compDialog();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The caller has to check for null.
        EXPECT_TRUE(c && c->isVisible());
        return c;
    }

    // The choices picked as a worker picks them, then "确认(&O)".
    void compare(const Choice &c)
    {
        // The window is made on first use and afterwards only hidden. Later comparisons show the
        // same object again, without going through the tree's tool.
        frmOrdComp *d = w->compDialog() ? w->compDialog() : openComp();
        ASSERT_NE(d, nullptr);
        if (!d->isVisible())
            d->show();
        clickOption(d->optComp[c.kind]);
        clickOption(d->optValue[c.byNo ? 1 : 0]);
        // Guards against clicks that missed: without it a wrong kind would run and the failure
        // would appear far away, in the result document.
        EXPECT_TRUE(d->optComp[c.kind]->isChecked() && d->optValue[c.byNo ? 1 : 0]->isChecked());
        // Reordered to year, supplier, catalogue, which is not the order of the members in Choice.
        const char *const lists[2][3] = { { c.year1, c.publ1, c.cata1 }, { c.year2, c.publ2, c.cata2 } };
        for (int s = 0; s < 2; ++s) {
            if (lists[s][0]) {
                ASSERT_TRUE(pickComboEntry(d->cmbYear[s], QString::fromUtf8(lists[s][0])));
            }
            if (lists[s][1]) {
                ASSERT_TRUE(pickComboEntry(d->cmbPubl[s], QString::fromUtf8(lists[s][1])));
            }
        }
        // Catalogues wait for a second pass, so each is looked for in its list as it stands once
        // the years and suppliers of both sides are set.
        for (int s = 0; s < 2; ++s) {
            if (lists[s][2]) {
                ASSERT_TRUE(pickComboEntry(d->cmbCata[s], QString::fromUtf8(lists[s][2])))
                    << "side " << s + 1 << " " << lists[s][2];
            }
        }
        // The comparison runs inside this click. When compare() returns, the result document is
        // filled or the refusal has been answered, and the tests read it without waiting.
        clickOn(d->cmdOk);
    }

    frmOrdList *doc(const char *key) const
    {
        // Null means that no such document is open, or that it hosts another kind of window. The
        // refusal test relies on this to show that nothing was opened.
        DockDocument *d = w->findDocument(QString::fromLatin1(key));
        return d ? dynamic_cast<frmOrdList *>(d->hostedWindow()) : nullptr;
    }

    // The rows of a result document: "#<group caption>" for a header, else the two numbers
    // of its first columns joined by "/".
    static QStringList rowsOf(frmOrdList *list, const char *col1, const char *col2 = nullptr)
    {
        QStringList out;
        SpdGrid *g = list->spdBookInfo;
        for (int r = 1; r <= g->maxRows(); ++r) {
            // A group row carries its caption in the edit-flag column and has no numbers, so it
            // has to be told apart before the data columns are read.
            if (list->blnIsGroupRow(r))
                out << u'#' + g->text(frmOrdList::kColEditFlag, r);
            else {
                // Columns are looked up by key, because the same field stands in different columns
                // in different documents.
                QString t = g->text(list->lngFieldCol(QString::fromLatin1(col1)), r);
                if (col2)
                    t += u'/' + g->text(list->lngFieldCol(QString::fromLatin1(col2)), r);
                out << t;
            }
        }
        return out;
    }
    static int rowShowing(frmOrdList *list, const char *col, const QString &text)
    {
        // Rows count from 1, which leaves 0 free to mean not found. Group rows are passed over,
        // the whole cell has to match, and the first match wins if the text occurs twice.
        for (int r = 1; r <= list->spdBookInfo->maxRows(); ++r)
            if (!list->blnIsGroupRow(r) && list->spdBookInfo->text(list->lngFieldCol(QString::fromLatin1(col)), r) == text)
                return r;
        return 0;
    }
    // The first row clicked, the others added with Ctrl held.
    static void markRows(frmOrdList *list, const QList<int> &rows, const char *col)
    {
        SpdGrid *g = list->spdBookInfo;
        const int c = list->lngFieldCol(QString::fromLatin1(col));
        for (int i = 0; i < rows.size(); ++i) {
            // The grid counts rows and columns from 1, its Qt model from 0, so row 3 in column 2
            // is index (2, 1). The cell is scrolled into view first, as a click outside the
            // viewport would not reach it.
            const QModelIndex cell = g->model()->index(rows[i] - 1, c - 1);
            g->scrollTo(cell);
            // The plain first click drops an earlier selection. With Ctrl on it too, rows marked
            // before would stay in and be refreshed as well.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                g->visualRect(cell).center());
            QCoreApplication::processEvents();
        }
    }
    static QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
    static double num(const QString &sql) { return one(sql).toDouble(); }
};

// Supplier 1 and catalogue 1 name the order side, and catalogue 2 the subscription side. The
// second supplier stays unset.
const Choice kPriceChoice { 1, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr };

TEST_F(OrderCompare, APriceComparisonGroupsThePairsAndItsRefreshWritesPricesAndFundAmounts)
{
    compare(kPriceChoice);
    frmOrdList *list = doc("PriceComp");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(w->compDialog()->isVisible()) << "a completed run leaves the window hidden";
    EXPECT_EQ(list->FormType(), kOrdCompPrice);
    // Only pairs appear, so N-4 and N-6 are missing. N-1 is equal although written 120 and 120.00,
    // N-2 is above with 130 against 120, and N-3 without a yearly price files as below 120.
    EXPECT_EQ(rowsOf(list, "OrdAsordNo", "AsordNo"),
        (QStringList { "#订购价格等于征订价格的纪录（2）", "N-1/N-1", "N-5/N-5", "#订购价格大于征订价格的纪录（1）",
            "N-2/N-2", "#订购价格小于征订价格的纪录（1）", "N-3/N-3" }))
        << "groups in the order of their first rows may differ: " << rowsOf(list, "OrdAsordNo").join(u' ').toStdString();
    EXPECT_EQ(w->command(QStringLiteral("cmdReplace"))->text(), QStringLiteral("更新价格"));

    // N-2 and N-3 marked and refreshed: both take the catalogue's prices, their fund lines
    // the yearly price times their copies
    tool("cmdMultiSelect");
    // The rows are looked up before the first click and marked in multi-select mode, which the
    // tool above switches on.
    markRows(list, { rowShowing(list, "OrdAsordNo", "N-2"), rowShowing(list, "OrdAsordNo", "N-3") }, "OrdTitle");
    // Drops texts left by the comparison, so the next check sees only what the refresh says.
    boxes->clear();
    tool("cmdReplace");
    EXPECT_EQ(boxes->texts(), QStringList { "完成价格刷新操作！" });
    // N-1 was not marked and is the control: it keeps its price of 10, and its fund lines must
    // stay as they were although its yearly total is 120 as well.
    const struct
    {
        const char *no;
        double price, total;
        bool funds; // the fund lines rewritten
    } written[] = { { "N-2", 11, 120, true }, { "N-3", 12, 120, true }, { "N-1", 10, 120, false } };
    for (const auto &c : written) {
        SCOPED_TRACE(c.no);
        const QString where = QStringLiteral(" where publ_code='P1' and peri_ord_year='202501' and asord_no='%1'")
                                  .arg(QString::fromLatin1(c.no));
        EXPECT_DOUBLE_EQ(num("select peri_price from m_peri_ord_detl" + where), c.price);
        EXPECT_DOUBLE_EQ(num("select peri_total_price from m_peri_ord_detl" + where), c.total);
        // Counts the fund lines whose amount is the yearly total times their copies. A line of 2
        // copies at 120 has to hold 240. All four lines match for a refreshed item, none for N-1.
        EXPECT_EQ(one("select count(*) from m_peri_sub_fund_out" + where
                      + QStringLiteral(" and sub_amt = %1 * sub_qty").arg(c.total)),
            c.funds ? QStringLiteral("4") : QStringLiteral("0"));
    }
    for (const char *no : { "N-2", "N-3" }) {
        // Looked up again and not remembered from the marking. The open document has to show the
        // new total without another comparison.
        const int r = rowShowing(list, "OrdAsordNo", QString::fromLatin1(no));
        EXPECT_DOUBLE_EQ(list->spdBookInfo->text(list->lngFieldCol(QStringLiteral("OrderSumPrice")), r).toDouble(), 120)
            << no;
    }

    // a second run reuses its document, which shows the new state
    compare(kPriceChoice);
    // The pointer must be the same: the second run fills the open document instead of adding one
    // beside it. After the refresh all four pairs are equal, so one group is left.
    EXPECT_EQ(doc("PriceComp"), list);
    EXPECT_EQ(rowsOf(list, "OrdAsordNo"),
        (QStringList { "#订购价格等于征订价格的纪录（4）", "N-1", "N-2", "N-3", "N-5" }));
}

TEST_F(OrderCompare, AFrequencyRefreshPassesOverAnEmptyCatalogueFrequency)
{
    compare({ 3, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr });
    frmOrdList *list = doc("FreqComp");
    ASSERT_NE(list, nullptr);
    // N-2 differs as M against Q, and N-3 as M against nothing. An empty frequency thus counts as
    // different in the grouping, though the refresh does not write it.
    EXPECT_EQ(rowsOf(list, "OrdAsordNo"),
        (QStringList { "#频率相同的纪录（2）", "N-1", "N-5", "#频率不相同的纪录（2）", "N-2", "N-3" }));
    EXPECT_EQ(w->command(QStringLiteral("cmdReplace"))->text(), QStringLiteral("更新频率"));
    tool("cmdMultiSelect");
    markRows(list, { rowShowing(list, "OrdAsordNo", "N-2"), rowShowing(list, "OrdAsordNo", "N-3") }, "OrdTitle");
    boxes->clear();
    tool("cmdReplace");
    // The closing message comes even though one of the two marked rows was passed over.
    EXPECT_EQ(boxes->texts(), QStringList { "完成频率刷新操作！" });
    const QString q = QStringLiteral(
        "select publ_freq from m_peri_ord_detl where publ_code='P1' and peri_ord_year='202501' and asord_no='%1'");
    EXPECT_EQ(one(q.arg("N-2")), QStringLiteral("Q"));
    EXPECT_EQ(one(q.arg("N-3")), QStringLiteral("M")) << "an empty catalogue frequency is not written";
    const int freqCol = list->lngFieldCol(QStringLiteral("OrderFreq"));
    // The grid shows the frequency's name while the database holds its code, so the expected text
    // goes through the same lookup.
    EXPECT_EQ(list->spdBookInfo->text(freqCol, rowShowing(list, "OrdAsordNo", "N-2")), strGetFreqName(QStringLiteral("Q")));
    EXPECT_EQ(list->spdBookInfo->text(freqCol, rowShowing(list, "OrdAsordNo", "N-3")), strGetFreqName(QStringLiteral("M")));
}

TEST_F(OrderCompare, PresenceComparisonsFileTitlesUnderBothAndOneSideAnUntitledItemUnpaired)
{
    struct Case
    {
        const char *name;
        Choice choice;
        const char *key;
        QStringList rows;
    };
    // The counts have to add up for each side. By title, 3 paired and 2 left over make the five
    // order items, and 3 and 2 the five entries. The untitled N-5 is counted once on each side,
    // where by number it is a pair.
    const Case cases[] = {
        { "order and subscription catalogue by number",
            { 2, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr }, "DiffCompAdd",
            { "#都存在的纪录（4）", "N-1", "N-2", "N-3", "N-5", "#前者不在后者中的纪录（1）", "N-4",
                "#后者不在前者中的纪录（1）", "N-6" } },
        { "order and subscription catalogue by title",
            { 2, false, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr }, "DiffCompAdd",
            { "#都存在的纪录（3）", "N-1", "N-2", "N-3", "#前者不在后者中的纪录（2）", "N-4", "N-5",
                "#后者不在前者中的纪录（2）", "N-5", "N-6" } },
        { "two order catalogues by number",
            { 0, true, "邮局发行", "2025-01", nullptr, "邮局发行", "2024-01", nullptr }, "DiffComp",
            { "#都存在的纪录（2）", "N-1", "N-4", "#前者不在后者中的纪录（3）", "N-2", "N-3", "N-5",
                "#后者不在前者中的纪录（1）", "N-7" } },
        { "two order catalogues by title",
            { 0, false, "邮局发行", "2025-01", nullptr, "邮局发行", "2024-01", nullptr }, "DiffComp",
            { "#都存在的纪录（2）", "N-1", "N-4", "#前者不在后者中的纪录（3）", "N-2", "N-3", "N-5",
                "#后者不在前者中的纪录（1）", "N-7" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        compare(c.choice);
        // Kinds 0 and 2 have documents of their own, DiffComp and DiffCompAdd. The two runs of a
        // kind share one, so each round also checks that earlier rows are gone.
        frmOrdList *list = doc(c.key);
        ASSERT_NE(list, nullptr);
        QStringList got = rowsOf(list, "AsordNo");
        // rows come in the server's order: compared within each group
        auto sorted = [](QStringList rows) {
            // Sorts each stretch between two headers and leaves the headers in place. "#A, N-5,
            // N-1, #B, N-4" becomes "#A, N-1, N-5, #B, N-4", so a wrong group order or a row in
            // the wrong group still fails.
            for (int i = 0; i < rows.size();) {
                int j = i + 1;
                while (j < rows.size() && !rows[j].startsWith(u'#'))
                    ++j;
                std::sort(rows.begin() + i + 1, rows.begin() + j);
                i = j;
            }
            return rows;
        };
        EXPECT_EQ(sorted(got), c.rows);
    }
    // the entry rows of the second group carry the key of a subscription entry
    frmOrdList *add = doc("DiffCompAdd");
    ASSERT_NE(add, nullptr);
    // The key is supplier, batch, number and record number, with "Asord" at the end marking a
    // subscription entry. Record 16 appears padded to ten digits.
    const QString key = add->spdBookInfo->text(add->keyCol(), rowShowing(add, "AsordNo", "N-6"));
    EXPECT_EQ(key, QStringLiteral("P1|202501|N-6|0000000016|Asord"));
    EXPECT_EQ(add->spdBookInfo->text(add->lngFieldCol(QStringLiteral("Status")), rowShowing(add, "AsordNo", "N-4")),
        QStringLiteral("未发订"));
}

TEST_F(OrderCompare, SubscriptionOnlyRowsPasteAsNewOrderItems)
{
    compare({ 2, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr });
    frmOrdList *add = doc("DiffCompAdd");
    ASSERT_NE(add, nullptr);
    // N-6 stands only in the subscription catalogue, so there is no order item behind the row and
    // the paste has to build one from the entry.
    markRows(add, { rowShowing(add, "AsordNo", "N-6") }, "Title");
    tool("cmdDetlCopy");
    // into P1's 2024-01 catalogue, shown from the tree
    OrdCataTree *tree = w->orderTree();
    // A supplier's node has the key "P" and its code, a catalogue's node "A", the code and the
    // batch: PP1 and APP1202401 are looked up in that way.
    QTreeWidgetItem *publ = tree->nodeByKey(QStringLiteral("PP1"));
    ASSERT_NE(publ, nullptr);
    // The supplier is clicked only while its tag is not yet "1". The catalogue node below is
    // looked up after that, because it must be in the tree by then.
    if (OrdCataTree::tagOf(publ) != QLatin1String("1"))
        clickNode(tree->tree(), publ);
    clickNode(tree->tree(), tree->nodeByKey(QStringLiteral("APP1202401")));
    frmOrdList *main = doc("OrderMain");
    ASSERT_NE(main, nullptr);
    // The copy was taken with the comparison in front, so the order catalogue has to be brought
    // forward before the paste tool is clicked.
    w->activate(w->findDocument(QStringLiteral("OrderMain")));
    QCoreApplication::processEvents();
    tool("cmdDetlPaste");
    EXPECT_GT(rowShowing(main, "AsordNo", "N-6"), 0) << "the entry is a new item of the catalogue";
    // Three items of 2024-01 and the pasted one.
    EXPECT_EQ(main->ItemCount(), 4);
}

TEST_F(OrderCompare, TheWindowRefusesChoicesThatNameNothingOrTheSameCatalogue)
{
    struct Case
    {
        const char *name;
        Choice choice;
        const char *message;
    };
    // The window stays open between the cases and a null choice does not reset a list, so their
    // order matters. The third expects a missing supplier although the second picked one, which
    // holds only if changing the kind clears the lists.
    const Case cases[] = {
        { "every list at any", { 0, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr },
            "第一项的条件与第二项的条件不能相同！" },
        { "the same catalogue, the years apart",
            { 0, true, "邮局发行", "2025-01", nullptr, "邮局发行", "2025-01", "2025" },
            "第一项的条件与第二项的条件不能相同！" },
        { "no supplier", { 1, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, "请选择具体某个发行商！" },
        { "no order catalogue", { 2, true, "邮局发行", nullptr, nullptr, nullptr, nullptr, nullptr },
            "请选择具体某个年度批次！" },
        { "no subscription catalogue", { 3, true, "邮局发行", "2025-01", nullptr, nullptr, nullptr, nullptr },
            "请选择具体某个发行年月！" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        compare(c.choice);
        // Comparing the whole list also shows that a refusal gives one message only, although
        // several choices may be missing at once.
        EXPECT_EQ(boxes->texts(), QStringList { QString::fromUtf8(c.message) });
        EXPECT_TRUE(w->compDialog()->isVisible()) << "the window keeps its choices";
        // A refused choice must not leave an empty result document behind.
        EXPECT_EQ(doc("DiffComp"), nullptr);
        EXPECT_EQ(doc("PriceComp"), nullptr);
    }
}

TEST_F(OrderCompare, AResultDocumentCannotCloseWhileItsComparisonRuns)
{
    compare({ 2, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr });
    frmOrdList *add = doc("DiffCompAdd");
    ASSERT_NE(add, nullptr);
    // a second run, and while it lets other events run its document is asked to close
    int asked = 0, refused = 0;
    bool busy = false;
    QTimer probe;
    // The timer also fires while the choices are being picked, so it waits for busy(), and it acts
    // once only.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w->busy() || asked)
            return;
        ++asked;
        busy = true;
        // QueryClose answers 1 to refuse and 0 to allow. The document was opened by the first run,
        // so there is something to close while the second one fills it.
        refused = add->QueryClose();
    });
    // With an interval of 0 the probe fires whenever events are processed, so even one short pause
    // in the run is enough to catch it.
    probe.start(0);
    compare({ 2, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr });
    probe.stop();
    // Without this the test could pass for the wrong reason: a run that never processed events
    // would never ask the document to close.
    ASSERT_EQ(asked, 1) << "the run let other events run";
    EXPECT_TRUE(busy);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(w->busy());
    EXPECT_EQ(add->QueryClose(), 0) << "closable once the run has ended";
}

TEST_F(OrderCompare, WhileTheComparisonLetsEventsRunNoWindowTakesInput)
{
    // The supplier is selected up front, so the tool for a new catalogue is ready and only the
    // running comparison can keep it from opening.
    clickNode(w->orderTree()->trvOrderList(), w->orderTree()->nodeByKey(QStringLiteral("PP1")));
    ASSERT_NE(newCatalogueTool(*w), nullptr);
    // a window of the program apart from the workspace
    QPushButton other(QStringLiteral("另一窗口"));
    other.setObjectName(QStringLiteral("other"));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Showing the other window may have taken the activation, so the workspace gets it back before
    // the comparison starts.
    w->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    bool opened = false;
    int probed = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w->busy() || probed)
            return;
        ++probed;
        // Both clicks come in the middle of the run: one on the workspace's own tree, one on an
        // unrelated top-level window.
        opened = clickNewCatalogue(*w, QStringLiteral("2026-07"));
        clickThroughWindow(&other);
    });
    probe.start(0);
    compare({ 2, true, "邮局发行", "2025-01", nullptr, nullptr, "2025-01", nullptr });
    probe.stop();
    ASSERT_EQ(probed, 1) << "the run let other events run";
    EXPECT_FALSE(opened) << "the tree took a click during the comparison";
    EXPECT_EQ(otherClicks, 0) << "another window took a click during the comparison";
    ASSERT_NE(doc("DiffCompAdd"), nullptr) << "the comparison went through";
    // The same two clicks work once the run has ended. This proves that they were held off by the
    // comparison and were not simply missing their targets.
    clickThroughWindow(&other);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(clickNewCatalogue(*w, QStringLiteral("2026-07")));
    // The new catalogue reaches the database once. A click kept back during the run and delivered
    // later would have shown up as an extra one.
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst where publ_code='P1' and peri_ord_year='202607'"),
        QStringLiteral("1"));
}

TEST_F(OrderCompare, AReviewFileChosenInTheDataFolderReopensItsEntriesAsUnsavedItems)
{
    const QString path = dataDir.filePath(QStringLiteral("back.rev"));
    {
        // The inner block closes the file before the import reads it. It is opened without text
        // mode, so the line ends stay CR LF on every platform.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line holds supplier, batch, number and a further field, parted by bars. The entries
        // are of 2025-01, while the catalogue that takes them in is 2024-01.
        f.write("P1|202501|N-6|x\r\nP1|202501|N-2|y\r\n");
    }
    QTreeWidgetItem *publ = w->orderTree()->nodeByKey(QStringLiteral("PP1"));
    ASSERT_NE(publ, nullptr);
    if (OrdCataTree::tagOf(publ) != QLatin1String("1"))
        clickNode(w->orderTree()->tree(), publ);
    clickNode(w->orderTree()->tree(), w->orderTree()->nodeByKey(QStringLiteral("APP1202401")));
    frmOrdList *main = doc("OrderMain");
    ASSERT_NE(main, nullptr);
    // Taken once before the loop: the cancelled round has to leave this count alone, and the
    // chosen one has to add two to it.
    const int before = main->ItemCount();
    struct Case
    {
        const char *name;
        bool choose;
        int added;
    };
    for (const Case &c : { Case { "cancelled", false, 0 }, Case { "chosen", true, 2 } }) {
        SCOPED_TRACE(c.name);
        QString title, folder;
        QStringList filters;
        // Has to be set up before the tool is clicked, because the dialog is modal and the click
        // does not return until it is closed.
        whenModalShown(QStringLiteral("cDlg"), [&](QWidget &dialog) {
            auto *fd = qobject_cast<QFileDialog *>(&dialog);
            ASSERT_NE(fd, nullptr);
            title = fd->windowTitle();
            folder = fd->directory().absolutePath();
            filters = fd->nameFilters();
            QWidget *focus = QApplication::focusWidget();
            if (!c.choose) {
                QTest::keyClick(focus, Qt::Key_Escape);
                return;
            }
            // Selecting everything first makes the typed path replace whatever the name field
            // holds. The path is absolute, so it does not depend on the folder shown.
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, path);
            QTest::keyClick(focus, Qt::Key_Return);
        });
        boxes->clear();
        tool("cmdOpenFile");
        EXPECT_EQ(title, QStringLiteral("导入文件"));
        // The global path ends in a slash, and the dialog reports its folder without one, so the
        // expected side goes through QDir too.
        EXPECT_EQ(folder, QDir(dataDir.path()).absolutePath());
        EXPECT_EQ(filters, QStringList { "*.rev (*.rev)" });
        EXPECT_EQ(main->ItemCount(), before + c.added);
    }
    EXPECT_GT(rowShowing(main, "AsordNo", "N-6"), 0);
    EXPECT_GT(rowShowing(main, "AsordNo", "N-2"), 0);
    // The grid has five rows by now while the table still has the three set up at the start.
    EXPECT_EQ(one("select count(*) from m_peri_ord_detl where peri_ord_year='202401'"), QStringLiteral("3"))
        << "taken in, not saved";
}

TEST_F(OrderCompare, FindTextContinuesStartsOverAndWalksEveryOpenDocument)
{
    // Leaves a comparison open beside the order catalogue, so that the walk over all lists has a
    // second document to go on to.
    compare(kPriceChoice);
    ASSERT_NE(doc("PriceComp"), nullptr);
    QTreeWidgetItem *publ = w->orderTree()->nodeByKey(QStringLiteral("PP1"));
    ASSERT_NE(publ, nullptr);
    if (OrdCataTree::tagOf(publ) != QLatin1String("1"))
        clickNode(w->orderTree()->tree(), publ);
    clickNode(w->orderTree()->tree(), w->orderTree()->nodeByKey(QStringLiteral("APP1202501")));
    w->activate(w->findDocument(QStringLiteral("OrderMain")));
    QCoreApplication::processEvents();
    tool("cmdFindText");
    frmOrdFindText *f = w->findTextDialog();
    ASSERT_TRUE(f && f->isVisible());

    struct Step
    {
        const char *name;
        const char *text; // typed over the box; nullptr leaves it
        const char *activate; // a document brought to the front first; nullptr leaves it
        int way; // 0 向前, 1 向后
        bool all;
        const char *message; // "" none
        const char *activeKey;
        const char *number; // the number shown in the active row
    };
    // The steps build on each other and cannot be reordered. 乙刊 is found, then runs out, then is
    // found again from the top. 甲刊 lies above that match, so a new text must start over.
    // "1000-000" is part of each order item's ISBN, so going backwards gives N-5 and then N-4.
    const Step steps[] = {
        { "a first match", "乙刊", nullptr, 1, false, "", "OrderMain", "N-2" },
        { "past the only match", nullptr, nullptr, 1, false, "已搜索指定区域！", "OrderMain", "N-2" },
        { "over again after the end", nullptr, nullptr, 1, false, "", "OrderMain", "N-2" },
        { "a new text from the start, above the old match", "甲刊", nullptr, 1, false, "", "OrderMain", "N-1" },
        { "nothing at all", "不存在的刊", nullptr, 1, false, "未找到搜索文本！", "OrderMain", "N-1" },
        { "backwards from the last cell", "1000-000", nullptr, 0, false, "", "OrderMain", "N-5" },
        { "backwards continues upwards", nullptr, nullptr, 0, false, "", "OrderMain", "N-4" },
        { "a match in the comparison document", "1000-0002", "PriceComp", 1, false, "", "PriceComp", "N-2" },
        { "all lists from the first document", nullptr, nullptr, 1, true, "", "OrderMain", "N-2" },
        { "the next document from its start", nullptr, nullptr, 1, true, "", "PriceComp", "N-2" },
        { "past the last document", nullptr, nullptr, 1, true, "已搜索指定区域！", "PriceComp", "N-2" },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.activate) {
            w->activate(w->findDocument(QString::fromLatin1(s.activate)));
            QCoreApplication::processEvents();
        }
        // an option clicked only when it changes, as a worker does (a click on "所有列表(&A)"
        // starts the walk over)
        if (!f->optWay[s.way]->isChecked())
            clickOption(f->optWay[s.way]);
        if (!f->optSearch[s.all ? 1 : 0]->isChecked())
            clickOption(f->optSearch[s.all ? 1 : 0]);
        // The continuing steps leave the box alone, since typing a text would blur the difference
        // between going on and starting anew.
        if (s.text) {
            // the box clicked, as the worker comes back to the window
            f->activateWindow();
            // The keys go to whatever has the focus, so the box is clicked first. The check after
            // typing catches text that landed elsewhere.
            clickOn(f->cmbValue->lineEdit());
            retype(QString::fromUtf8(s.text));
            ASSERT_EQ(f->cmbValue->currentText(), QString::fromUtf8(s.text));
        }
        boxes->clear();
        clickOn(f->cmdFind);
        // An empty list joins to "", which is how a step without a message is written. Two boxes
        // would show up as two texts with a bar between them.
        EXPECT_EQ(boxes->texts().join(u'|'), QString::fromUtf8(s.message));
        const DataFormInfo active = w->ActiveFormInfo();
        EXPECT_EQ(active.Key, QString::fromLatin1(s.activeKey));
        frmOrdList *list = doc(s.activeKey);
        ASSERT_NE(list, nullptr);
        // The match is known by the row the search made active. A failed search has to leave that
        // row where it was, as the step with 不存在的刊 shows.
        const int row = list->spdBookInfo->activeRow();
        // The comparison names the order side's number OrdAsordNo, while the order catalogue has
        // only AsordNo. A result of 0 or less means that the document lacks the column.
        const int col = list->lngFieldCol(QStringLiteral("OrdAsordNo")) > 0 ? list->lngFieldCol(QStringLiteral("OrdAsordNo"))
                                                                          : list->lngFieldCol(QStringLiteral("AsordNo"));
        EXPECT_EQ(list->spdBookInfo->text(col, row), QString::fromLatin1(s.number));
    }
    // each text is offered once in the box's list
    QStringList offered;
    for (int i = 0; i < f->cmbValue->count(); ++i)
        offered << f->cmbValue->itemText(i);
    // The texts stand in the order of their first use. 乙刊 was searched for three times and is
    // listed once, and the text that was never found is kept as well.
    EXPECT_EQ(offered, (QStringList { "乙刊", "甲刊", "不存在的刊", "1000-000", "1000-0002" }));

    // with every document closed the current list has nothing to search
    for (const char *key : { "PriceComp", "OrderMain", "AsordMain" }) {
        // A document that is not open is simply passed over, so the list of keys may name more
        // than this test has opened.
        if (DockDocument *d = w->findDocument(QString::fromLatin1(key))) {
            EXPECT_TRUE(w->askClose(d)) << key;
        }
    }
    boxes->clear();
    // The last step left the search on all lists, so it is put back to the current list, which no
    // longer exists.
    clickOption(f->optSearch[0]);
    clickOn(f->cmdFind);
    EXPECT_EQ(boxes->texts(), QStringList { "当前无有效窗体可以查找！" });
}

} // namespace
