// The check of an order item before it is saved: every problem of the item in one
// message, the head naming the subscription number, each problem on its own line after
// the character 7.
#include "OrderItemBuilder.h"

#include "ordering/OrdItemSave.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ordertest;

namespace orditemchecktest {

// The head for an item whose number reads A-1. The cases that blank the number expect the shorter
// head without 订购号 instead.
const QString kHeadA1 = QStringLiteral("订购号为：A-1的记录不能保存！");

// Each problem is preceded by character 13 and then character 7, with no character 10. Two
// problems p1 and p2 give head, 13, 7, p1, 13, 7, p2, so the order of the list matters.
QString message(const QString &head, const QStringList &problems)
{
    QString m = head;
    for (const QString &p : problems)
        m += QString(QChar(13)) + QChar(7) + p;
    return m;
}

// The baseline subscriber has check-in flag "0", one copy, and one fund line that covers it. A
// case that replaces SubLines[1] replaces this one.
SubOrdLine plainSubscriber()
{
    return subscriber("L1", "总馆", "0", "1", { { "F1", 1, 10 } });
}

// Each row starts from a complete item A-1, applies its change and runs the check on the result.
// The whole message is compared, so a missing, extra or reordered problem fails the row.
TEST(OrdItemCheck, EachCaseShowsAllItsProblemsInOneMessage)
{
    struct Case
    {
        const char *what;
        std::function<void(OrdItem &)> change;
        QString expected; // empty: the item passes
    };
    const Case cases[] = {
        { "a complete item, one subscriber not checking in", [](OrdItem &) {}, QString() },
        { "not checking in: places neither required nor compared",
            [](OrdItem &i) {
                // Three fund copies stand against one place copy. They differ, yet the item passes
                // because the check-in flag is "0".
                i.SubLines[1] = subscriber("L1", "总馆", "0", "3", { { "F1", 3, 10 } }, { { "D1", 1 } });
            },
            QString() },
        { "checking in, fund copies 3 and no place",
            [](OrdItem &i) {
                // With the flag at "1" and no places, both problems appear: a place is required,
                // and 3 fund copies differ from 0 placed.
                i.SubLines[1] = subscriber("L1", "总馆", "1", "3", { { "F1", 3, 10 } });
            },
            message(kHeadA1,
                { " 订户【总馆】签收必须选择分配地！", " 订户【总馆】设定的复本数与分配数不符！" }) },
        { "checking in, fund copies 2 + 1, places 2 and 1",
            [](OrdItem &i) {
                i.SubLines[1] = subscriber("L1", "总馆", "1", "3", { { "F1", 2, 10 }, { "F2", 1, 5 } },
                    { { "D1", 2 }, { "D2", 1 } });
            },
            QString() },
        { "checking in, fund copies 2 + 1, places 2 and 2",
            [](OrdItem &i) {
                // The fund lines add up to 3 and the places to 4. The sums are compared, not the
                // lines one by one.
                i.SubLines[1] = subscriber("L1", "总馆", "1", "3", { { "F1", 2, 10 }, { "F2", 1, 5 } },
                    { { "D1", 2 }, { "D2", 2 } });
            },
            message(kHeadA1, { " 订户【总馆】设定的复本数与分配数不符！" }) },
        { "a fund line not in use counts no copies",
            [](OrdItem &i) {
                i.SubLines[1] = subscriber("L1", "总馆", "1", "3", { { "F1", 2, 10 }, { "F2", 1, 5 } },
                    { { "D1", 2 }, { "D2", 1 } });
                // Index 2 is the second fund line, as these arrays count from 1. Without its copy
                // the funds give 2 against 3 placed.
                i.SubLines[1].FundLines[2].InUse = false;
            },
            message(kHeadA1, { " 订户【总馆】设定的复本数与分配数不符！" }) },
        { "no number and no subscriber",
            [](OrdItem &i) {
                // Two blanks count as no number, so the head loses the number as well.
                setProp(i.Props, "AsordNo", "  ");
                i.SubLines.clear();
            },
            message(QStringLiteral("记录不能保存！"), { " 必须输入征订号！", " 必须添加订户！" }) },
        { "the subscriber is named by its shown text, untrimmed, not its code",
            [](OrdItem &i) { i.SubLines[1] = subscriber("L2", " 分馆 ", "0", "1", {}); },
            message(kHeadA1, { " 订户【 分馆 】必须选择经费项目！" }) },
        { "a subscriber without location",
            [](OrdItem &i) { i.SubLines[1] = subscriber("", " ", "0", "1", {}); },
            message(kHeadA1, { " 必须选择订户！", " 订户【 】必须选择经费项目！" }) },
        { "a total price 0 passes", [](OrdItem &i) { setProp(i.Props, "TotalPrice", "0"); }, QString() },
        { "every header code missing, in the order checked",
            [](OrdItem &i) {
                // The keys are blanked in the reverse of the expected message order, so the order
                // can come from the check alone. The filled shown text must not rescue a blank
                // value.
                for (const char *key :
                    { "TotalPrice", "MoneyType", "Carrier", "PublFreq", "GetMode", "PeriType" })
                    setProp(i.Props, key, " ", "shown text");
            },
            message(kHeadA1,
                { " 必须选择订购状态！", " 必须选择获得方式！", " 必须选择出版频率！", " 必须选择载体类型！",
                    " 必须选择币种！", " 必须输入总价！" }) },
        { "the number is checked by its text, the codes by their values",
            [](OrdItem &i) {
                // The number keeps its value and loses its text, while the carrier loses its value
                // and keeps its text. Both are reported, and the head follows the text too.
                setProp(i.Props, "AsordNo", "A-1", "");
                setProp(i.Props, "Carrier", "", "印刷型");
            },
            message(QStringLiteral("记录不能保存！"), { " 必须输入征订号！", " 必须选择载体类型！" }) },
        { "a second subscriber's problems follow the first's",
            [](OrdItem &i) {
                i.SubLines[1] = subscriber("L1", "总馆", "1", "1", { { "F1", 1, 10 } });
                udtAddRecB(i.SubLines, subscriber("L2", "分馆", "0", "1", {}), "L2");
            },
            message(kHeadA1,
                { " 订户【总馆】签收必须选择分配地！", " 订户【总馆】设定的复本数与分配数不符！",
                    " 订户【分馆】必须选择经费项目！" }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OrdItem item = orderItem("A-1");
        withSubscribers(item, { plainSubscriber() });
        c.change(item);
        // Copied after the change, so the later comparison is with exactly what the check was
        // given.
        const OrdItem before = item;
        platform::MessageBoxAnswerer boxes;
        EXPECT_EQ(intCheckOrdItem(item, true), c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            continue;
        }
        // This stops the test when no box was shown, since taking the first of an empty list is
        // undefined.
        ASSERT_EQ(boxes.shown().size(), 1);
        const platform::MessageBoxShown &box = boxes.shown().first();
        EXPECT_EQ(box.text, c.expected) << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("提示"));
        EXPECT_EQ(box.icon, platform::MsgIcon::Warning);
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
        EXPECT_EQ(item.SubLines.upperBound(), before.SubLines.upperBound()) << "the check changes nothing";
        // without show the same answer and no box
        boxes.clear();
        EXPECT_FALSE(intCheckOrdItem(item, false));
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

} // namespace orditemchecktest
