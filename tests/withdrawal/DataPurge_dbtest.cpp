// The data management through its window: the deletion list of a distributor's year, its
// sort, and the purge of the year's check-in data or of its order and check-in data, with
// every table counted before and after.

#include "PurgeTestData.h"

#include "support/CallerTransaction.h"

namespace datapurgedbtest {

using namespace purgetest;

const QString kPublP = QStringLiteral("甲发行商");
const QString kDone = QStringLiteral("数据删除成功完成！");

// What a purge of P in 2023 takes: a row of the snapshot gone or kept.
bool purgedOfP2023(const QString &row, bool orderToo, const QString &t1)
{
    const QString table = row.section(u':', 0, 0);
    const QString rest = row.section(u':', 1);
    if (table == u"m_peri_bind_detl")
        return rest.startsWith(u"V1|") || rest.startsWith(u"V2|") || rest.startsWith(u"V5|");
    if (table == u"m_peri_loca_rec")
        return rest.startsWith(t1 + u'|');
    const bool orderTable = QStringList { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst",
        "m_peri_ord_detl", "m_peri_ord_lst" }
                                .contains(table);
    if (orderTable && !orderToo)
        return false;
    return rest.startsWith(u"P|2023");
}

struct PurgeCase
{
    const char *name;
    int delType;
    const char *kindText; // the log row's text six
    const char *failingTable; // refuses its deletes in the failure cases
};

class DataPurgeRun : public PurgeDb, public ::testing::WithParamInterface<PurgeCase>
{
};

const PurgeCase kPurgeCases[] = {
    { "OrderAndCheckIn", 0, "订购及现刊", "m_peri_ord_detl" },
    { "CheckInOnly", 1, "现刊", "m_peri_item" },
};

TEST_P(DataPurgeRun, PurgesOnlyTheDistributorsYearAndLogsIt)
{
    const PurgeCase &c = GetParam();
    addFixture();
    const QStringList before = snapshot();
    // every kind of row is there to be purged or kept
    for (const QString &t : kPurgedTables)
        ASSERT_TRUE(std::any_of(before.begin(), before.end(), [&](const QString &r) {
            return r.startsWith(t + u':') && purgedOfP2023(r, true, t1);
        })) << t.toStdString();
    QStringList expected;
    for (const QString &row : before)
        if (!purgedOfP2023(row, c.delType == 0, t1))
            expected << row;

    openOldData();
    chooseLine(kPublP, QStringLiteral("2023"), c.delType);
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::Ok);
    clickButton(oldData->cmdDelete);

    ASSERT_EQ(boxes.texts(), QStringList({ strPurgeQuestion("2023", kPublP, PurgeKind(c.delType)), kDone }));
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(purgeLog(),
        QStringList({ QStringLiteral("|||2023|") + kPublP + u'|' + QString::fromUtf8(c.kindText) }));
}

TEST_P(DataPurgeRun, AFailureHalfWayLeavesEveryTableAsItWasAndNoLogRow)
{
    const PurgeCase &c = GetParam();
    addFixture();
    refuseDelete(QString::fromLatin1(c.failingTable));
    const QStringList before = snapshot();

    openOldData();
    chooseLine(kPublP, QStringLiteral("2023"), c.delType);
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::Ok);
    clickButton(oldData->cmdDelete);

    const QStringList shown = boxes.texts();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(kDone));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(purgeLog().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DataPurgeRun, ::testing::ValuesIn(kPurgeCases),
    [](const ::testing::TestParamInfo<PurgeCase> &i) { return std::string(i.param.name); });

// Inside a caller's transaction the purge is a savepoint: it neither commits nor rolls back
// what the caller wrote, and a failing purge takes back only its own deletes.
TEST_F(PurgeDb, APurgeStaysInsideTheCallersTransaction)
{
    addFixture();
    refuseDelete(QStringLiteral("m_peri_ord_detl")); // the order purge fails, the check-in purge does not
    makeCallerTable();
    const std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_NE(other, nullptr);
    const QString issues = QStringLiteral(
        "SELECT count(*) FROM m_peri_chk_vol WHERE publ_code='P' AND peri_ord_year LIKE '2023%'");
    const HelperInCaller cases[] = {
        { "check-in purge",
            [] { return intPurgeYearData("P", "甲发行商", "2023", PurgeKind::CheckInOnly) == 0; }, issues, 0,
            6 },
        { "refused order purge",
            [] { return intPurgeYearData("P", "甲发行商", "2023", PurgeKind::OrderAndCheckIn) != 0; }, issues,
            6, 6 },
    };
    for (const auto &c : cases)
        expectHelperInCallerTransaction(*other, c);
}

// The question names the year, the distributor and the kind, Cancel its default; Cancel
// changes nothing.
TEST_F(PurgeDb, CancelInTheQuestionChangesNothing)
{
    addFixture();
    const QStringList before = snapshot();
    openOldData();
    chooseLine(QStringLiteral("X"), QStringLiteral("2003"), 1);
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::Cancel);
    clickButton(oldData->cmdDelete);

    ASSERT_EQ(boxes.shown().size(), 1);
    const platform::MessageBoxShown &q = boxes.shown().first();
    EXPECT_EQ(q.text, "是否确认删除2003年X发行商下的的所有现刊信息？注意：数据删除之后不可恢复！");
    EXPECT_EQ(q.buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(q.defaultButton, MsgButton::Cancel);
    EXPECT_EQ(q.icon, platform::MsgIcon::None);
    EXPECT_EQ(q.title, LIB_GetSysPara(1).toString());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(purgeLog().isEmpty());
}

TEST_F(PurgeDb, TheWindowOpensWithTheDistributorsAndYearsAndNothingToDoUntilAKindIsChosen)
{
    addFixture();
    openOldData();
    QStringList publ, years;
    for (int i = 0; i < oldData->cmbPubl->count(); ++i)
        publ << oldData->cmbPubl->itemText(i);
    for (int i = 0; i < oldData->cmbYear->count(); ++i)
        years << oldData->cmbYear->itemText(i);
    EXPECT_EQ(publ, QStringList({ kPublP, "乙发行商", "X" }));
    EXPECT_EQ(years, QStringList({ "2024", "2023", "2003" }));
    EXPECT_EQ(oldData->cmbYear->currentText(), "2024");
    EXPECT_EQ(oldData->spdList->text(0, 0), "0");
    for (QPushButton *b : { oldData->cmdPreview, oldData->cmdPrint, oldData->cmdDelete })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    clickOn(oldData->optDelType[1]);
    settle();
    for (QPushButton *b : { oldData->cmdPreview, oldData->cmdPrint, oldData->cmdDelete })
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// Both batches of the year, the item whose frequency code has no name among them; the header of
// column 1 sorts by the hidden formatted number, one way and then the other.
TEST_F(PurgeDb, ThePreviewListsEveryItemOfTheYearAndColumnOneSortsByTheFormattedNumber)
{
    addFixture();
    openOldData();
    chooseLine(kPublP, QStringLiteral("2023"), 0);
    MessageBoxAnswerer boxes;
    clickButton(oldData->cmdPreview);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_EQ(oldData->spdList->maxRows(), 3);
    EXPECT_EQ(oldData->spdList->text(0, 0), "3");
    EXPECT_TRUE(oldData->spdList->colHidden(kOdFmtAsordNo));

    QStringList asordNos = listColumn(kOdAsordNo);
    asordNos.sort();
    EXPECT_EQ(asordNos, QStringList({ "A-1", "B-2", "C-3" }));
    for (int r = 1; r <= 3; ++r) {
        const QString no = oldData->spdList->text(kOdAsordNo, r);
        const char *title = no == u"B-2" ? "情报学" : "图书馆学";
        EXPECT_EQ(oldData->spdList->text(kOdTitle, r), QString::fromUtf8(title)) << no.toStdString();
        EXPECT_EQ(oldData->spdList->text(kOdOrdQty, r), "2");
        const char *freq = no == u"A-1" ? "月刊" : no == u"B-2" ? "季刊" : "";
        EXPECT_EQ(oldData->spdList->text(kOdFreq, r), QString::fromUtf8(freq)) << no.toStdString();
    }

    clickCaption(kOdAsordNo);
    EXPECT_EQ(listColumn(kOdAsordNo), QStringList({ "B-2", "C-3", "A-1" }));
    clickCaption(kOdAsordNo);
    EXPECT_EQ(listColumn(kOdAsordNo), QStringList({ "A-1", "C-3", "B-2" }));
}

TEST_F(PurgeDb, AnEmptyPreviewSaysThereIsNothingToList)
{
    addFixture();
    openOldData();
    chooseLine(QStringLiteral("乙发行商"), QStringLiteral("2024"), 0);
    MessageBoxAnswerer boxes;
    clickButton(oldData->cmdPreview);
    EXPECT_EQ(boxes.texts(), QStringList({ LIB_MsgShownText(QStringLiteral("EQK215")) }));
    EXPECT_EQ(oldData->spdList->maxRows(), 0);
    EXPECT_EQ(oldData->spdList->text(0, 0), "0");
}

// With no distributor on file nothing is listed, printed or deleted.
TEST_F(PurgeDb, WithNoDistributorPreviewAndDeleteDoNothing)
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year) values ('P', '202301')"));
    openOldData();
    ASSERT_EQ(oldData->cmbPubl->count(), 0);
    clickOn(oldData->optDelType[0]);
    settle();
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::Ok);
    clickButton(oldData->cmdPreview);
    clickButton(oldData->cmdDelete);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("select publ_code from m_peri_ord_lst")), QStringList({ "P" }));
}

} // namespace
