// The tabular import window and the import target dialog as a user works them: a format,
// a workbook chosen and browsed, the target typed, and the catalogue it leaves.

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "import/FormatDetailGrid.h"
#include "import/ImportRun.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTableList.h"
#include "import/frmCataMarcTrans.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/RecordTextView.h"
#include "platform/SpdGrid.h"
#include "platform/TableExport.h"
#include "support/DbFixture.h"
#include "support/JetFileWriter.h"
#include "support/TestData.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "ImportInput.h"

namespace {

using importInput::clickOn;
using importInput::typeText;
using importInput::whenShown;

// Gives each test a database with one publisher and one stored format, a three-row workbook that
// fits the format, and an active import window. The helpers drive the window with real clicks and
// keys, so they depend on which window is active and which widget has the focus.
class TabularImportWindow : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The publisher goes in before the loading calls below, so that whatever they read from
        // the database already includes P1.
        for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
                 "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)" })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        FormatEditSettings s { QStringLiteral("邮局目录"), kFormatTableFile, FormatDelimiter::Tab, {}, true };
        // NO and TITLE go to a MARC tag and subfield. PRICE has no tag and carries the code 1
        // instead, which the grid shows as 单价 with XXX in the tag column.
        const QVector<FormatEditRow> rows = {
            { QStringLiteral("NO"), {}, {}, QStringLiteral("092"), QStringLiteral("b"), 0, true },
            { QStringLiteral("TITLE"), {}, {}, QStringLiteral("200"), QStringLiteral("a"), 0, true },
            { QStringLiteral("PRICE"), {}, {}, {}, {}, 1, true },
        };
        ASSERT_EQ(intSaveImportFormat(s, rows, false), 0) << g_strErrDesc.toStdString();
        ASSERT_TRUE(dir.isValid());
        book = dir.filePath(QStringLiteral("c.xlsx"));
        // The captions equal the source names of the format rows above; a format row naming a
        // column that the workbook lacks makes the window refuse the file.
        const tableexport::ExportTable table { { "NO", "TITLE", "PRICE" },
            { { "1-1", "第一刊", "10" }, { "1-2", "第二刊", "20" }, { "1-3", "第三刊", "30" } } };
        // writeXlsx returns its error text, so an empty string means the file was written.
        ASSERT_EQ(tableexport::writeXlsx(book, {}, table), QString());
        // Created last, because the window takes its list of formats from the database when it is
        // constructed.
        w = new frmCataMarcTrans;
        w->show();
        // The helpers send keys to QApplication::focusWidget(), which is null while no window of
        // the program is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        // Goes before the base class's TearDown, so the window is gone before the database fixture
        // is taken down. If a test has already deleted it, the QPointer is null and the delete
        // does nothing.
        delete w;
        DbTest::TearDown();
    }
    void choose(const QString &path)
    {
        // Armed before the click, because the click does not return until the file dialog has
        // closed.
        whenShown<QFileDialog>([path](QFileDialog *) {
            typeText(path);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clickOn(w->cmdFileChoose());
    }
    // Reads the title back from the preview text: the first line beginning with 200, cut after its
    // first letter a. This works as long as no other a stands between the tag and the subfield
    // code. Without such a line the result is an empty string.
    QString title() const
    {
        for (const QString &line : w->txtMarc()->toPlainText().split(u'\n'))
            if (line.startsWith(QStringLiteral("200")))
                return line.mid(line.indexOf(u'a') + 1).trimmed();
        return {};
    }
    static int count(const QString &sql)
    {
        // value takes the column first and the row second, so (0, 0) is the single number a count
        // query returns.
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }
    // Types the year batch and the deadline into the target dialog once it is up, then OK;
    // once more OK when okTwice (the first one refused), then Cancel.
    void fillTarget(const QString &batch, bool *shown, QStringList *afterOk = nullptr)
    {
        // A zero timer fires in the event loop that the modal dialog runs, so fillTarget is called
        // just before the click on Convert. If another kind of widget is modal, or none, the step
        // ends and leaves *shown as it was.
        QTimer::singleShot(0, [this, batch, shown, afterOk] {
            auto *d = qobject_cast<frmCataMarcAutoInImple *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d)) {
                d->reject(); // never leave the test waiting on the dialog
                return;
            }
            *shown = true;
            clickOn(d->txtAsordCataNo());
            typeText(batch);
            // Relies on the tab order: the deadline must come directly after the year batch, or
            // the date is typed into the wrong field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            typeText(QStringLiteral("2024-03-01"));
            clickOn(d->txtAsordNoPrefix());
            // Typed in small letters but stored in capitals: with the workbook number 1-1 the
            // order number becomes AB1-1.
            typeText(QStringLiteral("ab"));
            // On failure the message prints the entries and combo box positions, to show which of
            // them is still unset.
            EXPECT_TRUE(d->cmdOk()->isEnabled())
                << d->cboPubl()->count() << " " << d->txtAsordCataNo()->text().toStdString() << "|"
                << d->txtAsordEndDate()->text().toStdString() << "|" << d->cboCountry()->currentIndex() << " "
                << d->cboLang()->currentIndex() << " " << d->cboDocType()->currentIndex();
            clickOn(d->cmdOk());
            // Copied while the dialog may still be open, so the list holds what had been shown by
            // the time OK was handled.
            if (afterOk)
                *afterOk = answers.texts();
            // A refused target leaves the dialog open. It has to be cancelled here, or the click
            // on Convert that opened it would never return.
            if (d->isVisible())
                clickOn(d->cmdCancel());
        });
    }
    // Needed after a modal dialog has closed: the window must be active again before keys are sent
    // to its focus widget.
    void activate()
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void reopen()
    {
        clickOn(w->cmdCancel());
        delete w; // closed, not destroyed: a window opened afresh reads the changed formats
        w = new frmCataMarcTrans;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The list opened with a click, the entry reached with the arrow keys, Enter.
    void pickFormat(const QString &name)
    {
        clickOn(w->cmbFormat());
        // The popup list takes the focus some time after the click; keys sent earlier would go to
        // the closed combo box.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QAbstractItemView *>(QApplication::focusWidget()) != nullptr; }, 2000));
        auto *list = qobject_cast<QAbstractItemView *>(QApplication::focusWidget());
        // Home gives a known starting row, whichever format was current when the list opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        // The loop makes at most as many steps as there are entries, so an unknown name ends in
        // the failed assertion below and not in an endless loop.
        for (int i = 0; i < w->cmbFormat()->count() && list->currentIndex().data().toString() != name; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().data().toString(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The list was a popup with the focus of its own, so the window is made active again
        // before the next step.
        activate();
    }
    SpdGrid *grid() const { return w->spdFormatDetail(); }
    // The shown columns of a grid row (0: the captions) as the grid draws them, joined by "|".
    QString shownRow(int row) const
    {
        // The grid's text() counts columns and rows from 1, while isColumnHidden and the model
        // count from 0, hence c - 1. Hidden columns are left out, so the joined line also shows
        // which columns a format's kind displays.
        QStringList cells;
        for (int c = 1; c <= grid()->maxCols(); ++c)
            if (!grid()->isColumnHidden(c - 1))
                cells << (row == 0 ? grid()->model()->headerData(c - 1, Qt::Horizontal).toString()
                                   : grid()->text(c, row));
        return cells.join(u'|');
    }
    // Every row, the captions first, one line each.
    std::string shownRows() const
    {
        QStringList rows;
        // Starts at 0 for the captions and runs up to and including maxRows(), as the data rows
        // are numbered from 1.
        for (int r = 0; r <= grid()->maxRows(); ++r)
            rows << shownRow(r);
        return rows.join(u'\n').toStdString();
    }
    // Takes the grid's own numbering from 1: clickCell(kFmtTag, 2) clicks the model's row 1, which
    // is the second format row.
    void clickCell(int col, int row)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
            grid()->visualRect(grid()->model()->index(row - 1, col - 1)).center());
    }

    QTemporaryDir dir;
    QString book;
    // Collects the texts of the message boxes, so that a test can check both what was shown and
    // that nothing was.
    platform::MessageBoxAnswerer answers;
    QPointer<frmCataMarcTrans> w;
};

TEST_F(TabularImportWindow, AWorkbookIsBrowsedRowByRow)
{
    EXPECT_EQ(w->cmbFormat()->currentText(), QStringLiteral("邮局目录"));
    EXPECT_EQ(w->txtMarcType()->text(), QStringLiteral("CN MARC"));
    EXPECT_EQ(w->txtFileFormat()->text(), QStringLiteral("dbf/mdb/xls文件"));
    // Convert stays disabled until a file has been read.
    EXPECT_FALSE(w->cmdConvert()->isEnabled());
    EXPECT_TRUE(grid()->isVisible());
    choose(book);
    activate();
    EXPECT_FALSE(grid()->isVisible()) << "the preview takes the format's place";
    EXPECT_TRUE(w->txtMarc()->isVisible());
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共：3 记录"));
    EXPECT_EQ(title(), QStringLiteral("第一刊"));
    // On the first of three records there is nothing to go back to, so only the way forward is
    // open.
    EXPECT_FALSE(w->cmdPrev()->isEnabled());
    EXPECT_TRUE(w->cmdNext()->isEnabled());
    EXPECT_TRUE(w->cmdConvert()->isEnabled());
    clickOn(w->cmdNext());
    EXPECT_EQ(title(), QStringLiteral("第二刊"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("2"));
    clickOn(w->cmdLast());
    EXPECT_EQ(title(), QStringLiteral("第三刊"));
    EXPECT_FALSE(w->cmdNext()->isEnabled());
    const struct
    {
        // A number out of range is moved to the nearest record: with three records 0 becomes 1 and
        // 99 becomes 3, and the field is rewritten to match.
        const char *typed, *index, *title;
    } entered[] = { { "0", "1", "第一刊" }, { "99", "3", "第三刊" }, { "2", "2", "第二刊" } };
    for (const auto &e : entered) {
        clickOn(w->txtIndex());
        // Selects the old number so that typing replaces it; otherwise 99 would be added to the
        // number already there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(e.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w->txtIndex()->text(), QString::fromLatin1(e.index)) << e.typed;
        EXPECT_EQ(title(), QString::fromUtf8(e.title)) << e.typed;
    }
    // Out-of-range numbers are corrected without a message box.
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
}

TEST_F(TabularImportWindow, ARowPastTheFirstOnesIsPreviewedByItsNumber)
{
    tableexport::ExportTable table { { "NO", "TITLE", "PRICE" }, {} };
    // Each title contains its own row number, so a preview taken from the wrong row is seen at
    // once: entering 250 must give 第250刊.
    for (int r = 1; r <= 300; ++r)
        table.rows.append(
            { QStringLiteral("2-%1").arg(r), QStringLiteral("第%1刊").arg(r), QStringLiteral("5") });
    const QString longBook = dir.filePath(QStringLiteral("long.xlsx"));
    ASSERT_EQ(tableexport::writeXlsx(longBook, {}, table), QString());
    choose(longBook);
    activate();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共：300 记录"));
    // forward past the rows kept in memory, back behind the last row read, into the first rows
    for (const char *typed : { "250", "180", "299", "7" }) {
        clickOn(w->txtIndex());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(title(), QStringLiteral("第%1刊").arg(QString::fromLatin1(typed))) << typed;
    }
    clickOn(w->cmdLast());
    EXPECT_EQ(title(), QStringLiteral("第300刊"));
    // Steps back from the very end, so row 299 has to be found again after row 300 has been read.
    clickOn(w->cmdPrev());
    EXPECT_EQ(title(), QStringLiteral("第299刊"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("299"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
}

TEST_F(TabularImportWindow, AFormatThatDoesNotFitTheFileIsRefused)
{
    // Changes the stored format behind the window's back, so the window has to be reopened before
    // it knows of the column NONE.
    ASSERT_EQ(LIB_DB_Execute(
                  QStringLiteral("update m_marc_transform set field_code='NONE' where field_code='TITLE'")),
        0);
    reopen();
    choose(book);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(QStringLiteral("格式与文件不符合！")));
    // The message must name the column that was not found, not just say that the file does not
    // fit.
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("NONE")));
    EXPECT_FALSE(w->cmdConvert()->isEnabled());
    // back at the start: the format's rows instead of the preview
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_EQ(grid()->maxRows(), 3);
    // The column comes first and the row second; row 2 is the former TITLE row.
    EXPECT_EQ(grid()->text(kFmtSourceName, 2), QStringLiteral("NONE"));
}

TEST_F(TabularImportWindow, TheGridShowsTheChosenFormatsRowsInTheColumnsOfItsKind)
{
    // The last value selects the MARC type: true is shown as CN MARC, and false, used for the
    // delimited format below, as US MARC.
    const FormatEditSettings fixed { QStringLiteral("定长目录"), kFormatFixedText, FormatDelimiter::Tab, {},
        true };
    // Each row gives source name, description, length, tag, subfield, fixed-field code and the
    // convert flag. The PRICE row has no description and no tag, so it is drawn as "|6|XXX||年价|1":
    // an empty description, length 6, XXX for the tag, code 2 as 年价.
    ASSERT_EQ(intSaveImportFormat(fixed,
                  {
                      { QStringLiteral("NO"), QStringLiteral("征订号"), QStringLiteral("8"),
                          QStringLiteral("092"), QStringLiteral("b"), 0, true },
                      { QStringLiteral("TITLE"), QStringLiteral("刊名"), QStringLiteral("40"),
                          QStringLiteral("200"), QStringLiteral("a"), 0, false },
                      { QStringLiteral("PRICE"), {}, QStringLiteral("6"), {}, {}, 2, true },
                  },
                  false),
        0)
        << g_strErrDesc.toStdString();
    const FormatEditSettings delimited { QStringLiteral("分隔目录"), kFormatDelimitedText,
        FormatDelimiter::Comma, {}, false };
    // The separator belongs to the format and not to its rows, so the comma appears in both lines
    // of the grid.
    ASSERT_EQ(intSaveImportFormat(delimited,
                  {
                      { QStringLiteral("NO"), QStringLiteral("征订号"), {}, QStringLiteral("092"),
                          QStringLiteral("a"), 0, true },
                      { QStringLiteral("NOTE"), QStringLiteral("备注"), {}, {}, {}, 4, false },
                  },
                  false),
        0)
        << g_strErrDesc.toStdString();
    reopen();
    const struct
    {
        const char *format, *marcType, *fileFormat;
        // The captions are part of the expectation because the columns change with the kind:
        // lengths for fixed text, separators for delimited text, source names for table files. The
        // table format comes last, so its source name column has to come back after two formats
        // that hide it.
        std::vector<const char *> rows; // captions first
    } cases[] = {
        { "定长目录", "CN MARC", "定长文本",
            { "外部字段说明|定长文本长度|对应MARC字段|对应MARC子字段|定长字段|是否转换",
                "征订号|8|092|b|<无>|1", "刊名|40|200|a|<无>|0", "|6|XXX||年价|1" } },
        { "分隔目录", "US MARC", "非定长文本",
            { "外部字段说明|分隔符|对应MARC字段|对应MARC子字段|定长字段|是否转换", "征订号|,|092|a|<无>|1",
                "备注|,|XXX||备注|0" } },
        { "邮局目录", "CN MARC", "dbf/mdb/xls文件",
            { "外部字段名称|外部字段说明|对应MARC字段|对应MARC子字段|定长字段|是否转换", "NO||092|b|<无>|1",
                "TITLE||200|a|<无>|1", "PRICE||XXX||单价|1" } },
    };
    for (const auto &c : cases) {
        pickFormat(QString::fromUtf8(c.format));
        std::string expected;
        for (const char *row : c.rows)
            expected += (expected.empty() ? "" : "\n") + std::string(row);
        EXPECT_EQ(shownRows(), expected) << c.format;
        EXPECT_EQ(w->txtMarcType()->text(), QString::fromUtf8(c.marcType)) << c.format;
        EXPECT_EQ(w->txtFileFormat()->text(), QString::fromUtf8(c.fileFormat)) << c.format;
        EXPECT_TRUE(w->cmdFileChoose()->isEnabled()) << c.format;
    }
}

TEST_F(TabularImportWindow, AFileThatCannotBeReadStartsTheWindowAgainFromTheStoredFormats)
{
    // Makes sure the rows were there, so that the later count of 0 shows they were removed.
    ASSERT_EQ(grid()->maxRows(), 3);
    // the format goes while the window shows it; the window reads the list again when it starts over
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from m_marc_transform")), 0);
    const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .xlsx but the content is no workbook, so the failure comes from reading the
    // file and not from a missing one.
    file.write("no workbook");
    // Closing writes out the buffered bytes before the window opens the same file.
    file.close();
    choose(bad);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts()[0],
        QStringLiteral("打开文件出错！\n无法打开文件 %1：文件不是 Excel 工作簿（.xlsx），或者已经损坏。")
            .arg(bad));
    EXPECT_EQ(w->cmbFormat()->count(), 0);
    EXPECT_EQ(grid()->maxRows(), 0) << "no rows of the format that is gone";
    EXPECT_TRUE(grid()->isVisible());
    // With no format left there is nothing to read a file by, so choosing one is disabled as well.
    EXPECT_FALSE(w->cmdFileChoose()->isEnabled());
    EXPECT_FALSE(w->cmdConvert()->isEnabled());
}

TEST_F(TabularImportWindow, TheFormatGridIsOnlyRead)
{
    // Taken before any input and compared after all the attempts to edit, so a change in any
    // displayed cell is found.
    const std::string before = shownRows();
    ASSERT_EQ(grid()->maxRows(), 3);
    clickCell(kFmtConvert, 1); // a check box
    clickCell(kFmtTag, 2);
    // The keys below go to the focus widget; if that were not the grid, they would prove nothing
    // about it.
    EXPECT_EQ(QApplication::focusWidget(), grid());
    // F2 is the usual key to start editing. If it worked, 999 and Return would replace the tag 200
    // in row 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    typeText(QStringLiteral("999"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    clickCell(kFmtConvert, 3);
    // Space normally toggles a check box in the current cell, so it is tried on the convert column
    // too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {},
        grid()->visualRect(grid()->model()->index(0, kFmtDescription - 1)).center());
    EXPECT_FALSE(grid()->isEditing());
    typeText(QStringLiteral("x"));
    EXPECT_EQ(shownRows(), before);
    // the rows are read one at a time: the clicked one marked, the arrow keys move the mark
    clickCell(kFmtTag, 2);
    // selectedRows() counts from 1 like the grid, so the list holds the row number that was
    // clicked. Down then moves from row 2 to row 3, the last one.
    EXPECT_EQ(grid()->selectedRows(), QList<int> { 2 });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid()->selectedRows(), QList<int> { 3 });
    EXPECT_EQ(grid()->activeRow(), 3);
}

TEST_F(TabularImportWindow, ConvertAsksForTheTargetAndStoresTheCatalogue)
{
    choose(book);
    activate();
    bool shown = false;
    fillTarget(QStringLiteral("2024-01"), &shown);
    clickOn(w->cmdConvert());
    ASSERT_TRUE(shown);
    // The flag is true after a completed import and false after the refused and cancelled ones
    // below.
    EXPECT_TRUE(g_blnAutoImport);
    // The batch typed as 2024-01 is stored without its fifth character, as 202401.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata where publ_code='P1' and "
                                   "publ_year_month='202401'")),
        1);
    // The prefix ab, in capitals, is joined to the workbook's NO values 1-1 to 1-3.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where publ_code='P1' and "
                                   "asord_no in ('AB1-1', 'AB1-2', 'AB1-3')")),
        3);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("转入完成！\n转入 3 条，失败 0 条。") });
    EXPECT_FALSE(w->cmdConvert()->isEnabled()) << "the window starts again";

    // the same catalogue again, and a year batch of six characters: refused, the dialog stays
    const struct
    {
        const char *batch, *code;
    } refused[] = { { "2024-01", "EQK102" }, { "2024-1", "EQK101" } };
    for (const auto &r : refused) {
        // Convert is disabled after the import above, so the file has to be chosen again before it
        // can be clicked.
        choose(book);
        activate();
        // Cleared so that boxes holds just the refusal, without the completion message of the
        // first import.
        answers.clear();
        QStringList boxes;
        fillTarget(QString::fromLatin1(r.batch), &shown, &boxes);
        clickOn(w->cmdConvert());
        EXPECT_EQ(boxes, QStringList { LIB_MsgShownText(QString::fromLatin1(r.code)) }) << r.batch;
        EXPECT_FALSE(g_blnAutoImport) << r.batch;
    }
    // Still the three rows of the first import: neither refusal stored anything.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl")), 3);
}

TEST_F(TabularImportWindow, TheIsoWindowConvertsItsFileIntoACatalogue)
{
    // The ISO window calls the conversion it was given here, so this comes before the click on
    // Convert. The setting is static and is shared by the windows of this class.
    frmCataMarcMarcTrans::setConversion(subConvertIsoFile);
    QPointer<frmCataMarcMarcTrans> iso = new frmCataMarcMarcTrans;
    iso->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(iso));
    const QString path = testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso"));
    whenShown<QFileDialog>([path](QFileDialog *) {
        typeText(path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    clickOn(iso->cmdSearch());
    ASSERT_EQ(iso->recordCount(), 3);
    iso->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(iso));
    bool shown = false;
    // The same helper serves this window, because it looks for the active modal dialog and not for
    // the window that opened it.
    fillTarget(QStringLiteral("2024-02"), &shown);
    clickOn(iso->cmdConvert());
    // Reset before the assertion below, which would leave the test on failure and keep the
    // conversion set for later tests.
    frmCataMarcMarcTrans::setConversion({});
    ASSERT_TRUE(shown);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("转入成功完成！\n转入 3 条，失败 0 条。") });
    // The join counts an order only if its MARC record was stored with it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl d join asord_marc m on "
                                   "m.asord_marc_rec_no=d.asord_marc_rec_no where d.publ_code='P1' and "
                                   "d.publ_year_month='202402'")),
        3);
    delete iso;
}

TEST_F(TabularImportWindow, AnAccessTableIsChosenBrowsedAndConverted)
{
    using jetfile::ColumnType;
    const QString mdb = dir.filePath(QStringLiteral("c.mdb"));
    // Two tables are written because a single one would be taken without asking, and the chooser
    // would not come up.
    ASSERT_EQ(
        jetfile::writeJetFile(mdb,
            { { QStringLiteral("说明"), { { QStringLiteral("TEXT") } }, { { QStringLiteral("2024 年") } } },
                { QStringLiteral("征订目录"),
                    { { QStringLiteral("NO"), ColumnType::Text, 10 },
                        { QStringLiteral("TITLE"), ColumnType::Text, 60 },
                        { QStringLiteral("PRICE"), ColumnType::Currency } },
                    { { QStringLiteral("2-1"), QStringLiteral("中国图书馆学报"), 12.5 },
                        { QStringLiteral("2-2"), QStringLiteral("Journal two"), 30.0 } } } }),
        QString());
    // the file dialog, then the chooser of the database's tables: the second one
    bool chooserShown = false;
    QStringList offered;
    whenShown<QFileDialog>([mdb, &chooserShown, &offered](QFileDialog *) {
        typeText(mdb);
        // Armed inside the file dialog's step and before the Return that accepts the path, because
        // the chooser opens while that choice is still being handled.
        whenShown<frmCataMarcTableList>(
            [&offered](frmCataMarcTableList *d) {
                for (int i = 0; i < d->lstTables()->count(); ++i)
                    offered.append(d->lstTables()->item(i)->text());
                // One step down from the preselected first table reaches 征订目录, the one whose
                // columns fit the format.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            &chooserShown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    clickOn(w->cmdFileChoose());
    ASSERT_TRUE(chooserShown);
    // The tables are offered in the order in which they were written to the file.
    EXPECT_EQ(offered, (QStringList { QStringLiteral("说明"), QStringLiteral("征订目录") }));
    activate();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共：2 记录"));
    EXPECT_EQ(title(), QStringLiteral("中国图书馆学报"));
    clickOn(w->cmdNext());
    EXPECT_EQ(title(), QStringLiteral("Journal two"));

    bool shown = false;
    fillTarget(QStringLiteral("2024-01"), &shown);
    clickOn(w->cmdConvert());
    ASSERT_TRUE(shown);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("转入完成！\n转入 2 条，失败 0 条。") });
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("select asord_no, peri_price from peri_asord_detl d join asord_marc m "
                                     "on m.asord_marc_rec_no=d.asord_marc_rec_no order by asord_no"),
            r),
        0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.text(0, 0), QStringLiteral("AB2-1"));
    // Column 1, row 0: the price from the currency column arrives with its fraction, 12.5.
    EXPECT_DOUBLE_EQ(r.value(1, 0).toDouble(), 12.5);
    EXPECT_EQ(r.text(0, 1), QStringLiteral("AB2-2"));
    EXPECT_DOUBLE_EQ(r.value(1, 1).toDouble(), 30);
}

TEST_F(TabularImportWindow, YearBatchDropsItsFifthCharacter)
{
    // The fifth character is dropped whatever it is: 2024x12 gives 2024 and 12, so 202412. Entries
    // of six or eight characters, such as 2024-1 and 2024-011, give an empty string.
    const struct
    {
        const char *typed, *stored;
    } cases[] = { { "2024-01", "202401" }, { "2024/01", "202401" }, { "2024x12", "202412" }, { "2024-1", "" },
        { "2024-011", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(strImportYearBatch(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored)) << c.typed;
}

} // namespace
