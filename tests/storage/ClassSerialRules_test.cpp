// The missing-number rule of the class serials: the split of a highest number, the cut of a
// call number after its serial, and the serials no call number uses.

#include "storage/ClassSerialData.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace classserialrulestest {

// Pins the rule that finds the unused serials of a class, from its parts up to the whole. The
// first two tests take the split and the cut alone; the third fills a set with cut call numbers
// and checks the serials against it. Results are turned into text such as 3=X/3-C, so one list
// comparison covers serial, call number and order.
QStringList serialsOf(const QVector<MissingSerial> &missing)
{
    QStringList out;
    for (const MissingSerial &m : missing)
        out << QString::number(m.serial) + u'=' + m.callNo;
    return out;
}

TEST(ClassSerialRules, AHighestNumberSplitsAtItsFirstDigit)
{
    // A fraction is rounded, a half going to the even neighbour: 12.5 gives 12 but 13.5 gives 14.
    // Without a digit, as in ABC, the head is empty too.
    const struct
    {
        const char *max, *head;
        qint64 top;
    } cases[] = { { "6", "", 6 }, { "A12", "A", 12 }, { "AB0012", "AB", 12 }, { "ABC", "", 0 }, { "", "", 0 },
        { "0", "", 0 }, { "12.5", "", 12 }, { "13.5", "", 14 }, { "7B", "", 7 } };
    for (const auto &c : cases) {
        const SerialTop t = LIB_SplitMaxSerial(QString::fromLatin1(c.max));
        EXPECT_EQ(t.head, QString::fromLatin1(c.head)) << c.max;
        EXPECT_EQ(t.top, c.top) << c.max;
    }
}

TEST(ClassSerialRules, ACallNumberIsCutAfterTheDigitsThatFollowTheStem)
{
    // Letters between the stem and the digits are passed over, so X/A7:2 becomes X/A7.
    const struct
    {
        const char *callNo, *stem, *cut;
    } cases[] = { { "X/2a", "X/", "X/2" }, { "X/004", "X/", "X/004" }, { "X/12-3", "X/", "X/12" },
        { "X/A7:2", "X/", "X/A7" }, { "X/ABC", "X/", "X/ABC" }, { "X/", "X/", "X/" },
        { "X/5", "X/", "X/5" } };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_CutCallNo(QString::fromLatin1(c.callNo), QString::fromLatin1(c.stem)),
            QString::fromLatin1(c.cut))
            << c.callNo;
}

TEST(ClassSerialRules, TheMissingSerialsAreThoseNoCutCallNumberEqualsExactly)
{
    QSet<QString> used;
    for (const char *c : { "X/1", "X/2a", "X/004", "X/5" })
        used.insert(LIB_CutCallNo(QString::fromLatin1(c), QStringLiteral("X/")));
    // The set holds X/1, X/2, X/004 and X/5. The postfix plays no part in the comparison: X/1
    // counts as used although -C is asked for.
    EXPECT_EQ(serialsOf(LIB_MissingSerials(QStringLiteral("X/"), 6, used, QStringLiteral("-C"), false)),
        QStringList({ "3=X/3-C", "4=X/4-C", "6=X/6-C" }))
        << "X/2a is serial 2, X/004 is not serial 4";
    // letter case counts
    EXPECT_EQ(serialsOf(LIB_MissingSerials(QStringLiteral("x/"), 2, used, {}, false)),
        QStringList({ "1=x/1", "2=x/2" }));
    EXPECT_TRUE(LIB_MissingSerials(QStringLiteral("X/"), 0, {}, {}, false).isEmpty());
    // ten at most when asked, the smallest ones
    const QVector<MissingSerial> ten = LIB_MissingSerials(QStringLiteral("X/"), 40, used, {}, true);
    // Stops on a wrong size, since first() and last() need a filled vector. With 1, 2 and 5 used,
    // the ten are 3, 4 and 6 to 13.
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.first().serial, 3);
    EXPECT_EQ(ten.last().serial, 13);
    EXPECT_EQ(LIB_MissingSerials(QStringLiteral("X/"), 40, used, {}, false).size(), 37);
}

} // namespace classserialrulestest
