/*
 * Tests the catalogue window from the outside: they click and type as a user, then compare the
 * grids, the tree, the message boxes and the rows in the database. CatalogueWindow adds the entry
 * of a new title, CatalogueWindowRows starts with three saved entries, and CatalogueRowMoves
 * repeats one save for different ways of changing rows. A recurring concern is that the title row,
 * the entry row and the record in the worksheet belong together when something is saved. The last
 * test has no window fixture and opens the window through the feature dispatcher.
 */
#include "CatalogueWindow.h"

#include "foundation/Messages.h"
#include "marc/CataBaseParam.h"
#include "server/Catalog.h"
#include "shell/CommandTable.h"

namespace {

using namespace catalogtest;
using platform::MessageBoxAnswerer;
using platform::MsgButton;

// Has to match the file name that the fixture's SetUp writes. Joined to the temporary folder, it
// is also the key of the window's command for this template.
const QString kTemplate = QStringLiteral("期刊.C11");

class CatalogueWindow : public CatalogueWindowTest
{
protected:
    // A new entry from the template: its ISSN and title typed into the worksheet, its
    // subscription number into the entry row, then saved.
    void newEntry(const QString &no, const QString &title, const QString &issn)
    {
        // The command's key is the full path of the template file, so it is found only if the
        // window has picked up the folder set in SetUp.
        DockCommand *t = w->command(folder.filePath(kTemplate));
        ASSERT_NE(t, nullptr);
        t->trigger();
        settle();
        // Checked before typing, since otherwise the fields below would go into the record that
        // was shown before.
        ASSERT_TRUE(list()->m_blnMarcNew);
        typeField(QStringLiteral("011"), QStringLiteral("  "), QStringLiteral("$a") + issn);
        typeField(QStringLiteral("200"), QStringLiteral("1 "), QStringLiteral("$a") + title);
        typeEntryCell(1, no);
        clickTool("cmdSave");
    }
    // Each row as "number:title", from columns 3 and 4, in the order of the list. Rows count from
    // 1, so an empty list gives an empty result.
    QStringList titles() const
    {
        QStringList out;
        for (int r = 1; r <= list()->spdBookInfo->maxRows(); ++r)
            out << list()->spdBookInfo->text(3, r) + u':' + list()->spdBookInfo->text(4, r);
        return out;
    }
};

TEST_F(CatalogueWindow, ACatalogueFromItsHeaderToItsDeletionWithEntriesAndRecords)
{
    // Collects the text of each message box until clear() is called, so a comparison with
    // boxes.texts() also shows a box that nobody expected.
    MessageBoxAnswerer boxes;
    // at load: the distributors in the pick list's order, the first one opened, nothing shown
    EXPECT_EQ(position(), QStringLiteral("0/0"));
    ASSERT_EQ(tree()->trvAsordCata->topLevelItemCount(), 2);
    EXPECT_EQ(tree()->trvAsordCata->topLevelItem(0)->text(0), QStringLiteral("[0]中图公司"));
    EXPECT_EQ(tree()->trvAsordCata->topLevelItem(1)->text(0), QStringLiteral("邮局发行"));

    // a new catalogue for the second distributor through the header dialog
    clickNode(node(QStringLiteral("PP1")));
    // The number in brackets counts the distributor's catalogues. It was missing at load and
    // appears once the distributor has been clicked; after the first catalogue is added it becomes
    // [1].
    EXPECT_EQ(node(QStringLiteral("PP1"))->text(0), QStringLiteral("[0]邮局发行"));
    // The deadline is typed with slashes on purpose: the count below looks for it as 2023-11-30,
    // so the dialog has to accept and convert this form.
    answerHeaderDialog(QStringLiteral("2024-01"), QStringLiteral("2023/11/30"), QStringLiteral("年度征订"));
    clickTreeTool(tree()->cmdAdd);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The key is built from "A", the distributor's key "PP1" and the batch without its hyphen:
    // 2024-01 gives APP1202401.
    QTreeWidgetItem *cata = node(QStringLiteral("APP1202401"));
    ASSERT_NE(cata, nullptr);
    EXPECT_EQ(cata->text(0), QStringLiteral("2024-01"));
    EXPECT_EQ(node(QStringLiteral("PP1"))->text(0), QStringLiteral("[1]邮局发行"));
    EXPECT_EQ(tree()->selectedNode(), cata);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from peri_asord_cata where publ_code='P1' and "
                  "publ_year_month='202401' and asord_end_date='2023-11-30' and remark='年度征订'")),
        1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // the same batch again is refused by the dialog
    clickNode(node(QStringLiteral("PP1")));
    // The refusal leaves the dialog open. The second timer in answerHeaderDialog then clicks
    // Cancel, without which the click below would not return.
    answerHeaderDialog(QStringLiteral("2024-01"), QStringLiteral("2023-11-30"), QString());
    clickTreeTool(tree()->cmdAdd);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK102")) });
    boxes.clear();
    // a header of the same key that appears between the dialog's check and its insert (as
    // another station's would): the server's key refuses it with its own message
    {
        // A copy, because the catalogue's own entry is replaced below while the original is still
        // needed, both for the call and for putting it back.
        const server::Procedure original
            = *server::Catalog::instance().findProcedure(QStringLiteral("insert_peri_asord_cata"));
        // The destructor puts the real procedure back even if the block is left early. The
        // procedure catalogue is shared by the whole process, so a replacement left behind would
        // reach the tests that follow.
        struct Restore
        {
            server::Procedure p;
            ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
        } restore { original };
        server::Catalog::instance().procedure(
            original.name, original.argCount, [original](server::ProcContext &call) {
                return call.exec(
                           QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values "
                                          "('P1', '202402')"))
                    && original.fn(call);
            });
        answerHeaderDialog(QStringLiteral("2024-02"), QStringLiteral("2023-12-31"), QString());
        clickTreeTool(tree()->cmdAdd);
    }
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E征订目录重复!")) });
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata where publ_code='P1'")), 1);
    EXPECT_EQ(node(QStringLiteral("APP1202402")), nullptr);
    boxes.clear();

    // three entries with Chinese titles, each saved with its record
    clickNode(cata);
    EXPECT_EQ(position(), QStringLiteral("0/0"));
    newEntry(QStringLiteral("82-1"), QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
    // The blanks around this number and the small letters of the next one are part of the test:
    // the list is expected to show 2-6 and AB-3.
    newEntry(QStringLiteral(" 2-6 "), QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
    newEntry(QStringLiteral("ab-3"), QStringLiteral("大学图书馆学报"), QStringLiteral("1002-1027"));
    EXPECT_EQ(boxes.texts(), QStringList(3, LIB_MsgShownText(QStringLiteral("ICM002"))));
    boxes.clear();
    // New entries stay in the order in which they were added; the list is not sorted by number.
    EXPECT_EQ(titles(), (QStringList { "82-1:中国图书馆学报", "2-6:图书情报工作", "AB-3:大学图书馆学报" }));
    EXPECT_EQ(position(), QStringLiteral("3/3"));
    // The join proves that each entry points to a record that exists. The batch number of a record
    // is the distributor's code followed by the year and month: P1 and 202401 give P1202401.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl d join asord_marc m on "
                                   "m.asord_marc_rec_no=d.asord_marc_rec_no where d.publ_code='P1' and "
                                   "d.publ_year_month='202401' and m.input_batch_no='P1202401'")),
        3);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from asord_marc where m_title='图书情报工作' and m_isbn='0252-3116'")),
        1);

    // back to the list, first entry, then the next one shows its record
    clickTool("cmdSwitch");
    EXPECT_FALSE(list()->marcShown());
    clickTool("cmdFirst");
    clickTool("cmdNext");
    EXPECT_EQ(position(), QStringLiteral("2/3"));
    // Column 10 of the title list holds the record number. The worksheet has to follow the active
    // row even while the list covers it, because a save takes the record from there.
    EXPECT_EQ(list()->ws->m_udtMarc.RecNo, list()->spdBookInfo->text(10, 2));
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("2-6"));

    // found by title and by ISSN
    auto search = [&](int path, const QString &text) {
        w->searchBar()->cmbNo->setCurrentIndex(path);
        QLineEdit *box = w->command(QStringLiteral("edtSearch"))->lineEdit();
        QTest::mouseClick(box, Qt::LeftButton);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Delete);
        typeText(text);
        key(Qt::Key_Return);
    };
    search(0, QStringLiteral("大学图书"));
    // A result opens as a document of its own beside the entry list, and list() now stands for
    // that document's grids.
    ASSERT_EQ(w->activeDocument()->key(), QStringLiteral("ASORD_SEARCH_LIST"));
    EXPECT_EQ(titles(), QStringList { "AB-3:大学图书馆学报" });
    search(1, QStringLiteral("0252-3116"));
    EXPECT_EQ(titles(), QStringList { "2-6:图书情报工作" });
    // The second search filled the existing result document again instead of opening a third one.
    EXPECT_EQ(w->documents().size(), 2);
    search(0, QStringLiteral("没有的刊"));
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK140")) });
    boxes.clear();

    // the entry list again, and one entry deleted with its record
    w->activate(w->findDocument(QStringLiteral("ASORD_RESULT_LIST")));
    settle();
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 3);
    clickRow(2);
    // Read before the deletion, because afterwards row 2 holds another entry.
    const QString gone = list()->spdBookInfo->text(10, 2);
    // The answer is set before the click, as the confirmation opens and closes while the click is
    // being handled.
    boxes.answerWith(MsgButton::Ok);
    clickTool("cmdListDel");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("W删除 记录1 条")) });
    boxes.clear();
    EXPECT_EQ(titles(), (QStringList { "82-1:中国图书馆学报", "AB-3:大学图书馆学报" }));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from asord_marc where asord_marc_rec_no='%1'").arg(gone)), 0);
    // The index rows have to go with the record, or a search could still hit a title that no
    // longer exists.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from asord_marc_idx where asord_marc_rec_no='%1'").arg(gone)),
        0);

    // the catalogue deleted with its entries and records: no orphan rows
    clickNode(node(QStringLiteral("APP1202401")));
    boxes.answerWith(MsgButton::Ok);
    clickTreeTool(tree()->cmdDel);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QQK102")) });
    EXPECT_EQ(node(QStringLiteral("APP1202401")), nullptr);
    EXPECT_EQ(node(QStringLiteral("PP1"))->text(0), QStringLiteral("[0]邮局发行"));
    EXPECT_EQ(tree()->selectedNode(), node(QStringLiteral("PP1")));
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 0);
    // Apart from the first, these counts have no condition, so they also find detail, data or
    // index rows that belong to no entry any more.
    for (const char *sql : { "select count(*) from peri_asord_cata where publ_year_month='202401'",
             "select count(*) from peri_asord_detl", "select count(*) from asord_marc",
             "select count(*) from asord_marc_data", "select count(*) from asord_marc_idx" })
        EXPECT_EQ(count(QString::fromLatin1(sql)), 0) << sql;
}

TEST_F(CatalogueWindow, CommandStatesInEachWindowMode)
{
    MessageBoxAnswerer boxes;
    exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')"));
    exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202402')"));
    saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A1"),
        QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
    saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A2"),
        QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
    // The rows were written straight to the database after the window had loaded its tree, so the
    // tree has to be read again.
    clickTreeTool(tree()->cmdRefresh);
    // Ends with a blank so that the next names can be appended directly.
    const QString nav = QStringLiteral("cmdFirst cmdPrevious edtDataSet cmdNext cmdLast ");
    const QString listTools = QStringLiteral(
        "cmdListCut cmdListCopy cmdListPaste cmdMultiSelect cmdStandard cmdFmtFreq cmdBatchOrder cmdPrint");
    const QString marcTools = QStringLiteral("cmdMarcFind cmdMarcAdd cmdMarcDel cmdMarcSimpl");
    // Names separated by blanks. The first two lists follow the order of cataModeCommands() and
    // the third the order in checkedToggles(), because they are compared as joined text.
    struct Expect
    {
        QString enabled, hidden, checked;
    };
    auto split = [](const QString &s) { return s.split(u' ', Qt::SkipEmptyParts); };
    // The MARC search has no window yet: off in every mode, saying so.
    const QStringList notBuilt { "cmdMarcFind" };
    // mode only labels a failure; it does not switch anything. The steps before each call have to
    // bring the window into the state described by e. Commands that are not built are taken out of
    // the expected list here, so the tables below can name them where they belong.
    auto check = [&](int mode, const Expect &e) {
        QStringList enabled = split(e.enabled);
        for (const QString &k : notBuilt)
            enabled.removeAll(k);
        EXPECT_EQ(enabledOfModeCommands().join(u' ').toStdString(), enabled.join(u' ').toStdString())
            << "mode " << mode;
        for (const QString &k : notBuilt)
            EXPECT_EQ(w->command(k)->toolTip(), QStringLiteral("此功能尚未提供")) << k.toStdString();
        EXPECT_EQ(hiddenOfModeCommands().join(u' ').toStdString(), split(e.hidden).join(u' ').toStdString())
            << "mode " << mode;
        EXPECT_EQ(checkedToggles().join(u' ').toStdString(), split(e.checked).join(u' ').toStdString())
            << "mode " << mode;
    };
    const Expect mode0 { "", marcTools, "" };
    // listTools is cut after its fourth name, cmdMultiSelect. Here the two parts are simply joined
    // again; in mode 32 cmdSelectAll comes between them. In this mode cmdSelectAll is visible but
    // disabled, so it is in neither list.
    const Expect mode11 { nav + "splitFileNew cmdListDel " + listTools.section(u' ', 0, 3) + " "
            + listTools.section(u' ', 4) + " cmdSave cmdSwitch",
        marcTools, "" };

    // mode 0: a distributor chosen
    clickNode(node(QStringLiteral("PP1")));
    check(0, mode0);
    // mode 10: an empty catalogue
    clickNode(node(QStringLiteral("APP1202402")));
    // With no entry there is nothing to move to, delete or save: only a new entry and pasting
    // remain.
    check(10, { "splitFileNew cmdListPaste", marcTools, "" });
    // mode 11: a catalogue with entries
    clickNode(node(QStringLiteral("APP1202401")));
    check(11, mode11);
    // mode 12: the worksheet of an entry
    clickTool("cmdSwitch");
    const Expect mode12 { nav + "splitFileNew cmdListDel " + marcTools + " cmdSave cmdSwitch",
        "cmdListCut cmdListCopy cmdListPaste cmdMultiSelect cmdSelectAll cmdStandard cmdFmtFreq "
        "cmdBatchOrder cmdPrint",
        "cmdSwitch" };
    check(12, mode12);
    // mode 13: the simple view, where fields are neither added nor deleted
    clickTool("cmdMarcSimpl");
    check(13,
        { nav + "splitFileNew cmdListDel cmdMarcFind cmdMarcSimpl cmdSave cmdSwitch", mode12.hidden,
            "cmdMarcSimpl cmdSwitch" });
    // moving on keeps the simple view
    clickTool("cmdNext");
    // The worksheet was opened on row 1 of two, so one step ends on the last row.
    EXPECT_EQ(position(), QStringLiteral("2/2"));
    check(13,
        { nav + "splitFileNew cmdListDel cmdMarcFind cmdMarcSimpl cmdSave cmdSwitch", mode12.hidden,
            "cmdMarcSimpl cmdSwitch" });
    // mode 21: a new entry in the simple view; 20 in the full worksheet
    w->command(folder.filePath(kTemplate))->trigger();
    settle();
    // A new entry has no place in the list yet, so moving and deleting are off until it is saved
    // or given up.
    check(21,
        { "splitFileNew cmdMarcFind cmdMarcSimpl cmdSave cmdSwitch", mode12.hidden,
            "cmdMarcSimpl cmdSwitch" });
    clickTool("cmdMarcSimpl");
    check(20, { "splitFileNew " + marcTools + " cmdSave cmdSwitch", mode12.hidden, "cmdSwitch" });
    // back to the list abandons the new entry
    clickTool("cmdSwitch");
    // The entry is dropped without a question; the check at the end of the test confirms that no
    // message box was shown.
    EXPECT_FALSE(list()->m_blnMarcNew);
    check(11, mode11);
    // mode 32: multi-selection; 31: switched off again, the same as 11
    clickTool("cmdMultiSelect");
    // While several rows are selected, the commands that work on one entry are off: moving, new,
    // save and the switch to the worksheet.
    check(32,
        { "cmdListDel " + listTools.section(u' ', 0, 3) + " cmdSelectAll " + listTools.section(u' ', 4),
            marcTools, "cmdMultiSelect" });
    clickTool("cmdSelectAll");
    EXPECT_EQ(list()->spdBookInfo->selectedRowCount(), 2);
    EXPECT_EQ(checkedToggles(), (QStringList { "cmdMultiSelect", "cmdSelectAll" }));
    clickTool("cmdSelectAll");
    EXPECT_EQ(list()->spdBookInfo->selectedRowCount(), 0);
    clickTool("cmdMultiSelect");
    check(31, mode11);
    // mode 40: a search result; 43 with multi-selection
    w->searchBar()->cmbNo->setCurrentIndex(0);
    // The text is set directly and the search started with its tool; typing and Enter are covered
    // by the test above.
    w->command(QStringLiteral("edtSearch"))->setToolText(QStringLiteral("图书"));
    clickTool("cmdSearch");
    const Expect mode40 { nav + "cmdListCopy cmdMultiSelect cmdBatchOrder", marcTools, "" };
    check(40, mode40);
    clickTool("cmdMultiSelect");
    // Compared with mode 40 the move commands go off and cmdSelectAll comes on, just as in the
    // entry list.
    check(43, { "cmdListCopy cmdMultiSelect cmdSelectAll cmdBatchOrder", marcTools, "cmdMultiSelect" });
    clickTool("cmdMultiSelect");
    check(40, mode40);
    // the entry list active again: the commands it had, not the search's
    w->activate(w->findDocument(QStringLiteral("ASORD_RESULT_LIST")));
    settle();
    check(11, mode11);
    // the modes no user step here reaches, and a code without a column
    w->subButtonControl(41);
    check(41, { "cmdListCopy cmdMultiSelect cmdBatchOrder", marcTools, "" });
    w->subButtonControl(42);
    check(42, mode0);
    // An unknown code behaves like mode 0: nothing is enabled and the record tools are hidden.
    w->subButtonControl(99);
    check(99, mode0);
    w->subRestoreButtonState();
    check(42, mode0); // 99 saved what 42 had set
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace

namespace {

// Starts each test with one catalogue of three entries, A1 to A3, whose titles are 刊A1 to 刊A3. The
// number in the title shows at once which entry a record belongs to. SetUp leaves the catalogue
// open with its first row active.
class CatalogueWindowRows : public CatalogueWindow
{
protected:
    void SetUp() override
    {
        CatalogueWindow::SetUp();
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) values "
            "('P1', '202401', '2023-11-30', '甲')"));
        for (const char *no : { "A1", "A2", "A3" })
            saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QString::fromLatin1(no),
                QStringLiteral("刊") + QString::fromLatin1(no), QStringLiteral("1111-1111"));
        // The entries were saved behind the window's back, so the tree is read again; then the
        // distributor is opened and after it the catalogue below it.
        clickTreeTool(tree()->cmdRefresh);
        clickNode(node(QStringLiteral("PP1")));
        clickNode(node(QStringLiteral("APP1202401")));
    }
    // Types into the position box and confirms with Enter. The old "1/3" is cleared first, or it
    // would become part of the input.
    void typePosition(const QString &text)
    {
        QLineEdit *box = w->command(QStringLiteral("edtDataSet"))->lineEdit();
        QTest::mouseClick(box, Qt::LeftButton);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Delete);
        typeText(text);
        key(Qt::Key_Return);
    }
};

TEST_F(CatalogueWindowRows, MovingThroughTheListByToolAndPositionBox)
{
    MessageBoxAnswerer boxes;
    EXPECT_EQ(position(), QStringLiteral("1/3"));
    clickTool("cmdPrevious"); // on the first row: nothing moves
    EXPECT_EQ(position(), QStringLiteral("1/3"));
    clickTool("cmdLast");
    EXPECT_EQ(position(), QStringLiteral("3/3"));
    clickTool("cmdNext"); // on the last row
    EXPECT_EQ(position(), QStringLiteral("3/3"));
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("A3"));
    typePosition(QStringLiteral("2"));
    EXPECT_EQ(position(), QStringLiteral("2/3"));
    EXPECT_EQ(list()->spdBookInfo->activeRow(), 2);
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("A2"));
    EXPECT_TRUE(boxes.texts().isEmpty());
    typePosition(QStringLiteral("zwei"));
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E定位输入数字错误")) });
    // Text that is not a number moves nothing; a number without a row, as 9 of 3 below, goes to
    // row 1 and shows no message.
    EXPECT_EQ(list()->spdBookInfo->activeRow(), 2);
    // a row outside the list goes to row 1, with its entry and its record
    typePosition(QStringLiteral("9"));
    EXPECT_EQ(list()->spdBookInfo->activeRow(), 1);
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(list()->ws->m_udtMarc.RecNo, list()->spdBookInfo->text(10, 1));
    // from a search result: the entry list comes back and moves to the row typed
    w->searchBar()->cmbNo->setCurrentIndex(0);
    w->command(QStringLiteral("edtSearch"))->setToolText(QStringLiteral("刊"));
    clickTool("cmdSearch");
    ASSERT_EQ(w->activeDocument()->key(), QStringLiteral("ASORD_SEARCH_LIST"));
    typePosition(QStringLiteral("3"));
    ASSERT_EQ(w->activeDocument()->key(), QStringLiteral("ASORD_RESULT_LIST"));
    EXPECT_EQ(position(), QStringLiteral("3/3"));
    EXPECT_EQ(list()->spdBookInfo->activeRow(), 3);
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("A3"));
    EXPECT_EQ(list()->ws->m_udtMarc.RecNo, list()->spdBookInfo->text(10, 3));
    // Still the one message from "zwei": the list was not cleared, so the moves after it added
    // none.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E定位输入数字错误")) });
}

TEST_F(CatalogueWindowRows, ChangedEntrySavedUnderANewNumberWithItsPricesCoupled)
{
    MessageBoxAnswerer boxes;
    clickRow(2);
    const QString recNo = list()->spdBookInfo->text(10, 2);
    // a monthly title: the unit price makes the yearly price
    const int monthly = intFindCodeRow(g_varPublFreq, QStringLiteral("f")).toInt();
    ASSERT_GE(monthly, 0);
    chooseEntryItem(3, QStringLiteral("月刊"));
    ASSERT_EQ(list()->spdAsordInfo->listIndex(3, 1), monthly);
    // The unit price is in column 6 and the yearly price in column 7: 2.5 for each of 12 issues
    // makes 30.
    typeEntryCell(6, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(dblCellNumber(list()->spdAsordInfo->text(7, 1)), 30);
    // The second pair works the other way round: the yearly total of 24 in column 9 divided by 12
    // issues gives 2 in column 8.
    typeEntryCell(9, QStringLiteral("24"));
    EXPECT_DOUBLE_EQ(dblCellNumber(list()->spdAsordInfo->text(8, 1)), 2);
    typeEntryCell(1, QStringLiteral(" b7 "));
    clickTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    // The title row is brought up to date in place: the number trimmed and in capitals, the
    // frequency by its name and the yearly price.
    EXPECT_EQ(list()->spdBookInfo->text(3, 2), QStringLiteral("B7"));
    EXPECT_EQ(list()->spdBookInfo->text(11, 2), QStringLiteral("月刊"));
    EXPECT_EQ(list()->spdBookInfo->text(12, 2), QStringLiteral("30"));
    // The entry was renamed, not copied: no row with the old number may stay behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where asord_no='A2'")), 0);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from peri_asord_detl where asord_no='B7' and peri_price=2.5 and "
                  "peri_year_price=30 and fore_total_price=24 and publ_freq='f'")),
        1);
    // the entry row shows the entry under its new number, so it can be saved again at once
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("B7"));
    EXPECT_EQ(list()->spdAsordInfo->listIndex(3, 1), monthly);
    EXPECT_DOUBLE_EQ(dblCellNumber(list()->spdAsordInfo->text(7, 1)), 30);
    EXPECT_EQ(list()->spdBookInfo->text(10, 2), recNo);
    boxes.clear();
    // A second save at once proves that the window now looks for B7 and no longer for A2. The
    // yearly price follows again, 3 times 12 being 36.
    typeEntryCell(6, QStringLiteral("3"));
    clickTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    // entriesOf lists the entries as "number:record" and in order of number, so the renamed one
    // comes last here although it is still row 2 of the list.
    EXPECT_EQ(entriesOf(QStringLiteral("P1"), QStringLiteral("202401")),
        (QStringList { "A1:" + list()->spdBookInfo->text(10, 1), "A3:" + list()->spdBookInfo->text(10, 3),
            "B7:" + recNo }));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_detl where asord_no='B7' and peri_price=3 "
                             "and peri_year_price=36")),
        1);
    // a new entry starts with the frequency saved last
    w->command(folder.filePath(kTemplate))->trigger();
    settle();
    EXPECT_EQ(list()->spdAsordInfo->listIndex(3, 1), monthly);
    EXPECT_TRUE(list()->spdAsordInfo->text(1, 1).isEmpty());
}

// A list as one text, for a readable failure.
std::string joined(const QStringList &l)
{
    return l.join(u' ').toStdString();
}

// Ordered by record number, so a title saved over the wrong record shows up as a changed or
// repeated item in its place.
QStringList recordTitles()
{
    DbResult r;
    EXPECT_EQ(
        LIB_DB_Select(QStringLiteral("select m_title from asord_marc order by asord_marc_rec_no"), r), 0);
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i)
        out << r.text(0, i);
    return out;
}

// How the user goes from the first title row to the second, and where the record is shown.
enum class Move { Click, DownKey, PositionBox, FindHit, NextTool };
// The simple view is reached from the worksheet, so a test for it needs both switches.
enum class Pane { List, Worksheet, SimpleView };
struct RowMove
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char *name;
    Move move;
    Pane pane;
};

// Each line is one run of the test below. A new way of changing rows needs a line here and a case
// in the switch there.
const RowMove kRowMoves[] = {
    { "ClickInTheList", Move::Click, Pane::List },
    { "DownKeyInTheList", Move::DownKey, Pane::List },
    { "PositionBoxInTheList", Move::PositionBox, Pane::List },
    { "PositionBoxInTheWorksheet", Move::PositionBox, Pane::Worksheet },
    { "PositionBoxInTheSimpleView", Move::PositionBox, Pane::SimpleView },
    { "FindHitInTheList", Move::FindHit, Pane::List },
    { "FindHitInTheWorksheet", Move::FindHit, Pane::Worksheet },
    { "FindHitInTheSimpleView", Move::FindHit, Pane::SimpleView },
    { "NextToolInTheList", Move::NextTool, Pane::List },
    { "NextToolInTheSimpleView", Move::NextTool, Pane::SimpleView },
};

// GoogleTest finds this by the type of its argument and prints the name in a failure message
// instead of the bytes of the struct.
void PrintTo(const RowMove &m, std::ostream *os)
{
    *os << m.name;
}

// The simple view of a Chinese serial shows its title and its ISSN.
class CatalogueRowMoves : public CatalogueWindowRows, public ::testing::WithParamInterface<RowMove>
{
protected:
    void SetUp() override
    {
        // The definition of the simple view is global. It is saved whole and replaced before the
        // base SetUp creates the window, so the window never works with the old one.
        std::copy(std::begin(g_udtSimpleMarc[0][1]), std::end(g_udtSimpleMarc[0][1]), std::begin(oldSheet));
        oldCount = g_intSimpleMarcCnt[0][1];
        // Each item is a label and a source: 200a is field 200, subfield a. These are the fields
        // in which newEntry also types the title and the ISSN.
        g_udtSimpleMarc[0][1][0] = { QStringLiteral("刊名"), QStringLiteral("200a") };
        g_udtSimpleMarc[0][1][1] = { QStringLiteral("ISSN"), QStringLiteral("011a") };
        g_intSimpleMarcCnt[0][1] = 2;
        CatalogueWindowRows::SetUp();
    }
    void TearDown() override
    {
        // The window is destroyed first, so that it is gone before the definition under it changes
        // back.
        CatalogueWindowRows::TearDown();
        std::copy(std::begin(oldSheet), std::end(oldSheet), std::begin(g_udtSimpleMarc[0][1]));
        g_intSimpleMarcCnt[0][1] = oldCount;
    }
    SimpleMarcItem oldSheet[kSimpleMarcSlots];
    int oldCount = 0;
};

// Starts with row 1 and its record loaded, moves to row 2 in the way given by the parameter,
// changes the frequency and saves. If the move had left the record of row 1 in the worksheet, the
// save would tie A2 to the wrong record or write over its title.
TEST_P(CatalogueRowMoves, TheRowMovedToIsSavedWithItsOwnRecord)
{
    MessageBoxAnswerer boxes;
    const RowMove &m = GetParam();
    SpdGrid *titles = list()->spdBookInfo;
    const QStringList entries = entriesOf(QStringLiteral("P1"), QStringLiteral("202401"));
    ASSERT_EQ(entries.size(), 3);
    clickRow(1);
    ASSERT_EQ(list()->ws->m_udtMarc.RecNo.toStdString(), titles->text(10, 1).toStdString());
    QPointer<frmCataFindText> find;
    // The find dialog is opened from the context menu of the title list, so this has to happen
    // before the switch to the worksheet. It stays open beside the window, which is then made
    // active again for the clicks that follow.
    if (m.move == Move::FindHit) {
        find = openFindDialog(1);
        ASSERT_TRUE(find);
        QTest::mouseClick(find->cmbValue->lineEdit(), Qt::LeftButton);
        typeText(QStringLiteral("A2"));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return w->isActiveWindow(); }));
    }
    if (m.pane != Pane::List)
        clickTool("cmdSwitch");
    if (m.pane == Pane::SimpleView)
        clickTool("cmdMarcSimpl");
    ASSERT_EQ(list()->marcShown(), m.pane != Pane::List);

    switch (m.move) {
    case Move::Click:
        clickRow(2);
        break;
    case Move::DownKey:
        // The key goes to whatever has the focus, so the list must have it or the test would prove
        // nothing.
        ASSERT_EQ(focused(), titles);
        key(Qt::Key_Down);
        break;
    case Move::PositionBox:
        typePosition(QStringLiteral("2"));
        break;
    case Move::FindHit:
        clickWidget(find->cmdFind);
        // Closed after the hit, so that the dialog is out of the way of the typing and saving
        // below.
        clickWidget(find->cmdCancel);
        break;
    case Move::NextTool:
        clickTool("cmdNext");
        break;
    }
    EXPECT_EQ(titles->activeRow(), 2);
    EXPECT_EQ(position().toStdString(), "2/3");
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1).toStdString(), "A2");
    EXPECT_EQ(list()->ws->m_udtMarc.RecNo.toStdString(), titles->text(10, 2).toStdString());
    EXPECT_EQ(list()->ws->blnSimpleShown(), m.pane == Pane::SimpleView);
    if (m.pane == Pane::SimpleView) {
        // Row 1 of the simple view is the title, the first item set in SetUp. This checks the text
        // on the screen, not just the record number behind it.
        EXPECT_EQ(list()->ws->vsfBM->textMatrix(1, MarcWorksheet::kColData).toStdString(), "刊A2");
    }

    // Only the entry row is changed. The record is not touched, so the titles and the links from
    // entry to record have to be the same after the save.
    chooseEntryItem(3, QStringLiteral("月刊"));
    clickTool("cmdSave");
    EXPECT_EQ(joined(boxes.texts()), LIB_MsgShownText(QStringLiteral("ICM002")).toStdString());
    EXPECT_EQ(joined(entriesOf(QStringLiteral("P1"), QStringLiteral("202401"))), joined(entries));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_detl where asord_no='A2' and publ_freq='f'")),
        1);
    EXPECT_EQ(joined(recordTitles()), "刊A1 刊A2 刊A3");
    EXPECT_EQ(list()->ws->blnSimpleShown(), m.pane == Pane::SimpleView);
}

// Names each run after its line in the table, such as
// Moves/CatalogueRowMoves.TheRowMovedToIsSavedWithItsOwnRecord/ClickInTheList, so that one case
// can be run by a filter.
INSTANTIATE_TEST_SUITE_P(Moves, CatalogueRowMoves, ::testing::ValuesIn(kRowMoves),
    [](const ::testing::TestParamInfo<RowMove> &i) { return std::string(i.param.name); });

TEST_F(CatalogueWindowRows, ASaveRefusesARecordThatIsNotTheActiveRows)
{
    MessageBoxAnswerer boxes;
    SpdGrid *titles = list()->spdBookInfo;
    clickRow(2);
    // a load that forgets its row, as an overlooked way of moving would leave the pane
    list()->subRefreshMarcDisplay(1);
    ASSERT_EQ(list()->ws->m_udtMarc.RecNo.toStdString(), titles->text(10, 1).toStdString());
    chooseEntryItem(3, QStringLiteral("月刊"));
    // Taken after the edit and just before the save, so a difference could come only from the
    // refused save.
    const QString before = savedState();
    clickTool("cmdSave");
    EXPECT_EQ(joined(boxes.texts()),
        LIB_MsgShownText(QStringLiteral("E记录窗格中不是第 2 行（征订号 A2）的书目记录，未保存："
                                        "请重新选中这一行再保存。"))
            .toStdString());
    EXPECT_EQ(savedState().toStdString(), before.toStdString());
    EXPECT_EQ(list()->spdAsordInfo->text(3, 1).toStdString(), "月刊") << "what the user chose stays";
    boxes.clear();
    // the worksheet shows the row's record: now the same save goes through
    clickTool("cmdSwitch");
    ASSERT_EQ(list()->ws->m_udtMarc.RecNo.toStdString(), titles->text(10, 2).toStdString());
    clickTool("cmdSave");
    EXPECT_EQ(joined(boxes.texts()), LIB_MsgShownText(QStringLiteral("ICM002")).toStdString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where asord_no='A2' and "
                                   "publ_freq='f' and asord_marc_rec_no='%1'")
                        .arg(titles->text(10, 2))),
        1);
    EXPECT_EQ(joined(recordTitles()), "刊A1 刊A2 刊A3");
}

// Two entries may share one record, so the record number does not identify a row. The row to
// rewrite after a renumbering has to be found in another way.
TEST_F(CatalogueWindowRows, ARenumberedEntryThatSharesItsRecordRewritesItsOwnRow)
{
    MessageBoxAnswerer boxes;
    // A0 saved from the record of A1 (as the record search offers it): two rows, one record
    const QString shared = list()->spdBookInfo->text(10, 1);
    // The record is read from the database and saved again with a new entry; its number is kept,
    // so A0 and A1 both point to it.
    MarcRecord rec = GetAsordMarcRecord(shared);
    ASSERT_EQ(rec.RecNo, shared);
    ASSERT_EQ(
        intSaveCataEntry(rec, entryOf(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A0")),
            true, false, QString()),
        0);
    clickTreeTool(tree()->cmdRefresh);
    clickNode(node(QStringLiteral("PP1")));
    clickNode(node(QStringLiteral("APP1202401")));
    SpdGrid *titles = list()->spdBookInfo;
    ASSERT_EQ(titles->maxRows(), 4);
    ASSERT_EQ(titles->text(10, 1), shared);
    ASSERT_EQ(titles->text(10, 2), shared);
    // Row 2 is A1. A search by record number alone would stop at row 1, which is A0.
    clickRow(2);
    ASSERT_EQ(list()->spdAsordInfo->text(1, 1).toStdString(), "A1");
    chooseEntryItem(3, QStringLiteral("月刊"));
    typeEntryCell(1, QStringLiteral("B7"));
    clickTool("cmdSave");
    EXPECT_EQ(joined(boxes.texts()), LIB_MsgShownText(QStringLiteral("ICM002")).toStdString());
    EXPECT_EQ(joined(entriesOf(QStringLiteral("P1"), QStringLiteral("202401"))),
        joined({ "A0:" + shared, "A2:" + titles->text(10, 3), "A3:" + titles->text(10, 4), "B7:" + shared }));
    QStringList numbers;
    for (int r = 1; r <= titles->maxRows(); ++r)
        numbers << titles->text(3, r);
    // B7 stands in the place of A1 and A0 is unchanged. The list keeps its order until it is
    // loaded again, although B7 comes last by number.
    EXPECT_EQ(joined(numbers), "A0 B7 A2 A3");
    EXPECT_EQ(list()->spdAsordInfo->text(1, 1).toStdString(), "B7");
}

TEST_F(CatalogueWindowRows, AnEditedCatalogueMovesWithItsEntriesAndACancelChangesNothing)
{
    MessageBoxAnswerer boxes;
    // The values are typed and then Cancel is clicked, so the header must still be stored under
    // 202401 afterwards.
    answerHeaderDialog(QStringLiteral("2024-09"), QStringLiteral("2024-01-15"), QStringLiteral("改"), false);
    clickTreeTool(tree()->cmdEdit);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_cata where publ_year_month='202401'")), 1);
    QString seen;
    // Queued before the answer, so it reads the boxes before they are typed over. It shows that
    // the dialog opens with the values of the header: the batch with its hyphen, the deadline and
    // the remark. The reference to seen stays valid because the click below returns after the
    // dialog has closed.
    QTimer::singleShot(0, [&seen] {
        if (auto *dlg = dynamic_cast<frmCataNewCata *>(QApplication::activeModalWidget()))
            seen = dlg->txtCataNo->text() + u'|' + dlg->txtAsordEndDate->text() + u'|'
                + dlg->txtRemark->text();
    });
    answerHeaderDialog(QStringLiteral("2024-09"), QStringLiteral("2024-01-15"), QStringLiteral("改"));
    clickTreeTool(tree()->cmdEdit);
    EXPECT_EQ(seen, QStringLiteral("2024-01|2023-11-30|甲"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='202409'")), 3);
    // The records carry the batch in their own column, so moving the catalogue has to change them
    // as well as the entries.
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc where input_batch_no='P1202409'")), 3);
    // the distributor is reloaded from the headers and shows the moved catalogue
    EXPECT_EQ(tree()->selectedNode(), node(QStringLiteral("PP1")));
    EXPECT_EQ(node(QStringLiteral("PP1"))->text(0), QStringLiteral("[1]邮局发行"));
    ASSERT_NE(node(QStringLiteral("APP1202409")), nullptr);
    EXPECT_EQ(node(QStringLiteral("APP1202401")), nullptr);
    // The distributor is selected after the move, not a catalogue, so the title list is empty.
    EXPECT_EQ(list()->spdBookInfo->maxRows(), 0);
}

} // namespace

namespace {

// Needs the database but no window from SetUp, since the test has to open the window itself.
class CatalogueFeature : public CatalogueDb
{
};

TEST_F(CatalogueFeature, TheMainWindowsDispatcherFindsTheCatalogueWindow)
{
    // Holds only while nothing in this process has registered the window.
    EXPECT_FALSE(LIB_FeatureWindowBuilt(QStringLiteral("frmCataLog")));
    LIB_RegisterCatalogWindow();
    // The registration is global, so it is withdrawn when the test ends, even after a failed
    // assertion. The check above depends on this if the test is repeated in the same process.
    struct Forget
    {
        ~Forget() { LIB_RegisterFeatureWindow(QStringLiteral("frmCataLog"), nullptr); }
    } forget;
    ASSERT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmCataLog")));
    QPointer<QWidget> w = LIB_LoadFeatureWindow(QStringLiteral("frmCataLog"));
    ASSERT_NE(dynamic_cast<frmCataLog *>(w.data()), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("征订组织"));
    // the one shared instance
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmCataLog")), w.data());
    // No fixture owns this window, so the test deletes it while the database is still there.
    delete w.data();
}

} // namespace
