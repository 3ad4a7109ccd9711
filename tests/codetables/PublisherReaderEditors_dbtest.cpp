/*
 * Tests one editor window class as it is set up for publishers, priority readers and property
 * number categories. The base fixture logs a worker in, registers the code table windows and opens
 * an editor from its specification; derived fixtures add the rows their table needs. Tests type
 * into the boxes, save or delete, and then compare the message shown, the row read straight from
 * the server and, where there is one, the shared list used by look-ups. The specification has to
 * be set before a row is read back, because the helpers take table and column names from it.
 */
#include "codetables/frmOptCode.h"
#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/PropNo.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "server/Schema.h"
#include "shell/CommandTable.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::type;

// These names serve both as keys for the editor specification and as the suffixes of the generated
// tests.
const char *const kOwnEditors[] = { "frmOptPublMan", "frmOptPriord", "frmOptMaxNumber" };

class OwnEditorFixture : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // Copied after the base data is loaded, so only the worker number differs from the current
        // state.
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("W01");
        login = std::make_unique<LoginStateScope>(s);
        LIB_RegisterCodeTableWindows();
    }
    void TearDown() override
    {
        // Things are undone in the reverse order of SetUp: the window goes first, then the window
        // registrations, then the login, and the database last.
        if (w)
            w->close();
        QCoreApplication::processEvents();
        editorInput::forgetCodeTableWindows();
        login.reset();
        DbTest::TearDown();
    }
    void seed(const QStringList &statements)
    {
        // The ASSERT leaves just this helper: after a failure the other statements are skipped,
        // but the calling test carries on.
        for (const QString &sql : statements)
            ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << g_strErrDesc.toStdString();
    }
    void open(const QString &window)
    {
        spec = LIB_CodeEditorSpec(window);
        w = new frmOptCode(spec);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void clickRow(int row) { editorInput::clickRow(w->grid(), row); }
    int gridRowOf(const QString &code) const
    {
        // Grid rows and columns count from 1 here, and text() takes the column first. The result
        // is -1 when the code is not in the grid.
        for (int r = 1; r <= w->grid()->maxRows(); ++r)
            if (w->grid()->text(1, r) == code)
                return r;
        return -1;
    }
    // The stored value as the server holds it, blanks kept; NULL as an empty text.
    QString stored(const QString &code, const QString &column) const
    {
        // Field 0 of the specification is the key column. The code is matched as given, so a
        // leading blank matters: " R1" and "R1" find different rows.
        auto rs = g_objOraDB->openResultSet(
            QStringLiteral("select %1 from %2 where %3=%4")
                .arg(column, spec.table, spec.fields[0].column, LIB_SqlStr(code)));
        // A missing row gives this marker instead of an empty text, which would look like a stored
        // NULL. More than one match gives it too.
        if (!rs || rs->rowCount() != 1)
            return QStringLiteral("<no row>");
        return rs->value(0, 0).toString();
    }
    QString stored(const QString &code, int fieldIndex) const
    {
        // The index is the same one that field() takes, so a box and its column are addressed by
        // one number.
        return stored(code, spec.fields[fieldIndex].column);
    }
    int rowCount() const
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from ") + spec.table, r), 0);
        return r.value(0, 0).toInt();
    }

    // Filled by open(), or directly by a test that needs no window. stored() and rowCount() depend
    // on it.
    CodeEditorSpec spec;
    QPointer<frmOptCode> w;
    platform::MessageBoxAnswerer answers;
    // Held by pointer because the login must outlast SetUp and end at a chosen moment in TearDown.
    std::unique_ptr<LoginStateScope> login;
};

class OwnEditorWindow : public OwnEditorFixture, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(OwnEditorWindow, AnEmptyTableWantsNewAndTheDispatcherFindsTheEditor)
{
    open(QString::fromLatin1(GetParam()));
    EXPECT_EQ(w->grid()->maxRows(), 0);
    // With no row to show, the boxes are locked and neither saving nor deleting is possible until
    // New is clicked.
    EXPECT_FALSE(w->field(0)->isEnabled());
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    // Printing an empty table does nothing: no dialog comes up.
    click(w->cmdPrint());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    click(w->cmdNew());
    EXPECT_TRUE(w->field(0)->isEnabled());
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QString::fromLatin1(GetParam())));
}

// The parameter itself becomes part of the test name, so an entry must consist of letters, digits
// and underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(OwnEditors, OwnEditorWindow, ::testing::ValuesIn(kOwnEditors),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// Both publishers exist, but only P2 has a row in the module's list, so P1 shows what happens to
// one outside it.
class PublisherEditor : public OwnEditorFixture
{
protected:
    void SetUp() override
    {
        OwnEditorFixture::SetUp();
        seed({ "insert into publish_busi (publ_code, publ_name) values ('P1', '甲发行商')",
            "insert into publish_busi (publ_code, publ_name) values ('P2', '乙发行商')",
            "insert into publish_sort (publ_code, oper_type, sequence) values ('P2', '1', 0)" });
    }
};

TEST_F(PublisherEditor, ValuesAreStoredTrimmedAndEmptyOnesAsOneBlank)
{
    open(QStringLiteral("frmOptPublMan"));
    click(w->cmdNew());
    type(w->field(0), QStringLiteral("ABCD")); // the fourth character does not go in
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("ABC"));
    // Typing replaces what the box held. The blank uses up one of the three characters and is
    // dropped on saving, so the row is found under "P3".
    type(w->field(0), QStringLiteral(" P3"));
    type(w->field(1), QStringLiteral("  丙 发行商  "));
    type(w->field(10), QStringLiteral(" 王五 "));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Only the outer blanks go; the one inside the name stays.
    EXPECT_EQ(stored(QStringLiteral("P3"), 1), QStringLiteral("丙 发行商"));
    EXPECT_EQ(stored(QStringLiteral("P3"), 10), QStringLiteral("王五"));
    // This box was left empty, and a single blank is stored in place of NULL or an empty text.
    EXPECT_EQ(stored(QStringLiteral("P3"), 2), QStringLiteral(" "));
    // The test types nothing for this column; the save itself gives a new row the value 0.
    EXPECT_EQ(stored(QStringLiteral("P3"), QStringLiteral("publ_flag")), QStringLiteral("0"));
}

TEST_F(PublisherEditor, ARepeatedNameIsRefusedAfterTheEmptyFieldsAndBeforeTheCode)
{
    const QString repeated = QStringLiteral("发行商名称重复。");
    const struct
    {
        const char *code, *name;
        // The cases fix the order of the tests: empty code, empty name, repeated name, repeated
        // code. The first case also repeats a name but is told about its code, and the fourth
        // shows that outer blanks are ignored when names are compared.
        QString message;
    } cases[] = {
        { "", "甲发行商", LIB_MsgShownText(QStringLiteral("ESC101")) },
        { "P9", "  ", LIB_MsgShownText(QStringLiteral("ESC123")) },
        { "P1", "甲发行商", repeated }, // both repeated: the name is told
        { "P9", " 乙发行商 ", repeated },
        { "P1", "新名", LIB_MsgShownText(QStringLiteral("ESC102")) },
    };
    open(QStringLiteral("frmOptPublMan"));
    for (const auto &c : cases) {
        click(w->cmdNew());
        type(w->field(0), QString::fromUtf8(c.code));
        type(w->field(1), QString::fromUtf8(c.name));
        click(w->cmdOk());
        EXPECT_EQ(answers.texts(), QStringList { c.message }) << c.code << c.name;
        // Two rows are seeded, so any refused entry that was written after all would show here.
        EXPECT_EQ(rowCount(), 2);
        answers.clear();
    }
    // in edit mode only a changed name is tested; trailing blanks leave it unchanged
    clickRow(gridRowOf(QStringLiteral("P1")));
    type(w->field(1), QStringLiteral("乙发行商"));
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { repeated });
    // After the refusal the cursor is put back into the box at fault.
    EXPECT_EQ(QApplication::focusWidget(), w->field(1));
    answers.clear();
    // P1 gets its own name back with blanks behind it. Were this taken as a change, the name would
    // be found in P1's own row and the save refused.
    type(w->field(1), QStringLiteral("甲发行商  "));
    type(w->field(2), QStringLiteral("北京"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("P1"), 2), QStringLiteral("北京"));
}

TEST_F(PublisherEditor, EachReferringTableKeepsThePublisher)
{
    // The second text is the rest of the insert statement from the column names on, because one
    // table takes a further column besides the publisher code.
    const char *tables[][2] = { { "peri_asord_cata", "publ_code, publ_year_month) values ('P1', '202401')" },
        { "peri_ord_lst", "publ_code) values ('P1')" }, { "asord_cata", "publ_code) values ('P1')" },
        { "order_record", "publ_code) values ('P1')" } };
    open(QStringLiteral("frmOptPublMan"));
    for (const auto &row : tables) {
        const char *t = row[0];
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("insert into %1 (%2").arg(QLatin1String(t), QLatin1String(row[1]))),
            0)
            << g_strErrDesc.toStdString();
        clickRow(gridRowOf(QStringLiteral("P1")));
        click(w->cmdDelete());
        // The refusal is the only message, so the references are looked up before any question
        // whether to delete.
        EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC103")) }) << t;
        EXPECT_EQ(rowCount(), 2) << t;
        answers.clear();
        // Removed again, so that in the next round just one table refers to P1.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from %1").arg(QLatin1String(t))), 0);
    }
}

TEST_F(PublisherEditor, TheSharedDistributorListFollowsEverySave)
{
    // Emptied so that the name found after opening cannot be left over from the fixture's start.
    g_varPublisher = DbResult();
    open(QStringLiteral("frmOptPublMan"));
    EXPECT_EQ(strGetPublName(QStringLiteral("P2")), QStringLiteral("乙发行商"));
    clickRow(gridRowOf(QStringLiteral("P2")));
    // The quote has to survive the SQL of the save, the reload and both look-ups unchanged.
    type(w->field(1), QStringLiteral("乙'新名"));
    click(w->cmdOk());
    EXPECT_EQ(strGetPublName(QStringLiteral("P2")), QStringLiteral("乙'新名"));
    EXPECT_EQ(strGetPublCode(QStringLiteral("乙'新名")), QStringLiteral("P2"));
    // a publisher outside the module's list is not offered
    EXPECT_EQ(g_varPublisher.rowCount, 1);
}

// Seeds nothing of its own, as the tests need different readers.
class ReaderEditor : public OwnEditorFixture
{
};

TEST_F(ReaderEditor, CodesAreKeptAsTypedAndNamesMayRepeat)
{
    seed({ "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R1', '老读者')" });
    open(QStringLiteral("frmOptPriord"));
    click(w->cmdNew());
    // With its leading blank this is a different key from the stored "R1", so the save goes
    // through. The publisher editor would have trimmed it.
    type(w->field(0), QStringLiteral(" R1"));
    type(w->field(1), QStringLiteral("老读者"));
    type(w->field(2), QStringLiteral(" 北京 "));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(rowCount(), 2);
    // Blanks around a value are kept here, while a box left empty still becomes one blank, as the
    // next line shows.
    EXPECT_EQ(stored(QStringLiteral(" R1"), 2), QStringLiteral(" 北京 "));
    EXPECT_EQ(stored(QStringLiteral(" R1"), 3), QStringLiteral(" "));

    // A text of blanks counts as empty although blanks are otherwise kept. The last case is
    // refused because "R1" matches the stored code exactly.
    const struct
    {
        const char *code, *name, *message;
    } refused[] = { { " ", "某人", "ESC120" }, { "R2", " ", "ESC128" }, { "R1", "某人", "ESC121" } };
    for (const auto &c : refused) {
        click(w->cmdNew());
        type(w->field(0), QString::fromUtf8(c.code));
        type(w->field(1), QString::fromUtf8(c.name));
        click(w->cmdOk());
        EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QString::fromLatin1(c.message)) })
            << c.code;
        answers.clear();
    }
    EXPECT_EQ(rowCount(), 2);
    clickRow(gridRowOf(QStringLiteral("R1")));
    // The test for an empty name holds for existing rows as well as for new ones.
    type(w->field(1), QStringLiteral(" "));
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC128")) });
    EXPECT_EQ(QApplication::focusWidget(), w->field(1));
}

TEST_F(ReaderEditor, ANewNameLongerThanTheServersNameColumnIsRefused)
{
    // a server whose name column is narrower than the box
    seed({ "drop table m_prio_read_noti", "drop table prio_read_lst", "drop table prio_reader" });
    server::TableDef narrow(QStringLiteral("prio_reader"));
    // The rebuilt table allows four characters in the name, fewer than the box accepts.
    narrow.text(QStringLiteral("prio_reader_code"), 6).notNull().text(QStringLiteral("prio_reader_name"), 4);
    for (const char *c : { "prio_reader_addr", "postcode", "prio_reader_tele", "prio_reader_email" })
        narrow.text(QString::fromLatin1(c), 50);
    ASSERT_TRUE(server::createTable(*g_objOraDB,
        narrow.primaryKey(QStringLiteral("PK_PRIO_READER"), { QStringLiteral("prio_reader_code") })));
    open(QStringLiteral("frmOptPriord"));
    click(w->cmdNew());
    type(w->field(0), QStringLiteral("R1"));
    // Five characters between two blanks. The refusal names 4, the width of this table, so the
    // limit follows the server's column and not the box.
    type(w->field(1), QStringLiteral(" 五个字名字 "));
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E阅览者名称最大长度为4位")) });
    EXPECT_EQ(rowCount(), 0);
    answers.clear();
    // Just four characters, which fit. The width counts characters, as these would take more than
    // four bytes.
    type(w->field(1), QStringLiteral("四字名称"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(ReaderEditor, ANoticeSentToTheReaderKeepsItToo)
{
    seed({ "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R1', '老读者')",
        "insert into m_prio_read_noti (peri_id, prio_reader_code) values ('0000000001', 'R1')" });
    open(QStringLiteral("frmOptPriord"));
    // No row is clicked first: opening the window already selects the only row, so Delete applies
    // to R1.
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC122")) });
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(ReaderEditor, DownFromAClickedRowShowsTheNextRow)
{
    for (int i = 1; i <= 6; ++i)
        seed({ QStringLiteral(
            "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R%1', '读者%1')")
                   .arg(i) });
    open(QStringLiteral("frmOptPriord"));
    clickRow(5);
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("R5"));
    // The key goes to whichever widget got the focus from the click, as it would for a user.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("R6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    // R6 is the last of the six rows, so a further Down keeps it shown and it can still be
    // deleted.
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("R6"));
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
}

// The category starts with W09 as its responsible worker, while the login is W01, so a save that
// records the worker is visible. W01 belongs to section S1, whose numbers run from 000200 to
// 000999, well above the 000123 stored in the category.
class CategoryEditor : public OwnEditorFixture
{
protected:
    void SetUp() override
    {
        OwnEditorFixture::SetUp();
        seed({ "insert into max_number (class_type_code, class_type_name, prop_prefix, max_prop_no, "
               "check_batch_prefix, batch_serial_width, resp_wkr) values ('01', '图书', ' TS ', '000123', "
               "'PC', 4, "
               "'W09')",
            "insert into section_wkr (wkr, class_type_code, section_code) values ('W01', '01', 'S1')",
            "insert into section_max_number (section_code, min_prop_no, max_prop_no) values ('S1', '000200', "
            "'000999')" });
    }
    QString maxNumber() const { return stored(QStringLiteral("01"), QStringLiteral("max_prop_no")); }
};

TEST_F(CategoryEditor, TheHiddenAndLockedBoxesGoBackAsLoadedAndTheWorkerIsRecorded)
{
    open(QStringLiteral("frmOptMaxNumber"));
    // Box 3 holds the highest number and is hidden; boxes 4 and 5 can be seen but not edited.
    // Their values still take part in a save.
    EXPECT_FALSE(w->field(3)->isVisible());
    EXPECT_TRUE(w->field(4)->isVisible());
    EXPECT_FALSE(w->field(4)->isEnabled());
    EXPECT_FALSE(w->field(5)->isEnabled());
    EXPECT_EQ(w->grid()->text(7, 1), QStringLiteral("W09"));

    click(w->cmdNew());
    // New does not unlock these boxes either, unlike the code and name.
    EXPECT_FALSE(w->field(4)->isEnabled());
    type(w->field(0), QStringLiteral("123"));
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("12"));
    type(w->field(1), QStringLiteral("图书")); // a repeated name is allowed
    type(w->field(2), QStringLiteral(" QK "));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    const QString code = QStringLiteral("12");
    EXPECT_EQ(stored(code, 2), QStringLiteral(" QK ")); // sent as typed
    // For a new row the hidden and locked boxes have nothing to send, and the texts read back
    // empty rather than as the one blank the other editors store.
    EXPECT_EQ(stored(code, 3), QString());
    EXPECT_EQ(stored(code, 4), QString());
    // toInt() gives 0 for an empty text as well, so this accepts both NULL and 0.
    EXPECT_EQ(stored(code, 5).toInt(), 0);
    EXPECT_EQ(stored(code, QStringLiteral("resp_wkr")), QStringLiteral("W01"));

    clickRow(gridRowOf(QStringLiteral("01")));
    type(w->field(1), QStringLiteral("期刊"));
    click(w->cmdOk());
    EXPECT_EQ(stored(QStringLiteral("01"), 1), QStringLiteral("期刊"));
    // Only the name was typed. The number, the batch prefix and the width below must come back
    // unchanged, although the user could not see or edit them.
    EXPECT_EQ(maxNumber(), QStringLiteral("000123"));
    EXPECT_EQ(stored(QStringLiteral("01"), 4), QStringLiteral("PC"));
    EXPECT_EQ(stored(QStringLiteral("01"), 5).toInt(), 4);
    // Column 7 shows the responsible worker; the save replaced W09 with the one logged in.
    EXPECT_EQ(w->grid()->text(7, gridRowOf(QStringLiteral("01"))), QStringLiteral("W01"));

    // The code 77 is not in use, so only its blank name can be refused.
    const struct
    {
        const char *code, *name, *message;
    } refused[] = { { " ", "类", "E请输入财产帐代码" }, { "77", " ", "E请输入财产帐名称" },
        { "01", "类", "E代码重复！" } };
    for (const auto &c : refused) {
        click(w->cmdNew());
        type(w->field(0), QString::fromUtf8(c.code));
        type(w->field(1), QString::fromUtf8(c.name));
        click(w->cmdOk());
        EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QString::fromUtf8(c.message)) }) << c.code;
        answers.clear();
    }
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(CategoryEditor, TheSharedCategoryListIsRefilledAfterASaveOnly)
{
    g_varMaxNumber = DbResult();
    open(QStringLiteral("frmOptMaxNumber"));
    click(w->cmdNew());
    type(w->field(0), QStringLiteral("02"));
    type(w->field(1), QStringLiteral("报纸"));
    click(w->cmdOk());
    ASSERT_EQ(g_varMaxNumber.rowCount, 2);
    // Column 2 of row 0. The stored prefix is ' TS ', so the shared list gives it without the
    // blanks.
    EXPECT_EQ(g_varMaxNumber.text(2, 0), QStringLiteral("TS"));
    EXPECT_EQ(strGetClassTypeName(QStringLiteral("02")), QStringLiteral("报纸"));
    clickRow(gridRowOf(QStringLiteral("02")));
    // Prepared before the click, since the confirmation comes up while the click is still being
    // handled.
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    EXPECT_EQ(rowCount(), 1);
    // The deleted category is still in the shared list: the save filled it with two rows and the
    // delete does not fill it again.
    EXPECT_EQ(g_varMaxNumber.rowCount, 2);
}

TEST_F(CategoryEditor, ASaveKeepsANumberDrawnSinceTheEditorRead)
{
    open(QStringLiteral("frmOptMaxNumber"));
    // The editor has read 000123 and keeps it while numbers are drawn behind its back.
    EXPECT_EQ(w->field(3)->text(), QStringLiteral("000123"));
    // W01's section range begins at 000200, so the first number drawn is that one and not the
    // 000124 that would follow the stored value.
    EXPECT_EQ(strGetNewPropNo(QStringLiteral("01")), QStringLiteral("000200"));
    EXPECT_EQ(strGetNewPropNo(QStringLiteral("01")), QStringLiteral("000201"));
    EXPECT_EQ(maxNumber(), QStringLiteral("000201"));
    type(w->field(1), QStringLiteral("改名"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("01"), 1), QStringLiteral("改名"));
    // The save sends the 000123 read earlier. The higher 000201 has to stay, or 000200 and 000201
    // could be given out twice.
    EXPECT_EQ(maxNumber(), QStringLiteral("000201"));
    // The editor reads the row again after saving, so its hidden box now holds the current number.
    EXPECT_EQ(w->field(3)->text(), QStringLiteral("000201"));
}

TEST_F(CategoryEditor, TheHighestNumberComparesAsASerial)
{
    // a wider serial is the larger one; a stored higher number is never replaced
    const struct
    {
        const char *stored, *sent, *kept;
    } cases[]
        = { { "000123", "000122", "000123" }, { "000123", "000124", "000124" }, { "999", "1000", "1000" },
              { "1000", "999", "1000" }, { "", "000001", "000001" }, { "000005", " ", "000005" } };
    // No window is opened in this test; maxNumber() needs the specification to know the table and
    // its key.
    spec = LIB_CodeEditorSpec(QStringLiteral("frmOptMaxNumber"));
    for (const auto &c : cases) {
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("update max_number set max_prop_no=%1").arg(LIB_SqlStr(c.stored))),
            0);
        // The save procedure is called directly, with only the number varying, so its own
        // comparison is tested apart from the editor.
        g_strSQL
            = QStringLiteral("update02_max_number '01','图书','TS',%1,'PC',4,'W01'").arg(LIB_SqlStr(c.sent));
        ASSERT_EQ(LIB_DB_CallProc(g_strSQL, 1), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(maxNumber().trimmed(), QString::fromLatin1(c.kept)) << c.stored << " " << c.sent;
    }
}

TEST_F(CategoryEditor, OpeningAsksForTheRightOfThePropertyNumberSettings)
{
    // The rights are global, so they are copied here and put back at the end for the tests that
    // follow.
    const DbResult saved = g_varRight;
    DbResult none;
    // A result with one column and no rows. Its two leading entries do not count as rows: rowCount
    // stays 0 with them and becomes 1 once the right is appended behind them.
    none.colCount = 1;
    none.data.resize(1);
    none.data[0].resize(2);
    g_varRight = none;
    QWidget owner;
    // Without the right no window is made, and the message names the right that is missing.
    EXPECT_EQ(LIB_OpenCategoryEditor(&owner), nullptr);
    EXPECT_EQ(
        answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM504") + kCategoryEditorRight) });
    DbResult granted = none;
    granted.rowCount = 1;
    granted.data[0].append(kCategoryEditorRight);
    g_varRight = granted;
    QWidget *editor = LIB_OpenCategoryEditor(&owner);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), &owner);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("财产帐类目设置"));
    EXPECT_EQ(LIB_OpenCategoryEditor(&owner), editor); // one shared instance
    // Closed while its parent is still alive, since the owner is a local object that goes at the
    // end of the test.
    editor->close();
    QCoreApplication::processEvents();
    g_varRight = saved;
}

} // namespace
