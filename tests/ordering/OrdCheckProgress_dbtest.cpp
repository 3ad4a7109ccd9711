// The check-in progress of a catalogue's lines read from the database: expected issues,
// issues with exactly the ordered copies, shelf labels in the order of their places, and
// the text each line shows.
#include "OrdSendTestData.h"

#include "ordering/OrdCheckProgress.h"

namespace progressread {

using namespace sendtest;

class OrdCheckProgressRead : public DbTest
{
};

TEST_F(OrdCheckProgressRead, EachLineShowsItsIssuesCopiesAndShelves)
{
    struct Case
    {
        const char *no;
        QStringList issues;
        QList<int> copies; // per issue; the line ordered 3
        QList<std::pair<const char *, const char *>> places; // place, label, as entered
        const char *text;
    };
    QStringList twentyFour, twelve;
    for (int i = 1; i <= 24; ++i)
        twentyFour << QString::number(i);
    twelve = twentyFour.mid(0, 12);
    const Case cases[] = {
        { "C1", twentyFour, { 3, 3, 3, 1, 2 }, {}, "开始签收，未完成（已订24期，已签3期）" },
        { "C2", twelve, QList<int>(12, 3), { { "D2", "B2" }, { "D1", "A1" } }, "签收完成，排架号：A1，B2" },
        { "C3", { "1", "2" }, { 3, 3 }, { { "D1", "" }, { "D2", "" } }, "签收完成" },
        { "C4", { "1", "2" }, { 4, 3 }, { { "D1", "" }, { "D3", "C3" } },
            "开始签收，未完成（已订2期，已签1期），排架号：C3" },
        { "C5", {}, {}, { { "D1", "X" } }, "" },
    };
    int id = 1;
    for (const Case &c : cases) {
        addLine({ "P1", "202401", c.no, "2", QString(), QString(), 12 });
        addIssues("P1", "202401", c.no, id, c.issues, c.copies);
        id += 100;
        int loc = 0;
        for (const auto &[place, label] : c.places)
            addPlace("P1", "202401", c.no, QStringLiteral("L%1").arg(++loc), place, QString::fromUtf8(label));
    }
    // the same number in another catalogue counts there only
    addLine({ "P2", "202401", "C1", "2", QString(), QString(), 12 });
    addIssues("P2", "202401", "C1", 900, { "1", "2" }, { 3, 3 });

    QHash<QString, OrdCheckProgress> progress;
    ASSERT_EQ(intReadCheckProgress("P1", "202401", progress), 0) << g_strErrDesc.toStdString();
    for (const Case &c : cases)
        EXPECT_EQ(strCheckProgressText(progress.value(c.no)), QString::fromUtf8(c.text)) << c.no;
    ASSERT_EQ(intReadCheckProgress("P2", "202401", progress), 0);
    EXPECT_EQ(strCheckProgressText(progress.value("C1")), "签收完成");
    EXPECT_FALSE(progress.contains("C2"));
}

TEST_F(OrdCheckProgressRead, AFailedReadIsLeftPendingForTheCaller)
{
    ordertest::run("DROP TABLE m_peri_item");
    QHash<QString, OrdCheckProgress> progress;
    EXPECT_EQ(intReadCheckProgress("P1", "202401", progress), -1);
    EXPECT_TRUE(LIB_ErrorPending());
    LIB_ClearErrState();
}

} // namespace progressread
