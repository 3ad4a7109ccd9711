/*
 * Works the export dialogs with key presses and mouse clicks, and checks the SQLite files and
 * tables they make. The dialogs pass their results on through one global, g_udtExport: the file
 * dialogs set its file name, and the table dialogs take that file and the field captions from it
 * and set the table name. Tests therefore fill or reset it before a dialog is built, and some
 * steps rest on what an earlier one left there. Save dialogs are modal, so their answer is
 * arranged before the click that opens them. Files are read back through SQLite or as plain text
 * to see what was really written.
 */
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/TableExport.h"
#include "printing/ExportHandOver.h"
#include "printing/frmExp2File.h"
#include "printing/frmExp2Table.h"
#include "printing/frmExpAccessFile.h"
#include "printing/frmExpAccessTable.h"
#include "printing/frmExpTable.h"
#include "printing/frmExportField.h"
#include "support/NamedControls.h"
#include "support/SqliteFileRows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Opens the file, or makes it when absent, and runs the statements in order, so it can also add a
// table to a file that is already there.
void makeDb(const QString &file, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    for (const QString &s : statements)
        ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << s.toStdString();
    sqlite3_close(db);
}

// The text for a missing file differs from that of an empty one, so a comparison before and after
// also notices a file that has gone.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(missing)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the next save dialog of a file dialog as a user does: types the name, then
// Return (or Escape for an empty name).
void answerSaveDialog(const QString &name, QStringList *titles = nullptr)
{
    // The handler must be set before the click on OK, because that click does not return until the
    // save dialog has closed. The name is copied into it, but titles is kept as a pointer and must
    // still exist when the dialog appears.
    whenModalShown(QStringLiteral("dlgCommonDialog"), [name, titles](QWidget &dialog) {
        EXPECT_TRUE(qobject_cast<QFileDialog *>(&dialog));
        // The title is noted before any key is sent, so it is there for a cancelled dialog too.
        if (titles)
            titles->append(dialog.windowTitle());
        if (name.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(QApplication::focusWidget(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

// Key presses go to the focus widget, so the window has to be active before a test types.
void showAndWait(QWidget &w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void resetHandOver()
{
    g_udtExport = ExportHandOver();
}

// Entries beyond the count keep their old captions; the count alone says how many are in use.
void setFields(const QStringList &captions)
{
    g_udtExport.lngFieldCount = int(captions.size());
    for (int i = 0; i < captions.size(); ++i)
        g_udtExport.udtFields[size_t(i)].strCaption = captions[i];
}

// Each export dialog holds its controls under their own names, of their classes, with
// their captions.
TEST(ExportDialogs, ControlsGoByTheirNames)
{
    // The dialogs are built from an empty hand-over, so nothing left by another test reaches their
    // controls.
    g_udtExport = {};
    const NamedControl buttons[] = {
        { "cmdOK", "QPushButton", "确定(&O)" },
        { "cmdCancel", "QPushButton", "取消(&C)" },
    };
    const auto expectButtons = [&](const QWidget &w) { expectNamedControls(w, { buttons[0], buttons[1] }); };

    frmExpAccessFile accessFile;
    EXPECT_EQ(accessFile.objectName(), "frmExpAccessFile");
    expectNamedControls(accessFile,
        {
            { "Frame1", "QGroupBox" },
            { "optFile_0", "QRadioButton", "新建数据库文件" },
            { "optFile_1", "QRadioButton", "现存数据库文件" },
        });
    expectButtons(accessFile);

    frmExp2File toFile;
    EXPECT_EQ(toFile.objectName(), "frmExp2File");
    expectNamedControls(toFile,
        {
            { "Frame1", "QGroupBox" },
            { "optFile_0", "QRadioButton", "新建数据库文件" },
            { "optFile_1", "QRadioButton", "现存数据库文件" },
            { "optFile_2", "QRadioButton", "文本文件" },
        });
    expectButtons(toFile);

    frmExpAccessTable accessTable;
    EXPECT_EQ(accessTable.objectName(), "frmExpAccessTable");
    expectNamedControls(accessTable,
        {
            { "Frame1", "QGroupBox" },
            { "optTable_0", "QRadioButton", "新建表" },
            { "optTable_1", "QRadioButton", "现存表" },
            { "lblTable", "QLabel", "表名" },
            { "txtTable", "QLineEdit" },
            { "cboTable", "QComboBox" },
        });
    expectButtons(accessTable);

    // These two dialogs share one set of controls, so one list serves both, and the trace names
    // the class that failed. They differ in the progress bar, which frmExp2Table has and
    // frmExpTable has not.
    frmExpTable table(0);
    frmExp2Table toTable(QString(), false, {});
    for (const QDialog *w :
        { static_cast<const QDialog *>(&table), static_cast<const QDialog *>(&toTable) }) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        expectNamedControls(*w,
            {
                { "Frame1", "QGroupBox" },
                { "optTable_0", "QRadioButton", "新建表" },
                { "optTable_1", "QRadioButton", "现有表" },
                { "lblTable", "QLabel", "表名" },
                { "txtTable", "QLineEdit" },
                { "lstTable", "QListWidget" },
            });
        expectButtons(*w);
    }
    expectNamedControls(toTable, { { "prgExp", "QProgressBar" } });
    EXPECT_EQ(table.findChild<QObject *>(QStringLiteral("prgExp")), nullptr);

    frmExportField fields;
    EXPECT_EQ(fields.objectName(), "frmExportField");
    expectNamedControls(fields,
        {
            { "tbStandard", "QToolBar" },
            { "New", "QAction", "新增" },
            { "Delete", "QAction", "删除" },
            { "Up", "QAction", "上移" },
            { "Down", "QAction", "下移" },
            { "spdExp", "SpdGrid" },
        });
    expectButtons(fields);
}

TEST(ExportDbFiles, NewFilesAndTablesOfTextFields)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("new.db");
    // Both makers return an error text, and an empty string means success.
    EXPECT_EQ(tableexport::createDbFile(file), QString());
    // SQLite writes nothing to disk for a file that is merely opened, so a size above zero shows
    // that a real, still empty database was stored.
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_EQ(sqliteFileLines(file, "SELECT count(*) FROM sqlite_master"), QStringList { "0" });
    // an existing file is never made anew
    makeDb(file, { "CREATE TABLE keep (a TEXT)" });
    // The refusal must also leave the content alone, which the surviving table shows.
    EXPECT_FALSE(tableexport::createDbFile(file).isEmpty());
    EXPECT_EQ(sqliteFileLines(file, "SELECT name FROM sqlite_master"), QStringList { "keep" });

    struct Case
    {
        const char *what;
        QString table;
        QStringList fields;
        bool made;
    };
    // Names go into the statement quoted, so slashes, spaces, quotes and brackets stay part of
    // them. SQLite compares column names without letter case, which makes "Ab" and "aB" a
    // repetition.
    const QList<Case> cases {
        { "captions as they are", "T1", { "订户/号 a", "x]\"y", "序号" }, true },
        { "a name holding a quote and a bracket", "A\"]B", { "c" }, true },
        { "an empty field name", "T2", { "a", "" }, false },
        { "a repeated field name", "T3", { "Ab", "aB" }, false },
        { "no field", "T4", {}, false },
        { "a table that exists", "keep", { "a" }, false },
        { "no table name", "", { "a" }, false },
    };
    for (const Case &k : cases) {
        const QString error = tableexport::createDbTable(file, k.table, k.fields);
        EXPECT_EQ(error.isEmpty(), k.made) << k.what << ": " << error.toStdString();
    }
    // Two of the seven cases make a table, so with "keep" there are three; a refused case leaves
    // none behind.
    EXPECT_EQ(sqliteFileLines(file, "SELECT name FROM sqlite_master ORDER BY rowid"),
        (QStringList { "keep", "T1", "A\"]B" }));
    EXPECT_EQ(sqliteFileLines(file, "SELECT name, type FROM pragma_table_info('T1')"),
        (QStringList { "订户/号 a|TEXT", "x]\"y|TEXT", "序号|TEXT" }));
    // a file that is not there is not made by a table
    EXPECT_FALSE(tableexport::createDbTable(dir.filePath("none.db"), "T", { "a" }).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("none.db")));
}

TEST(ExportFileDialogs, ANewFileIsMadeAtOnceAnExistingOneOnlyNamed)
{
    QTemporaryDir dir;
    platform::MessageBoxAnswerer answers;
    struct Case
    {
        const char *what;
        bool exp2File; // frmExp2File, else frmExpAccessFile
        int option; // 2: frmExp2File's text file
        QString name;
        bool existing;
        QList<platform::MsgButton> replies;
        int result; // QDialog result, -1: still open
        bool named; // strFileName set
        int questions;
    };
    // The cases share one folder and run in order, so keep.db and keep.txt are made by the first
    // case that needs them and met again by later ones. A result of -1 covers both ways of staying
    // open: no file name given, and replacing refused.
    const QList<Case> cases {
        { "new database file", false, 0, "a.db", false, {}, QDialog::Accepted, true, 0 },
        { "existing database file, unchanged", false, 1, "keep.db", true, {}, QDialog::Accepted, true, 0 },
        { "a new file over an existing one fails", false, 0, "keep.db", true, {}, QDialog::Rejected, false,
            1 },
        { "no name leaves the dialog open", false, 0, "", false, {}, -1, false, 0 },
        { "new text file", true, 2, "t.txt", false, {}, QDialog::Accepted, true, 0 },
        { "existing text file, replaced", true, 2, "keep.txt", true, { platform::MsgButton::Ok },
            QDialog::Accepted, true, 1 },
        { "existing text file, kept", true, 2, "keep.txt", true, { platform::MsgButton::Cancel }, -1, false,
            1 },
        { "existing database file asks nothing", true, 1, "keep.db", true, {}, QDialog::Accepted, true, 0 },
    };
    for (const Case &k : cases) {
        resetHandOver();
        // A marker for the table name: naming a file must clear it, while a failed or cancelled
        // choice must leave "OLD" in place.
        g_udtExport.strTableName = QStringLiteral("OLD");
        const QString path = k.name.isEmpty() ? QString() : dir.filePath(k.name);
        if (k.existing && !QFile::exists(path))
            writeFile(path, k.name.endsWith(".txt") ? QByteArray("old text") : QByteArray());
        // keep.db serves three cases, hence IF NOT EXISTS.
        if (k.existing && k.name.endsWith(".db"))
            makeDb(path, { "CREATE TABLE IF NOT EXISTS keep (a TEXT)" });
        const QByteArray before = k.existing ? fileText(path).toUtf8() : QByteArray();
        // Clears what the previous case showed, so the count of boxes further down is this case's
        // alone.
        answers.clear();
        for (platform::MsgButton b : k.replies)
            answers.answerWith(b);
        std::unique_ptr<ExpOptionDialog> w;
        if (k.exp2File)
            w = std::make_unique<frmExp2File>();
        else
            w = std::make_unique<frmExpAccessFile>();
        showAndWait(*w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("保存到")) << k.what;
        auto *option = namedChild<QRadioButton>(*w, QStringLiteral("optFile_%1").arg(k.option));
        ASSERT_NE(option, nullptr) << k.what;
        QTest::mouseClick(option, Qt::LeftButton);
        ASSERT_TRUE(option->isChecked()) << k.what;
        QStringList titles;
        // Set ahead of the click on OK; an empty path makes it press Escape, as a user who gives
        // up.
        answerSaveDialog(path, &titles);
        QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
        ASSERT_EQ(titles.size(), 1) << k.what;
        EXPECT_EQ(
            titles[0], k.option == 2 ? QStringLiteral("保存结果集到文本文件") : QStringLiteral("保存结果集"))
            << k.what;
        // A dialog with a negative expected result must still be on screen, and its result is not
        // looked at until it has closed.
        EXPECT_EQ(w->isVisible(), k.result < 0) << k.what;
        if (k.result >= 0) {
            EXPECT_EQ(w->result(), k.result) << k.what;
        }
        EXPECT_EQ(g_udtExport.strFileName, k.named ? path : QString()) << k.what;
        EXPECT_EQ(g_udtExport.strTableName, k.named ? QString() : QStringLiteral("OLD")) << k.what;
        // The count takes in the error message of a failed creation as well as the question about
        // replacing a file.
        EXPECT_EQ(answers.shown().size(), k.questions) << k.what;
        if (k.existing) {
            // This holds even where replacing was confirmed: keep.txt still reads "old text" after
            // Ok, since the dialog hands over the name and does not touch the content.
            EXPECT_EQ(fileText(path).toUtf8(), before) << k.what << ": the file is only named";
        }
        // A new database exists as soon as the dialog is accepted, with no table in it yet.
        if (k.option == 0 && k.result == QDialog::Accepted) {
            EXPECT_EQ(sqliteFileLines(path, "SELECT count(*) FROM sqlite_master"), QStringList { "0" })
                << k.what;
        }
    }
}

TEST(ExportTableDialogs, ATableListedOrMadeUnderItsName)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("t.db");
    makeDb(file,
        { "CREATE TABLE \"ORDERS\" (a TEXT)", "CREATE TABLE \"MSysObjects\" (a TEXT)",
            "CREATE TABLE msysmine (a TEXT)", "CREATE TABLE \"Lower\" (a TEXT)" });
    // MSysObjects is left out while msysmine stays, and the rest keep the order in which they were
    // made.
    EXPECT_EQ(
        pickableTables(tableexport::sqliteTableNames(file)), (QStringList { "ORDERS", "msysmine", "Lower" }));
    platform::MessageBoxAnswerer answers;

    // frmExpAccessTable: a new table from the typed name, fields named by the captions
    resetHandOver();
    g_udtExport.strFileName = file;
    setFields({ "订户/号 a", "刊名" });
    {
        frmExpAccessTable w;
        showAndWait(w);
        EXPECT_TRUE(w.txtTable()->isVisible());
        EXPECT_FALSE(w.cboTable()->isVisible());
        QTest::mouseClick(w.txtTable(), Qt::LeftButton);
        // The typed name is trimmed and put in upper case, so " new one " becomes "NEW ONE", with
        // the space inside kept.
        QTest::keyClicks(QApplication::focusWidget(), " new one ");
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(g_udtExport.strTableName, QStringLiteral("NEW ONE"));
        EXPECT_EQ(sqliteFileLines(file, "SELECT name FROM pragma_table_info('NEW ONE')"),
            (QStringList { "订户/号 a", "刊名" }));
        // The dialog makes the table with its fields but writes no rows.
        EXPECT_EQ(sqliteFileLines(file, "SELECT count(*) FROM \"NEW ONE\""), QStringList { "0" });
    }
    // frmExpAccessTable: an existing table as listed
    {
        frmExpAccessTable w;
        showAndWait(w);
        QTest::mouseClick(w.optTable(1), Qt::LeftButton);
        EXPECT_FALSE(w.txtTable()->isVisible());
        ASSERT_TRUE(w.cboTable()->isVisible());
        EXPECT_EQ(w.cboTable()->currentText(), QStringLiteral("ORDERS"));
        w.cboTable()->setFocus();
        // From ORDERS, two steps down pass msysmine and reach Lower.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(w.cboTable()->currentText(), QStringLiteral("Lower"));
        // switching back and forth lists the tables once
        QTest::mouseClick(w.optTable(0), Qt::LeftButton);
        QTest::mouseClick(w.optTable(1), Qt::LeftButton);
        // The four are ORDERS, msysmine, Lower and the NEW ONE made by the dialog before; a list
        // filled again on each switch would hold more.
        EXPECT_EQ(w.cboTable()->count(), 4);
        w.cboTable()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        EXPECT_EQ(w.cboTable()->currentText(), QStringLiteral("NEW ONE"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // A picked table keeps its own spelling here, whereas frmExpTable below hands the same
        // table over as "LOWER".
        EXPECT_EQ(g_udtExport.strTableName, QStringLiteral("Lower"));
    }
    // frmExpAccessTable: a name that exists fails with a message and closes
    answers.clear();
    {
        frmExpAccessTable w;
        showAndWait(w);
        QTest::mouseClick(w.txtTable(), Qt::LeftButton);
        // In upper case this is ORDERS, which the file already has, so creating it fails.
        QTest::keyClicks(QApplication::focusWidget(), "orders");
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(answers.shown().size(), 1);
    }

    // frmExpTable of a file that existed: the list, a pick from it under the upper-case name
    answers.clear();
    {
        frmExpTable w(1);
        showAndWait(w);
        EXPECT_TRUE(w.optTable(1)->isChecked());
        // every plain table, the one made above included
        ASSERT_EQ(w.lstTable()->count(), 5);
        QListWidgetItem *item = w.lstTable()->findItems(QStringLiteral("Lower"), Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        // List items are not widgets, so the click goes to the viewport at the middle of the
        // item's rectangle.
        QTest::mouseClick(
            w.lstTable()->viewport(), Qt::LeftButton, {}, w.lstTable()->visualItemRect(item).center());
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(g_udtExport.strTableName, QStringLiteral("LOWER"));
    }
    // frmExpTable of a new file: only a new table, made with the captions as fields, no rows
    const QString fresh = dir.filePath("fresh.db");
    ASSERT_EQ(tableexport::createDbFile(fresh), QString());
    // The file name alone is changed; the two captions set at the start of the test are still in
    // the hand-over and become the fields of the new table.
    g_udtExport.strFileName = fresh;
    {
        frmExpTable w(0);
        showAndWait(w);
        EXPECT_FALSE(w.optTable(1)->isEnabled());
        EXPECT_FALSE(w.cmdOK()->isEnabled());
        QTest::mouseClick(w.txtTable(), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "  ");
        // Blanks do not count as a name. The text typed next is added to them, giving "  list ",
        // which is trimmed to LIST.
        EXPECT_FALSE(w.cmdOK()->isEnabled());
        QTest::keyClicks(QApplication::focusWidget(), "list ");
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(g_udtExport.strTableName, QStringLiteral("LIST"));
        EXPECT_EQ(sqliteFileLines(fresh, "SELECT name FROM pragma_table_info('LIST')"),
            (QStringList { "订户/号 a", "刊名" }));
        EXPECT_EQ(sqliteFileLines(fresh, "SELECT count(*) FROM LIST"), QStringList { "0" });
    }
    // Covers both frmExpTable dialogs since the last clear: picking a table and making one are
    // silent.
    EXPECT_EQ(answers.shown().size(), 0);

    // frmExpTable of a file that cannot be read: closes as it opens, without a message
    const QString junk = dir.filePath("junk.db");
    // SQLite opens such a file without complaint and fails at the first read, so the error turns
    // up when the tables are listed.
    writeFile(junk, "not a database file at all, not at all");
    g_udtExport.strFileName = junk;
    // The step before left LIST here; clearing it lets the last check show that the failed dialog
    // set no name.
    g_udtExport.strTableName.clear();
    {
        frmExpTable w(1);
        // Shown without waiting for it to become active, as the dialog closes by itself and might
        // never get there.
        w.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(answers.shown().size(), 0);
    EXPECT_EQ(g_udtExport.strTableName, QString());
}

} // namespace
