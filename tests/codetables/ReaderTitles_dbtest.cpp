/*
 * Drives the title-assignment window, built from `LIB_ReaderTitlesSpec()`, through real clicks and
 * keys and checks the result in both the grids and the `prio_read_lst` table. The fixture seeds
 * four catalogue records with one search path and answers the message boxes. A test adds its
 * readers first and then calls `open()`, because the window is expected to show the readers
 * already stored. From there it searches, marks rows and presses the buttons. The last test skips
 * the fixture's window and asks the feature dispatcher for one instead.
 */
#include "codetables/frmOptCode.h"
#include "codetables/frmOptLevelMan.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "support/DbFixture.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::clickRow;

class ReaderTitlesWindow : public DbTest
{
protected:
    // The one search path names group T1, the same group the index rows below are stored under, so
    // a typed value can match their keys. All four keys begin with AB, but 0000000003 has type U.
    // That lets the search for "AB" tell a type filter (3 rows) from a plain prefix match (4
    // rows).
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        g_udtOrdSearchPath[0] = { QStringLiteral("T1"), QStringLiteral("刊名"), 0 };
        g_intOrdSearchPathCnt = 1;
        // number, record type, key of group T1
        const char *records[][3] = { { "0000000001", "C", "ABC" }, { "0000000002", "C", "ABD" },
            { "0000000003", "U", "ABE" }, { "0000000004", "C", "ABF" } };
        for (const auto &r : records)
            exec({ QStringLiteral(
                       "insert into marc (marc_rec_no, marc_type, doc_type_code) values ('%1', '%2', '11')")
                       .arg(QLatin1String(r[0]), QLatin1String(r[1])),
                QStringLiteral(
                    "insert into marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) values ('%1', 'T1', "
                    "'%2')")
                    .arg(QLatin1String(r[0]), QLatin1String(r[2])) });
    }
    // The window is closed while the database fixture is still up. The path count is a global, so
    // it goes back to 0 to keep this search path out of later tests in the same process.
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        g_intOrdSearchPathCnt = 0;
        DbTest::TearDown();
    }
    // Stops at the first statement that fails. A fatal assertion returns only from this helper, so
    // the calling test still runs on, already marked as failed.
    void exec(const QStringList &statements)
    {
        for (const QString &sql : statements)
            ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << g_strErrDesc.toStdString();
    }
    void readers()
    {
        exec({ "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R1', '张三')",
            "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R2', '李四')" });
    }
    void open()
    {
        w = new frmOptLevelMan(LIB_ReaderTitlesSpec());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void pickReader(int row)
    {
        // Item views receive mouse input on their viewport, and `visualItemRect` gives coordinates
        // in that viewport, so the click goes there and not to the list itself.
        QListWidget *list = w->lstPrioReader();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();
    }
    void search(const QString &value)
    {
        editorInput::type(w->txtNoValue(), value);
        // Return goes to whichever widget holds the focus after typing, as it would for a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static QStringList assigned(const char *reader)
    {
        DbResult r;
        // A non-fatal check is used because a fatal one cannot appear in a function that returns a
        // value.
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select marc_rec_no from prio_read_lst where prio_reader_code='%1' "
                                         "order by marc_rec_no")
                              .arg(QLatin1String(reader)),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i);
        return out;
    }
    // Row 0 holds the captions, so data is read from row 1. Column 11 carries the record number.
    // Sorting makes the comparison independent of the order in which the grid shows its rows.
    static QStringList gridNumbers(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(11, r);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Becomes null once the window is destroyed, which is what the check in `TearDown` relies on.
    QPointer<frmOptLevelMan> w;
    platform::MessageBoxAnswerer answers;
};

TEST_F(ReaderTitlesWindow, TitlesFoundAndClickedAreAssignedOnceAndRemoved)
{
    readers();
    // R2 holds 0000000004 beforehand, so the later steps show that R1 can be given the same title
    // without R2 losing it.
    exec({ "insert into prio_read_lst (prio_reader_code, marc_rec_no) values ('R2', '0000000004')" });
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("优先阅览管理"));
    ASSERT_EQ(w->lstPrioReader()->count(), 2);
    EXPECT_EQ(w->lstPrioReader()->item(1)->text(), QStringLiteral("李四"));
    EXPECT_EQ(w->levelCode(), QStringLiteral("R1"));
    EXPECT_EQ(w->spdPriorResult()->text(3, 0), QStringLiteral("统一号/原版刊号"));
    EXPECT_EQ(w->spdPriorResult()->text(4, 0), QStringLiteral("出版者"));
    EXPECT_EQ(w->spdSearchResult()->text(4, 0), QStringLiteral("出版社"));
    EXPECT_FALSE(w->cmdDelete()->isEnabled());

    // The stored key is ABC, so this also checks that lower-case input finds it.
    search(QStringLiteral("abc"));
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 1);
    clickRow(w->spdSearchResult(), 1);
    click(w->cmdAdd());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(assigned("R1"), QStringList { "0000000001" });
    EXPECT_TRUE(w->cmdDelete()->isEnabled());

    // Chinese titles only; the one assigned already is told once and kept once
    search(QStringLiteral("AB"));
    ASSERT_EQ(w->spdSearchResult()->maxRows(), 3);
    click(w->cmdAll());
    click(w->cmdAdd());
    // Of the three marked rows 0000000001 is already assigned to R1. It causes the single message,
    // and the other two are still added, giving three in all.
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC202<<>>")) });
    answers.clear();
    const QStringList three { "0000000001", "0000000002", "0000000004" };
    EXPECT_EQ(assigned("R1"), three);
    EXPECT_EQ(gridNumbers(w->spdPriorResult()), three);
    EXPECT_EQ(assigned("R2"), QStringList { "0000000004" });

    // Delete without a chosen title does nothing
    w->spdPriorResult()->clearSelection();
    click(w->cmdDelete());
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(assigned("R1").size(), 3);

    clickRow(w->spdPriorResult(), 2);
    // The number is read from the clicked row before it is deleted, so the test need not know
    // which title stands in row 2.
    const QString removed = w->spdPriorResult()->text(11, 2);
    // The answer is set before the click because the confirmation box appears while the click is
    // being handled.
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    QStringList two = three;
    two.removeOne(removed);
    EXPECT_EQ(assigned("R1"), two);
    EXPECT_EQ(gridNumbers(w->spdPriorResult()), two);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("readers.pdf"));
    const editorInput::Printed printed = editorInput::printToPdf(w->cmdPrint(), pdf);
    ASSERT_TRUE(printed.ok);
    // Three titles were assigned and one removed, so the printed total is 2.
    EXPECT_EQ(printed.footer, QStringLiteral("优先阅览总计： 2 个"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("优先阅览"))) << pdfText(pdf).toStdString();

    pickReader(1);
    EXPECT_EQ(w->levelCode(), QStringLiteral("R2"));
    EXPECT_EQ(gridNumbers(w->spdPriorResult()), QStringList { "0000000004" });
}

TEST_F(ReaderTitlesWindow, WithoutReadersAddAsksForOneFirst)
{
    open();
    EXPECT_EQ(w->lstPrioReader()->count(), 0);
    search(QStringLiteral("AB"));
    click(w->cmdAll());
    click(w->cmdAdd());
    // Fatal, because `first()` on the next line needs a non-empty list.
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().first(), QStringLiteral("请先设置优先阅览者。"));
    EXPECT_EQ(assigned("R1").size(), 0);
}

TEST_F(ReaderTitlesWindow, TheDispatcherBuildsTheWindowAndNotWithoutItsReaders)
{
    LIB_RegisterCodeTableWindows();
    QWidget *titles = LIB_LoadFeatureWindow(QStringLiteral("frmOptPriordMan"));
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->objectName(), QStringLiteral("frmOptPriordMan"));
    titles->close();
    // `processEvents()` may leave deferred deletions pending, so they are delivered explicitly
    // here, before the tables are dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    exec({ "drop table prio_read_lst", "drop table m_prio_read_noti", "drop table prio_reader" });
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOptPriordMan")), nullptr);
    // Registrations outlive the test, so these names are set back to null for whatever runs next
    // in the process.
    for (const char *name : { "frmOptBinder", "frmOptBookSize", "frmOptDealed", "frmOptLevel",
             "frmOptPublMan", "frmOptPriord", "frmOptMaxNumber", "frmOptLocaSort", "frmOptPublSort",
             "frmOptBindPrice", "frmOptFundSrc", "frmOptLevelMan", "frmOptPriordMan" })
        LIB_RegisterFeatureWindow(QString::fromLatin1(name), nullptr);
}

} // namespace
