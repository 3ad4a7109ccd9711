// A copy cut on one workstation and taken out of its volume on another before the paste:
// the paste moves nothing and says so.

#include "CutPaste.h"

#include "foundation/OptionVars.h"
#include "support/Station.h"

namespace cutpastetwostationstest {

using namespace bindingtest;

// The second workstation: "remove KEY BINDNO RECORD" takes the issue copy out of the volume.
TEST(CutPasteStation, DISABLED_Steps)
{
    StationSteps steps(QStringLiteral("W02"));
    ASSERT_TRUE(steps.ready());
    // the options of the first workstation's range texts
    g_blnBindYear = true;
    g_strCustomVol = QStringLiteral("卷");
    g_strCustomNo = QStringLiteral("期");
    g_strPosition = QStringLiteral("1");
    QStringList step;
    while (steps.next(step)) {
        if (step.value(0) == QLatin1String("remove")) {
            VolumeChange change;
            steps.answer(QString::number(int(enmRemoveIssue(step.value(1), step.value(2), step.value(3), change))));
        }
    }
}

class CutPasteTwoStations : public CutPasteDb
{
};

TEST_F(CutPasteTwoStations, ACopyRemovedByAnotherWorkstationAfterTheCutIsNotPasted)
{
    if (!onPostgres())
        GTEST_SKIP() << "a second workstation shares a PostgreSQL server";
    MessageBoxAnswerer boxes;
    twoVolumes();
    onRow(4);
    clickTool("cmdCutSingle");
    const QString key = bw->spdBind->text(15, 4);

    Station other(settings(), QStringLiteral("CutPasteStation.DISABLED_Steps"));
    ASSERT_TRUE(other.start());
    EXPECT_EQ(other.ask({ QStringLiteral("remove"), key, QStringLiteral("B70001"), rec }),
        QString::number(int(RemoveIssueStatus::Removed)));
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    const QStringList before = volumeRows();
    EXPECT_EQ(before, (QStringList { "B70001|2024|5卷1-2,4-6期|67.50|5", "B70002|2024|5卷7-12期|80.00|6" }));

    boxes.clear();
    onRow(8);
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("剪切的单刊已不在原合订本中。") });
    EXPECT_EQ(volumeRows(), before);
    EXPECT_EQ(column(QStringLiteral("select item_stat, remark from m_peri_item where peri_id='%1'").arg(ids[2])),
        QStringList { QStringLiteral("2|") });
    // only the other workstation's removal was logged
    EXPECT_EQ(one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50037'")), QStringLiteral("1"));
    // the grid's rows of both volumes are untouched, and the cut is gone
    EXPECT_EQ(bindRows().value(7), QStringLiteral("2|B70002|2024|5卷7-12期|80.00|6"));
    EXPECT_EQ(issuesUnder(8).size(), 6);
    boxes.clear();
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请先剪切单刊，然后粘贴单刊。") });
}

} // namespace cutpastetwostationstest
