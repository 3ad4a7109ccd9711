// Store batches as the holdings staff keep them in the batch dialog: a new batch of either
// window's kind, the numbers refused before anything is written (either kind's batches, the
// book side's accession batches, an empty number), a number taken a moment earlier by another
// workstation, a change of class and remark, the delete of a batch with holdings, the list
// of a kind with its year filter, and the prefix of a batch's class.

#include "StorageTestData.h"

#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/ServerDate.h"
#include "storage/StoreBatchData.h"
#include "storage/frmOldStoreBatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace storebatchdbtest {

using namespace storagetest;

// What the user types into the dialog; a null text leaves the box as it is.
struct Typed
{
    // Null and empty differ here. A null text is skipped by run, while an empty but non-null one
    // is still typed, so the case with "" clears the box and does not leave it untouched.
    QString number;
    QString className; // empty: the first class stays chosen
    QString remark;
};

// What run reads from the dialog straight after the click on OK. The texts and the focus are taken
// before Cancel is clicked, so they show what the user would see after a refusal.
struct Outcome
{
    // True when the dialog had hidden itself by the end of the click on OK, which the tests take
    // as a completed save. False means it stayed open and run had to leave it with Cancel.
    bool closed = false;
    QString numberShown, remarkShown;
    // A list and not a flag, so a second announcement of one save, or one made during a refused
    // save, fails the comparison. One save of kind 1 gives exactly { 1 }.
    QList<int> savedKinds; // the kinds batchSaved announced
    bool numberHasFocus = false;
};

// Runs the real dialog against the test database. The year filter in slot 3 of the option globals
// is process-wide state, so the fixture keeps its values and puts them back; otherwise the list
// test would change what later tests see.
class StoreBatchDialog : public StorageDb
{
protected:
    // The filter is switched off, so a test that needs one sets it itself. The two range texts are
    // only saved, since just the list test writes them.
    void SetUp() override
    {
        StorageDb::SetUp();
        savedFilter = g_intFilterType[3];
        savedRange[0] = g_strFilterRange[3][0];
        savedRange[1] = g_strFilterRange[3][1];
        g_intFilterType[3] = 0;
    }
    void TearDown() override
    {
        g_intFilterType[3] = savedFilter;
        g_strFilterRange[3][0] = savedRange[0];
        g_strFilterRange[3][1] = savedRange[1];
        StorageDb::TearDown();
    }

    // Writes the row straight into the table, past the checks of the dialog. Worker W9 and the
    // fixed remark mark it as an old batch; a row the dialog stores carries ADM, so the tests can
    // tell which of the two wrote a field. The default class 02 is the one the dialog shows as 期刊.
    static void addBatch(
        const QString &no, int kind, const QString &date, const QString &cls = QStringLiteral("02"))
    {
        // The four values go in with a single arg call, which replaces all markers in one pass.
        // With chained calls a value that itself contained %2 would be taken for a marker.
        exec(QStringLiteral(
            "INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,resp_wkr,"
            "remark,check_type) VALUES (%1,%2,%3,'W9','旧批次',%4)")
                 .arg(LIB_SqlStr(no), LIB_SqlStr(cls), LIB_SqlStr(date), QString::number(kind)));
    }
    // no|class|date|worker|remark|kind by number
    static QStringList batches()
    {
        // The fixed order by number lets a test compare the whole table with one list, and
        // comparing whole rows also catches a change to a field the test did not mean to touch.
        return rowsOf(QStringLiteral("SELECT peri_batch_no,class_type_code,peri_batch_date,resp_wkr,remark,"
                                     "check_type FROM m_peri_check_acct ORDER BY peri_batch_no"));
    }

    // Opens the dialog as a window's command does, types, presses OK and, when the dialog
    // stays open, leaves it with Cancel.
    Outcome run(int operType, int checkType, const Typed &t, const QString &changed = QString())
    {
        // A new dialog for each run, so no text or choice is carried over from an earlier one.
        // Both type members are set before intLoad, and a batch to be changed is filled in after
        // it. The tests pass operation 0 for a new batch and 1 for a change.
        frmOldStoreBatch d;
        d.m_oper_type = operType;
        d.m_check_type = checkType;
        EXPECT_EQ(d.intLoad(), 0);
        if (!changed.isEmpty()) {
            EXPECT_EQ(d.subSetText(changed), 0);
        }
        Outcome out;
        // Connected before exec, because the signal comes while the dialog is still running its
        // own event loop.
        QObject::connect(&d, &frmOldStoreBatch::batchSaved, &d, [&out](int kind) { out.savedKinds << kind; });
        bool seen = false;
        // Has to be registered before exec, which does not return until the dialog is closed. The
        // typing and the clicks below therefore run inside the event loop of the dialog.
        whenModalShown(QStringLiteral("frmOldStoreBatch"), [&](QWidget &) {
            // Without this mark a dialog that never opened would return the default Outcome, and
            // closed == false would look like a refusal.
            seen = true;
            if (!t.className.isEmpty()) {
                EXPECT_TRUE(pickComboEntry(d.cmbPropType, t.className));
            }
            const auto typeInto = [](QLineEdit *box, const QString &text) {
                if (text.isNull())
                    return;
                clickOn(box);
                retype(text);
            };
            // A change disables the number box, so there is nothing to type into; callers pass a
            // null number for it.
            if (d.txtBatchNo->isEnabled())
                typeInto(d.txtBatchNo, t.number);
            typeInto(d.txtRemark, t.remark);
            clickOn(d.cmdOK);
            // Everything is read at this point, before the Cancel below hides the dialog and takes
            // the focus away from its boxes.
            out.closed = !d.isVisible();
            out.numberShown = d.txtBatchNo->text();
            out.remarkShown = d.txtRemark->text();
            out.numberHasFocus = QApplication::focusWidget() == d.txtBatchNo;
            // A refused save leaves the dialog open. Without this click exec would never return
            // and the test would hang.
            if (!out.closed)
                clickOn(d.cmdCancel);
        });
        d.exec();
        settle();
        EXPECT_TRUE(seen) << "the dialog did not open";
        return out;
    }

    int savedFilter = 0;
    QString savedRange[2];
};

// Number and remark are typed with a blank on either side, and the stored row must have neither.
// The same steps run for both kinds, so the kind in the row and in the signal can only come from
// m_check_type.
TEST_F(StoreBatchDialog, ANewBatchIsStoredTrimmedWithTheServerDateTheWorkerAndTheWindowsKind)
{
    // Only the first ten characters, the date without the time, are compared with the stored batch
    // date. Asking the server keeps the clock of the workstation out of the expectation.
    const QString today = LIB_GetServerDate().left(10);
    for (const int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        // Created inside the loop, so the second kind does not see boxes shown for the first.
        MessageBoxAnswerer boxes;
        const QString number = QStringLiteral("K%1").arg(kind);
        const Outcome out
            = run(0, kind, { u' ' + number + u' ', QStringLiteral("图书"), QStringLiteral(" 第一批 ") });
        EXPECT_TRUE(out.closed);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(out.savedKinds, QList<int> { kind });
        // Selected by number because the row of the first pass is still in the table during the
        // second. For kind 1 the typed " K1 " must give K1|01|today|ADM|第一批|1, where 01 is the
        // code of the chosen 图书.
        EXPECT_EQ(
            rowsOf(QStringLiteral("SELECT peri_batch_no,class_type_code,peri_batch_date,resp_wkr,remark,"
                                  "check_type FROM m_peri_check_acct WHERE peri_batch_no=")
                + LIB_SqlStr(number)),
            QStringList { QStringLiteral("%1|01|%2|ADM|第一批|%3").arg(number, today).arg(kind) });
    }
}

TEST_F(StoreBatchDialog, ANumberInUseOrEmptyIsRefusedBeforeAnythingIsWritten)
{
    // One number for each place a collision can come from: a batch of kind 1, a batch of kind 0,
    // and an accession batch of the book side, which lives in another table.
    addBatch(QStringLiteral("B01"), 1, QStringLiteral("2024-03-01"));
    addBatch(QStringLiteral("V01"), 0, QStringLiteral("2024-03-01"));
    exec(QStringLiteral("INSERT INTO check_acct (chk_batch_no) VALUES ('S01')"));
    // Each case saves a new batch with the given number from the window of the given kind. " V01 "
    // collides with V01 because the blanks are dropped before the comparison, and three blanks
    // count as an empty number for the same reason.
    const struct
    {
        const char *number;
        int kind;
        QString message; // empty: saved
    } cases[] = {
        { "B01", 0, QStringLiteral("批次号重复！") }, // the other window's batch
        { "V01", 0, QStringLiteral("批次号重复！") }, { " V01 ", 1, QStringLiteral("批次号重复！") },
        { "S01", 0, QStringLiteral("批次号与书交接批次重复！") },
        { "   ", 0, QStringLiteral("批次号不能为空！") }, { "", 1, QStringLiteral("批次号不能为空！") },
        { "b01", 0, {} }, // letter case counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        MessageBoxAnswerer boxes;
        // Taken anew for each case, because the case that is saved adds a row.
        const QStringList before = batches();
        const Outcome out = run(0, c.kind, { QString::fromUtf8(c.number), {}, QStringLiteral("说明") });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(out.closed);
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
            EXPECT_EQ(batches().size(), before.size() + 1);
        } else {
            // A refusal has to leave no trace: the dialog stays open, one message is shown, the
            // table is unchanged and nothing is announced. The boxes keep the text as typed, so "
            // V01 " still has its blanks although the check ignored them.
            EXPECT_FALSE(out.closed);
            EXPECT_EQ(boxes.texts(), QStringList { c.message });
            EXPECT_EQ(batches(), before);
            EXPECT_TRUE(out.savedKinds.isEmpty());
            EXPECT_EQ(out.numberShown, QString::fromUtf8(c.number)) << "what was typed stays";
            EXPECT_EQ(out.remarkShown, QStringLiteral("说明"));
        }
    }
    // the empty number sends the worker back to the number box
    MessageBoxAnswerer boxes;
    // The refusal shows a message box, so an answerer must be alive here too; those of the loop
    // ended with their pass.
    EXPECT_TRUE(run(0, 0, { QStringLiteral(" "), {}, {} }).numberHasFocus);
}

// Another workstation stores the same number between this save's checks and its insert: a
// trigger of the test's database plays it, inserting the number just before ours.
TEST_F(StoreBatchDialog, ANumberSavedAtTheSameMomentElsewhereIsRefusedByTheKeyAndNothingIsWritten)
{
    // Each database needs its own trigger syntax, but both play the same scene. Our insert of R01
    // fires the trigger, which inserts R01 for W9 first, and our row then breaks the key. The test
    // on W9 keeps the inner insert from firing the trigger again without end, and both forms of it
    // also hold for a null worker.
    if (onPostgres()) {
        exec(QStringLiteral("CREATE FUNCTION t_other_station() RETURNS trigger AS $$ BEGIN "
                            "IF NEW.resp_wkr IS DISTINCT FROM 'W9' THEN INSERT INTO m_peri_check_acct "
                            "(peri_batch_no,resp_wkr,check_type) VALUES (NEW.peri_batch_no,'W9',1); END IF; "
                            "RETURN NEW; END $$ LANGUAGE plpgsql"));
        // The function has to exist before the trigger that names it.
        exec(QStringLiteral("CREATE TRIGGER t_other_station BEFORE INSERT ON m_peri_check_acct FOR EACH ROW "
                            "EXECUTE FUNCTION t_other_station()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER t_other_station BEFORE INSERT ON m_peri_check_acct "
                            "WHEN NEW.resp_wkr IS NOT 'W9' BEGIN INSERT INTO m_peri_check_acct "
                            "(peri_batch_no,resp_wkr,check_type) VALUES (NEW.peri_batch_no,'W9',1); END"));
    }
    MessageBoxAnswerer boxes;
    const Outcome out = run(0, 0, { QStringLiteral("R01"), {}, QStringLiteral("同时") });
    EXPECT_FALSE(out.closed);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM010")) });
    // The trigger's insert is part of our own statement, so the key error takes back both rows. An
    // empty table therefore proves that nothing of the failed save remained.
    EXPECT_TRUE(batches().isEmpty()) << batches().join(u'\n').toStdString();
    EXPECT_TRUE(out.savedKinds.isEmpty());
    EXPECT_EQ(out.numberShown, QStringLiteral("R01"));
    EXPECT_EQ(out.remarkShown, QStringLiteral("同时"));
}

TEST_F(StoreBatchDialog, AChangeShowsTheBatchAndWritesOnlyItsClassAndRemark)
{
    addBatch(QStringLiteral("V01"), 0, QStringLiteral("2024-03-01"));
    // A holdings row carries the batch, which would block its deletion but must not block a change
    // of class and remark.
    exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO) VALUES ('QK0001','V01')"));
    MessageBoxAnswerer boxes;
    // This dialog is only loaded and never shown; it checks what the boxes hold for V01. The
    // change itself is made in a second dialog that run opens.
    frmOldStoreBatch shown;
    shown.m_oper_type = 1;
    ASSERT_EQ(shown.intLoad(), 0);
    ASSERT_EQ(shown.subSetText(QStringLiteral("V01")), 0);
    // The number is what holdings rows store to refer to their batch, so a change must not reach
    // it.
    EXPECT_FALSE(shown.txtBatchNo->isEnabled());
    EXPECT_EQ(shown.txtBatchNo->text(), "V01");
    EXPECT_EQ(shown.cmbPropType->currentText(), "期刊");
    EXPECT_EQ(shown.txtBatchDate->text(), "2024-03-01");
    EXPECT_EQ(shown.txtWkrNo->text(), "W9");
    EXPECT_EQ(shown.txtRemark->text(), "旧批次");

    const Outcome out
        = run(1, 0, { {}, QStringLiteral("图书"), QStringLiteral(" 改了 ") }, QStringLiteral("V01"));
    EXPECT_TRUE(out.closed);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(out.savedKinds, QList<int> { 0 });
    // Started as V01|02|2024-03-01|W9|旧批次|0. Only the class and the trimmed remark differ; date
    // and worker stay those of the first save and do not become today and ADM.
    EXPECT_EQ(batches(), QStringList { QStringLiteral("V01|01|2024-03-01|W9|改了|0") });
    QString prefix;
    // Asked after the save, so the prefix must come from the stored class 01 and not from the 02
    // the batch was created with.
    ASSERT_EQ(intStoreBatchPrefix(StoreKind::BoundVolumes, QStringLiteral("V01"), prefix), 0);
    EXPECT_EQ(prefix, "TS") << "later numbers take the new class's prefix";
}

TEST_F(StoreBatchDialog, ABatchThatHoldingsRowsCarryIsNotDeleted)
{
    addBatch(QStringLiteral("V01"), 0, QStringLiteral("2024-03-01"));
    addBatch(QStringLiteral("V02"), 0, QStringLiteral("2024-03-02"));
    // Only V01 is carried by a holdings row; V02 is the control that an unused batch can be
    // deleted.
    exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO) VALUES ('QK0001','V01')"));
    QString refusal;
    // Two results are checked: the return value tells a refusal from success, and the out
    // parameter carries the text for the user.
    EXPECT_EQ(intDeleteStoreBatch(QStringLiteral("V01"), refusal), kBatchRefused);
    EXPECT_EQ(refusal, "E本批次还有数据，不可删除！");
    // Emptied so that a text left from the refused call cannot pass for one set by the next.
    refusal.clear();
    EXPECT_EQ(intDeleteStoreBatch(QStringLiteral("V02"), refusal), 0);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(batches(), QStringList { QStringLiteral("V01|02|2024-03-01|W9|旧批次|0") });
}

TEST_F(StoreBatchDialog, AWindowListsItsOwnKindNewestFirstWithinTheYearsOfTheOptions)
{
    // The dates sit on both sides of a year's end, so a filter that is a day off at either limit
    // gives a different list. S is of the other kind and must never appear among the volumes.
    addBatch(QStringLiteral("A"), 0, QStringLiteral("2021-12-31"));
    addBatch(QStringLiteral("B"), 0, QStringLiteral("2022-01-01"));
    addBatch(QStringLiteral("C"), 0, QStringLiteral("2023-12-31"));
    addBatch(QStringLiteral("D"), 0, QStringLiteral("2024-01-01"));
    addBatch(QStringLiteral("S"), 1, QStringLiteral("2023-06-01"));
    // Returns only the batch numbers, in the order the query gave them, so the comparison checks
    // the sorting as well as the selection.
    const auto list = [](StoreKind kind) {
        DbResult r;
        EXPECT_EQ(intLoadStoreBatches(kind, r), 0) << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(kBatchNo, i);
        return out;
    };
    // Filter 0 takes every year, 1 takes the first year and later, 2 takes both years and those
    // between. With 2 and 2022 to 2023, B on the first day and C on the last are listed, while A
    // and D, one day outside, are not.
    const struct
    {
        int filter;
        const char *from, *to;
        QStringList volumes, singles;
    } cases[] = {
        { 0, "", "", { "D", "C", "B", "A" }, { "S" } },
        { 1, "2023", "", { "D", "C" }, { "S" } },
        { 2, "2022", "2023", { "C", "B" }, { "S" } },
        { 2, "2024", "2024", { "D" }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.filter) + " " + c.from + "-" + c.to);
        // These are the globals the options fill. The loop overwrites them for each case and
        // TearDown puts the kept values back.
        g_intFilterType[3] = c.filter;
        g_strFilterRange[3][0] = QString::fromLatin1(c.from);
        g_strFilterRange[3][1] = QString::fromLatin1(c.to);
        EXPECT_EQ(list(StoreKind::BoundVolumes), c.volumes);
        EXPECT_EQ(list(StoreKind::SingleIssues), c.singles);
    }
}

TEST_F(StoreBatchDialog, ThePrefixIsThatOfTheBatchsClassWithinTheWindowsKind)
{
    addBatch(QStringLiteral("V01"), 0, QStringLiteral("2024-03-01"), QStringLiteral("01"));
    addBatch(QStringLiteral("S01"), 1, QStringLiteral("2024-03-01"), QStringLiteral("02"));
    // Class 01 gives TS and class 02 gives QK. A batch asked for under the wrong kind is treated
    // like one that does not exist: V01 is a bound-volume batch, so the single-issue window gets
    // an empty prefix.
    const struct
    {
        StoreKind kind;
        const char *batch, *prefix;
    } cases[] = {
        { StoreKind::BoundVolumes, "V01", "TS" },
        { StoreKind::SingleIssues, "S01", "QK" },
        { StoreKind::SingleIssues, "V01", "" },
        { StoreKind::BoundVolumes, "none", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.batch);
        // A leftover text shows whether the function really sets its result. For a batch that is
        // not found it must return 0 and still empty the prefix.
        QString prefix = QStringLiteral("stale");
        ASSERT_EQ(intStoreBatchPrefix(c.kind, QString::fromLatin1(c.batch), prefix), 0);
        EXPECT_EQ(prefix, QString::fromLatin1(c.prefix));
    }
}

} // namespace storebatchdbtest
