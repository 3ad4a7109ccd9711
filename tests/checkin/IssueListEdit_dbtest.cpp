// The issue list corrected from the check-in window: selected issues deleted (those with
// copies kept), a run merged into one combined issue, an issue moved past its neighbour,
// every issue of the line deleted under right "5041"; and the data functions' cases.
#include "CheckInTestData.h"

#include "support/CallerTransaction.h"

#include "checkin/IssueListEdit.h"

namespace {

using namespace checkintest;
using platform::MsgButton;

// The tests run the real window against the database: addJournal writes the data, openOnJournal
// brings it into the window, pickRows and click act as the user would, and issueList and count
// read the tables afterwards. The data has to be written first, because the window shows what it
// loaded when it searched.
class IssueListEditTest : public CheckInDb
{
protected:
    // 中国图书馆学报 (123) with L1 at D1; issues 1..n of volume 45, issue 2 with a copy at L2
    // when asked; a claim and a first-read notice for every issue.
    void addJournal(int n, bool copyOnTwo = false)
    {
        // Both subscribers keep their copies at D1. The window works as L1, so a copy of L2 stands
        // for something another location did to the same issues.
        journal = { .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 1, { { "D1", "G25/1" } } }, { "L2", 1, { { "D1", "G25/9" } } } } };
        addSentTitle(journal);
        QList<Issue> list;
        for (int i = 1; i <= n; ++i)
            list << Issue { QString::number(i) };
        addIssues(journal, list);
        // There is no WHERE, so every issue in the table gets volume 45. Any issue that needs
        // another volume has to be added after this call.
        exec(QStringLiteral("UPDATE m_peri_chk_vol SET cover_vol='45'"));
        // The copy belongs to L2 and not to the location the window works for, so what protects
        // issue 2 is a copy at any location.
        if (copyOnTwo)
            exec(QStringLiteral(
                "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) "
                "VALUES ('%1', 'L2', 'D1', 1, '3')")
                     .arg(periId(2)));
        exec(QStringLiteral(
            "INSERT INTO prio_reader (prio_reader_code, prio_reader_name) VALUES ('R1', '读者')"));
        // One claim and one notice for each issue make the row counts of both tables equal to the
        // number of issues. A test can tell from them whether the records of a removed issue went
        // with it.
        for (int i = 1; i <= n; ++i) {
            exec(QStringLiteral(
                "INSERT INTO m_aslack_rec (peri_id, location, aslack_detl_date, aslack_detl_qty) "
                "VALUES ('%1', 'L1', '2024-02-01', 1)")
                     .arg(periId(i)));
            exec(QStringLiteral(
                "INSERT INTO m_prio_read_noti (peri_id, location, prio_reader_code) VALUES ('%1', 'L1', "
                "'R1')")
                     .arg(periId(i)));
        }
    }
    void openOnJournal()
    {
        openWindow();
        chooseWay(QStringLiteral("征订号"));
        search(QStringLiteral("123"));
        // Copies entered at L2 count as those of another location only while the window stands at
        // L1. A failed ASSERT leaves just this helper, and the test that called it goes on.
        ASSERT_EQ(w->m_strCurLocaCode, "L1");
    }
    // Gives the key for an issue number, for example 0000000002 for issue 2. It relies on the
    // issues having been added in order to an empty table, so that number and key agree.
    static QString periId(int issue) { return QString::number(issue).rightJustified(10, u'0'); }

    // The line's issues in list order as "issue" (cover_issue), with peri_no 1..n checked.
    QStringList issueList()
    {
        // The query has no condition on the order line, so it fits only tests in which a single
        // line has issues.
        DbResult rows;
        EXPECT_EQ(
            LIB_DB_Select(
                QStringLiteral("SELECT cover_issue, peri_no FROM m_peri_chk_vol ORDER BY peri_no"), rows),
            0);
        QStringList out;
        for (int r = 0; r < rows.rowCount; ++r) {
            // Because every call checks the numbering, each test that reads the list also proves
            // that a delete, merge or move left the positions running from 1 without a gap or a
            // double.
            EXPECT_EQ(rows.value(1, r).toInt(), r + 1) << "peri_no without gaps";
            out << rows.text(0, r);
        }
        return out;
    }
    int count(const QString &sql) { return countOnSession(sql); }
    void click(const char *key) { clickTool(w->dsChkInfo, "tbChkInfo", key); }
    // Rows count from 1, as the user sees them. The first click has no modifier and so drops an
    // earlier selection; the later ones hold Ctrl and add to it.
    void pickRows(const QList<int> &rows)
    {
        clickSheetTab(kListSheet);
        SpdGrid *g = w->spdChkInfo;
        for (int k = 0; k < rows.size(); ++k) {
            const QModelIndex at = g->model()->index(rows[k] - 1, 0);
            QTest::mouseClick(g->viewport(), Qt::LeftButton,
                k == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier, g->visualRect(at).center());
            searchtest::settle();
        }
        // Makes sure the clicks really selected these rows, so that a command that does nothing is
        // not taken for one that refused.
        ASSERT_EQ(selectedListRows(), rows);
    }

    Title journal;
};

TEST_F(IssueListEditTest, DeletingPickedIssuesKeepsThoseWithCopiesAndRenumbers)
{
    addJournal(5, true);
    openOnJournal();
    pickRows({ 1, 2, 4 });
    // No first: nothing goes
    boxes.answerWith(MsgButton::No);
    click("cmdDelete");
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认删除选择卷期。" }));
    // The default button is No, so pressing Enter by habit does not delete anything.
    EXPECT_EQ(boxes.shown().last().defaultButton, MsgButton::No);
    EXPECT_EQ(issueList().size(), 5);
    // The answerer keeps every box shown so far; without clearing it, the comparison below would
    // also find the first question.
    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    click("cmdDelete");
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认删除选择卷期。" })) << "no word about the kept issue";
    // Issue 2 was picked but has a copy, so it stays while 1 and 4 go. The issues left take the
    // positions 1 to 3.
    EXPECT_EQ(issueList(), QStringList({ "2", "3", "5" }));
    // Looks at the rows the window itself holds, since correct tables alone would not show that it
    // had loaded them again.
    EXPECT_EQ(w->m_varChkInfo.rowCount, 3) << "the list is drawn again";
    // the deleted issues' claims and notices went with them
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_aslack_rec")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_prio_read_noti")), 3);
    // One log entry for each issue really deleted, so the kept issue 2 has none.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50027'")), 2);
    // The entry names the issue as volume and number, here 45:4.
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50027' AND DATA3='45:4'")), 1);
}

TEST_F(IssueListEditTest, MergingIssuesThreeToFiveMakesOneCombinedIssue)
{
    addJournal(6);
    openOnJournal();
    // 3 and 5 picked: 4 between them is merged as well
    pickRows({ 3, 5 });
    boxes.answerWith(MsgButton::Yes);
    click("cmdCombine");
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认合并选择卷期。" }));
    // The run from 3 to 5 shrinks to one row at position 3, and issue 6 moves up from position 6
    // to 4.
    EXPECT_EQ(issueList(), QStringList({ "1", "2", "3-5", "6" }));
    DbResult row;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("SELECT cover_vol, peri_type, code1, begin_vol, end_vol, begin_issue, "
                                     "end_issue, peri_id FROM m_peri_chk_vol WHERE peri_no=3"),
            row),
        0);
    EXPECT_EQ(row.text(0, 0), "45");
    EXPECT_EQ(row.text(1, 0), "9");
    // Three rows went into the combined issue: 3, 5 and the unpicked 4.
    EXPECT_EQ(row.text(2, 0), "3");
    // The first and last volume and issue are also kept in columns of their own. A later merge
    // needs them, as it cannot take the ends from a text such as 3-5 without splitting it.
    EXPECT_EQ(QStringList({ row.text(3, 0), row.text(4, 0), row.text(5, 0), row.text(6, 0) }),
        QStringList({ "45", "45", "3", "5" }));
    EXPECT_EQ(row.text(7, 0), periId(3)) << "the first issue stays";
    // Six claims less those of issues 4 and 5. The claim of issue 3 stays, because its row is the
    // one that lives on.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_aslack_rec")), 4);
    // The whole merge makes one entry, which names the first and the last issue of the run.
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50028' AND DATA3='45;3:45:5'")),
        1);
    EXPECT_EQ(listCell(3, 3), "3-5");

    // one issue picked: nothing, without a message
    boxes.clear();
    pickRows({ 2 });
    boxes.answerWith(MsgButton::Yes);
    click("cmdCombine");
    // The question comes before the number of picked issues matters, so it is asked here as well.
    // After Yes nothing follows, and the list stays at four.
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认合并选择卷期。" }));
    EXPECT_EQ(issueList().size(), 4);
}

TEST_F(IssueListEditTest, AMergeIsRefusedForACopyOrAnIssueOfAnotherType)
{
    // Both cases change issue 2, which lies between the picked issues 1 and 3 and is not picked
    // itself. The checks therefore have to cover the whole run and not just the selection. The
    // copy is at L2, so copies of other locations count too.
    const struct
    {
        const char *what;
        const char *setup;
        const char *message;
    } cases[] = {
        { "a copy of issue 2 at another location",
            "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
            "('0000000002', "
            "'L2', 'D1', 1, '1')",
            "已有签收信息，不能合并。" },
        { "issue 2 a supplement", "UPDATE m_peri_chk_vol SET peri_type='1' WHERE peri_id='0000000002'",
            "期刊类型不对，不能合并。" },
    };
    addJournal(3);
    openOnJournal();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromUtf8(c.setup));
        pickRows({ 1, 3 });
        boxes.clear();
        boxes.answerWith(MsgButton::Yes);
        click("cmdCombine");
        // The refusal comes after the question has been answered with Yes, so both texts are
        // expected, in this order.
        EXPECT_EQ(boxes.texts(), QStringList({ "是否确认合并选择卷期。", QString::fromUtf8(c.message) }));
        EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Information);
        EXPECT_EQ(issueList(), QStringList({ "1", "2", "3" }));
        // Takes back what the case set up. If the copy stayed, the next case would meet it as well
        // and could be refused for the wrong reason.
        exec(QStringLiteral("DELETE FROM m_peri_item"));
        exec(QStringLiteral("UPDATE m_peri_chk_vol SET peri_type='0'"));
    }
}

// Calls the merge function directly, without the window. The result is put together from the first
// begin and the last end, and a combined issue supplies its begin and end columns for this: 1-2
// followed by 3 becomes 1-3, not 1-2-3.
TEST_F(IssueListEditTest, MergedVolumesAndIssuesJoinFirstAndLast)
{
    const struct
    {
        const char *what;
        // An ordinary issue gives only type, volume and issue. The missing entries are read with
        // value(), which returns an empty string past the end of the list, so its begin and end
        // columns are stored empty.
        QList<QStringList> issues; // type, cover_vol, cover_issue, begin/end vol, begin/end issue
        QString vol, issue;
        // In these cases code1 is the number of rows merged, not of the issues they span: 1-2 and
        // 3 cover three issues but give 2. In the last case the run begins with issue 1 and ends
        // with issue 1 of the next volume, so the issue text is a single 1 while the volumes read
        // 45-46.
        QString code1;
    } cases[] = {
        { "two ordinary issues", { { "0", "45", "1" }, { "0", "45", "2" } }, "45", "1-2", "2" },
        { "a combined issue and the next", { { "9", "45", "1-2", "45", "45", "1", "2" }, { "0", "45", "3" } },
            "45", "1-3", "2" },
        { "across volumes", { { "0", "45", "12" }, { "0", "46", "1" } }, "45-46", "12-1", "2" },
        { "an ordinary issue and a combined one",
            { { "0", "45", "1" }, { "9", "45-46", "2-1", "45", "46", "2", "1" } }, "45-46", "1", "2" },
    };
    const ChkLineKey line { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("9") };
    // Goes on counting through all cases, so no key is used twice, starting with 0000000101.
    int next = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList run;
        for (int k = 0; k < c.issues.size(); ++k) {
            const QStringList &v = c.issues[k];
            const QString id = QString::number(++next).rightJustified(10, u'0');
            ASSERT_EQ(LIB_DB_Execute(
                          QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, "
                                         "asord_no, peri_type, cover_vol, cover_issue, begin_vol, end_vol, "
                                         "begin_issue, end_issue, peri_no) VALUES (?, 'P1', '202401', '9', "
                                         "?, ?, ?, ?, ?, ?, ?, ?)"),
                          { id, v.value(0), v.value(1), v.value(2), v.value(3), v.value(4), v.value(5),
                              v.value(6), k + 1 }),
                0);
            run << id;
        }
        // The keys are passed in the order of their positions, because the first and the last of
        // them decide the ends of the result.
        ASSERT_EQ(enmCombineIssues({ line, QStringLiteral("L1"), QString() }, run), ChkMergeStatus::Merged)
            << g_strErrDesc.toStdString();
        DbResult row;
        ASSERT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT cover_vol, cover_issue, code1 FROM m_peri_chk_vol WHERE "
                                         "asord_no='9'"),
                row),
            0);
        ASSERT_EQ(row.rowCount, 1);
        EXPECT_EQ(row.text(0, 0), c.vol);
        EXPECT_EQ(row.text(1, 0), c.issue);
        EXPECT_EQ(row.text(2, 0), c.code1);
        // Empties the line again; the next case numbers its rows from 1 and expects exactly one
        // row after the merge.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_chk_vol WHERE asord_no='9'")), 0);
    }
}

TEST_F(IssueListEditTest, MovingSwapsAnIssueWithItsNeighbourButNotPastTheEnds)
{
    addJournal(4);
    openOnJournal();
    // the first issue up, the last one down: nothing
    pickRows({ 1 });
    click("cmdPrevious");
    EXPECT_EQ(issueList(), QStringList({ "1", "2", "3", "4" }));
    pickRows({ 4 });
    click("cmdNext");
    EXPECT_EQ(issueList(), QStringList({ "1", "2", "3", "4" }));
    // issue 2 down: it changes places with 3 and stays picked at its new place
    pickRows({ 2 });
    click("cmdNext");
    EXPECT_EQ(issueList(), QStringList({ "1", "3", "2", "4" }));
    // The selection moves along with the issue from row 2 to row 3, so a second click would move
    // the same issue on and not the one that took its place.
    EXPECT_EQ(selectedListRows(), QList<int>({ 3 }));
    EXPECT_EQ(listCell(3, 3), "2");
    // on the cards: the active card up
    clickSheetTab(kCardSheet);
    // On the card sheet the columns are the cards in one row. At least four are needed for all
    // four issues to lie in the first row, where the clicks below expect them.
    const int cols = w->spdChkInfo->maxCols();
    ASSERT_GE(cols, 4);
    // The order is now 1, 3, 2, 4, so the third card is issue 2. Moving it up restores the order
    // from the start, and the second card is the one picked afterwards.
    clickCell(w->spdChkInfo, 3, 1);
    click("cmdPrevious");
    EXPECT_EQ(issueList(), QStringList({ "1", "2", "3", "4" }));
    EXPECT_EQ(pickedCards(), QList<int>({ 2 }));
    // an empty card after the last issue: nothing
    if (cols > 4) {
        // With four issues the fifth place in the row is an empty card. It exists only if the row
        // is wider than four, hence the condition.
        clickCell(w->spdChkInfo, 5, 1);
        click("cmdPrevious");
        EXPECT_EQ(issueList(), QStringList({ "1", "2", "3", "4" }));
    }
}

TEST_F(IssueListEditTest, AMoveSwapsTheIssuesAsTheyStandNowNotAsTheListShowedThem)
{
    addJournal(4);
    openOnJournal();
    pickRows({ 1 });
    // another workstation moved issue 1 to the end meanwhile (4 3 2 1 seen from here as 1 2 3 4)
    exec(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=5-peri_no"));
    // The table now reads 4, 3, 2, 1, with issue 1 at position 4 and issue 2 at 3. Exchanging
    // these two positions gives 4, 3, 1, 2. Had the positions shown in the window been written,
    // issues 1 and 2 would have got 2 and 1, which issues 3 and 4 hold by now.
    click("cmdNext");
    // issue 1 (now last) and issue 2 swap; issues 3 and 4 are untouched
    EXPECT_EQ(issueList(), QStringList({ "4", "3", "1", "2" }));
}

TEST_F(IssueListEditTest, AFailedUpdateHalfWayLeavesADeleteOrAMergeUndone)
{
    addJournal(4);
    openOnJournal();
    // From here on updates of issues fail. Deleting issue 1 needs them to renumber the issues
    // after it, and a merge needs them to write the combined issue, so both commands break off
    // after their work has begun.
    refuseIssueUpdates();
    const struct
    {
        const char *what;
        QList<int> rows;
        const char *command;
    } cases[] = { { "deleting issue 1", { 1 }, "cmdDelete" },
        { "merging issues 2 and 3", { 2, 3 }, "cmdCombine" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        pickRows(c.rows);
        boxes.clear();
        boxes.answerWith(MsgButton::Yes);
        click(c.command);
        EXPECT_EQ(boxes.shown().size(), 2) << "the question, then the failure";
        EXPECT_EQ(issueList(), QStringList({ "1", "2", "3", "4" }));
        // The claims and notices must all be there again, which shows that they are removed in the
        // same transaction as the issues.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_aslack_rec")), 4);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_prio_read_noti")), 4);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol WHERE peri_type='9'")), 0);
        // The log entries belong to that transaction too, so a command that was undone leaves no
        // trace of having succeeded.
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE IN ('50027', '50028')")), 0);
    }
}

TEST_F(IssueListEditTest, DeletingAllIssuesAsksRight5041AndTakesEveryLocationsCopies)
{
    addJournal(3, true);
    openOnJournal();
    // The rights are exchanged while the window is already open, so the command has to look them
    // up when it is clicked. The message must name the missing right, 5041.
    g_varRight = rightsTable({ QStringLiteral("5026") });
    boxes.clear();
    clickTool(w->dsMain, "tbMain", "cmdDeleteAll");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("5041")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(issueList().size(), 3);
    g_varRight = rightsTable({ QStringLiteral("5026"), QStringLiteral("5041") });
    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    clickTool(w->dsMain, "tbMain", "cmdDeleteAll");
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认删除所有卷期信息。" }));
    EXPECT_TRUE(issueList().isEmpty());
    // The copy of issue 2 belongs to L2 and goes as well, although the window stands at L1. Unlike
    // the delete of picked issues, this command does not spare issues with copies.
    for (const char *table : { "m_peri_item", "m_aslack_rec", "m_prio_read_noti" })
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    // No subscriber of the journal may be left with a finish_flag other than 0 once its issues are
    // gone.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_cfg WHERE finish_flag<>'0'")), 0);
    // The order itself stays: its row is still there, with ord_flag at 1.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_ord_detl WHERE ord_flag='1'")), 1);
    // One entry stands for the whole command, under the order number 123, instead of one for each
    // issue.
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50029' AND DATA2='123'")), 1);
    EXPECT_EQ(w->m_varChkInfo.rowCount, 0);
}

} // namespace
