// The author-number dialog as the call-number window opens it: call numbers by their
// beginning or by an index search of their records, ordered by author number, sorted by a
// header, and one record's MARC view and copies.

#include "StorageTestData.h"

#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "foundation/WindowHelpers.h"
#include "platform/FlexGrid.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "storage/AuthorNoData.h"
#include "storage/frmClsManAuthorModal.h"

#include <QComboBox>
#include <QPushButton>

namespace authornowindowdbtest {

using namespace storagetest;

// Gives each test a small set of records and call numbers, with one search strategy and its key in
// the globals the dialog works from. Tests drive the dialog through openDialog(), whose callback
// runs while the dialog is modal, and read its grids with column() or directly.
class AuthorNoWindow : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        // Deleting first leaves exactly one row for this code, whatever the database held, and it
        // is in place before LIB_InitBaseData runs.
        exec("DELETE FROM sys_comm_para WHERE sys_para_code='20'");
        exec("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('20', '/')");
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        strategies = g_udtDupStrategy;
        strategyCount = g_intDupStrategyCnt;
        keys = g_strDupKey;
        // The code "05" is also the marc_idx_grp of the index row inserted below, which is how the
        // ISBN search reaches R1. The count is set along with the list so that the two agree.
        g_udtDupStrategy = { { QStringLiteral("05"), QStringLiteral("ISBN"), 0 } };
        g_intDupStrategyCnt = 1;
        // The first entry belongs to the ISBN strategy and holds two pieces, 7111000001 and X/A,
        // split by character 31. The second entry is empty and serves the call-number path.
        g_strDupKey
            = QStringList { QStringLiteral("7111000001") + QChar(31) + QStringLiteral("X/A"), QString() };
        record("R1", "刘一", "电子学报", "9787111000008");
        record("R2", "陈二", "计算机学报", "");
        record("R3", "张三", "中国图书馆学报", "");
        // The numbers are picked for ordering: as text X/A12 comes before X/A2, as numbers 2 comes
        // before 12, and X/A12A ties with X/A12 on 12. Y/1 shares R1 with X/A12 but lies outside
        // the X/ prefix.
        callNo("X/A12", "R1");
        callNo("X/A2", "R2");
        callNo("X/B1", "R3");
        callNo("X/A12A", "R3");
        callNo("X/C3", "R9"); // no record
        callNo("Y/1", "R1");
        // The index holds the 13-digit form only. It shares the nine digits 711100000 with the key
        // 7111000001 but differs in prefix and last digit, so a plain text comparison would not
        // match.
        exec("INSERT INTO marc_idx (marc_rec_no,marc_idx_grp,marc_idx_cont) VALUES "
             "('R1','05','9787111000008')");
    }
    void TearDown() override
    {
        g_udtDupStrategy = strategies;
        g_intDupStrategyCnt = strategyCount;
        g_strDupKey = keys;
        StorageDb::TearDown();
    }
    static void record(const char *no, const QString &author, const QString &title, const QString &isbn)
    {
        // The placeholders for author, title and ISBN stand without quotes because LIB_SqlStr
        // supplies them. Passing all four to one arg() call keeps a percent sign in a title from
        // being taken as a placeholder.
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,m_author,m_title,m_isbn,m_publisher,"
                            "m_pub_year) VALUES ('%1','11',%2,%3,%4,'科学出版社','2020')")
                 .arg(QString::fromLatin1(no), LIB_SqlStr(author), LIB_SqlStr(title), LIB_SqlStr(isbn)));
    }
    static void callNo(const char *no, const char *rec)
    {
        exec(QStringLiteral("INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) VALUES ('%1','%2','1')")
                 .arg(QString::fromLatin1(no), QString::fromLatin1(rec)));
    }
    static QStringList column(FlexGrid *g, int col)
    {
        QStringList out;
        // Row 0 is the header, so the values start at row 1 and follow the order on display.
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
    static void clickHeader(FlexGrid *g, int col)
    {
        // The header is row 0 of the model, so its cell is found like any other; a real mouse
        // click makes the dialog's own sorting run.
        QTest::mouseClick(
            g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
        QCoreApplication::processEvents();
    }
    static void clickRow(FlexGrid *g, int row, int col)
    {
        // The column matters: in the copies test a click in column 0 opens the record view, while
        // column 1 only selects the record.
        QTest::mouseClick(
            g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
        QCoreApplication::processEvents();
    }
    // Shows the dialog with the caller's text in the content cell and runs fn on it.
    static void openDialog(const QString &content, const std::function<void(frmClsManAuthorModal &)> &fn)
    {
        frmClsManAuthorModal dialog;
        LIB_SetGridCell(dialog.txtContent, content);
        bool seen = false;
        // The callback has to be registered before exec(), which blocks until the dialog closes.
        // An ASSERT failing inside fn leaves only fn, so the exit click below still ends the
        // dialog.
        whenModalShown(QStringLiteral("frmClsManAuthorModal"), [&](QWidget &w) {
            seen = true;
            auto &d = static_cast<frmClsManAuthorModal &>(w);
            fn(d);
            if (d.isVisible())
                clickOn(d.cmdExit);
        });
        dialog.exec();
        // Without this check a callback that never ran would let the test pass with none of its
        // expectations tried.
        EXPECT_TRUE(seen);
    }

    QVector<SearchPathItem> strategies;
    int strategyCount = 0;
    QStringList keys;
};

TEST_F(AuthorNoWindow, TheCallNumbersOfAClassAreOrderedByTextPartAndAuthorNumberAndAHeaderSortsThem)
{
    MessageBoxAnswerer boxes;
    // The prefix is typed in lower case although the stored numbers use X/, so the search has to
    // ignore case.
    openDialog(QStringLiteral("x/"), [](frmClsManAuthorModal &d) {
        expectNamedControls(d,
            { { "cboSearch", "QComboBox" }, { "txtContent", "OneCellBox" },
                { "cmdSearch", "QPushButton", "检索(&S)" }, { "cmdNext", "QPushButton", ">>" },
                { "cmdMode", "QPushButton", "切换显示" }, { "cmdExit", "QPushButton", "退出(&X)" },
                { "vsfClass", "FlexGrid" }, { "vsfBM", "FlexGrid" }, { "spdProject", "SpdGrid" } });
        EXPECT_EQ(d.windowTitle(), "作者号管理");
        // searched as the dialog was shown: X/A2 before X/A12, numbers compared as numbers
        EXPECT_EQ(column(d.vsfClass, kAuCallNo), QStringList({ "X/A2", "X/A12", "X/A12A", "X/B1", "X/C3" }));
        // Each call number is split into text and number: X/A12A gives X/A and 12, the same pair
        // as X/A12.
        EXPECT_EQ(column(d.vsfClass, kAuText), QStringList({ "X/A", "X/A", "X/A", "X/B", "X/C" }));
        EXPECT_EQ(column(d.vsfClass, kAuNumber), QStringList({ "2", "12", "12", "1", "3" }));
        EXPECT_EQ(column(d.vsfClass, 0), QStringList({ "1", "2", "3", "4", "5" }));
        // m_varCallNo keeps the order of the query, where X/A12 comes first as text, while the
        // grid shows the same five rows by number.
        EXPECT_EQ(d.m_varCallNo.rowCount, 5);
        EXPECT_EQ(d.m_varCallNo.text(0, 0), "X/A12") << "as read, by call number";
        EXPECT_EQ(column(d.vsfClass, kAuTitle),
            QStringList({ "计算机学报", "电子学报", "中国图书馆学报", "中国图书馆学报", "" }))
            << "a call number without its record shows no brief data";
        EXPECT_TRUE(d.vsfClass->colHidden(kAuText));
        // the first call number read stays marked
        EXPECT_EQ(d.m_strMarcNo, "R1");
        // The mark follows the record and not the position: X/A12 was read first but stands in
        // grid row 2, so row 1 stays white.
        EXPECT_EQ(d.vsfClass->cellBackColor(2, 1), QColor(255, 225, 225));
        EXPECT_EQ(d.vsfClass->cellBackColor(1, 1), QColor(Qt::white));

        // The first click sorts ascending with the empty author on top. The names follow their
        // character codes, 刘, 张, 陈, and not their pronunciation.
        clickHeader(d.vsfClass, kAuAuthor);
        EXPECT_EQ(column(d.vsfClass, kAuAuthor), QStringList({ "", "刘一", "张三", "张三", "陈二" }));
        EXPECT_EQ(d.m_intSortCol, kAuAuthor);
        clickHeader(d.vsfClass, kAuAuthor);
        EXPECT_EQ(column(d.vsfClass, kAuAuthor), QStringList({ "陈二", "张三", "张三", "刘一", "" }));
        // Descending order is kept as 10 plus the column, so a third click finds that value and
        // turns back to ascending.
        EXPECT_EQ(d.m_intSortCol, 10 + kAuAuthor);
        // The running numbers in column 0 stay 1 to 5 from the top; they do not travel with the
        // sorted rows.
        EXPECT_EQ(column(d.vsfClass, 0), QStringList({ "1", "2", "3", "4", "5" }));
        clickHeader(d.vsfClass, kAuAuthor);
        EXPECT_EQ(d.m_intSortCol, kAuAuthor);
        EXPECT_EQ(column(d.vsfClass, kAuAuthor).first(), "");
        // The first click on a new column starts ascending and the second reverses it. X/A12 above
        // X/A2 shows that this sort also compares numbers by value.
        clickHeader(d.vsfClass, kAuCallNo);
        clickHeader(d.vsfClass, kAuCallNo);
        EXPECT_EQ(column(d.vsfClass, kAuCallNo), QStringList({ "X/C3", "X/B1", "X/A12A", "X/A12", "X/A2" }));
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(AuthorNoWindow, AnIsbnKeyFindsTheRecordIndexedUnderItsOtherFormAndTheKeyPiecesStepRound)
{
    openDialog(QString(), [](frmClsManAuthorModal &d) {
        EXPECT_EQ(d.vsfClass->rows(), 1) << "a blank content searches nothing";
        ASSERT_TRUE(pickComboEntry(d.cboSearch, QStringLiteral("ISBN")));
        EXPECT_EQ(LIB_GetGridCell(d.txtContent), "7111000001");
        clickOn(d.cmdSearch);
        // An index search returns every call number of the record found, so Y/1 appears beside
        // X/A12 without sharing a prefix.
        EXPECT_EQ(column(d.vsfClass, kAuCallNo), QStringList({ "X/A12", "Y/1" }));
        clickOn(d.cmdNext);
        EXPECT_EQ(LIB_GetGridCell(d.txtContent), "X/A");
        // The key has two pieces, so the second step wraps back to the first.
        clickOn(d.cmdNext);
        EXPECT_EQ(LIB_GetGridCell(d.txtContent), "7111000001");
        // the path 索书号 takes what no caller set
        ASSERT_TRUE(pickComboEntry(d.cboSearch, QStringLiteral("索书号")));
        EXPECT_EQ(LIB_GetGridCell(d.txtContent), "");
        // Enter in the cell searches
        clickOn(d.txtContent);
        typeText(QStringLiteral("y/"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(column(d.vsfClass, kAuCallNo), QStringList { "Y/1" });
    });
}

TEST_F(AuthorNoWindow, TheRecordViewShowsTheRecordsCopiesWithTheirCirculationState)
{
    // Both copies belong to R1, but only TS0001 gets an ITEM row below, so one shows a circulation
    // state and the other does not.
    exec("INSERT INTO INDI_ACCT (PROP_NO,CALL_NO,MARC_REC_NO,BAR_CODE,YEAR,VOL_PERI,BOOK_STAT_CODE,PRICE,"
         "REC_FLAG_UPT_DATE,RESP_WKR,CHK_BATCH_NO) VALUES ('TS0001','X/A12','R1','B1','2020','1-2','41',12.5,"
         "'2020-01-02 10:00:00','ADM','P1'),('TS0002','X/A12','R1','B2','2020','3','43',8,NULL,'ADM',NULL)");
    exec("INSERT INTO ITEM (PROP_NO,BAR_CODE,MARC_REC_NO,BOOK_LEND_FLAG,TOTAL_CIRC_TIMES) VALUES "
         "('TS0001','B1','R1','1',3)");
    MessageBoxAnswerer boxes;
    openDialog(QStringLiteral("X/"), [](frmClsManAuthorModal &d) {
        // the record of X/B1 has no copies
        clickRow(d.vsfClass, 4, 0);
        EXPECT_TRUE(d.m_blnRecordView);
        EXPECT_FALSE(d.vsfClass->isVisible());
        EXPECT_TRUE(d.spdProject->isVisible());
        EXPECT_EQ(d.spdProject->text(0, 0), "[0]");
        EXPECT_EQ(d.spdProject->maxRows(), 0);
        clickOn(d.cmdMode);
        EXPECT_TRUE(d.vsfClass->isVisible());
        EXPECT_EQ(column(d.vsfClass, kAuCallNo).size(), 5) << "the list as it was";

        // Row 2 is X/A12, so this selects R1 and stays in the list; cmdMode then opens the view
        // for the selected record.
        clickRow(d.vsfClass, 2, 1);
        EXPECT_EQ(d.m_strMarcNo, "R1");
        EXPECT_FALSE(d.m_blnRecordView);
        clickOn(d.cmdMode);
        EXPECT_EQ(d.spdProject->text(0, 0), "[2]");
        ASSERT_EQ(d.spdProject->maxRows(), 2);
        // SpdGrid's text() takes the column first and the row second, the reverse of textMatrix()
        // on the list: this is column 2 of row 1.
        EXPECT_EQ(d.spdProject->text(2, 1), "TS0002") << "newest first";
        EXPECT_EQ(d.spdProject->text(6, 1), "阅览") << "no circulation copy";
        // The state joins the book status, the lending flag and the 3 loans from the ITEM row.
        EXPECT_EQ(d.spdProject->text(6, 2), "可借-借出-3");
        // Year 2020 and issue 1-2 are joined with a hyphen; the next check shows the stored time
        // cut down to its date.
        EXPECT_EQ(d.spdProject->text(5, 2), "2020-1-2");
        EXPECT_EQ(d.spdProject->text(10, 2), "2020-01-02");
        EXPECT_EQ(d.spdProject->text(13, 2), "P1");
        EXPECT_EQ(d.spdProject->text(16, 2), "X/A");
        EXPECT_EQ(d.spdProject->text(17, 2), "12");
        EXPECT_TRUE(d.spdProject->colHidden(18));
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(AuthorNoWindow, AFailingCallNumberQueryIsReportedAndKeepsTheList)
{
    MessageBoxAnswerer boxes;
    openDialog(QStringLiteral("Y/"), [&](frmClsManAuthorModal &d) {
        ASSERT_EQ(d.rows().size(), 1);
        // Renaming the table makes the search fail inside the open dialog. It is renamed back
        // right after the click, before the checks, so that later work finds it again.
        exec("ALTER TABLE call_no_lst RENAME TO call_no_lst_away");
        clickOn(d.cmdSearch);
        exec("ALTER TABLE call_no_lst_away RENAME TO call_no_lst");
        EXPECT_EQ(boxes.texts().size(), 1);
        // The row from the opening search must still be there: a failed query reports once and
        // does not empty the grid.
        EXPECT_EQ(column(d.vsfClass, kAuCallNo), QStringList { "Y/1" });
    });
}

} // namespace authornowindowdbtest
