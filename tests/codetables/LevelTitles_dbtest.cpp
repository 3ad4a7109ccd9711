/*
 * Tests the window that assigns periodical titles to a group, and the functions under it that
 * build a search key, find titles and read the rows to show. A search runs over index keys that
 * the fixture writes itself; its hits fill one grid, Add stores the chosen ones for the current
 * group, and a second grid shows what the group holds. Most window checks therefore look at both
 * the grid and the table. A specification passed to open() decides whether the groups are levels
 * or priority readers, so the reader tests derive from the level fixture. The search paths are
 * globals that have to be set before a search.
 */
#include "codetables/LevelTitles.h"
#include "codetables/frmOptCode.h"
#include "codetables/frmOptLevelMan.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"
#include "shell/CommandTable.h"
#include "support/DbFixture.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::clickRow;

// Holds both kinds of quotes, so the name tests SQL quoting on the way in and plain display in the
// list.
const QString kLevelName = QStringLiteral("核心\"期刊'甲");

class LevelTitles : public DbTest
{
protected:
    // Sets up two search paths, a second level beside the one from the base data, and nine titles
    // with their index keys.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // The position in this array is the path number that searches pass: 0 looks in group T1
        // and 1 in group T2. The count has to agree with the entries filled.
        g_udtOrdSearchPath[0] = { QStringLiteral("T1"), QStringLiteral("刊名"), 0 };
        g_udtOrdSearchPath[1] = { QStringLiteral("T2"), QStringLiteral("ISSN"), 0 };
        g_intOrdSearchPathCnt = 2;
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into peri_level (level_code, level_name) values "
                                                "('1', %1)")
                                     .arg(LIB_SqlStr(kLevelName))),
            0)
            << g_strErrDesc.toStdString();
        // number, record type, document type, key of group T1
        const struct
        {
            // The keys differ around "%", "_" and "!" so that a wildcard taken literally gives
            // other hits than one that is not. Number 5 has the other record type, number 6
            // carries the same key under document type 30 and stays out of the hits, and number 9
            // has an empty T1 key.
            const char *no, *type, *doc, *key;
        } records[] = {
            { "0000000001", "C", "11", "A%B" },
            { "0000000002", "C", "11", "AXB" },
            { "0000000003", "C", "11", "A_C" },
            { "0000000004", "C", "12", "AYC" },
            { "0000000005", "U", "11", "A%B" },
            { "0000000006", "C", "30", "A%B" },
            { "0000000007", "C", "19", "中文'题名" },
            { "0000000008", "C", "11", "A!B" },
            { "0000000009", "C", "11", "" },
        };
        for (const auto &r : records) {
            ASSERT_EQ(
                LIB_DB_Execute(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code) "
                                              "values ('%1', '%2', '%3')")
                                   .arg(QLatin1String(r.no), QLatin1String(r.type), QLatin1String(r.doc))),
                0)
                << g_strErrDesc.toStdString();
            // Just the header and the key are written, without a bibliographic record, so these
            // titles have no name to show; a later message quotes an empty one.
            ASSERT_EQ(LIB_DB_Execute(
                          QStringLiteral("insert into marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) "
                                         "values ('%1', 'T1', %2)")
                              .arg(QLatin1String(r.no), LIB_SqlStr(QString::fromUtf8(r.key)))),
                0)
                << g_strErrDesc.toStdString();
        }
        // A second key for number 9, in the other group, makes it reachable by ISSN.
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("insert into marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) "
                                          "values ('0000000009', 'T2', '1234-5679')")),
            0)
            << g_strErrDesc.toStdString();
    }
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        // The paths are global; a count of 0 keeps the entries set here from serving later tests.
        g_intOrdSearchPathCnt = 0;
        DbTest::TearDown();
    }
    // Without an argument the window works on levels; the reader tests pass their own
    // specification.
    void open(const TitleGroupSpec &spec = LIB_LevelTitlesSpec())
    {
        w = new frmOptLevelMan(spec);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // List items count from 0 here, while grid rows count from 1. The click goes to the viewport
    // because the item's rectangle is given in its coordinates.
    void pickLevel(int row)
    {
        QListWidget *list = w->lstLevel();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();
    }
    // Types over the previous value and starts the search with Return, as a user would without
    // leaving the box.
    void search(const QString &value)
    {
        editorInput::type(w->txtNoValue(), value);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Column 11 holds the record number. Sorting makes the result comparable with the table's
    // numbers whatever order the grid shows.
    static QStringList gridNumbers(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(11, r);
        std::sort(out.begin(), out.end());
        return out;
    }
    static QStringList assigned(const char *level) { return assignedIn("kern_imp", "level_code", level); }
    // The table and column names are put into the statement as they are, so they have to be plain
    // names from the tests. The numbers come back in ascending order to match gridNumbers().
    static QStringList assignedIn(const char *table, const char *groupColumn, const char *group)
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select marc_rec_no from %1 where %2='%3' order by marc_rec_no")
                              .arg(QLatin1String(table), QLatin1String(groupColumn), QLatin1String(group)),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i);
        return out;
    }

    QPointer<frmOptLevelMan> w;
    platform::MessageBoxAnswerer answers;
};

// "!" is the escape character. In "a!%_b'" each of "!", "%" and "_" gets one in front, giving
// "a!!!%!_b'", and the closing "%" makes it a prefix match. The quote is left alone at this stage.
// An empty key becomes "%", which matches any text.
TEST(LevelSearchKey, MatchesWildcardsAndTheEscapeItselfLiterally)
{
    EXPECT_EQ(LIB_LikePrefixPattern(QStringLiteral("a!%_b'")), QStringLiteral("a!!!%!_b'%"));
    EXPECT_EQ(LIB_LikePrefixPattern(QString()), QStringLiteral("%"));
}

// Blanks at the ends go and runs inside shrink to one. The limit of 60 is display width: a Chinese
// character takes two columns, so 40 of them are cut to 30, while 70 letters are cut to 60.
TEST(LevelSearchKey, IsUpperCaseAndCutToTheDisplayWidth)
{
    const QString chinese(40, QChar(0x4E2D));
    const struct
    {
        QString value, key;
    } cases[] = {
        { QStringLiteral("  ab  c "), QStringLiteral("AB C") },
        { QStringLiteral("issn 1234-5678"), QStringLiteral("ISSN 1234-5678") },
        { chinese, QString(30, QChar(0x4E2D)) },
        { QString(70, u'x'), QString(60, u'X') },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_LevelSearchKey(c.value, 60), c.key) << c.value.toStdString();
}

TEST_F(LevelTitles, SearchTakesTheKeyAsAPrefixWithWildcardsLiteral)
{
    // The result tells 0 for no hit, 1 for exactly one and 2 for several. Were "%" a wildcard,
    // "a%" would find five titles instead of one, and "A%C" would find numbers 3 and 4 instead of
    // none. The flag selects the record type: "A%B" with false finds number 5, not number 1.
    const struct
    {
        const char *value;
        bool chinese;
        int result;
        QStringList hits;
    } cases[] = {
        { "a%", true, 1, { "0000000001" } },
        { "A_", true, 1, { "0000000003" } },
        { "A!", true, 1, { "0000000008" } },
        { "a", true, 2, { "0000000001", "0000000002", "0000000003", "0000000004", "0000000008" } },
        { "中文'", true, 1, { "0000000007" } },
        { "A%B", false, 1, { "0000000005" } },
        { "A%C", true, 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        DbResult hits;
        ASSERT_EQ(LIB_SeekLevelTitles(QString::fromUtf8(c.value), 0, c.chinese, hits), c.result)
            << g_strErrDesc.toStdString();
        QStringList found;
        for (int r = 0; r < hits.rowCount; ++r)
            found << hits.text(0, r);
        // The order of the hits is not part of this check.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.hits);
    }
    EXPECT_TRUE(answers.texts().isEmpty());

    // a scanned serial barcode finds its ISSN, written as records write it, on the ISSN path
    // only; a typed ISSN is searched as typed
    const struct
    {
        // In 9771234567003 the digits after 977 are 1234567. Their weighted sum
        // 8+14+18+20+20+18+14 is 112, which leaves 2 when divided by 11, so the ISSN check digit
        // is 9 and the key sought is 1234-5679. The longer code carries a two-digit supplement
        // that does not matter. Typed without its hyphen the ISSN finds nothing.
        int path;
        const char *value;
        int result;
    } issn[] = { { 1, "9771234567003", 1 }, { 1, "977123456700305", 1 }, { 1, "1234-5679", 1 },
        { 1, "12345679", 0 }, { 0, "9771234567003", 0 } };
    for (const auto &c : issn) {
        SCOPED_TRACE(c.value);
        DbResult hits;
        ASSERT_EQ(LIB_SeekLevelTitles(QString::fromLatin1(c.value), c.path, true, hits), c.result);
        if (c.result == 1) {
            EXPECT_EQ(hits.text(0, 0), QStringLiteral("0000000009"));
        }
    }
    DbResult kept;
    // An empty value is an error, not a search for everything. The list holds this one message, so
    // the searches before it were silent, with or without hits.
    EXPECT_EQ(LIB_SeekLevelTitles(QString(), 0, true, kept), -1);
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK001")) });
}

// Follows one level through adding, adding again, a search in vain, removal and printing. Each
// step relies on the titles left by the one before.
TEST_F(LevelTitles, TitlesTypedForAndClickedAreAddedOnceAndRemoved)
{
    open();
    ASSERT_EQ(w->lstLevel()->count(), 2);
    EXPECT_EQ(w->lstLevel()->item(1)->text(), kLevelName);
    EXPECT_TRUE(w->optChinese()->isChecked());
    EXPECT_FALSE(w->cmdAdd()->isEnabled());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    // The second item is the level inserted in SetUp; it starts without titles.
    pickLevel(1);
    EXPECT_EQ(w->levelCode(), QStringLiteral("1"));
    EXPECT_EQ(w->spdLevelResult()->maxRows(), 0);

    search(QStringLiteral("a%"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 1);
    // Having hits is enough for the button that marks them all, but Add waits until a row is
    // marked.
    EXPECT_TRUE(w->cmdAll()->isEnabled());
    EXPECT_FALSE(w->cmdAdd()->isEnabled());
    clickRow(w->spdSearchResult(), 1);
    ASSERT_TRUE(w->cmdAdd()->isEnabled());
    click(w->cmdAdd());
    EXPECT_EQ(assigned("1"), QStringList { "0000000001" });
    EXPECT_EQ(gridNumbers(w->spdLevelResult()), QStringList { "0000000001" });
    EXPECT_TRUE(w->cmdDelete()->isEnabled());

    // all hits of a wider key: the one at the level already is reported and skipped
    search(QStringLiteral("A"));
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 5);
    click(w->cmdAll());
    click(w->cmdAdd());
    ASSERT_EQ(answers.texts().size(), 1);
    // Compares the first two characters alone, because the message goes on with a part that
    // belongs to the title.
    EXPECT_TRUE(answers.texts().first().startsWith(LIB_MsgShownText(QStringLiteral("ESC201")).left(2)))
        << answers.texts().first().toStdString();
    answers.clear();
    // One title from the first Add and four new ones: the repeated title does not stop the rest
    // from being stored.
    const QStringList five { "0000000001", "0000000002", "0000000003", "0000000004", "0000000008" };
    EXPECT_EQ(assigned("1"), five);
    EXPECT_EQ(gridNumbers(w->spdLevelResult()), five);

    // a search without hits keeps the previous ones
    search(QStringLiteral("_Z"));
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK600")) });
    EXPECT_EQ(w->spdSearchResult()->maxRows(), 5);
    answers.clear();

    // Cancel keeps, OK removes the clicked title without reading the list again
    clickRow(w->spdLevelResult(), 2);
    // The number is read before the removal, since the test does not assume which title the grid
    // shows in row 2.
    const QString removed = w->spdLevelResult()->text(11, 2);
    answers.answerWith(platform::MsgButton::Cancel);
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(assigned("1").size(), 5);
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    // The expected rest is worked out from the number just read and then compared with both the
    // table and the grid.
    QStringList four = five;
    four.removeOne(removed);
    EXPECT_EQ(assigned("1"), four);
    EXPECT_EQ(gridNumbers(w->spdLevelResult()), four);
    EXPECT_EQ(w->spdLevelResult()->maxRows(), 4);

    // print: the preview gets the level's titles and their count; its document goes to a PDF
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("levels.pdf"));
    const editorInput::Printed printed = editorInput::printToPdf(w->cmdPrint(), pdf);
    ASSERT_TRUE(printed.ok);
    EXPECT_EQ(printed.footer, QStringLiteral("重要期刊总计： 4 个"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("重要期刊"))) << pdfText(pdf).toStdString();

    // the other level shows none of them
    pickLevel(0);
    EXPECT_EQ(w->spdLevelResult()->maxRows(), 0);
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    EXPECT_TRUE(assigned("0").isEmpty());
}

TEST_F(LevelTitles, ATitleWithQuotesAndChineseIsShownAndReportedWhenAddedTwice)
{
    g_strUserNo = QStringLiteral("T001");
    g_strCatalogLevel = QStringLiteral("2");
    // The index parameters are loaded before the record is saved. Unlike the fixture's titles,
    // this one gets a full record, so its name and ISSN can be shown.
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    const QString title = QStringLiteral("中国\"图书馆'学报");
    MarcRecord rec = marctest::recordOf(
        { { "011", "  " + marctest::D + "a1000-0000" }, { "200", "1 " + marctest::D + "a" + title } }, "C");
    rec.Kind = 0;
    rec.DocType = "11";
    rec.UseFlag = "1";
    rec.RecNo = QStringLiteral("0000000099");
    ASSERT_EQ(intSaveMarc(rec, 1), 0) << answers.texts().join(u'|').toStdString();
    // The search looks in group T1, so a key for it is written directly, just the beginning of the
    // title.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) "
                                            "values (%1, 'T1', %2)")
                                 .arg(LIB_SqlStr(rec.RecNo), LIB_SqlStr(QStringLiteral("中国\"图书")))),
        0);
    open();
    search(QStringLiteral("中国\""));
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 1);
    EXPECT_EQ(w->spdSearchResult()->text(1, 1), title);
    EXPECT_EQ(w->spdSearchResult()->text(2, 1), QStringLiteral("1000-0000"));
    clickRow(w->spdSearchResult(), 1);
    // No level was picked: the first one, with code "0", is current when the window opens.
    click(w->cmdAdd());
    EXPECT_EQ(w->spdLevelResult()->text(1, 1), title);
    // The hit is still marked after the first Add, so a second click sends the same title again.
    // The message quotes it between "<<" and ">>" and the table keeps one row.
    click(w->cmdAdd());
    EXPECT_EQ(answers.texts(),
        QStringList { LIB_MsgShownText(QStringLiteral("ESC201<<") + title + QStringLiteral(">>")) });
    EXPECT_EQ(assigned("0"), QStringList { rec.RecNo });
}

// Checks that a long hit list reads its rows page by page. Column 12 shows "1" for a filled row
// and "0" for one not yet read.
TEST_F(LevelTitles, OnlyRowsThatCameIntoViewAreFilled)
{
    for (int i = 0; i < 30; ++i) {
        // Two digits padded with zero complete the ten-character numbers, from 0000000100 to
        // 0000000129.
        const QString no = QStringLiteral("00000001%1").arg(i, 2, 10, QChar(u'0'));
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code) values "
                                          "('%1', 'C', '11')")
                               .arg(no)),
            0);
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("insert into marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) "
                                          "values ('%1', 'T1', 'PAGE')")
                               .arg(no)),
            0);
    }
    open();
    search(QStringLiteral("page"));
    SpdGrid *hits = w->spdSearchResult();
    ASSERT_EQ(hits->maxRows(), 30);
    // rowAt() counts from 0 and gives -1 below the last row, so adding 1 yields a grid row, or 0
    // for none.
    const auto lastShown = [hits] { return hits->rowAt(hits->viewport()->height() - 1) + 1; };
    ASSERT_GT(lastShown(), 0);
    // The test needs rows outside the view; if all 30 fitted, nothing would be left unfilled to
    // check.
    ASSERT_LT(lastShown(), 30);
    // At least 11 rows are filled from the top, or more if the window shows more.
    for (int r = 1; r <= 30; ++r)
        EXPECT_EQ(
            hits->text(12, r), r <= std::max(11, lastShown()) ? QStringLiteral("1") : QStringLiteral("0"))
            << r;
    clickRow(hits, 1);
    ASSERT_EQ(QApplication::focusWidget(), hits);
    for (int i = 1; i < 30; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    // A top row above 1 proves that the keys scrolled the grid.
    const int top = hits->topRow();
    ASSERT_GT(top, 1);
    // The same rule counted from the new top: with row 12 on top, filling reaches at least row 22.
    // Rows passed over on the way are not checked.
    const int pageEnd = std::max(top + 10, lastShown());
    ASSERT_LT(pageEnd, 30);
    for (int r = top; r <= 30; ++r) {
        EXPECT_EQ(hits->text(12, r), r <= pageEnd ? QStringLiteral("1") : QStringLiteral("0")) << r;
        // An unread row has an empty number as well, a filled one the full ten characters.
        EXPECT_EQ(hits->text(11, r).size(), r <= pageEnd ? 10 : 0) << r;
    }

    // Add takes every marked row, shown or not
    click(w->cmdAll());
    click(w->cmdAdd());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(assigned("0").size(), 30);
    // Rows that were never filled show no number in the grid, so a count of empty numbers in the
    // table would reveal that Add had taken it from there.
    EXPECT_EQ(assigned("0").count(QString()), 0);
}

// The rows of a page come from one query, in the order asked; a title without its record
// shows its number alone.
TEST_F(LevelTitles, RowsOfAPageReadTheirRecordsTogether)
{
    g_strUserNo = QStringLiteral("T001");
    g_strCatalogLevel = QStringLiteral("2");
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    // numbered by hand: the fixture's headers hold the first numbers
    const QStringList saved = { "0000000201", "0000000202" };
    // Both records have the same title, so the document type is what tells their rows apart.
    const char *const docs[] = { "19", "12" };
    for (int i = 0; i < 2; ++i) {
        MarcRecord rec = marctest::recordOf({ { "200", "1 " + marctest::sub('a', "中国图书馆学报") } }, "C");
        rec.DocType = docs[i];
        rec.RecNo = saved[i];
        ASSERT_EQ(intSaveMarc(rec, 1), 0) << answers.texts().join(u'|').toStdString();
    }
    // One number comes twice, one has a header without a record, and one is in no table; the
    // answer has to keep this order and the repetition.
    const QStringList numbers = { saved[0], "0000000001", "0000000099", saved[0], saved[1] };
    const qint64 before = g_objOraDB->engineCalls();
    const QList<QStringList> rows = LIB_LevelTitleRows(numbers);
    // Counted as a difference because the set-up has already used the connection. Five numbers
    // cost one call, so a query for each row would fail here.
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 1);
    ASSERT_EQ(rows.size(), numbers.size());
    // Two blanks stand for a title without its record, even for 0000000001, whose header does have
    // a document type.
    const char *const docTypes[] = { "19", "  ", "  ", "19", "12" };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 12);
        // These lists count from 0, so items 10 and 11 are the grid's columns 11 and 12: the
        // number and the filled mark.
        EXPECT_EQ(rows[i][10], numbers[i]);
        EXPECT_EQ(rows[i][11], "1");
        EXPECT_EQ(rows[i][9], QLatin1String(docTypes[i])) << i;
    }
}

// The same window keeps the titles of the priority readers.
class ReaderTitles : public LevelTitles
{
protected:
    // Called by the tests that need readers and kept out of SetUp, since one test needs a window
    // without them. R2 holds title 4 from the start.
    void readers()
    {
        for (const char *sql :
            { "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R1', '张三')",
                "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R2', '李四')",
                "insert into prio_read_lst (prio_reader_code, marc_rec_no) values ('R2', '0000000004')" })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
    }
    // Hides the level version of the same name, so the checks below read the readers' table.
    static QStringList assigned(const char *reader)
    {
        return assignedIn("prio_read_lst", "prio_reader_code", reader);
    }
};

TEST_F(ReaderTitles, TitlesFoundAndClickedAreAssignedOnceAndRemoved)
{
    readers();
    open(LIB_ReaderTitlesSpec());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("优先阅览管理"));
    ASSERT_EQ(w->lstPrioReader()->count(), 2);
    EXPECT_EQ(w->lstPrioReader()->item(1)->text(), QStringLiteral("李四"));
    EXPECT_EQ(w->levelCode(), QStringLiteral("R1"));
    // Row 0 is the heading. The two grids word the publisher column differently.
    EXPECT_EQ(w->spdPriorResult()->text(3, 0), QStringLiteral("统一号/原版刊号"));
    EXPECT_EQ(w->spdPriorResult()->text(4, 0), QStringLiteral("出版者"));
    EXPECT_EQ(w->spdSearchResult()->text(4, 0), QStringLiteral("出版社"));
    EXPECT_FALSE(w->cmdDelete()->isEnabled());

    search(QStringLiteral("a%"));
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 1);
    clickRow(w->spdSearchResult(), 1);
    click(w->cmdAdd());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(assigned("R1"), QStringList { "0000000001" });
    EXPECT_TRUE(w->cmdDelete()->isEnabled());

    // the title assigned already is told once and kept once; the other reader keeps its own
    search(QStringLiteral("A"));
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 5);
    click(w->cmdAll());
    click(w->cmdAdd());
    // Title 1 has no record, so the name between the brackets is empty.
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC202<<>>")) });
    answers.clear();
    const QStringList five { "0000000001", "0000000002", "0000000003", "0000000004", "0000000008" };
    EXPECT_EQ(assigned("R1"), five);
    EXPECT_EQ(gridNumbers(w->spdPriorResult()), five);
    // Title 4 now belongs to both readers: a repeat counts within one reader, not across them.
    EXPECT_EQ(assigned("R2"), QStringList { "0000000004" });

    // Delete with no title chosen does nothing
    w->spdPriorResult()->clearSelection();
    click(w->cmdDelete());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(assigned("R1").size(), 5);

    clickRow(w->spdPriorResult(), 2);
    const QString removed = w->spdPriorResult()->text(11, 2);
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    QStringList four = five;
    four.removeOne(removed);
    EXPECT_EQ(assigned("R1"), four);
    EXPECT_EQ(gridNumbers(w->spdPriorResult()), four);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("readers.pdf"));
    const editorInput::Printed printed = editorInput::printToPdf(w->cmdPrint(), pdf);
    ASSERT_TRUE(printed.ok);
    EXPECT_EQ(printed.footer, QStringLiteral("优先阅览总计： 4 个"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("优先阅览"))) << pdfText(pdf).toStdString();

    // Clicks the readers' list directly, because pickLevel() works on the list of levels.
    QListWidget *list = w->lstPrioReader();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->levelCode(), QStringLiteral("R2"));
    EXPECT_EQ(gridNumbers(w->spdPriorResult()), QStringList { "0000000004" });
}

// The search itself works without a reader and fills the grid. Add then gives a request to set up
// a reader first, and nothing is stored.
TEST_F(ReaderTitles, WithoutReadersAddAsksForOneFirst)
{
    open(LIB_ReaderTitlesSpec());
    EXPECT_EQ(w->lstPrioReader()->count(), 0);
    search(QStringLiteral("A"));
    click(w->cmdAll());
    click(w->cmdAdd());
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("请先设置优先阅览者。") });
    EXPECT_EQ(assigned("R1").size(), 0);
}

TEST_F(ReaderTitles, TheDispatcherBuildsTheWindowAndNotWithoutItsReaders)
{
    // Registration makes the window available by name for the whole process, so it is taken back
    // at the end of the test.
    LIB_RegisterCodeTableWindows();
    QWidget *titles = LIB_LoadFeatureWindow(QStringLiteral("frmOptPriordMan"));
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->objectName(), QStringLiteral("frmOptPriordMan"));
    titles->close();
    // A deferred delete is not carried out by itself while no event loop runs. Sending it here
    // ends the window before its tables are dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tables that refer to the readers go before the table of readers itself.
    for (const char *sql :
        { "drop table prio_read_lst", "drop table m_prio_read_noti", "drop table prio_reader" })
        ASSERT_EQ(LIB_DB_Execute(QString::fromLatin1(sql)), 0) << g_strErrDesc.toStdString();
    // With its tables gone the window is still registered, but loading it gives null instead of a
    // window.
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOptPriordMan")), nullptr);
    editorInput::forgetCodeTableWindows();
}

} // namespace
