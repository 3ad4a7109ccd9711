// An issue copy moved between two volumes by 剪切单刊 and 粘贴单刊, as a user clicks the rows:
// the refusals, the move with both volumes corrected and logged, and the cut forgotten when
// another batch is shown or an issue is removed; the other title's question.

#include "CutPaste.h"

#include <QApplication>

namespace cutpastetest {

using namespace bindingtest;
using platform::MsgButton;

class CutPaste : public CutPasteDb
{
};

TEST_F(CutPaste, RefusalsKeepTheCutAndAPasteMovesTheCopyBetweenTwoOpenVolumes)
{
    MessageBoxAnswerer boxes;
    twoVolumes();
    const QStringList before = volumeRows();
    EXPECT_EQ(before,
        (QStringList { "B70001|2024|5卷1-6期|80.00|6", "B70002|2024|5卷7-12期|80.00|6" }));
    boxes.clear();

    struct Step
    {
        const char *tool;
        int row;
        const char *message; // empty: none
    };
    const Step refusals[] = {
        { "cmdCutSingle", 1, "请选择要剪切的单刊。" },
        { "cmdPasteSingle", 8, "请先剪切单刊，然后粘贴单刊。" },
        { "cmdCutSingle", 4, "" }, // issue 3 of B70001
        { "cmdPasteSingle", 5, "请选择要粘贴的合订本。" },
        // back into its own volume: it is found there
        { "cmdPasteSingle", 1, "该合订本中相同单刊已经存在。" },
    };
    for (const Step &s : refusals) {
        boxes.clear();
        onRow(s.row);
        clickTool(s.tool);
        const QStringList want = *s.message ? QStringList { QString::fromUtf8(s.message) } : QStringList {};
        EXPECT_EQ(boxes.texts(), want) << s.tool << " on row " << s.row;
    }
    EXPECT_EQ(volumeRows(), before);
    EXPECT_EQ(bw->m_strCutBindNo, QStringLiteral("B70001"));

    // the cut survives the refusals and goes into the other volume
    boxes.clear();
    onRow(8);
    clickTool("cmdPasteSingle");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    const QStringList after = volumeRows();
    EXPECT_EQ(after,
        (QStringList { "B70001|2024|5卷1-2,4-6期|67.50|5", "B70002|2024|5卷3,7-12期|92.50|7" }));
    EXPECT_EQ(one(QStringLiteral("select sum(qty_of_bind) from m_peri_bind_detl")), QStringLiteral("12"));
    EXPECT_EQ(held(QStringLiteral("B70002")).size(), 7);
    EXPECT_EQ(one(QStringLiteral("select remark from m_peri_item where peri_id='%1'").arg(ids[2])),
        QStringLiteral("B70002"));
    EXPECT_EQ(column(QStringLiteral(
                  "select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50037' order by DATA1")),
        (QStringList { rec + "|B70001", rec + "|B70002" }));

    // the grid shows the same: the copy's row gone from the first volume, under the second
    EXPECT_EQ(bindRows().value(0), QStringLiteral("1|B70001|2024|5卷1-2,4-6期|67.50|5"));
    EXPECT_EQ(issuesUnder(1), (QStringList { "5卷1期", "5卷2期", "5卷4期", "5卷5期", "5卷6期" }));
    EXPECT_EQ(bindRows().value(6), QStringLiteral("2|B70002|2024|5卷3,7-12期|92.50|7"));
    EXPECT_EQ(issuesUnder(7).size(), 7);
    EXPECT_TRUE(issuesUnder(7).contains(QStringLiteral("5卷3期")));

    // a paste empties the cut
    boxes.clear();
    onRow(1);
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请先剪切单刊，然后粘贴单刊。") });
    EXPECT_EQ(volumeRows(), after);
}

TEST_F(CutPaste, ShowingABatchOrRemovingAnIssueForgetsTheCut)
{
    // a second batch of the binder, listed after B7
    addBatch(QStringLiteral("01"), QStringLiteral("A1"));
    MessageBoxAnswerer boxes;
    twoVolumes();
    onRow(4);
    clickTool("cmdCutSingle");
    chooseTool("cmbBatch", QStringLiteral("A1"));
    clickTool("cmdShow");
    EXPECT_EQ(bw->spdBind->maxRows(), 0);
    chooseTool("cmbBatch", QStringLiteral("B7"));
    clickTool("cmdShow");
    boxes.clear();
    onRow(1);
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请先剪切单刊，然后粘贴单刊。") });

    showBatch();
    onRow(4);
    clickTool("cmdCutSingle");
    // another issue taken out of its volume
    onRow(10);
    boxes.answerWith(MsgButton::Yes);
    clickTool("cmdDeleteSingle");
    boxes.clear();
    onRow(1);
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请先剪切单刊，然后粘贴单刊。") });
    EXPECT_EQ(one(QStringLiteral("select remark from m_peri_item where peri_id='%1'").arg(ids[2])),
        QStringLiteral("B70001"));
}

TEST_F(CutPaste, ACopyOfAnotherTitleAsksAndNoLeavesEverythingAsItWas)
{
    MessageBoxAnswerer boxes;
    twoVolumes();
    exec(QStringLiteral("update m_peri_bind_detl set marc_rec_no='0000009999' where bind_no='B70002'"));
    showBatch();
    const QStringList before = volumeRows();
    onRow(4);
    clickTool("cmdCutSingle");
    onRow(8);
    boxes.clear();
    boxes.answerWith(MsgButton::No);
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("不同种刊不应装订在一起，是否确认一定要装订在一起。") });
    EXPECT_EQ(volumeRows(), before);
    // the cut is kept: Yes then moves it
    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(one(QStringLiteral("select qty_of_bind from m_peri_bind_detl where bind_no='B70002'")),
        QStringLiteral("7"));
    EXPECT_EQ(column(QStringLiteral(
                  "select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50037' order by DATA1")),
        (QStringList { rec + "|B70001", "0000009999|B70002" }));
}

TEST_F(CutPaste, AFailedPasteLeavesBothVolumesAndTheCut)
{
    MessageBoxAnswerer boxes;
    twoVolumes();
    const QStringList before = volumeRows();
    onRow(4);
    clickTool("cmdCutSingle");
    refuseVolumeUpdates();
    onRow(8);
    boxes.clear();
    clickTool("cmdPasteSingle");
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(volumeRows(), before);
    EXPECT_EQ(one(QStringLiteral("select remark from m_peri_item where peri_id='%1'").arg(ids[2])),
        QStringLiteral("B70001"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50037'")), QStringLiteral("0"));
    EXPECT_EQ(issuesUnder(1).size(), 6);
    EXPECT_FALSE(bw->m_strCutSingle.isEmpty());
}

} // namespace cutpastetest
