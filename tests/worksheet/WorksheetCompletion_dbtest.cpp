// Pinyin by F2 and field completion by F3 in a worksheet on a database: phrases and
// readings from word_lst and pytable, publishers from press, typed as a user types.

#include "WorksheetFixture.h"

#include "foundation/SysPara.h"
#include "foundation/frmPubSel.h"
#include "marc/dialogs/frmPinyin.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace wstest;

// Key presses and mouse clicks drive the completion of a data cell, and the tests then read the
// grid rows back. A test seeds the tables it depends on, puts a record into the sheet, opens a
// data cell and presses F2 or F3. Dialogs open while that key is being handled, so their answers
// have to be arranged beforehand. The base data and a new serial are loaded once per test; the
// automatic field rules are global and are emptied afterwards.
class WorksheetCompletion : public DbTest
{
protected:
    void SetUp() override
    {
        // The database fixture goes first because the base data and the sheet are set up on top of
        // it.
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        ws = openNewSerial(window);
        ASSERT_NE(ws, nullptr);
    }
    void TearDown() override
    {
        g_udtAutoField[0].clear();
        DbTest::TearDown();
    }
    // ASSERT_ macros return from the function they stand in, which must therefore be void; a
    // failure ends this helper, not the test body.
    static void exec(const QString &sql) { ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Goes to whichever widget has the focus, so the same helper types into the cell editor
        // and into an open dialog. Something must hold the focus when it is called.
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        QCoreApplication::processEvents();
    }
    // the data cell of a row opened by a click, as a user opens it
    void openData(int row)
    {
        // Column 3 is the data column. The rectangle is in viewport coordinates, which is why the
        // click is sent to the viewport and not to the grid.
        FlexGrid *g = ws->vsfBM;
        QTest::mouseClick(
            g->viewport(), Qt::LeftButton, {}, g->visualRect(g->flexModel()->index(row, 3)).center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(g->isEditing());
    }
    // F3 in the data cell of the row
    void complete(int row)
    {
        openData(row);
        key(Qt::Key_F3);
        // A dialog or message box may have taken the activation; later keys follow the focus, so
        // the window must be active again first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void setRows(std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        // The record is stored as well as shown, because completion also consults it: the record
        // type decides whether F2 does anything.
        ws->m_udtMarc = record(fields);
        ws->subMarcToGrid(ws->m_udtMarc);
    }

    DisplayDelimiter delimiter { '$' };
    QWidget window;
    MarcWorksheet *ws = nullptr;
};

// 中国 is found as a phrase, 刊 has a single reading, and 行 has two, so the dialog appears once. The
// longer phrase 中国人民 does not fit the title, and the entry QI1 must not appear as it stands: the
// result reads Qi.
TEST_F(WorksheetCompletion, PinyinOfATitlePhraseFirstWithTheReadingAsked)
{
    // Readings already in the table would change what is offered, so these characters start from
    // none.
    exec("DELETE FROM pytable WHERE hz IN ('中','国','期','刊','行','人')");
    exec("DELETE FROM word_lst");
    exec("INSERT INTO word_lst (zw, py) VALUES ('中国', 'zhong guo'), ('中国人民', 'zhong guo ren min'), "
         "('期', 'QI1')");
    exec("INSERT INTO pytable (hz, py, counts) VALUES ('中', 'zhong', 9), ('国', 'guo', 9), ('期', 'qi', 9), "
         "('刊', 'kan', 9), ('行', 'xing', 20), ('行', 'hang', 10)");
    setRows({ { "200", "1 $a中国期刊行$f编辑部" } });
    openData(2);
    int asked = 0;
    QStringList offered;
    // Arranged before F2 is sent, since the dialog is answered from within that key press.
    whenModal<frmPinyin>(
        [&offered](frmPinyin *dlg) {
            for (QRadioButton *b : dlg->optPinYin)
                offered << b->text();
            offered << dlg->txtOne->text();
            key(Qt::Key_Right); // the second reading
            key(Qt::Key_Return);
        },
        &asked);
    key(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, (QStringList { "xing", "hang", "行" })); // most used first
    ASSERT_TRUE(ws->vsfBM->isEditing());
    const QString withPinyin = QStringLiteral("$a中国期刊行$AZhong Guo Qi Kan Hang$f编辑部");
    EXPECT_EQ(ws->vsfBM->editText(), withPinyin);
    EXPECT_EQ(ws->strGetGridData(2), withPinyin);
    // The cursor ends up right behind the new pinyin: 7 characters of $a and 23 of $A put it at
    // 30, where $f begins.
    EXPECT_EQ(ws->vsfBM->editSelStart(), withPinyin.indexOf(u"$f"));

    // again from subfield a: the twin's text is replaced, the other reading taken this time
    key(Qt::Key_Home);
    whenModal<frmPinyin>([](frmPinyin *) { key(Qt::Key_Return); }, &asked);
    key(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a中国期刊行$AZhong Guo Qi Kan Xing$f编辑部"));

    // nothing for a subfield with a digit code, nor in a MARC 21 record
    key(Qt::Key_Escape);
    setRows({ { "200", "1 $1中国$a中国" } });
    openData(2);
    // The cursor position selects the subfield, so it is placed on $1 explicitly.
    ws->vsfBM->setEditSelStart(0);
    key(Qt::Key_F2);
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$1中国$a中国"));
    key(Qt::Key_Escape);
    setRows({ { "200", "1 $a中国" } });
    // Set after setRows, which replaces the whole record and with it the type.
    ws->m_udtMarc.MarcType = "U";
    openData(2);
    key(Qt::Key_F2);
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a中国"));
    EXPECT_EQ(asked, 2);
}

// The first two hyphen groups form the key into press: 7-5004-1234-5 looks up 7-5004, and
// 9787500412345 in a 020, once hyphenated, looks up 978-7. An 010 hit fills 102 with country and
// area and 210 with place and name; a 020 hit fills 260 only.
TEST_F(WorksheetCompletion, PublisherFromTheIsbnPrefix)
{
    exec("INSERT INTO press (press_code, press_name, press_address, country_code, area_code) VALUES "
         "('7-5004', '中国社会科学出版社', '北京', 'CN', '110000'), "
         "('7-02', '人民文学出版社', '北京', 'CN', '110000'), "
         "('7-02', '人民文学出版社上海分社', '上海', 'CN', '310000'), "
         "('978-7', '国家新闻出版署', '北京', 'CN', ''), "
         "('7-50041', '一个连字符', '某地', 'XX', '9')");
    platform::MessageBoxAnswerer answerer;
    const struct
    {
        const char *what;
        std::initializer_list<std::pair<const char *, const char *>> fields;
        // Grid row in which F3 is pressed; 2 is the first field, below heading and leader.
        int row;
        QStringList after;
        // Message boxes expected: one when a number finds no publisher, none when $a is blank.
        int messages;
    } cases[] = {
        { "010 by its prefix", { { "010", "  $a7-5004-1234-5" } }, 2,
            { "010|  |$a7-5004-1234-5", "102||$aCN$b110000", "210||$a北京$c中国社会科学出版社" }, 0 },
        { "existing 210 subfields replaced, others kept",
            { { "010", "  $a7-5004-1234-5" }, { "210", "  $a旧地$c旧社$d2020" } }, 2,
            { "010|  |$a7-5004-1234-5", "102||$aCN$b110000", "210|  |$a北京$c中国社会科学出版社$d2020" }, 0 },
        { "010 without hyphens is looked up whole", { { "010", "  $a7500412345" } }, 2,
            { "010|  |$a7500412345" }, 1 },
        { "one hyphen: looked up whole, hyphen included", { { "010", "  $a7-50041" } }, 2,
            { "010|  |$a7-50041", "102||$aXX$b9", "210||$a某地$c一个连字符" }, 0 },
        { "020 without hyphens is hyphenated first", { { "020", "  $a9787500412345" } }, 2,
            { "020|  |$a9787500412345", "260||$a北京$b国家新闻出版署" }, 0 },
        { "the second of two 010 fields uses the first one's ISBN",
            { { "010", "  $a7-5004-1234-5" }, { "010", "  $a7-9999-1234-5" } }, 3,
            { "010|  |$a7-5004-1234-5", "010|  |$a7-9999-1234-5", "102||$aCN$b110000",
                "210||$a北京$c中国社会科学出版社" },
            0 },
        { "no publisher of the prefix: said, nothing written", { { "010", "  $a7-9999-1234-5" } }, 2,
            { "010|  |$a7-9999-1234-5" }, 1 },
        { "empty ISBN: nothing", { { "010", "  $a  $dCNY5.00" } }, 2, { "010|  |$a  $dCNY5.00" }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        answerer.clear();
        setRows(c.fields);
        complete(c.row);
        // Takes over the text of the open editor before the rows are compared.
        ws->subCommitCellEdit();
        EXPECT_EQ(rows(*ws), c.after);
        EXPECT_EQ(answerer.shown().size(), c.messages);
        key(Qt::Key_Escape);
    }
}

TEST_F(WorksheetCompletion, SeveralPublishersOfAPrefixAreChosenAmong)
{
    exec("INSERT INTO press (press_code, press_name, press_address, country_code, area_code) VALUES "
         "('7-02', '人民文学出版社', '北京', 'CN', '110000'), "
         "('7-02', '人民文学出版社上海分社', '上海', 'CN', '310000')");
    // The record is set anew in each round, so the 102 and 210 written after the confirmed choice
    // are gone before the cancelled one.
    for (bool confirmed : { true, false }) {
        SCOPED_TRACE(confirmed);
        setRows({ { "010", "  $a7-02-001234-5" } });
        int shown = 0;
        int candidates = 0;
        whenModal<frmPubSel>(
            [&candidates, confirmed](frmPubSel *dlg) {
                candidates = dlg->spdPubList->maxRows();
                // the worker clicks the second publisher
                SpdGrid *g = dlg->spdPubList;
                // Model rows count from 0, so row 1 is the second publisher, whose area 310000
                // shows in the result.
                QTest::mouseClick(
                    g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
                QCoreApplication::processEvents();
                QTest::mouseClick(confirmed ? dlg->cmdOk : dlg->cmdCancel, Qt::LeftButton);
            },
            &shown);
        complete(2);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(candidates, 2);
        const QStringList written
            = { "010|  |$a7-02-001234-5", "102||$aCN$b310000", "210||$a上海$c人民文学出版社上海分社" };
        EXPECT_EQ(rows(*ws), confirmed ? written : QStringList { "010|  |$a7-02-001234-5" });
        key(Qt::Key_Escape);
    }
}

TEST_F(WorksheetCompletion, SeriesSubjectsAndAutomaticFields)
{
    // In a rule, "+" adds a target field for every occurrence of the source, while "=" keeps one
    // target holding the last value: 690 $a Z62/12 and Z89 leave Z89 in both 905 $d and 692 $a.
    // Entry 0 is left empty.
    g_udtAutoField[0]
        = { {}, { "200f", "+", "701a" }, { "690a", "=", "905d,692a" }, { "200g", "=", "702a" } };
    setRows({ { "200", "1 $a读者$f甲$f乙$g丙$g丁" }, { "225", "2 $a读者丛书$v1" }, { "225", "2 $a另一丛书" },
        { "606", "0 $a期刊-中国-目录" }, { "690", "  $aZ62/12$aZ89" } });
    // The new 410 goes in above 606 and moves it from row 5 to 6, so later rows are searched by
    // tag. Its $1 holds tag, indicators and subfields of the 225 under tag 200. For 606, each
    // later part of the heading is moved to the front with the others left in order.
    complete(3); // the first 225 is copied, also from the second
    complete(4);
    complete(ws->intFindTagRow(QStringLiteral("606"))); // rotated subjects after the last 606
    complete(2); // 200: one 701 per $f; the last $g wins in 702
    complete(ws->intFindTagRow(QStringLiteral("690")));
    EXPECT_EQ(rows(*ws),
        (QStringList { "200|1 |$a读者$f甲$f乙$g丙$g丁", "225|2 |$a读者丛书$v1", "225|2 |$a另一丛书",
            "410||$12001 $a读者丛书$v1", "606|0 |$a期刊-中国-目录", "606|  |$a中国-期刊-目录",
            "606|  |$a目录-期刊-中国", "690|  |$aZ62/12$aZ89", "692||$aZ89", "701| 0|$a甲", "701| 0|$a乙",
            "702||$a丁", "905||$dZ89" }));
}

} // namespace
