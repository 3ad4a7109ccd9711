// The import format editor as a user works it: new formats, a sample file's columns,
// mapping cells, saving, deleting, and the settings a stored format shows.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "import/frmCataMarcTableList.h"
#include "import/frmCataMarcTransFormat.h"
#include "platform/Codec.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"
#include "support/JetFileWriter.h"
#include "support/RefusedCommit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <shapefil.h>
#include <xlsxwriter.h>

#include <functional>

#include "ImportInput.h"

namespace {

using importInput::clickOn;
using importInput::typeText;
using importInput::whenShown;

// Fixture that works the format editor through real clicks and keys, then compares the window's
// state with the rows in m_marc_transform. Tests that need stored formats call store() before
// open(), because the window is expected to list them as soon as it is shown.
class FormatEditor : public DbTest
{
protected:
    // A failed assertion here makes gtest skip the test body but still run TearDown, so w may
    // still be null there.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
    }
    // The window goes before the database fixture is torn down. w is a QPointer, so if closing
    // already destroyed the window it reads null and the delete does nothing.
    void TearDown() override
    {
        if (w)
            w->close();
        delete w;
        // Lets events still pending from the closed window run while the fixture is intact.
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    // The window must be active before a test types, because the helpers send keys to whatever
    // widget has the focus. A failed assertion returns from open() only; the calling test carries
    // on.
    void open()
    {
        w = new frmCataMarcTransFormat;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    SpdGrid *grid() const { return w->spdFormatDetail(); }

    // Grid columns and rows count from 1 and the model's from 0, so cell (3, 2) is model index row
    // 1, column 2. The cell is scrolled into view first, since the click lands at viewport
    // coordinates and would miss a cell outside them.
    void clickCell(int col, int row)
    {
        grid()->showCell(col, row);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
            grid()->visualRect(grid()->model()->index(row - 1, col - 1)).center());
    }
    void typeCell(int col, int row, const QString &text)
    {
        clickCell(col, row);
        typeText(text);
        // The focus widget is looked up again for the Return, as typing may have moved the focus
        // from the grid into a cell editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Picks entry `steps` places down from the cell's current one, with the keyboard.
    void pickEntryValue(int row, int steps)
    {
        clickCell(kFmtEntryValue, row);
        // F2 opens the cell's list for editing; the Down keys then move within it and Return
        // commits. From entry 0, one step gives entry 1. The steps are relative, so a cell that
        // already holds an entry needs fewer of them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The handler is registered before the click because the name box is answered while the click
    // on the button is still being handled. The name is captured by value, so it does not depend
    // on the caller's string.
    void newFormat(const QString &name)
    {
        whenShown<QInputDialog>([name](QInputDialog *) {
            typeText(name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clickOn(w->cmdNew());
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Enters the path in the file dialog and, for files holding several tables, hands the table
    // list to chooser. Without a chooser no answer is prepared for a table list, so leave it out
    // only where none should appear.
    void chooseFile(const QString &path, std::function<void(frmCataMarcTableList *)> chooser = {})
    {
        whenShown<QFileDialog>([path, chooser](QFileDialog *) {
            // Registered before the path is confirmed, because the Return below is what can bring
            // up the table list.
            if (chooser)
                whenShown<frmCataMarcTableList>(chooser);
            typeText(path);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clickOn(w->cmdChooseFile());
        // the window has the focus back once the dialogs are gone, as on a desktop
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Writes a dBase file with two text fields and one numeric field, plus a single record in
    // which only the first field is filled. The field names are what the editor should turn into
    // rows.
    QString dbfSample()
    {
        const QString file = m_dir.filePath(QStringLiteral("sample.dbf"));
        DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/77");
        DBFAddField(dbf, "ASORD_NO", FTString, 10, 0);
        // The field name is written as GBK bytes, matching the language driver given when the file
        // was created. Two characters take four bytes, well inside the short names dBase allows.
        DBFAddField(dbf, codec::toGbk(QStringLiteral("刊名")).constData(), FTString, 40, 0);
        DBFAddField(dbf, "PRICE", FTDouble, 8, 2);
        DBFWriteStringAttribute(dbf, 0, 0, "1-1");
        // Closing flushes the header and the record; the path is usable only after this.
        DBFClose(dbf);
        return file;
    }

    // Reads a format's rows back in serial order, the seven columns of each joined by a bar. The
    // format name is in data_type. An unknown name gives an empty list, which tests use to show
    // that nothing was saved.
    static QStringList storedRows(const QString &name)
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT serial_no, field_code, tran_marc_seg, tran_marc_sub, "
                                         "trans_flag, data_format, marc_type FROM m_marc_transform WHERE "
                                         "data_type=%1 ORDER BY serial_no")
                              .arg(LIB_SqlStr(name)),
                r),
            0);
        QStringList rows;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            // The bound must match the number of columns in the SELECT above.
            for (int c = 0; c < 7; ++c)
                cells.append(r.text(c, i));
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
    // Collects the log entries of the editor: 50001 for a new format, 50002 for a changed one,
    // 50003 for a deletion. They are sorted by type and not by time, so a comparison shows how
    // many of each exist, not the order they were written in.
    static QStringList logTypes()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT LOG_TYPE FROM LOG_DETL WHERE LOG_TYPE LIKE '5000%' "
                                               "ORDER BY LOG_TYPE"),
                      r),
            0);
        QStringList types;
        for (int i = 0; i < r.rowCount; ++i)
            types.append(r.text(0, i));
        return types;
    }
    // Grid rows start at 1, so an empty grid, with maxRows() 0, gives an empty list.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r <= grid()->maxRows(); ++r)
            texts.append(grid()->text(col, r));
        return texts;
    }
    // Saves a two-row format without the window. Row 1 maps to 092 b, so the format can pass the
    // editor's checks when a test saves it again. Row 2 has entry value 2 instead of a tag and is
    // not taken over. Each successful call also leaves a 50001 log entry, which the log
    // comparisons count.
    static void store(const QString &name, QChar kind, FormatDelimiter d, const QString &custom)
    {
        const FormatEditSettings s { name, kind, d, custom, true };
        const QVector<FormatEditRow> rows = {
            { QStringLiteral("NO"), QStringLiteral("征订号"), QStringLiteral("6"), QStringLiteral("092"),
                QStringLiteral("b"), 0, true },
            { QStringLiteral("PRICE"), QStringLiteral("单价"), QStringLiteral("8"), QString(), QString(), 2,
                false },
        };
        ASSERT_EQ(intSaveImportFormat(s, rows, false), 0) << g_strErrDesc.toStdString();
    }

    // Answers the message boxes and keeps their texts. The texts pile up until clear(), so a test
    // that checks a single message clears them first.
    platform::MessageBoxAnswerer answers;
    QPointer<frmCataMarcTransFormat> w;
    QTemporaryDir m_dir;
};

TEST_F(FormatEditor, WithoutFormatsOnlyANewOneCanBeMade)
{
    open();
    EXPECT_EQ(w->cmbFormat()->count(), 0);
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    // All three option frames stay disabled while there is no format to apply them to.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(w->fraBack(i)->isEnabled()) << i;
    EXPECT_FALSE(w->cmdFormatNew()->isEnabled());
    EXPECT_FALSE(w->cmdFormatDel()->isEnabled());
    clickOn(w->cmdOK());
    EXPECT_TRUE(answers.texts().isEmpty()) << "an empty grid saves nothing and says nothing";
    // a cancelled name box makes nothing
    whenShown<QInputDialog>(
        [](QInputDialog *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    clickOn(w->cmdNew());
    EXPECT_EQ(w->cmbFormat()->count(), 0);
}

TEST_F(FormatEditor, NewFormatFromASampleDbaseFileIsMappedAndSaved)
{
    open();
    newFormat(QStringLiteral("期刊 格式"));
    ASSERT_EQ(w->cmbFormat()->count(), 1);
    EXPECT_EQ(w->cmbFormat()->currentText(), QStringLiteral("期刊 格式"));
    // Kind 2, the table file, is the default for a new format, and it is what makes the file
    // button usable.
    EXPECT_TRUE(w->optFileFormat(2)->isChecked());
    EXPECT_TRUE(w->cmdChooseFile()->isEnabled());
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
    EXPECT_FALSE(w->stored());

    chooseFile(dbfSample());
    ASSERT_EQ(grid()->maxRows(), 3);
    EXPECT_EQ(column(kFmtSourceName), (QStringList { "ASORD_NO", "刊名", "PRICE" }));
    // Rows read from a sample file start out marked for conversion.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid()->value(kFmtConvert, r).toInt(), 1) << r;
    EXPECT_TRUE(w->cmdFormatDel()->isEnabled());
    // A table file identifies its columns by name, so the source name is shown while width and
    // delimiter, which belong to the text kinds, are hidden.
    EXPECT_FALSE(grid()->colHidden(kFmtSourceName));
    EXPECT_TRUE(grid()->colHidden(kFmtWidth));
    EXPECT_TRUE(grid()->colHidden(kFmtDelimiter));

    typeCell(kFmtTag, 1, QStringLiteral("092"));
    typeCell(kFmtSubfield, 1, QStringLiteral("B"));
    EXPECT_EQ(grid()->text(kFmtSubfield, 1), QStringLiteral("b")) << "a subfield code is lower case";
    typeCell(kFmtTag, 2, QStringLiteral("200"));
    typeCell(kFmtSubfield, 2, QStringLiteral("a"));
    // a row feeds an entry value or a subfield, never both
    typeCell(kFmtTag, 3, QStringLiteral("010"));
    // One step down from entry 0 selects entry 1, and this must clear the 010 just typed in the
    // same row.
    pickEntryValue(3, 1);
    EXPECT_EQ(grid()->listIndex(kFmtEntryValue, 3), 1);
    EXPECT_EQ(grid()->text(kFmtTag, 3), QString());
    pickEntryValue(2, 2);
    EXPECT_EQ(grid()->text(kFmtTag, 2), QString());
    // The other direction: typing a tag puts the entry value back to 0. The subfield is then typed
    // again so that the row is complete for the save.
    typeCell(kFmtTag, 2, QStringLiteral("200"));
    EXPECT_EQ(grid()->listIndex(kFmtEntryValue, 2), 0);
    typeCell(kFmtSubfield, 2, QStringLiteral("a"));

    clickOn(w->cmdOK());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    // A row with an entry value is stored with XXX as its tag and the entry's number as its
    // subfield, so row 3 with entry 1 becomes XXX and 1. Rows marked 1 for conversion in the grid
    // have trans_flag 0 in the table.
    EXPECT_EQ(storedRows(QStringLiteral("期刊 格式")),
        (QStringList { "01|ASORD_NO|092|b|0|2|C", "02|刊名|200|a|0|2|C", "03|PRICE|XXX|1|0|2|C" }));
    EXPECT_TRUE(w->stored());
    EXPECT_FALSE(w->optFileFormat(0)->isEnabled()) << "a stored format keeps its kind";
    EXPECT_EQ(logTypes(), QStringList { "50001" });

    // a changed stored format, US MARC now with its 092 a
    answers.clear();
    // The subfield that 092 needs depends on the MARC type. The b accepted a moment ago is refused
    // after the switch, and a is accepted.
    clickOn(w->optMarcType(1));
    clickOn(w->cmdOK());
    EXPECT_EQ(answers.texts(),
        QStringList { LIB_MsgShownText(QStringLiteral("E092子字段填写错误，请填写Marc格式对应的子字段！")) });
    typeCell(kFmtSubfield, 1, QStringLiteral("a"));
    answers.clear();
    clickOn(w->cmdOK());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    EXPECT_EQ(storedRows(QStringLiteral("期刊 格式")).first(), QStringLiteral("01|ASORD_NO|092|a|0|2|U"));
    // Only the two successful saves are logged; the refused one in between adds nothing.
    EXPECT_EQ(logTypes(), (QStringList { "50001", "50002" }));
}

// The cases share one grid and each builds on the cells the one before left, so their order
// matters. Two blank rows go in first, and every step repairs the previous complaint and runs into
// the next check.
TEST_F(FormatEditor, RowChecksRefuseTheSaveWithTheirMessage)
{
    open();
    newFormat(QStringLiteral("F"));
    clickOn(w->cmdFormatNew());
    clickOn(w->cmdFormatNew());
    ASSERT_EQ(grid()->maxRows(), 2);
    const struct
    {
        const char *what;
        std::function<void()> steps;
        QString message;
    } cases[] = {
        { "kind 2 without a source name", [] {}, LIB_MsgShownText(QStringLiteral("EQK673")) },
        { "a tag of two digits",
            [this] {
                typeCell(kFmtSourceName, 1, QStringLiteral("A"));
                typeCell(kFmtSourceName, 2, QStringLiteral("B"));
                typeCell(kFmtTag, 1, QStringLiteral("92"));
            },
            LIB_MsgShownText(QStringLiteral("EQK674")) },
        { "no subfield", [this] { typeCell(kFmtTag, 1, QStringLiteral("092")); },
            LIB_MsgShownText(QStringLiteral("EQK675")) },
        { "the second row not taken passes, but there is no 092 b",
            [this] {
                typeCell(kFmtSubfield, 1, QStringLiteral("c"));
                // Clicking the conversion cell switches row 2 off. It still has no tag, which
                // would stop the save if the row were taken, so the check reaches row 1 with its
                // 092 c.
                clickCell(kFmtConvert, 2);
            },
            LIB_MsgShownText(QStringLiteral("E092子字段填写错误，请填写Marc格式对应的子字段！")) },
        { "no 092 at all", [this] { typeCell(kFmtTag, 1, QStringLiteral("200")); },
            LIB_MsgShownText(QStringLiteral("E092字段必须填写，子字段为a或者b！")) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.steps();
        // Cleared after the steps, so the comparison sees only what the save itself reports.
        answers.clear();
        clickOn(w->cmdOK());
        EXPECT_EQ(answers.texts(), QStringList { c.message });
        EXPECT_TRUE(storedRows(QStringLiteral("F")).isEmpty());
    }
    EXPECT_EQ(grid()->value(kFmtConvert, 2).toInt(), 0);

    // the row buttons: deleting the last row disables deleting
    clickCell(kFmtDescription, 1);
    clickOn(w->cmdFormatDel());
    EXPECT_EQ(grid()->maxRows(), 1);
    EXPECT_EQ(grid()->text(kFmtSourceName, 1), QStringLiteral("B"));
    EXPECT_TRUE(w->cmdFormatDel()->isEnabled());
    clickCell(kFmtDescription, 1);
    clickOn(w->cmdFormatDel());
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_FALSE(w->cmdFormatDel()->isEnabled());
}

// An identical name is refused, while one differing only in case or by a trailing space counts as
// a new format. The list therefore grows from 1 to 3 with a single message.
TEST_F(FormatEditor, NamesAreComparedExactly)
{
    store(QStringLiteral("Format"), kFormatTableFile, FormatDelimiter::Tab, {});
    open();
    newFormat(QStringLiteral("Format"));
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E格式名重复！")) });
    EXPECT_EQ(w->cmbFormat()->count(), 1);
    newFormat(QStringLiteral("format"));
    newFormat(QStringLiteral("Format "));
    EXPECT_EQ(w->cmbFormat()->count(), 3);
    EXPECT_EQ(answers.texts().size(), 1);
}

TEST_F(FormatEditor, WorkbookSheetsAreChosenAndUnreadableFilesRefused)
{
    open();
    newFormat(QStringLiteral("X"));
    // a workbook of two sheets, the second with a column without heading
    const QString book = m_dir.filePath(QStringLiteral("two.xlsx"));
    lxw_workbook *wb = workbook_new(QFile::encodeName(book).constData());
    // The first sheet is a decoy: one Down key in the chooser must move past it to the sheet with
    // the columns.
    worksheet_write_string(workbook_add_worksheet(wb, "说明"), 0, 0, "x", nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(wb, "目录");
    worksheet_write_string(sheet, 0, 0, "征订号", nullptr);
    worksheet_write_string(sheet, 0, 2, "刊名", nullptr);
    // Puts 1, 2 and 3 under the headings, so the middle column has data though its heading is
    // blank. It should come out as F2, named by its position counted from 1.
    for (int c = 0; c < 3; ++c)
        worksheet_write_number(sheet, 1, lxw_col_t(c), c + 1, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    // The handler runs only if the table list appears, so the flag proves that it did.
    bool chooserShown = false;
    chooseFile(book, [&chooserShown](frmCataMarcTableList *) {
        chooserShown = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(column(kFmtSourceName), (QStringList { "征订号", "F2", "刊名" }));

    // a cancelled choice leaves the rows
    chooseFile(book, [](frmCataMarcTableList *d) { clickOn(d->cmdCancel()); });
    EXPECT_EQ(grid()->maxRows(), 3);
    EXPECT_TRUE(answers.texts().isEmpty());

    // A plain text file with a workbook's extension: the name passes the dialog, but opening it
    // must fail with a message.
    QFile junk(m_dir.filePath(QStringLiteral("junk.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no workbook");
    junk.close();
    chooseFile(junk.fileName());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E打开文件错误！")) });
}

TEST_F(FormatEditor, AnAccessTableGivesItsColumnsEvenWithoutRows)
{
    open();
    newFormat(QStringLiteral("A"));
    // a distributor's empty template database: the chosen table's columns are the rows
    using jetfile::ColumnType;
    const QString mdb = m_dir.filePath(QStringLiteral("template.mdb"));
    // writeJetFile returns an error text, empty on success. The first table has one column and one
    // row; the second has four columns of different types and no rows, so its column names can
    // only come from the table definition.
    ASSERT_EQ(jetfile::writeJetFile(mdb,
                  { { QStringLiteral("说明"), { { QStringLiteral("TEXT") } }, { { QStringLiteral("x") } } },
                      { QStringLiteral("征订目录"),
                          { { QStringLiteral("征订号"), ColumnType::Text, 10 }, { QStringLiteral("刊名") },
                              { QStringLiteral("定价"), ColumnType::Currency },
                              { QStringLiteral("创刊日期"), ColumnType::DateTime } },
                          {} } }),
        QString());
    QStringList offered;
    // The offered names are gathered before the keys close the dialog, because its list is needed
    // to read them.
    chooseFile(mdb, [&offered](frmCataMarcTableList *d) {
        for (int i = 0; i < d->lstTables()->count(); ++i)
            offered.append(d->lstTables()->item(i)->text());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(offered, (QStringList { "说明", "征订目录" }));
    EXPECT_EQ(column(kFmtSourceName), (QStringList { "征订号", "刊名", "定价", "创刊日期" }));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
}

// Stores one fixed-width and one delimited format and moves between them, checking that kind,
// delimiter and visible columns follow the selection.
TEST_F(FormatEditor, StoredFormatShowsItsKindDelimiterAndColumns)
{
    store(QStringLiteral("A定长"), kFormatFixedText, FormatDelimiter::Tab, {});
    store(QStringLiteral("B竖线"), kFormatDelimitedText, FormatDelimiter::Custom, QStringLiteral("|"));
    open();
    ASSERT_EQ(w->cmbFormat()->count(), 2);
    EXPECT_EQ(w->cmbFormat()->currentText(), QStringLiteral("A定长"));
    EXPECT_TRUE(w->optFileFormat(0)->isChecked());
    // Only the stored format's own kind stays enabled, so the kind cannot be changed from here.
    EXPECT_TRUE(w->optFileFormat(0)->isEnabled());
    EXPECT_FALSE(w->optFileFormat(1)->isEnabled());
    EXPECT_FALSE(w->cmdChooseFile()->isEnabled());
    EXPECT_FALSE(grid()->colHidden(kFmtWidth));
    EXPECT_TRUE(grid()->colHidden(kFmtSourceName));
    EXPECT_EQ(column(kFmtWidth), (QStringList { "6", "8" }));
    EXPECT_EQ(grid()->listIndex(kFmtEntryValue, 2), 2);
    EXPECT_EQ(grid()->text(kFmtSubfield, 2), QString());
    EXPECT_EQ(grid()->value(kFmtConvert, 2).toInt(), 0);
    EXPECT_FALSE(w->cmdFormatNew()->isEnabled()) << "rows are added after a format is chosen";

    // The choice is made with the keyboard in the list, as a user would. Selecting a format this
    // way also enables adding rows, which was off straight after opening.
    w->cmbFormat()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->cmbFormat()->currentText(), QStringLiteral("B竖线"));
    EXPECT_TRUE(w->optFileFormat(1)->isChecked());
    EXPECT_TRUE(w->optDelimited(1)->isChecked());
    EXPECT_EQ(w->txtDelimited()->text(), QStringLiteral("|"));
    EXPECT_TRUE(w->txtDelimited()->isEnabled());
    EXPECT_FALSE(grid()->colHidden(kFmtDelimiter));
    EXPECT_TRUE(grid()->colHidden(kFmtWidth));
    // The format's one custom delimiter is shown in every row of the grid.
    EXPECT_EQ(column(kFmtDelimiter), (QStringList { "|", "|" }));
    EXPECT_TRUE(w->cmdFormatNew()->isEnabled());
    clickOn(w->optDelimited(2));
    EXPECT_FALSE(w->txtDelimited()->isEnabled());

    // saved with the comma now
    clickOn(w->cmdOK());
    // The delimiter is stored with each row of the format. One distinct value means that both rows
    // were rewritten and no bar is left behind.
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(
            QStringLiteral("SELECT DISTINCT delimited FROM m_marc_transform WHERE data_type='B竖线'"), r),
        0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), QStringLiteral(","));
}

// A save or delete whose COMMIT the server refuses is told instead of the success message,
// and the stored format and what the grid shows stay as they were.
TEST_F(FormatEditor, ACommitTheServerRefusesKeepsTheStoredFormatAndTheGrid)
{
    store(QStringLiteral("甲"), kFormatTableFile, FormatDelimiter::Tab, {});
    const QStringList before = storedRows(QStringLiteral("甲"));
    open();
    // Set up only after store(), whose own commit to the same table has to succeed.
    ASSERT_TRUE(refuseCommitsWriting(QStringLiteral("m_marc_transform")));
    const QStringList refused { LIB_MsgShownText(QStringLiteral("ECM012")) };

    typeCell(kFmtDescription, 2, QStringLiteral("售价"));
    clickOn(w->cmdOK());
    EXPECT_EQ(answers.texts(), refused);
    EXPECT_EQ(storedRows(QStringLiteral("甲")), before);
    // The typed description survives the refused save, so the user can try again without entering
    // it anew.
    EXPECT_EQ(grid()->text(kFmtDescription, 2), QStringLiteral("售价"));
    EXPECT_EQ(logTypes(), QStringList { "50001" }) << "the log row goes with the change";
    answers.clear();

    answers.answerWith(platform::MsgButton::Ok);
    clickOn(w->cmdDelete());
    // Two messages in order: the question, answered with Ok, and then the refusal in place of a
    // success message.
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("Q确认删除？")) } + refused);
    EXPECT_EQ(storedRows(QStringLiteral("甲")), before);
    EXPECT_EQ(w->cmbFormat()->count(), 1);
    EXPECT_EQ(grid()->text(kFmtDescription, 2), QStringLiteral("售价"));
    EXPECT_EQ(logTypes(), QStringList { "50001" });
    // A refused commit must not leave its transaction open on the shared connection, where later
    // work would fall into it.
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

TEST_F(FormatEditor, DeleteAsksAndRefillsTheList)
{
    store(QStringLiteral("甲"), kFormatTableFile, FormatDelimiter::Tab, {});
    store(QStringLiteral("乙"), kFormatTableFile, FormatDelimiter::Tab, {});
    open();
    ASSERT_EQ(w->cmbFormat()->count(), 2);
    // Takes whichever format is listed first, so the test does not depend on how the two names
    // sort.
    const QString first = w->cmbFormat()->currentText();
    answers.answerWith(platform::MsgButton::Cancel);
    clickOn(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("Q确认删除？")) });
    // Cancelling leaves both rows of the format in place.
    EXPECT_EQ(storedRows(first).size(), 2);

    answers.answerWith(platform::MsgButton::Ok);
    clickOn(w->cmdDelete());
    EXPECT_TRUE(storedRows(first).isEmpty());
    ASSERT_EQ(w->cmbFormat()->count(), 1);
    EXPECT_NE(w->cmbFormat()->currentText(), first);

    // a name never saved: nothing to remove, still logged, and gone from the list
    newFormat(QStringLiteral("未存"));
    ASSERT_EQ(w->cmbFormat()->count(), 2);
    answers.answerWith(platform::MsgButton::Ok);
    clickOn(w->cmdDelete());
    EXPECT_EQ(w->cmbFormat()->count(), 1);
    // The two 50001 entries come from the store() calls and the two 50003 from the confirmed
    // deletions. The cancelled one left no entry.
    EXPECT_EQ(logTypes(), (QStringList { "50001", "50001", "50003", "50003" }));
}

} // namespace
