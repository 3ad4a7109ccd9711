// Initialise in the subject navigation: the two questions, the assignments rebuilt from the
// class numbers of the serial records, and a rebuild refused half-way.

#include "DisciplineTestData.h"

namespace disciplineinitdbtest {

using namespace disciplinetest;

const QString kConfirm = QStringLiteral("是否确认初始化？");
const QString kReplace = QStringLiteral("已经存在相应数据，初始化会将数据全部删除，是否继续？");

class DisciplineInit : public DisciplineDb
{
protected:
    void SetUp() override
    {
        DisciplineDb::SetUp();
        addDiscipline(QStringLiteral("01"), QStringLiteral("计算机"), QStringLiteral("1"),
            QStringLiteral("TP31~TP39,R5"));
        addDiscipline(QStringLiteral("02"), QStringLiteral("生物"), QStringLiteral("1"), QStringLiteral("Q"),
            QStringLiteral("58.1~58.9"));
        addDiscipline(QStringLiteral("0201"), QStringLiteral("植物"), QStringLiteral("0"), QString(),
            QStringLiteral("ABC"));
        addDiscipline(
            QStringLiteral("030"), QStringLiteral("三位代码"), QStringLiteral("0"), QStringLiteral("TP35"));
        // each record with the disciplines the rebuild gives it
        const struct
        {
            ClassedRecord record;
            QStringList codes;
        } cases[] = {
            { { "TP35", "TP35" }, { "01", "030" } },
            { { "TP31", "TP31" }, { "01" } },
            { { "TP39", "TP39" }, { "01" } },
            { { "TP315", "TP315" }, {} },
            { { "TP3", "TP3" }, {} },
            { { "TP4", "TP4" }, {} },
            { { "R5", "R5" }, { "01" } },
            { { "R51", "R51" }, {} },
            { { "tp35 in lower case", "tp35" }, { "01", "030" } },
            { { "by its SLC number", "Q1", "58.5" }, { "02" } },
            { { "SLC in lower case", {}, "abc" }, {} },
            { { "SLC as listed", {}, "ABC" }, { "0201" } },
            { { "both numbers", "TP36", "58.2" }, { "01", "02" } },
            { { "MARC 21", "tp37", "58.3", "U" }, { "01", "02" } },
            { { "a book", "TP35", {}, "C", QStringLiteral("01") }, {} },
            { { "no class numbers" }, {} },
        };
        for (const auto &c : cases) {
            const QString recNo = addRecord(c.record);
            recNos << recNo;
            for (const QString &code : c.codes)
                expected << code + u':' + recNo;
        }
        expected.sort();
    }

    void initialise(MessageBoxAnswerer &answers, QList<MsgButton> replies)
    {
        for (MsgButton b : replies)
            answers.answerWith(b);
        clickOn(window->cmdInit);
        settle();
    }
    static QStringList texts(const MessageBoxAnswerer &answers) { return answers.texts(); }

    QStringList recNos;
    QStringList expected;
};

TEST_F(DisciplineInit, YesRebuildsEveryAssignmentFromTheClassNumbersOfTheSerialRecords)
{
    assign(QStringLiteral("0201"), recNos[0]); // not what the rebuild gives it: it goes
    openWindow();
    clickNode(QStringLiteral("R01"));
    EXPECT_EQ(window->spdPeri->maxRows(), 0);

    MessageBoxAnswerer answers;
    initialise(answers, { MsgButton::Yes, MsgButton::Yes });
    ASSERT_EQ(texts(answers), QStringList({ kConfirm, kReplace, QStringLiteral("初始化完成。") }));
    for (int i : { 0, 1 }) {
        EXPECT_EQ(answers.shown()[i].icon, platform::MsgIcon::Question);
        EXPECT_EQ(answers.shown()[i].buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(answers.shown()[i].defaultButton, MsgButton::No);
        EXPECT_EQ(answers.shown()[i].title, "期刊学科导航");
    }
    EXPECT_EQ(answers.shown()[2].icon, platform::MsgIcon::Information);
    EXPECT_EQ(assignments(), expected);
    EXPECT_EQ(
        rowsOf(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50048'")), QStringList({ "1" }));
    // the selected discipline's titles are listed anew
    QStringList listed = column(window->spdPeri, kPeriRecNo);
    QStringList of01;
    for (const QString &a : expected)
        if (a.startsWith(QLatin1String("01:")))
            of01 << a.mid(3);
    EXPECT_EQ(listed, of01);

    // with no assignment left only the first question is asked
    exec(QStringLiteral("delete from discipline_peri"));
    answers.clear();
    initialise(answers, { MsgButton::Yes });
    EXPECT_EQ(texts(answers), QStringList({ kConfirm, QStringLiteral("初始化完成。") }));
    EXPECT_EQ(assignments(), expected);
}

TEST_F(DisciplineInit, NoToEitherQuestionKeepsEveryAssignment)
{
    assign(QStringLiteral("0201"), recNos[0]);
    assign(QStringLiteral("01"), recNos[3]);
    const QStringList before = assignments();
    openWindow();
    MessageBoxAnswerer answers;
    const struct
    {
        const char *what;
        QList<MsgButton> replies;
        QStringList asked;
    } cases[] = {
        { "No to the first", { MsgButton::No }, { kConfirm } },
        { "No to the second", { MsgButton::Yes, MsgButton::No }, { kConfirm, kReplace } },
    };
    for (const auto &c : cases) {
        answers.clear();
        initialise(answers, c.replies);
        EXPECT_EQ(texts(answers), c.asked) << c.what;
        EXPECT_EQ(assignments(), before) << c.what;
        EXPECT_FALSE(g_objOraDB->inTransaction()) << c.what;
    }
    EXPECT_EQ(
        rowsOf(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50048'")), QStringList({ "0" }));
}

TEST_F(DisciplineInit, ARebuildRefusedHalfWayLeavesTheAssignmentsAsTheyWere)
{
    assign(QStringLiteral("0201"), recNos[0]);
    const QStringList before = assignments();
    // the rows of discipline 030 are refused once the old assignments are deleted
    refuseOnServer(
        QStringLiteral("discipline_peri"), QStringLiteral("insert"), QStringLiteral("new.dcp_code='030'"));
    openWindow();
    MessageBoxAnswerer answers;
    initialise(answers, { MsgButton::Yes, MsgButton::Yes });
    ASSERT_EQ(answers.shown().size(), 3);
    EXPECT_EQ(answers.shown()[2].icon, platform::MsgIcon::Critical);
    EXPECT_FALSE(texts(answers).contains(QStringLiteral("初始化完成。")));
    EXPECT_EQ(assignments(), before);
    EXPECT_EQ(
        rowsOf(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50048'")), QStringList({ "0" }));
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

} // namespace
