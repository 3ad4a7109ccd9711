// What an import tells its user, as a user works the import windows: a file without
// records makes no catalogue, every run ends with the rows imported and failed and the
// failed ones with their reasons, the target dialog says why it offers no distributor,
// and an open catalogue window shows the catalogue the import stored.

#include "catalog/CatalogueData.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "import/ImportRun.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTrans.h"
#include "import/frmImportReport.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/RecordTextView.h"
#include "platform/TableExport.h"
#include "shell/CommandTable.h"
#include "support/DbFixture.h"
#include "support/TestData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "ImportInput.h"

namespace {

using importInput::clickOn;
using importInput::typeText;
using importInput::whenShown;

// The key goes to whatever widget holds the focus at that moment, so the caller must first click
// or focus the field it means.
void pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Each test starts with two distributors in the database, a temporary folder that takes both the
// test files and the import log, and no window open. The helpers drive modal dialogs: the steps
// for a dialog are scheduled first, and then the click that opens it is made.
class ImportOutcome : public DbTest
{
protected:
    // The distributor rows go in before the loading calls, so that what these load can include
    // them. An assertion that fails here keeps the test body from running, but TearDown still
    // runs.
    void SetUp() override
    {
        DbTest::SetUp();
        // P1 and P2 each need a row in both tables: publish_busi gives the name, publish_sort the
        // place in the list. A test further down empties publish_sort alone and then expects no
        // distributor to be offered.
        for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
                 "insert into publish_busi (publ_code, publ_name) values ('P2', '图书进出口')",
                 "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)",
                 "insert into publish_sort (publ_code, oper_type, sequence) values ('P2', '1', 1)" })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        ASSERT_TRUE(dir.isValid());
        // the log folder of the folder table
        oldLogFolder = g_strSysPath[4];
        // The folder entry ends with a slash. The tests look for the log directly inside this
        // temporary folder, and TearDown puts the old entry back.
        g_strSysPath[4] = dir.path() + u'/';
        // The conversion is set on the class, not on one window, so it holds for each window a
        // test opens until TearDown clears it.
        frmCataMarcMarcTrans::setConversion(subConvertIsoFile);
    }
    // The windows go before the database fixture is taken down, so none of them outlives it.
    void TearDown() override
    {
        frmCataMarcMarcTrans::setConversion({});
        // A QPointer turns null when its window is destroyed, and deleting null does nothing, so
        // this holds whether or not the test has already deleted the window.
        delete iso.data();
        delete tabular.data();
        g_strSysPath[4] = oldLogFolder;
        DbTest::TearDown();
    }

    // A failed assertion in a helper leaves only the helper, not the test that called it.
    void openIso()
    {
        iso = new frmCataMarcMarcTrans;
        iso->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(iso));
    }
    // Chooses a file as a user does: the button opens the file dialog, the path is typed into it
    // and Return accepts it.
    void chooseIn(QWidget *window, QPushButton *button, const QString &path)
    {
        // This must be scheduled before the click: the click does not return while the modal
        // dialog is open, and the timer fires inside the dialog's own event loop.
        whenShown<QFileDialog>([path](QFileDialog *) {
            typeText(path);
            pressKey(Qt::Key_Return);
        });
        clickOn(button);
        // Later keys follow the focus, so the window has to be active again once the file dialog
        // is gone.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The target dialog, once up, gets the distributor's entry, the year batch and the
    // deadline typed, and OK.
    void fillTarget(const QString &publName, const QString &batch, bool *shown)
    {
        // Strings are captured by value because the timer fires after this function has returned;
        // the flag behind the pointer must still exist then, so callers keep it in the test body.
        QTimer::singleShot(0, [publName, batch, shown] {
            auto *d = qobject_cast<frmCataMarcAutoInImple *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d)) {
                // A dialog left open would hold the test in its modal loop for good. Rejecting it
                // lets the click return, and the flag, still false, then fails the test.
                d->reject();
                return;
            }
            *shown = true;
            clickOn(d->txtAsordCataNo());
            typeText(batch);
            pressKey(Qt::Key_Tab);
            typeText(QStringLiteral("2024-03-01"));
            // the distributor's entry, reached with the arrow keys
            d->cboPubl()->setFocus();
            // Home starts from the first entry, and the loop presses Down at most count() times,
            // so a name that is not in the list ends the loop too and is reported by the check
            // below. A name in second place takes one Down.
            pressKey(Qt::Key_Home);
            for (int i = 0; i < d->cboPubl()->count() && d->cboPubl()->currentText() != publName; ++i)
                pressKey(Qt::Key_Down);
            EXPECT_EQ(d->cboPubl()->currentText(), publName);
            clickOn(d->cmdOk());
            // If OK did not close the dialog, for example because an entry was refused, Cancel
            // does, so that the test can go on to its checks.
            if (d->isVisible())
                clickOn(d->cmdCancel());
        });
    }
    // The report of a run with failed rows, read and closed with its OK button. It comes
    // after the target dialog and the run: looked for until it is up.
    void readReport(QString *result, QStringList *failures, QString *log)
    {
        // Timer and clock live on the heap because this function returns before the report is up.
        // The three result pointers are written later still, so they must point to variables that
        // outlive the run.
        auto *poll = new QTimer;
        auto *waited = new QElapsedTimer;
        waited->start();
        QObject::connect(poll, &QTimer::timeout, [=] {
            // Any other modal dialog, such as the target dialog, gives null here and the poll goes
            // on. With a tick each 20 ms it gives up after 20 seconds.
            auto *d = qobject_cast<frmImportReport *>(QApplication::activeModalWidget());
            if (!d && waited->elapsed() < 20000)
                return;
            // The timer is stopped before anything else, because clicking OK below processes
            // events and another tick would use the deleted clock.
            poll->stop();
            // The timer is in the middle of its own signal, so it may not be deleted at once.
            poll->deleteLater();
            delete waited;
            if (!d)
                return;
            *result = d->lblResult()->text();
            *failures = d->txtFailures()->toPlainText().split(u'\n');
            *log = d->lblLog()->text();
            // Closing the report ends its modal loop, and the click that started the import can
            // return.
            clickOn(d->cmdOk());
        });
        poll->start(20);
    }
    // Meant for queries with a single number as their result: it takes the first column of the
    // first row.
    static int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }
    // The file is closed when f goes out of scope, so the bytes are all written out before the
    // caller uses the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    QString oldLogFolder;
    // Gives the prepared answers to message boxes and keeps the texts they showed. Answers have to
    // be prepared before the step that brings up the question.
    platform::MessageBoxAnswerer answers;
    QPointer<frmCataMarcMarcTrans> iso;
    QPointer<frmCataMarcTrans> tabular;
};

TEST_F(ImportOutcome, AFileWithoutRecordsMakesNoCatalogue)
{
    // Without a record terminator, 0x1D, there is no record to speak of, as in the first two
    // files. The third has two terminated pieces, each with a wrong length: the first says 10 and
    // has 9 bytes, the second says 11 and has 10. Its literal is split because the digits after
    // \x1d would otherwise be read as part of the escape.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        { "empty.iso", QByteArray(), "文件“empty.iso”中没有记录。" },
        { "text.iso", QByteArray("no record here\r\n"), "文件“text.iso”中没有记录。" },
        { "damaged.iso",
            QByteArray("00010xyz\x1d"
                       "00011abcd\x1d"),
            "文件“damaged.iso”中没有可以读入的记录：2 条记录已损坏。" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openIso();
        answers.clear();
        answers.answerWith(platform::MsgButton::Yes); // a damaged record: pass over all of them
        chooseIn(iso, iso->cmdSearch(), write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(iso->txtMarc()->toPlainText(), QString::fromUtf8(c.says));
        EXPECT_TRUE(iso->lblCount()->text().startsWith(QStringLiteral("共 0 条")))
            << iso->lblCount()->text().toStdString();
        EXPECT_FALSE(iso->cmdConvert()->isEnabled());
        // A disabled button ignores the click: the window stays open and the catalogue table stays
        // empty.
        clickOn(iso->cmdConvert());
        EXPECT_TRUE(iso->isVisible()) << "nothing was converted";
        EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata")), 0);
        // The next round opens a window of its own; the pointer is null from here on, so TearDown
        // does not delete this one again.
        delete iso.data();
    }
    // the conversion itself stores no catalogue from a file without records
    answers.clear();
    // Calling the import directly goes past the disabled button and shows that the run itself
    // refuses too: it returns -1, shows one message and stores nothing. The empty file is still
    // there from the first round.
    ImportRunResult result;
    const ImportTarget target { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("2024-03-01"),
        {}, {}, QStringLiteral("CN"), QStringLiteral("CHI"), QStringLiteral("11") };
    EXPECT_EQ(intImportIsoFile(
                  dir.filePath(QStringLiteral("empty.iso")), IsoFileEncoding::Gbk, u'C', target, {}, result),
        -1);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("文件中没有记录，没有建立征订目录。") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata")), 0);
}

TEST_F(ImportOutcome, EveryImportEndsWithTheRowsImportedAndFailed)
{
    // an ISO 2709 file of three good records and five damaged ones
    openIso();
    // The answers are given in the order of the questions: first the character set, then the
    // damaged records.
    answers.answerWith(platform::MsgButton::Yes); // read the UTF-8 file as UTF-8
    answers.answerWith(platform::MsgButton::Yes); // pass over the damaged records in the preview
    chooseIn(iso, iso->cmdSearch(), testDataPath(QStringLiteral("marc/bad_records.mrc")));
    ASSERT_EQ(iso->recordCount(), 3);
    ASSERT_EQ(iso->encoding(), IsoFileEncoding::Utf8);
    bool shown = false;
    QString result, log;
    QStringList failures;
    // Both are scheduled before the click, which runs the target dialog, the import and the report
    // and returns only when all of them are closed.
    fillTarget(QStringLiteral("邮局发行"), QStringLiteral("2024-01"), &shown);
    readReport(&result, &failures, &log);
    clickOn(iso->cmdConvert());
    ASSERT_TRUE(shown);
    EXPECT_EQ(result, QStringLiteral("转入完成，中间有错误！转入 3 条，失败 5 条。"));
    ASSERT_EQ(failures.size(), 5) << failures.join(u'\n').toStdString();
    // Record 1 is good and records 2 to 6 are damaged, so line i of the report belongs to record i
    // + 2: the first line names record 2, the fifth record 6.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(failures[i].startsWith(QStringLiteral("第 %1 条记录转入失败! 记录已损坏：").arg(i + 2)))
            << failures[i].toStdString();
    // The log's name carries the current date.
    const QString logPath
        = QDir(dir.path())
              .filePath(QStringLiteral("MarcTrans_%1.log")
                            .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(log.contains(QDir::toNativeSeparators(logPath))) << log.toStdString();
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // Each failed record leaves its reason in the log once, so the log agrees with the five lines
    // of the report.
    EXPECT_EQ(QString::fromUtf8(logFile.readAll()).count(QStringLiteral("记录已损坏：")), 5);
    // The batch typed as 2024-01 is stored as 202401, and only the good records have become rows.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='202401'")), 3);

    // a file whose records all go in
    answers.clear();
    openIso();
    chooseIn(iso, iso->cmdSearch(), testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    fillTarget(QStringLiteral("邮局发行"), QStringLiteral("2024-02"), &shown);
    clickOn(iso->cmdConvert());
    // A run without failures ends with a plain message instead of the report, so no report is
    // awaited here. The comparison is with the whole list, which means that no other message came
    // up.
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("转入成功完成！\n转入 3 条，失败 0 条。") });

    // a workbook with a row that has no subscription number
    FormatEditSettings s { QStringLiteral("邮局目录"), kFormatTableFile, FormatDelimiter::Tab, {}, true };
    // Column NO goes to field 092 subfield b, TITLE to field 200 subfield a. The format is saved
    // before the window is created, and the test does not choose one in the window.
    ASSERT_EQ(
        intSaveImportFormat(s,
            { { QStringLiteral("NO"), {}, {}, QStringLiteral("092"), QStringLiteral("b"), 0, true },
                { QStringLiteral("TITLE"), {}, {}, QStringLiteral("200"), QStringLiteral("a"), 0, true } },
            false),
        0)
        << g_strErrDesc.toStdString();
    const QString book = dir.filePath(QStringLiteral("c.xlsx"));
    // An empty string means that the workbook was written; otherwise the result shows in the
    // failed comparison.
    ASSERT_EQ(tableexport::writeXlsx(book, {},
                  { { "NO", "TITLE" }, { { "1-1", "第一刊" }, { "", "没有征订号" }, { "1-3", "第三刊" } } }),
        QString());
    tabular = new frmCataMarcTrans;
    tabular->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tabular));
    chooseIn(tabular, tabular->cmdFileChoose(), book);
    // Reset, so that the check below speaks of this run's dialog and not of an earlier one.
    shown = false;
    fillTarget(QStringLiteral("邮局发行"), QStringLiteral("2024-03"), &shown);
    readReport(&result, &failures, &log);
    clickOn(tabular->cmdConvert());
    ASSERT_TRUE(shown);
    EXPECT_EQ(result, QStringLiteral("转入完成，中间有错误！转入 2 条，失败 1 条。"));
    // Records are counted without the header row: the row with the empty NO is the third of the
    // sheet but record 2.
    EXPECT_EQ(failures, QStringList { QStringLiteral("第 2 条记录转入失败! 没有征订号") });
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='202403'")), 2);
}

TEST_F(ImportOutcome, TheTargetDialogSaysWhyItOffersNoDistributor)
{
    // The case without distributors has to come last, because its delete is not undone within the
    // test.
    const struct
    {
        const char *name;
        bool listed;
    } cases[] = { { "distributors listed", true }, { "none listed", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.listed) {
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from publish_sort")), 0);
            // Distributors are loaded into memory, so the load is repeated after the rows are
            // deleted.
            ASSERT_EQ(intLoadPublisher(QStringLiteral("-1")), 0);
        }
        openIso();
        chooseIn(iso, iso->cmdSearch(), testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
        bool shown = false;
        // A value that neither case expects, so steps that did not run cannot pass for a count of
        // 0.
        int offered = -1;
        bool hintShown = false;
        QString hint;
        // The steps may capture local variables by reference because the click on the convert
        // button returns only after the dialog has closed.
        whenShown<frmCataMarcAutoInImple>(
            [&](frmCataMarcAutoInImple *d) {
                offered = d->cboPubl()->count();
                // Visibility has to be read while the dialog is up: no child of a closed dialog
                // counts as visible.
                hintShown = d->lblPublNone()->isVisible();
                hint = d->lblPublNone()->text();
                clickOn(d->txtAsordCataNo());
                typeText(QStringLiteral("2024-01"));
                pressKey(Qt::Key_Tab);
                typeText(QStringLiteral("2024-03-01"));
                // Batch and deadline are filled in by now, so a missing distributor is the one
                // thing left to keep OK disabled.
                EXPECT_EQ(d->cmdOk()->isEnabled(), c.listed);
                clickOn(d->cmdCancel());
            },
            &shown);
        clickOn(iso->cmdConvert());
        ASSERT_TRUE(shown);
        EXPECT_EQ(offered, c.listed ? 2 : 0);
        EXPECT_EQ(hintShown, !c.listed);
        EXPECT_TRUE(hint.contains(QStringLiteral("“发行商列表”"))) << hint.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata")), 0);
        delete iso.data();
    }
}

// The catalogue window stays open while the import runs: the tree shows the new catalogue
// under its distributor, opened or not before, and the node the user had chosen stays chosen.
TEST_F(ImportOutcome, TheOpenCatalogueTreeShowsTheImportedCatalogue)
{
    // P1 has a catalogue before the window opens; it is the node whose selection has to survive
    // the imports.
    ASSERT_EQ(
        LIB_DB_CallProc(QStringLiteral("insert_peri_asord_cata 'P1','202301','2023-03-01',NULL,'T001'")), 0)
        << g_strErrDesc.toStdString();
    LIB_RegisterCatalogWindow();
    // The window is loaded by its name and comes back as a more general type; the cast gives null
    // for any other window, which the next line catches.
    QPointer<frmCataLog> cata
        = dynamic_cast<frmCataLog *>(LIB_LoadFeatureWindow(QStringLiteral("frmCataLog")));
    ASSERT_TRUE(cata);
    cata->resize(1000, 600);
    cata->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cata));
    QTreeWidget *tree = cata->tree()->trvAsordCata;
    auto clickNode = [tree](QTreeWidgetItem *n) {
        ASSERT_NE(n, nullptr);
        // A node out of view has no usable rectangle, so it is scrolled into view first. The
        // rectangle is in viewport coordinates, which is why the click goes to the viewport and
        // not to the tree.
        tree->scrollToItem(n);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(n).center());
        QCoreApplication::processEvents();
    };
    // the user opens the first distributor and chooses its catalogue
    clickNode(cata->tree()->nodeByKey(QStringLiteral("PP1")));
    cata->tree()->nodeByKey(QStringLiteral("PP1"))->setExpanded(true);
    const QString before = strCataNodeKey(QStringLiteral("P1"), QStringLiteral("202301"));
    clickNode(cata->tree()->nodeByKey(before));
    ASSERT_EQ(frmCataTree::keyOf(tree->currentItem()), before);
    ASSERT_EQ(cata->tree()->nodeByKey(QStringLiteral("PP2"))->childCount(), 0) << "not opened yet";

    // P1 is already expanded when its import runs and P2 has never been opened: the two states the
    // tree has to cope with.
    const struct
    {
        const char *publ, *publName, *batch;
    } imports[] = { { "P1", "邮局发行", "2024-02" }, { "P2", "图书进出口", "2024-05" } };
    for (const auto &i : imports) {
        SCOPED_TRACE(i.publ);
        openIso();
        chooseIn(iso, iso->cmdSearch(), testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
        bool shown = false;
        fillTarget(QString::fromUtf8(i.publName), QString::fromLatin1(i.batch), &shown);
        clickOn(iso->cmdConvert());
        ASSERT_TRUE(shown);
        const QString key
            = strCataNodeKey(QString::fromLatin1(i.publ), strImportYearBatch(QString::fromLatin1(i.batch)));
        // The test does not refresh the tree itself, so a node found here was put there as a
        // result of the import.
        QTreeWidgetItem *node = cata->tree()->nodeByKey(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        EXPECT_TRUE(node->parent()->isExpanded());
        EXPECT_EQ(frmCataTree::keyOf(tree->currentItem()), before);
    }
    // P1 has 202301 from the start and 202402 from the import; P2 has only 202405.
    EXPECT_EQ(cata->tree()->nodeByKey(QStringLiteral("PP1"))->childCount(), 2);
    EXPECT_EQ(cata->tree()->nodeByKey(QStringLiteral("PP2"))->childCount(), 1);
    // the new catalogue opens with its entries
    clickNode(cata->tree()->nodeByKey(strCataNodeKey(QStringLiteral("P2"), QStringLiteral("202405"))));
    ASSERT_NE(cata->m_frmCurCataList, nullptr);
    // One row for each of the three records in the imported file.
    EXPECT_EQ(cata->tree()->m_varShowAsord.rowCount, 3);
    // This window is not one of the fixture's pointers, so the test closes it itself while the
    // database is still there.
    cata->close();
    QCoreApplication::processEvents();
}

} // namespace
