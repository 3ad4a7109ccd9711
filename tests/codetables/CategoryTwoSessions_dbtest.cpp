/*
 * Runs two database sessions against one row of max_number: a child process draws numbers of
 * category 01 while the parent keeps renaming that category in the code editor. The parent seeds
 * the tables, exports its session settings into the child's environment and starts its own
 * executable again, filtered to the drawing test. Until the child ends, it saves and reads the
 * stored maximum after each save, which must not go down. The numbers come back on the child's
 * standard output behind a NUMBERS: marker, and the last one must equal what the table holds after
 * a final save.
 */
#include "codetables/frmOptCode.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/PropNo.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "EditorInput.h"

namespace {

// Digit serials: the wider one is the larger.
bool serialBelow(const QString &a, const QString &b)
{
    // Comparing lengths first makes text order agree with numeric order: "9999" is below "10000"
    // although '9' sorts after '1'. With equal lengths, as in "000200" and "000499", plain text
    // comparison is enough.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Run by ADrawingStationRaisesTheHighestNumberWhileTheEditorSaves in a process of its own:
// draws SERIALS_CATEGORY_DRAWS numbers of category 01 as worker W01 and prints them.
TEST(CategoryDrawer, DISABLED_DrawWhileTheEditorSaves)
{
    // Connects with the settings that the parent put into the environment through
    // exportSessionSettings, so both processes work on the same data.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // strGetNewPropNo takes no connection argument, so the global is switched to this session for
    // the draws. It has to be put back before db goes out of scope and destroys the connection.
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    // W01 is the worker whom the parent's section_wkr row ties to section S1, and so to the range
    // that starts at 000200.
    state.userNo = QStringLiteral("W01");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    // An unset variable gives 0, in which case nothing is drawn and the printed list is empty.
    const int n = qEnvironmentVariableIntValue("SERIALS_CATEGORY_DRAWS");
    QStringList numbers;
    for (int i = 0; i < n; ++i)
        numbers << strGetNewPropNo(QStringLiteral("01"));
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The parent searches for this marker, takes the rest of the line and splits it at the commas,
    // so the format must match on both sides.
    printf("NUMBERS:%s\n", qPrintable(numbers.join(u',')));
}

// Holds the editor window and reads the stored maximum past it, straight from the table, so that
// the test compares the database and not what the window shows.
class CategoryTwoSessions : public DbTest
{
protected:
    // The window goes first and its pending events are run before the base class takes down the
    // database part of the fixture. The QPointer is null if the window was never opened or is
    // already gone.
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    // An empty text stands for anything but exactly one row; a failed select is reported without
    // ending the test.
    QString highest() const
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select max_prop_no from max_number where class_type_code='01'"), r),
            0);
        return r.rowCount == 1 ? r.text(0, 0) : QString();
    }
    // A user renames the category and saves, the editor holding what it read before.
    void saveOnce(int i)
    {
        // Row 1 is the only category seeded. The running number gives each save a new name, so
        // there is a real change to write.
        editorInput::clickRow(w->grid(), 1);
        editorInput::type(w->field(1), QStringLiteral("图书%1").arg(i));
        editorInput::click(w->cmdOk());
    }

    QPointer<frmOptCode> w;
};

// The editor sends back the number it loaded, which may be older than the one the drawer has
// stored since. The test demands that such a save does not lower the maximum.
TEST_F(CategoryTwoSessions, ADrawingStationRaisesTheHighestNumberWhileTheEditorSaves)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    ASSERT_EQ(LIB_InitBaseData(), 0);
    // The category starts at 000100, below the section's range of 000200 to 009999. The drawn
    // numbers therefore come from the range and raise the category's maximum from the first draw
    // on.
    for (const char *sql :
        { "insert into max_number (class_type_code, class_type_name, prop_prefix, max_prop_no, "
          "check_batch_prefix, "
          "batch_serial_width) values ('01', '图书', 'TS', '000100', 'PC', 4)",
            "insert into section_wkr (wkr, class_type_code, section_code) values ('W01', '01', 'S1')",
            "insert into section_max_number (section_code, min_prop_no, max_prop_no) values ('S1', '000200', "
            "'009999')" })
        ASSERT_EQ(LIB_DB_Execute(QString::fromLatin1(sql)), 0) << g_strErrDesc.toStdString();
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QStringLiteral("W02");
    LoginStateScope login(s);
    platform::MessageBoxAnswerer answers;
    w = new frmOptCode(LIB_CodeEditorSpec(QStringLiteral("frmOptMaxNumber")));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_CATEGORY_DRAWS", "300");
    env.remove("SERIALS_TEST_KIND");
    QProcess drawer;
    drawer.setProcessEnvironment(env);
    // The DISABLED_ prefix keeps the drawing test out of ordinary runs, so the child needs the
    // flag as well as the filter to run it.
    drawer.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests",
            "--gtest_filter=CategoryDrawer.DISABLED_DrawWhileTheEditorSaves" });
    ASSERT_TRUE(drawer.waitForStarted());

    QStringList seen { highest() };
    int saves = 0;
    int savesWhileRaised = 0; // saves sending a number lower than the stored one
    // Ends when the child exits; the limit of 2000 saves keeps the loop finite if it does not.
    while (drawer.state() != QProcess::NotRunning && saves < 2000) {
        // Read before the save, because this is the number the editor is about to send. Compared
        // afterwards with the stored one, it tells whether a draw got in between.
        const QString loaded = w->field(3)->text();
        saveOnce(saves++);
        const QString now = highest();
        if (serialBelow(loaded, now))
            ++savesWhileRaised;
        EXPECT_FALSE(serialBelow(now, seen.last()))
            << now.toStdString() << " after " << seen.last().toStdString();
        seen << now;
        // Waits up to 5 ms, which paces the saves and lets QProcess notice that the child has
        // ended.
        drawer.waitForFinished(5);
    }
    // waitForFinished returns false for a process that has already finished, so it may only be
    // asserted while the child still runs.
    if (drawer.state() != QProcess::NotRunning) {
        ASSERT_TRUE(drawer.waitForFinished(180000));
    }
    ASSERT_EQ(drawer.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(drawer.readAllStandardOutput());
    ASSERT_EQ(drawer.exitCode(), 0) << out.toStdString();
    const qsizetype at = out.indexOf("NUMBERS:");
    ASSERT_GE(at, 0) << out.toStdString();
    // The marker is 8 characters long. Cutting at the first line end drops what the test framework
    // prints after the list.
    const QStringList numbers = out.mid(at + 8).section(u'\n', 0, 0).split(u',');
    ASSERT_EQ(numbers.size(), 300);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();

    // a last save with what the editor read before the last draws keeps the last one drawn
    saveOnce(saves++);
    EXPECT_EQ(highest(), numbers.last());
    // 300 numbers from 000200 on end at 200 + 300 - 1 = 499. A number drawn twice or skipped would
    // shift this end.
    EXPECT_EQ(numbers.last(), QStringLiteral("000499"));
    // One save is the final one above, so at least two must have been made in the loop for the run
    // to count as concurrent.
    EXPECT_GT(saves, 2);
    printf("saves %d, %d of them sending a lower number than stored\n", saves, savesWhileRaised);
    RecordProperty("saves", saves);
    RecordProperty("saves_sending_a_stale_number", savesWhileRaised);
}

} // namespace
