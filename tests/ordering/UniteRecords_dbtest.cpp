// The merge window "MARC批量查重" used as a worker uses it: the list searched, a main record
// set, records selected with the mouse and merged; what refers to them afterwards, the
// refusals that change nothing, and a merge that fails on the server part way.
#include "TitleSearchTestData.h"

#include "ordering/MarcMergeData.h"
#include "ordering/frmNewMarcSame.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "support/ProcedureCalls.h"
#include "support/QStringPrinter.h"

#include <QPushButton>

using namespace searchtest;

namespace {

// Runs a query and returns one string per row, its columns joined by "|", so that a whole table
// can be compared as a list. A row of two columns comes back as "P-0|" followed by the record
// number. A failed query is recorded as a test failure with the server's text, but the function
// goes on.
QStringList mergeRowsOf(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList out;
    for (int row = 0; row < r.rowCount; ++row) {
        QStringList values;
        for (int c = 0; c < r.colCount; ++c)
            values << r.text(c, row);
        out << values.join(u'|');
    }
    return out;
}

// A control-click on a row: it joins the selection.
void ctrlClickRow(SpdGrid *grid, int row)
{
    // Grid rows count from 1 and model rows from 0, so grid row 4 is model row 3.
    const QModelIndex at = grid->model()->index(row - 1, 0);
    // visualRect gives viewport coordinates, so the row has to be scrolled into view first;
    // otherwise the click would land outside the viewport.
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(at).center());
    QCoreApplication::processEvents();
}

// A main record and three duplicates of it, each duplicate named by an order item, a
// holdings row and a priority reader's list; the main record has a holding and reader R1's
// list, which names the first duplicate too.
class MarcMerge : public TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        mainNo = addLibrary(
            { QStringLiteral("图书馆杂志"), QStringLiteral("学会"), QStringLiteral("1000-0001") });
        // The duplicates get ISSN 1000-0002 to 1000-0004, after the main record's 1000-0001, so
        // the order by ISSN is the main record and then dups in index order. The tests rely on
        // this when they compare the list with mainNo + dups.
        for (int i = 0; i < 3; ++i)
            dups << addLibrary({ QStringLiteral("图书馆杂志%1").arg(i), QStringLiteral("学会"),
                QStringLiteral("1000-000%1").arg(i + 2) });
        // a book is never listed
        bookNo = addLibrary({ QStringLiteral("图书馆学概论"), QString(), QStringLiteral("1000-0000"),
            QStringLiteral("3"), QStringLiteral("01") });
        for (const char *reader : { "R1", "R2", "R3" })
            exec(QStringLiteral("insert into prio_reader (prio_reader_code) values ('%1')")
                     .arg(QLatin1String(reader)));
        // The loop below also gives reader R1 dups[0]. Merging that duplicate would therefore name
        // the main record twice in R1's list unless the merge drops one of the two rows.
        exec(QStringLiteral("insert into prio_read_lst values ('R1', '%1')").arg(mainNo));
        exec(QStringLiteral("insert into INDI_ACCT (PROP_NO, MARC_REC_NO) values ('P-MAIN', '%1')")
                 .arg(mainNo));
        for (int i = 0; i < 3; ++i) {
            addOrderLine(
                QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A-%1").arg(i), dups[i], {});
            exec(QStringLiteral("insert into INDI_ACCT (PROP_NO, MARC_REC_NO) values ('P-%1', '%2')")
                     .arg(i)
                     .arg(dups[i]));
            exec(QStringLiteral("insert into prio_read_lst values ('R%1', '%2')").arg(i + 1).arg(dups[i]));
        }
        // Taken after all the rows are in place, as the state the main record must still have
        // after a merge.
        mainRecord = recordRows(mainNo);
    }
    void TearDown() override
    {
        // The window goes before the base class tears down the database. In a test that never
        // opened it the QPointer is null, and deleting null does nothing.
        delete w;
        TitleSearchDb::TearDown();
    }

    // The record's rows from marc, marc_data and marc_idx as one list. The data and index rows are
    // sorted, so two snapshots differ only if the contents do. A deleted record gives an empty
    // list.
    static QStringList recordRows(const QString &no)
    {
        return mergeRowsOf(QStringLiteral("select * from marc where marc_rec_no='%1'").arg(no))
            + mergeRowsOf(
                QStringLiteral("select * from marc_data where marc_rec_no='%1' order by data_serial").arg(no))
            + mergeRowsOf(
                QStringLiteral("select marc_idx_grp, marc_idx_cont from marc_idx where marc_rec_no='%1' "
                               "order by marc_idx_grp, marc_idx_cont")
                    .arg(no));
    }
    // Every row that names a record, and the records' own rows.
    QStringList everything() const
    {
        // The three referring tables are read whole and in a fixed order, so a row added, lost or
        // pointed at another record shows up in a comparison.
        QStringList out = mergeRowsOf(QStringLiteral(
                              "select asord_no, marc_rec_no from m_peri_ord_detl order by asord_no"))
            + mergeRowsOf(QStringLiteral("select PROP_NO, MARC_REC_NO from INDI_ACCT order by PROP_NO"))
            + mergeRowsOf(
                QStringLiteral("select prio_reader_code, marc_rec_no from prio_read_lst order by 1, 2"));
        // Only the fixture's main record and duplicates are read here. The own rows of a record
        // that a test adds itself are not part of the snapshot.
        for (const QString &no : QStringList { mainNo } + dups)
            out += recordRows(no);
        return out;
    }

    void open()
    {
        w = new frmNewMarcSame;
        w->resize(1200, 600);
        w->show();
        // A failed ASSERT returns from open() only; the calling test carries on with w set but the
        // list not searched.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        settle();
        clickOn(w->cmdSearch);
        settle();
    }
    int rowOf(const QString &no) const
    {
        for (int r = 1; r <= w->spdMarcInfo->maxRows(); ++r)
            if (w->spdMarcInfo->text(1, r) == no)
                return r;
        // The failure is recorded and row 1 returned, so callers still get a row number to click
        // instead of an invalid one.
        ADD_FAILURE() << "no row " << no.toStdString();
        return 1;
    }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 1; r <= w->spdMarcInfo->maxRows(); ++r)
            out << w->spdMarcInfo->text(1, r);
        return out;
    }
    void setMain(const QString &no)
    {
        // The plain click makes this row the current selection, and the button then takes the main
        // record from it. Call this before select(), whose first plain click replaces the
        // selection; the main record stays set all the same.
        clickCell(w->spdMarcInfo, 5, rowOf(no));
        clickOn(w->cmdMain);
    }
    // The first record clicked, the others control-clicked, in order.
    void select(const QStringList &nos)
    {
        // A plain click starts a new selection, dropping the row that setMain() left selected. The
        // list must hold at least one number.
        clickCell(w->spdMarcInfo, 5, rowOf(nos.first()));
        for (int i = 1; i < nos.size(); ++i)
            ctrlClickRow(w->spdMarcInfo, rowOf(nos[i]));
    }

    QString mainNo, bookNo;
    QStringList dups;
    QStringList mainRecord;
    QPointer<frmNewMarcSame> w;
    platform::MessageBoxAnswerer boxes;
};

TEST_F(MarcMerge, TheListHoldsTheSerialRecordsByIssnWithTheirNames)
{
    open();
    EXPECT_EQ(listed(), (QStringList { mainNo } + dups)) << "ordered by ISSN; the book is not a serial";
    const int r = rowOf(dups[0]);
    EXPECT_EQ(w->spdMarcInfo->text(2, r), "已编");
    EXPECT_EQ(w->spdMarcInfo->text(3, r), "CN");
    EXPECT_EQ(w->spdMarcInfo->text(5, r), "图书馆杂志0");
    EXPECT_EQ(w->spdMarcInfo->text(6, r), "1000-0002");
    clickCell(w->spdMarcInfo, 5, r);
    // the record view: the leader, then the fields in directory order
    const MarcRecord rec = GetMarcRecord(dups[0]);
    // Row 0 lies above the data, row 1 holds the leader and the fields start at row 2, so a record
    // with 5 fields needs 7 rows.
    ASSERT_EQ(w->vsfBM->rows(), rec.FieldCount + 2);
    EXPECT_EQ(w->vsfBM->textMatrix(1, 3), rec.Leader.toString());
    for (int i = 0; i < rec.FieldCount; ++i) {
        const QString tag = rec.Directory[i].Tag.toString();
        EXPECT_EQ(w->vsfBM->textMatrix(i + 2, 1), tag);
        // Column 2 is empty exactly for tags below 009. The tags are compared as text, which works
        // because they have equal length: "001" is below "009", "200" is not.
        EXPECT_EQ(w->vsfBM->textMatrix(i + 2, 2).isEmpty(), tag < QLatin1String("009")) << tag.toStdString();
    }
}

TEST_F(MarcMerge, ThreeRecordsMergedIntoTheMainRecordLeaveNothingBehind)
{
    open();
    setMain(mainNo);
    // The main record is clicked between the duplicates, so the merge has to recognise it by its
    // number and not by its place in the selection.
    select({ dups[0], dups[1], mainNo, dups[2] });
    boxes.answerWith(platform::MsgButton::Yes);
    clickOn(w->cmdCombine);

    EXPECT_EQ(boxes.texts(), (QStringList { "是否确认合并所选择记录？", "合并MARC完成。" }));
    EXPECT_EQ(mergeRowsOf(QStringLiteral("select distinct marc_rec_no from m_peri_ord_detl")),
        QStringList { mainNo });
    EXPECT_EQ(mergeRowsOf(QStringLiteral("select PROP_NO, MARC_REC_NO from INDI_ACCT order by PROP_NO")),
        (QStringList { "P-0|" + mainNo, "P-1|" + mainNo, "P-2|" + mainNo, "P-MAIN|" + mainNo }));
    // Four rows become three: R1 had both the main record and dups[0], and these collapse into
    // one.
    EXPECT_EQ(
        mergeRowsOf(QStringLiteral("select prio_reader_code, marc_rec_no from prio_read_lst order by 1")),
        (QStringList { "R1|" + mainNo, "R2|" + mainNo, "R3|" + mainNo }))
        << "reader R1's list names the main record once";
    for (const QString &no : dups)
        for (const char *table :
            { "marc", "marc_data", "marc_idx", "lc_class", "m_peri_ord_detl", "INDI_ACCT", "prio_read_lst" })
            EXPECT_EQ(catalogtest::count(QStringLiteral("select count(*) from %1 where marc_rec_no='%2'")
                                             .arg(QLatin1String(table), no)),
                0)
                << table << " " << no.toStdString();
    EXPECT_EQ(recordRows(mainNo), mainRecord) << "the main record itself is not touched";
    EXPECT_EQ(listed(), QStringList { mainNo }) << "the merged rows leave the list";
    EXPECT_EQ(w->vsfBM->textMatrix(1, 3), GetMarcRecord(mainNo).Leader.toString())
        << "the view shows the main record";
    EXPECT_TRUE(w->mainMarcNo().isEmpty()) << "a new main record is set before the next merge";
}

TEST_F(MarcMerge, AFailureOfTheSecondMergeLeavesEveryRecordAsItWas)
{
    const QStringList before = everything();
    open();
    setMain(mainNo);
    select({ mainNo, dups[0], dups[1], dups[2] });
    // Set up after open(), so the calls counted below are those of the merge command.
    ProcedureCalls calls({ QStringLiteral("xt_unite_marc"), QStringLiteral("bm_deletewholemarc") });
    ASSERT_EQ(calls.watched(), 2);
    // A merge takes two calls, unite and then delete, so call 3 is the unite of the second
    // duplicate. By then the first duplicate has been merged and deleted, and the comparison with
    // the earlier snapshot holds only if that finished work is undone too.
    calls.failCall(3);
    boxes.answerWith(platform::MsgButton::Yes);
    clickOn(w->cmdCombine);

    EXPECT_EQ(calls.names(), (QStringList { "xt_unite_marc", "BM_DeleteWholeMarc", "xt_unite_marc" }));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_NE(boxes.texts().last(), "合并MARC完成。") << "the failure is reported";
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(listed(), (QStringList { mainNo } + dups));
    EXPECT_EQ(w->mainMarcNo(), mainNo) << "the main record stays set";
}

TEST_F(MarcMerge, RecordsThatDoNotBelongTogetherAreRefusedBeforeAnythingIsWritten)
{
    const QString usNo = addLibrary({ QStringLiteral("图书馆杂志N"), QString(), QStringLiteral("1000-0006"),
        QStringLiteral("3"), QStringLiteral("11"), "N" });
    const QString otherType = addLibrary({ QStringLiteral("图书馆杂志T"), QString(),
        QStringLiteral("1000-0007"), QStringLiteral("3"), QStringLiteral("12") });
    const QStringList before = everything();
    const QString typeText = QStringLiteral("所选择记录中包含和主MARC的MARC类型不一致的记录。");
    const QString docText = QStringLiteral("所选择记录中包含和主MARC的文献类型不一致的记录。");
    const QString noMain = QStringLiteral("没有设定主MARC或者选择MARC中不包含主MARC。");
    // The message depends on which check fails first. In the second case both added records are
    // wrong, but usNo comes first in click order and by ISSN, so the type message is expected.
    const struct
    {
        const char *name;
        bool setMain;
        QStringList selection;
        QString message;
    } cases[] = {
        { "a type N record among type C", true, { mainNo, usNo }, typeText },
        { "the type before a later document type", true, { mainNo, usNo, otherType }, typeText },
        { "another document type", true, { otherType, mainNo }, docText },
        { "no main record", false, { mainNo, dups[0] }, noMain },
        { "the main record not selected", true, { dups[0], dups[1] }, noMain },
    };
    open();
    // The column shows the same text for both records, so a check that relied on the shown text
    // would let the type N record through.
    ASSERT_EQ(w->spdMarcInfo->text(3, rowOf(usNo)), w->spdMarcInfo->text(3, rowOf(mainNo)))
        << "types C and N show alike";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new search clears the main record left by the previous case; without it the "no main
        // record" case would start with one set.
        clickOn(w->cmdSearch);
        if (c.setMain)
            setMain(mainNo);
        select(c.selection);
        boxes.clear();
        boxes.answerWith(platform::MsgButton::Yes);
        clickOn(w->cmdCombine);
        // The question comes before the checks, so even a refused selection shows two boxes.
        EXPECT_EQ(boxes.texts(), (QStringList { "是否确认合并所选择记录？", c.message }));
        EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Warning);
    }
    EXPECT_EQ(everything(), before);

    // No to the question ends the command
    clickOn(w->cmdSearch);
    setMain(mainNo);
    select({ mainNo, dups[0] });
    boxes.clear();
    boxes.answerWith(platform::MsgButton::No);
    clickOn(w->cmdCombine);
    EXPECT_EQ(boxes.texts(), QStringList { "是否确认合并所选择记录？" });
    EXPECT_EQ(everything(), before);
}

TEST_F(MarcMerge, TheMainRecordAloneMergesNothingAndASearchClearsTheMainRecord)
{
    open();
    setMain(mainNo);
    select({ mainNo });
    ProcedureCalls calls({ QStringLiteral("xt_unite_marc"), QStringLiteral("bm_deletewholemarc") });
    clickOn(w->cmdCombine);
    // The main record is skipped, which leaves nothing to merge: neither procedure is called, yet
    // the command ends with the completion message and clears the main record.
    EXPECT_TRUE(calls.names().isEmpty());
    EXPECT_EQ(boxes.texts(), (QStringList { "是否确认合并所选择记录？", "合并MARC完成。" }));
    EXPECT_TRUE(w->mainMarcNo().isEmpty());

    setMain(mainNo);
    clickOn(w->cmdSearch);
    EXPECT_TRUE(w->mainMarcNo().isEmpty());
}

TEST_F(MarcMerge, TheServerRefusesAMergeThatNamesNoRecordOrTheSameRecordTwice)
{
    const QStringList before = everything();
    // The procedure is called directly, without the window's checks, so the refusals tested here
    // are the server's own: the same record on both sides, a number no record has, and an empty
    // number.
    const QString calls[] = { QStringLiteral(" xt_unite_marc '%1','%1'").arg(mainNo),
        QStringLiteral(" xt_unite_marc '9999999999','%1'").arg(mainNo),
        QStringLiteral(" xt_unite_marc '%1',''").arg(dups[0]) };
    for (const QString &call : calls) {
        SCOPED_TRACE(call.toStdString());
        // A negative result is the refusal.
        EXPECT_LT(LIB_DB_CallProc(call, 0), 0);
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(MarcMerge, TheWindowIsRegisteredForTheMainWindowsCommand)
{
    LIB_RegisterTitleSearchWindows();
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmNewMarcSame")));
    const CommandEntry *e = LIB_FindCommand(QStringLiteral("mnuNewMarcSame"));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->right, "5044");
    EXPECT_STREQ(e->document, "NewMarcSame");
    QPointer<QWidget> loaded = LIB_LoadFeatureWindow(QStringLiteral("frmNewMarcSame"));
    // The cast also gives null when nothing was loaded, so this covers both a missing window and
    // one of the wrong class.
    EXPECT_NE(dynamic_cast<frmNewMarcSame *>(loaded.data()), nullptr);
    delete loaded.data();
    // The registry outlives the test, so both windows registered above are replaced by empty
    // entries for the tests that follow.
    LIB_RegisterFeatureWindow(QStringLiteral("frmNewMarcSame"), {});
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataAsordSearch"), {});
}

} // namespace
