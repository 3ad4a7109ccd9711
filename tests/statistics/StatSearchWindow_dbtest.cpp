// The title enquiry as a user works it: the search paths (index key, barcode as ISSN,
// subscription number with its ":A" twin), the refused and cut keys, a search without hits
// after one with hits, a click on a listed title, the place filter, and the printed tabs.

#include "StatWindows.h"

#include "foundation/QKBaseData.h"
#include "platform/OneCellBox.h"
#include "statistics/frmStatSearch.h"

#include <QPushButton>
#include <QTabBar>

namespace {

using namespace stattest;

// Drives frmStatSearch with simulated mouse and keys against a test database and checks what its
// grids, message boxes and print data then hold. SetUp replaces the globals that give the window
// its search paths, key width and places, then adds index keys, orders, an expected issue and
// copies; TearDown puts the globals back. The tests open the window only after this, so it finds
// its data in place. search() enters a key, and titles() and column() read the grids, whose rows
// and columns count from 1.
class StatSearchWindow : public StatWindowDb
{
protected:
    // The globals are saved before the ASSERT below, because googletest runs TearDown even when
    // SetUp stops at a fatal failure, and TearDown writes back whatever the members hold.
    void SetUp() override
    {
        StatWindowDb::SetUp();
        for (int i = 0; i < 11; ++i)
            savedPaths[i] = g_udtChkSearchPath[i];
        savedCount = g_intChkSearchPathCnt;
        savedWidth = g_intIdxKeyWidth;
        savedLocations = g_varLocations;
        const char *paths[][2] = { { "刊名", "01" }, { "ISSN", "02" }, { "出版社", "03" }, { "主题", "04" },
            { "征订号", "99" } };
        // The pairs hold name then code and are stored code first. Tests pass the position in this
        // list, 0 to 4, as the path. Code "99" gets no index rows here, so its hits have to come
        // from the orders.
        for (int i = 0; i < 5; ++i)
            g_udtChkSearchPath[i] = { QString::fromLatin1(paths[i][1]), QString::fromUtf8(paths[i][0]) };
        g_intChkSearchPathCnt = 5;
        g_intIdxKeyWidth = 60;
        g_varLocations = table({ { "D1", "期刊库" }, { "D2", "阅览室" } }, 2);
        addYear();
        // the order side's distributor list, as start-up loads it
        ASSERT_EQ(intLoadPublList(QStringLiteral("-1")), 0);
        exec(QStringLiteral("UPDATE marc SET m_isbn='0254-4164', m_publisher='科学出版社', m_pub_year='1978' "
                            "WHERE marc_rec_no='R1'"));
        addIndex("R1", "01", "中文刊甲");
        addIndex("R1", "02", "0254-4164");
        addIndex("R2", "01", "西文刊乙");
        // This pair tells a literal percent sign from a wildcard: if "%" matched any text, the key
        // "100%" would also bring up R4's "100X纯".
        addIndex("R3", "01", "100%纯");
        addIndex("R4", "01", "100X纯");
        // 29 double-width characters take 58 columns and "AB" two more, so this key fills the
        // width of 60 exactly. Typing "ABXYZ" gives 63 columns and can match only once the last
        // three are cut.
        addIndex("R5", "04", QString(29, QChar(0x4e2d)) + QStringLiteral("AB"));
        // R1's order A001 also as "A001:A" of another batch; expected issues at both places
        addItem("P2", "202301", "A001:A", "R1", "TP311", 5);
        // Runs after addItem so that A001:A is changed along with R1's other orders; the quantity
        // 2 is checked later on the A001 row.
        exec(QStringLiteral(
            "UPDATE m_peri_ord_detl SET peri_ord_qty=2, get_mode_code='1', carrier_code='01' WHERE "
            "marc_rec_no='R1'"));
        exec(QStringLiteral(
            "INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, publ_year, "
            "cover_vol, cover_issue, peri_type) VALUES ('1','P1','202301','A001','2023','3','12','1')"));
        const char *const copies[][2] = { { "C1", "D1" }, { "C2", "D2" } };
        for (const auto &c : copies)
            exec(QStringLiteral(
                     "INSERT INTO indi_acct (prop_no, marc_rec_no, dis_location, year, vol_peri, bar_code, "
                     "chk_batch_no, asord_no) VALUES (?, 'R1', ?, '2023', '1-6', ?, 'B01', 'A001')"),
                { QString::fromLatin1(c[0]), QString::fromLatin1(c[1]),
                    QStringLiteral("BC") + QLatin1String(c[0]) });
        // C3 is given no barcode, batch or order number, so its last three columns must show
        // empty; its year 2022 sets it apart from C1 and C2.
        exec(QStringLiteral(
            "INSERT INTO indi_acct (prop_no, marc_rec_no, dis_location, year, vol_peri) VALUES "
            "('C3', 'R1', 'D1', '2022', '7-12')"));
    }
    void TearDown() override
    {
        for (int i = 0; i < 11; ++i)
            g_udtChkSearchPath[i] = savedPaths[i];
        g_intChkSearchPathCnt = savedCount;
        g_intIdxKeyWidth = savedWidth;
        g_varLocations = savedLocations;
        StatWindowDb::TearDown();
    }
    void addIndex(const QString &recNo, const QString &group, const QString &key)
    {
        exec(QStringLiteral(
                 "INSERT INTO marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) VALUES (?, ?, ?)"),
            { recNo, group, key });
    }
    // Types the text into the search box and presses Enter there.
    void search(frmStatSearch *w, int path, const QString &text)
    {
        // The path is chosen before the text is entered. settle() comes last because callers read
        // the grids as soon as this returns.
        chooseIndex(w->cmdOption, path);
        clickOn(w->txtContent);
        retype(text);
        pressKey(Qt::Key_Return);
        settle();
    }
    static QStringList titles(const SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(1, r);
        // Sorted so that a check does not depend on the order of the hits; column() keeps the grid
        // order, so its checks cover the order too.
        out.sort();
        return out;
    }
    static QStringList column(const SpdGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(col, r);
        return out;
    }
    // The size 11 is repeated in the loops of SetUp and TearDown and has to change together with
    // them.
    SearchPathItem savedPaths[11];
    int savedCount = 0;
    int savedWidth = 0;
    DbResult savedLocations;
};

TEST_F(StatSearchWindow, EachPathFindsItsTitles)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSearch>("frmStatSearch");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cmdOption->count(), 5);
    EXPECT_EQ(w->cmbLocation->currentText(), QStringLiteral("<不定>"));
    // A key matches from the start of an index key, with blanks around it ignored: "  中文刊 " finds
    // "中文刊甲". The barcode 9770254416001 is 977, the first seven ISSN digits 0254416, two more
    // digits and the barcode's own check digit. The ISSN's check digit is not in it but follows
    // from the seven: 0*8+2*7+5*6+4*5+4*4+1*3+6*2 = 95, 95 mod 11 = 7, 11-7 = 4, hence 0254-4164.
    const struct
    {
        int path;
        QString typed;
        QStringList found;
    } cases[] = {
        { 0, QStringLiteral("  中文刊 "), { "中文刊甲" } },
        { 1, QStringLiteral("9770254416001"), { "中文刊甲" } }, // the barcode as its ISSN
        { 1, QStringLiteral("0254-4164"), { "中文刊甲" } },
        { 4, QStringLiteral("a001"), { "中文刊甲" } }, // A001 and A001:A, one title
        { 4, QStringLiteral("A002"), { "西文刊乙" } },
        { 0, QStringLiteral("100%"), { "日文报丙" } }, // "%" is itself, not any text
        { 0, QStringLiteral("100_"), {} },
        // cut at 60 columns: 29 double-width characters and "AB"
        { 3, QString(29, QChar(0x4e2d)) + QStringLiteral("ABXYZ"), { "俄文刊戊" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        // A search without hits leaves the old titles in the list, so without this the "100_" case
        // would still show the title found by "100%".
        w->spdMarcInfo->setMaxRows(0);
        search(w, c.path, c.typed);
        EXPECT_EQ(titles(w->spdMarcInfo), c.found);
        EXPECT_EQ(boxes.texts(),
            c.found.isEmpty() ? QStringList { QStringLiteral("无该期刊信息，请重新查询。") } : QStringList());
    }
    // the box refuses more than the key width
    EXPECT_EQ(w->txtContent->editMaxLength(), 60);
    // a blank text is refused, titled with the window's caption
    boxes.clear();
    search(w, 0, QStringLiteral("   "));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("查询内容不能为空"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("期刊查询"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Warning);
}

TEST_F(StatSearchWindow, ATitleShowsItsOrdersIssuesAndCopies)
{
    MessageBoxAnswerer boxes;
    addIndex("R2", "01", "中文刊乙"); // a second title for the same key
    auto *w = open<frmStatSearch>("frmStatSearch");
    ASSERT_TRUE(w);
    search(w, 0, QStringLiteral("中文刊"));
    ASSERT_EQ(w->spdMarcInfo->maxRows(), 2);
    // The order of the two hits is not taken for granted: r1 is R1's row and 3 - r1 the other one
    // (1 gives 2, 2 gives 1).
    const int r1 = w->spdMarcInfo->text(1, 1) == u"中文刊甲" ? 1 : 2;
    // a search without hits keeps the titles; a click on one shows it
    search(w, 0, QStringLiteral("无此刊"));
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("无该期刊信息，请重新查询。") });
    ASSERT_EQ(w->spdMarcInfo->maxRows(), 2);
    // This makes R2's row current, so one arrow key step leads to R1: Up if R1 is in row 1, Down
    // if it is in row 2.
    clickCell(w->spdMarcInfo, 1, 3 - r1);
    EXPECT_EQ(w->shownRecord(), QStringLiteral("R2"));
    EXPECT_EQ(w->spdOrdInfo->maxRows(), 1) << "R2's one order";
    // a move by key shows the title the list moved to
    pressKey(r1 == 1 ? Qt::Key_Up : Qt::Key_Down);
    settle();
    EXPECT_EQ(w->shownRecord(), QStringLiteral("R1"));
    clickCell(w->spdMarcInfo, 1, r1);
    ASSERT_EQ(w->shownRecord(), QStringLiteral("R1"));
    EXPECT_EQ(w->spdMarcInfo->text(2, r1), QStringLiteral("0254-4164"));
    EXPECT_EQ(w->spdMarcInfo->text(3, r1), QStringLiteral("科学出版社"));
    EXPECT_EQ(w->spdMarcInfo->text(4, r1), QStringLiteral("1978"));

    // orders: every order item of R1, against the table
    SpdGrid *o = w->spdOrdInfo;
    EXPECT_EQ(o->maxRows(),
        rowsOf(QStringLiteral("SELECT count(*) FROM m_peri_ord_detl WHERE marc_rec_no='R1'"))
            .value(0)
            .toInt());
    QStringList numbers = column(o, 3);
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList { "A001", "A001", "A001:A", "X001" }));
    // A001 occurs twice among R1's orders, so batch and number together pick the row. 0 means not
    // found, as grid rows start at 1.
    int a001 = 0;
    for (int r = 1; r <= o->maxRows(); ++r)
        if (o->text(2, r) == u"202301" && o->text(3, r) == u"A001")
            a001 = r;
    ASSERT_GT(a001, 0);
    EXPECT_EQ(o->text(1, a001), QStringLiteral("邮局"));
    EXPECT_EQ(o->text(4, a001), QStringLiteral("2"));
    EXPECT_EQ(o->text(5, a001), QStringLiteral("月刊"));
    QStringList years;
    for (int i = 0; i < w->cmbOrdYear->count(); ++i)
        years << w->cmbOrdYear->itemText(i);
    // Three of the four orders fall in 2023, yet the year is listed once. Unlike the place, a
    // chosen year filters the shown list at once, without a new click on the title.
    EXPECT_EQ(years, (QStringList { "<不定>", "2022", "2023" }));
    choose(w->cmbOrdYear, QStringLiteral("2022"));
    EXPECT_EQ(column(o, 3), QStringList { "X001" });
    choose(w->cmbOrdYear, QStringLiteral("<不定>"));
    EXPECT_EQ(o->maxRows(), 4);

    // issues: the one expected issue of A001 202301 for each of its two places
    SpdGrid *n = w->spdNewInfo;
    ASSERT_EQ(n->maxRows(), 2);
    EXPECT_EQ(column(n, 2), (QStringList { "期刊库", "阅览室" }));
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(n->text(1, r), QStringLiteral("总馆"));
        EXPECT_EQ(n->text(3, r), QStringLiteral("2023"));
        EXPECT_EQ(n->text(4, r), QStringLiteral("3卷12期"));
        EXPECT_EQ(n->text(5, r), QStringLiteral("1"));
        EXPECT_EQ(n->text(6, r), QStringLiteral("增刊"));
    }
    // copies
    SpdGrid *b = w->spdBindInfo;
    ASSERT_EQ(b->maxRows(), 3);
    EXPECT_EQ(QStringList({ b->text(1, 1), b->text(2, 1), b->text(3, 1), b->text(4, 1), b->text(5, 1),
                  b->text(6, 1), b->text(7, 1) }),
        (QStringList { "期刊库", "2022", "7-12", "C3", "", "", "" }));
    choose(w->cmbBindYear, QStringLiteral("2023"));
    EXPECT_EQ(column(b, 4), (QStringList { "C1", "C2" }));
    EXPECT_EQ(b->text(5, 1), QStringLiteral("BCC1"));
    EXPECT_EQ(b->text(7, 1), QStringLiteral("A001"));

    // a place chosen filters from the next title shown on, never the orders
    choose(w->cmbLocation, QStringLiteral("阅览室"));
    EXPECT_EQ(n->maxRows(), 2) << "nothing changes at once";
    // R1 is already the shown title, so this also checks that a click on the current row loads its
    // lists again, now for D2 alone: one issue row and copy C2.
    clickCell(w->spdMarcInfo, 1, r1);
    EXPECT_EQ(column(n, 2), QStringList { "阅览室" });
    EXPECT_EQ(column(b, 4), QStringList { "C2" });
    EXPECT_EQ(o->maxRows(), 4);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("无该期刊信息，请重新查询。") });
}

TEST_F(StatSearchWindow, EachTabPrintsItsOwnList)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatSearch>("frmStatSearch");
    ASSERT_TRUE(w);
    search(w, 0, QStringLiteral("中文刊甲"));
    ASSERT_EQ(w->shownRecord(), QStringLiteral("R1"));
    // The row counts are R1's 4 orders, 2 issues and 3 copies. Each inPdf text occurs in just one
    // of these lists, so finding it shows that the chosen tab was printed and not another.
    const struct
    {
        int tab;
        const char *title, *subtitle, *inPdf;
        int rows, cols;
    } cases[] = { { 0, "期刊查询-订购信息", "年代:<不定>", "A001:A", 4, 7 },
        { 1, "期刊查询-现刊信息", "", "3卷12期", 2, 6 },
        { 2, "期刊查询-合订本信息", "年代:<不定>", "BCC2", 3, 7 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->sstStatSearch->tabBar(), Qt::LeftButton, {},
            w->sstStatSearch->tabBar()->tabRect(c.tab).center());
        settle();
        ASSERT_EQ(w->sstStatSearch->currentIndex(), c.tab);
        const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-search-%1.pdf").arg(c.tab));
        ASSERT_TRUE(p.printed);
        EXPECT_EQ(p.app, QString::fromUtf8(c.title));
        EXPECT_EQ(p.heads.value(0), QString::fromUtf8(c.title));
        EXPECT_EQ(p.heads.value(1), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(g_lngPrintRows, c.rows);
        EXPECT_EQ(g_lngPrintCols, c.cols);
        // text() takes the column first, then the row: column 0 of print row 1 has to stay empty.
        EXPECT_TRUE(g_varPrintData.text(0, 1).isEmpty());
        EXPECT_TRUE(p.pdfText.contains(QString::fromUtf8(c.inPdf))) << c.inPdf;
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
