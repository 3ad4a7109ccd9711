// Single binding as a user does it: issues picked on the issue sheet, the copy count typed,
// the record completed in "合订本" or the volumes taken back, the record choice of a volume
// of several titles, and the prices of the dialog; the tables checked after each step.

#include "BindByHand.h"

#include "foundation/LoginState.h"

#include <QProcess>
#include <QSet>

namespace {

using namespace bindingtest;

// Adds nothing to the base fixture: it gives the tests a suite name and is the base from which
// SingleBindTakenBack adds a parameter, so a helper added here reaches both.
class SingleBind : public BindByHandDb
{
};

TEST_F(SingleBind, ThreeIssuesWithTwoTwoAndOneCopiesMakeAFullAndAShortVolume)
{
    // Copies per issue decide the volumes. With 2, 2 and 1 copies and a count of 2, the first
    // volume takes one copy of all three issues, and the second finds only issues 1 and 2 still
    // holding one.
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 2, 2, 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    ASSERT_EQ(sheetRows(2), 3);
    EXPECT_TRUE(tool("cmdSingleBind")->isEnabled());
    pickRows({ 1, 2, 3 });
    // The largest and smallest copy counts among the picked issues; the largest is the upper limit
    // for the typed count, so 2 is accepted here although issue 3 has a single copy.
    EXPECT_EQ(bw->m_intMaxCopies, 2);
    EXPECT_EQ(bw->m_intMinCopies, 1);
    QStringList shown;
    bindByHand(QStringLiteral("2"), [&](frmOldBindBound &d) {
        // Read before anything is typed, so the remark is still empty in this list while the rows
        // checked further down carry it.
        shown = QStringList { d.txtBindName->text(), d.txtBgnEndYear->text(), d.txtBgnEndVol->text(),
            d.txtBoundEditPrice->text(), d.cmbCallNoPre->currentText(), d.txtQtyOfBind->text(),
            d.cmbBookSize->currentText(), d.cmbColor->currentText(), d.cmbFrame->currentText(),
            d.txtBoundPrice->text(), d.txtRemark->text(), d.cmbCarrier->currentText() };
        // the volumes and their copies stand before the dialog is answered
        EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("2"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("合订本"));
        // what the worker types is what the full volume gets
        d.txtRemark->setFocus();
        typeText(QStringLiteral("加急"));
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // 3 issues of 12.50 and the binder's 5.00 for the size
    EXPECT_EQ(shown,
        (QStringList { "装订甲", "2024", "5卷1-3期", "42.5", "", "3", "16开", "红", "精装", "5.00", "",
            strGetCarrierName("001") }));
    // Each entry is number, quantity, year, range, price and record. The dialog showed only the
    // full volume; the short one gets its own range and price: 2 x 12.50 + 5.00 = 30, against 3 x
    // 12.50 + 5.00 = 42.5.
    ASSERT_EQ(volumes(),
        (QStringList { "B70001|3|2024|5卷1-3期|42.5|" + rec, "B70002|2|2024|5卷1-2期|30|" + rec }));
    // the first listed copy (the highest number) of each issue goes to the first volume
    EXPECT_EQ(held(QStringLiteral("B70001")), (QStringList { ids[0] + "|2", ids[1] + "|2", ids[2] + "|1" }));
    // Issue 3 is missing because its only copy went into B70001.
    EXPECT_EQ(held(QStringLiteral("B70002")), (QStringList { ids[0] + "|1", ids[1] + "|1" }));
    EXPECT_EQ(
        column(QStringLiteral("select m_title, remark, color, frame, book_size, bound_price, carrier_code, "
                              "bound_flag, bookbinder_code, bind_batch_no from m_peri_bind_detl order by 1")),
        (QStringList { "装订甲|加急|红|精装|16开|5|001|0|01|B7", "装订甲|加急|红|精装|16开|5|001|0|01|B7" }));
    // The log has one entry for each volume, whereas the workload below reads 1/1 for the whole
    // binding of two volumes.
    EXPECT_EQ(
        column(QStringLiteral("select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50036' order by 2")),
        (QStringList { rec + "|B70001", rec + "|B70002" }));
    EXPECT_EQ(workload(QStringLiteral("510")), QStringLiteral("1/1"));
    // The volume grid shows prices with two decimals, 42.50 and 30.00, where the table query gives
    // 42.5 and 30.
    EXPECT_EQ(
        bindRows(), (QStringList { "1|B70001|2024|5卷1-3期|42.50|3", "2|B70002|2024|5卷1-2期|30.00|2" }));
    // every copy is bound: the issue sheet is empty after the refresh, without a message
    EXPECT_EQ(sheetRows(2), 0);
}

TEST_F(SingleBind, ACountNotWholeOrAboveTheLargestIsRefusedAndTheBatchComesFirst)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 2, 2 });
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    pickRows({ 1, 2 });
    // A count of 1 is valid for two issues of two copies, so the missing batch is the only thing
    // left to refuse.
    typeCopies(QStringLiteral("1"));
    clickTool("cmdSingleBind");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订批次不能为空。") });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    // The window was opened before the batch existed; the binder command is fired by hand so that
    // the batch is picked up without opening the window again.
    bw->dsBind_CommandClick(QStringLiteral("cmbBinder"));
    // Both issues have two copies, so 3 is just past the limit and 0 just below the range. The
    // boxes are cleared in each pass, so every typed value has to raise exactly one message of its
    // own.
    for (const char *typed : { "0", "3", "1.5", "-1", "x", "" }) {
        boxes.clear();
        typeCopies(QString::fromLatin1(typed));
        clickTool("cmdSingleBind");
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订复本数不能为零或者超过最大值。") })
            << typed;
    }
    // nothing picked: the count of nothing is 0
    boxes.clear();
    bw->spdSingle->setSheet(2);
    bw->spdSingle->clearSelection();
    bw->spdSingle_Click();
    clickTool("cmdSingleBind");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订复本数不能为零或者超过最大值。") });
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("0"));
}

TEST_F(SingleBind, IssuesOfTwoTitlesAskForTheRecordAndCancelWritesNothing)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1 });
    // Kept aside under its own name because the test needs the record numbers of both titles to
    // tell which one each row of the choice stands for.
    const QString first = rec;
    checkintest::Title other;
    const QString second = addBindTitle(other, QStringLiteral("B1"), QStringLiteral("装订乙"), 12, 0);
    const QString otherIssue = addIssue(other, QStringLiteral("6"), QStringLiteral("1"));
    addCopies(otherIssue, { handovertest::copyOf(1) });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    ASSERT_EQ(sheetRows(2), 2);
    pickRows({ 1, 2 });
    typeCopies(QStringLiteral("1"));

    QStringList listed;
    // Registered before the click, because the modal dialog runs inside the click handler and
    // control comes back only once it has been answered.
    whenModalShown(QStringLiteral("frmOldBindSelect"), [&](QWidget &w) {
        auto &d = static_cast<frmOldBindSelect &>(w);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择"));
        for (int r = 1; r <= d.spdSelect->maxRows(); ++r)
            listed << d.spdSelect->text(1, r) + u'|' + d.spdSelect->text(3, r);
        clickOn(d.cmdCancel);
    });
    clickTool("cmdSingleBind");
    searchtest::settle();
    QStringList expected { "装订甲|" + first, "装订乙|" + second };
    // The choice lists the records in the order of the issue sheet, and the test doesn't fix which
    // title comes first there, so the expectation follows the sheet.
    if (sheetRow(2, 1)[0] != QStringLiteral("装订甲"))
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(bw->m_blnOK);
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("0"));
    // Cancelling at the record choice comes before any copy is touched, so the copies keep state
    // '0'. Cancelling later, in the dialog that follows, leaves them in state '2' instead.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_item where item_stat<>'0'")), QStringLiteral("0"));

    // the second record chosen with a double click: the volume has it and both copies
    whenModalShown(QStringLiteral("frmOldBindSelect"), [&](QWidget &w) {
        auto &d = static_cast<frmOldBindSelect &>(w);
        // The row is found by record number, since either title may be listed first.
        const int row = d.spdSelect->text(3, 1) == second ? 1 : 2;
        // Grid rows count from 1 and model rows from 0, hence row - 1; the model index is needed
        // only to find the point on the viewport for the double click.
        const QModelIndex cell = d.spdSelect->model()->index(row - 1, 0);
        clickCell(d.spdSelect, 1, row);
        QTest::mouseDClick(
            d.spdSelect->viewport(), Qt::LeftButton, {}, d.spdSelect->visualRect(cell).center());
    });
    QString title;
    // One click on the command opens both dialogs in turn, so this second handler must also be
    // waiting before the click is made.
    whenModalShown(QStringLiteral("frmOldBindBound"), [&](QWidget &w) {
        auto &d = static_cast<frmOldBindBound &>(w);
        title = d.txtBindName->text();
        clickOn(d.cmdOk);
    });
    clickTool("cmdSingleBind");
    searchtest::settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(title, QStringLiteral("装订乙"));
    // The chosen record gives the volume its title and record number, but doesn't filter the
    // copies: the one of the other title is bound in as well, which makes the quantity 2.
    EXPECT_EQ(
        column(QStringLiteral("select bind_no, marc_rec_no, m_title, qty_of_bind from m_peri_bind_detl")),
        QStringList { "B70001|" + second + "|装订乙|2" });
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_item where item_stat='3' and remark='B70001'")),
        QStringLiteral("2"));
}

// Cancelling "合订本", or a failure of the second phase, takes the volumes back: their copies
// return to state '2' with an empty remark, whatever state they had.
class SingleBindTakenBack : public SingleBind, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SingleBindTakenBack, TheVolumesGoAndTheirCopiesAreFreeAgain)
{
    // True cancels the dialog; false lets it go through and has the completing update refused, so
    // both ways of taking volumes back are held to the same end state.
    const bool cancel = GetParam();
    rec = addBindTitle(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 0);
    for (int i = 1; i <= 2; ++i) {
        ids << addIssue(line, QStringLiteral("5"), QString::number(i));
        // The copies start in states '0' and '1' on purpose: if the old states were restored, the
        // rows checked below would differ from the expected four times '2'.
        addCopies(ids.last(), { handovertest::copyOf(1, "0"), handovertest::copyOf(2, "1") });
    }
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    // Set up before the window binds anything, so the volumes can still be inserted and the
    // failure comes only when they are completed.
    if (!cancel)
        refuseVolumeUpdates();
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    pickRows({ 1, 2 });
    bindByHand(QStringLiteral("2"), [&](frmOldBindBound &d) {
        if (cancel)
            clickOn(d.cmdCancel);
    });
    // A cancel is the user's own choice and stays silent; a refused update must be reported
    // exactly once.
    EXPECT_EQ(boxes.texts().size(), cancel ? 0 : 1) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("0"));
    // The coalesce shows a null remark as '-', so each entry also proves that the bind number was
    // removed from the copy.
    EXPECT_EQ(column(QStringLiteral("select item_stat, coalesce(remark, '-') from m_peri_item order by 1")),
        (QStringList { "2|-", "2|-", "2|-", "2|-" }));
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50036'")), QStringLiteral("0"));
    EXPECT_EQ(workload(QStringLiteral("510")), QString());
    EXPECT_EQ(bw->spdBind->maxRows(), 0);
}

// The second argument turns the parameter into a readable test name: true gives Cancelled, false
// gives SecondPhaseRefused.
INSTANTIATE_TEST_SUITE_P(CancelOrFailure, SingleBindTakenBack, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Cancelled" : "SecondPhaseRefused"; });

TEST_F(SingleBind, ACopyBoundElsewhereAfterTheSearchStaysInItsVolume)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1, 1, 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    pickRows({ 1, 2, 3 });
    // another workstation binds the copy of issue 2 meanwhile
    exec(QStringLiteral("update m_peri_item set item_stat='3', remark='X0001' where peri_id='%1'")
             .arg(ids[1]));
    bindByHand(QStringLiteral("1"), confirm);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(one(QStringLiteral("select remark from m_peri_item where peri_id='%1'").arg(ids[1])),
        QStringLiteral("X0001"));
    // the volume holds two issues and is made as a short one
    EXPECT_EQ(volumes(), QStringList { "B70001|2|2024|5卷1,3期|30|" + rec });
    // Range and price are made from what was really bound, not from what was picked: the range
    // shows the gap as 1,3 and the price is 2 x 12.50 + 5.00 = 30.
    EXPECT_EQ(held(QStringLiteral("B70001")), (QStringList { ids[0] + "|1", ids[2] + "|1" }));
}

TEST_F(SingleBind, APriceOfTheBinderIsAddedAndTheBindingPriceKeysKeepTheDifference)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1, 1 });
    // the second binder has no price for the size
    addBatch(QStringLiteral("02"), QStringLiteral("C1"));
    MessageBoxAnswerer boxes;
    openBind();
    chooseTool("cmbBinder", QStringLiteral("乙装订厂"));
    searchIssues();
    pickRows({ 1, 2 });
    QStringList prices;
    bindByHand(QStringLiteral("1"), [&](frmOldBindBound &d) {
        // Without a price for the size the binding price starts at .00, and the volume price is
        // the issues alone: 2 x 12.50 = 25.
        prices << d.txtBoundPrice->text() << d.txtBoundEditPrice->text();
        // volume price 35.00 with binding price 10: a 5 typed after the 10
        d.txtBoundEditPrice->setText(QStringLiteral("35.00"));
        d.txtBoundPrice->setFocus();
        retype(QStringLiteral("10"));
        // Retyping the binding price moves the volume price along with it, so the volume price is
        // put back to 35.00 to give the next key a known start.
        d.txtBoundEditPrice->setText(QStringLiteral("35.00"));
        pressKey(Qt::Key_End);
        prices << d.txtBoundEditPrice->text();
        d.txtBoundEditPrice->setText(QStringLiteral("35.00"));
        // The 5 turns 10 into 105 and the volume price follows by the difference: 35 - 10 + 105 =
        // 130. Choosing the size then sets the binding price to 0, and 130 - 105 + 0 = 25.
        typeText(QStringLiteral("5"));
        prices << d.txtBoundPrice->text() << d.txtBoundEditPrice->text();
        // the size chosen again: the binder has no price, the difference stays
        d.chooseBookSize(0);
        prices << d.txtBoundPrice->text() << d.txtBoundEditPrice->text();
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // an arrow-like key that changes nothing turns 35.00 into 35
    EXPECT_EQ(prices, (QStringList { ".00", "25", "35", "105", "130", ".00", "25" }));
    EXPECT_EQ(column(QStringLiteral("select bound_edit_price, bound_price from m_peri_bind_detl")),
        QStringList { "25|0" });
}

TEST_F(SingleBind, ALongTitleReachesTheVolumeWholeAndTypingStopsAtSixty)
{
    const QString longTitle = QString(90, QChar(u'刊'));
    titleWithCopies(line, QStringLiteral("A1"), longTitle, { 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    pickRows({ 1 });
    int typedLength = 0;
    bindByHand(QStringLiteral("1"), [&](frmOldBindBound &d) {
        // The title is 90 characters, past the 60 at which typing stops, so a length limit applied
        // to text set by the program would show up here as a cut title.
        EXPECT_EQ(d.txtBindName->text(), longTitle);
        d.txtSpineTitle->setFocus();
        retype(QString(70, QChar(u'a')));
        typedLength = int(d.txtSpineTitle->text().size());
        // Enter in the title box confirms
        d.txtBindName->setFocus();
        pressKey(Qt::Key_Return);
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(typedLength, 60);
    EXPECT_EQ(one(QStringLiteral("select m_title from m_peri_bind_detl")), longTitle);
    EXPECT_EQ(bw->spdBind->text(2, 1), longTitle);
}

} // namespace

namespace {

using namespace bindingtest;

// Run by TwoProcessesSingleBindingIntoOneBatch in processes of its own: SERIALS_BIND_ROUNDS
// rounds of searching the issues at D1, binding one copy of each into batch B7 and
// completing the volume, printing the volumes made.
TEST(SingleBindRounds, DISABLED_SingleBindRounds)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // The binding functions work on the global connection, so it is swapped for this process's own
    // session and put back before that session is destroyed at the end of the test.
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    // Each process takes its worker number from the environment, so the two stations bind as
    // different workers, W01 and W02.
    state.userNo = qEnvironmentVariable("SERIALS_BIND_WKR");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    g_blnBindYear = true;
    g_strCustomVol = QStringLiteral("卷");
    g_strCustomNo = QStringLiteral("期");
    g_strPosition = QStringLiteral("1");
    QStringList made;
    const int rounds = qEnvironmentVariableIntValue("SERIALS_BIND_ROUNDS");
    for (int i = 0; i < rounds; ++i) {
        BindSearchArgs search;
        search.Places = { QStringLiteral("D1") };
        BindSearchResult found;
        const BindSearchStatus s = enmSearchBindable(search, found);
        // No free copy is left at D1, which ends the rounds early and is not an error.
        if (s == BindSearchStatus::NothingFound)
            break;
        ASSERT_EQ(s, BindSearchStatus::Found) << g_strErrDesc.toStdString();
        QList<int> rows;
        // Picked rows count from 1, while the record number below is read from row 0 of the same
        // result.
        for (int r = 1; r <= found.SingleRows.rowCount; ++r)
            rows << r;
        const SingleBindPick pick
            = udtSingleBindPick(found.SingleRows, rows, found.SingleRows.text(kBcMarcRecNo, 0));
        QStringList bindNos;
        const SingleBindStatus m
            = enmMakeSingleVolumes(pick, 1, QStringLiteral("01"), QStringLiteral("B7"), bindNos);
        // The other process took the copies between this search and the binding. The round is used
        // up and the next one searches again.
        if (m == SingleBindStatus::NothingBound)
            continue;
        ASSERT_EQ(m, SingleBindStatus::Done) << g_strErrDesc.toStdString();
        VolumeRecord rec;
        rec.Title = QStringLiteral("装订甲");
        rec.YearText = pick.Year1;
        rec.Range = QStringLiteral("5卷1-3期");
        rec.EditPrice = QStringLiteral("42.5");
        QList<BoundVolumeRow> volumes;
        // Completing is the second phase: the volumes and their copies already exist, and this
        // fills in the record. The range and price are fixed texts, as the parent checks only
        // numbers, copies and quantities.
        ASSERT_EQ(intCompleteSingleVolumes(bindNos, pick, rec, 500, volumes), 0)
            << g_strErrDesc.toStdString();
        made += bindNos;
    }
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The parent looks for this prefix in the output and reads the rest of the line as a
    // comma-separated list, so the two must be changed together.
    printf("VOLUMES:%s\n", qPrintable(made.join(u',')));
}

class SingleBindTwoStations : public BindByHandDb
{
};

TEST_F(SingleBindTwoStations, TwoProcessesSingleBindingIntoOneBatchNeverShareANumberOrACopy)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    // Two processes of 100 rounds make up to 200 attempts on 150 copies of each issue, so they
    // compete for the same rows and can run the stock down to nothing.
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 150, 150, 150 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_BIND_ROUNDS", "100");
    env.remove("SERIALS_TEST_KIND");
    QProcess binders[2];
    const char *workers[2] = { "W01", "W02" };
    for (int i = 0; i < 2; ++i) {
        env.insert("SERIALS_BIND_WKR", workers[i]);
        binders[i].setProcessEnvironment(env);
        // Starts this same test program again, limited to the one disabled test. Both processes
        // are started before either is waited for; otherwise they would run one after the other
        // and never meet.
        binders[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=SingleBindRounds.DISABLED_SingleBindRounds" });
    }
    QStringList all;
    for (QProcess &p : binders) {
        // Waits up to ten minutes for each process; a failed check in the child comes back as a
        // non-zero exit code, and its output is then shown here.
        ASSERT_TRUE(p.waitForFinished(600000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf("VOLUMES:");
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the 8 characters of the prefix and keeps the rest of that line. Dropping empty
        // parts makes an empty list count as no volumes instead of one with an empty number.
        const QStringList made = out.mid(at + 8).section(u'\n', 0, 0).split(u',', Qt::SkipEmptyParts);
        // each workstation made volumes; a round whose copies the other took made none
        EXPECT_GT(made.size(), 0);
        all += made;
    }
    // no bind number twice, and every one made stands
    const QSet<QString> seen(all.begin(), all.end());
    // The set drops duplicates, so a number given out by both processes would make it smaller than
    // the list.
    EXPECT_EQ(seen.size(), all.size());
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QString::number(all.size()));
    // each volume's count is the copies it holds, and each issue at most once in a volume
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_bind_detl d where d.qty_of_bind<>(select "
                           "count(*) from m_peri_item i where i.remark=d.bind_no and i.item_stat='3')")),
        QStringLiteral("0"));
    // Grouping by volume and issue finds a volume holding two copies of one issue, which the
    // quantity check above would let through.
    EXPECT_EQ(one(QStringLiteral("select count(*) from (select remark, peri_id from m_peri_item where "
                                 "item_stat='3' group by remark, peri_id having count(*)>1) t")),
        QStringLiteral("0"));
    // Compares the totals from the copies' side: a copy marked bound whose remark names no
    // existing volume would be missed by the per-volume check but raises this count above the sum.
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_item where item_stat='3'")),
        one(QStringLiteral("select sum(qty_of_bind) from m_peri_bind_detl")));
}

} // namespace
