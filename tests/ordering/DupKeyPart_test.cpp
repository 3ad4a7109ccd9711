// Stepping through a duplicate-check key with ">>": each step shows the text up to the next
// subfield delimiter and where the following step starts, back to the first part after the last.
#include "marc/MarcRecord.h"
#include "ordering/TitleSearchData.h"

#include <gtest/gtest.h>

namespace dupkeypart {

TEST(DupKeyPart, EachStepShowsOnePartAndTheLastStartsOver)
{
    const QString d { QChar(kSubfieldDelimiter) };
    struct Case
    {
        QString key;
        int pos;
        const char *text;
        int next;
    };
    const Case cases[] = {
        { QStringLiteral("ABC") + d + QStringLiteral("DE") + d + QStringLiteral("F"), 0, "ABC", 4 },
        { QStringLiteral("ABC") + d + QStringLiteral("DE") + d + QStringLiteral("F"), 4, "DE", 7 },
        { QStringLiteral("ABC") + d + QStringLiteral("DE") + d + QStringLiteral("F"), 7, "F", 0 },
        { QStringLiteral("ONLY"), 0, "ONLY", 0 },
        { d + QStringLiteral("X"), 0, "", 1 }, // an empty first part is shown as it is
        { QStringLiteral("X") + d, 2, "", 0 }, // the empty part after a trailing delimiter
        { QString(), 0, "", 0 },
    };
    for (const Case &c : cases) {
        const DupKeyPart part = udtDupKeyPart(c.key, c.pos);
        EXPECT_EQ(part.text, QString::fromUtf8(c.text)) << c.key.toStdString() << " @" << c.pos;
        EXPECT_EQ(part.next, c.next) << c.key.toStdString() << " @" << c.pos;
    }
}

TEST(DupKeyPart, NothingTickedGivesNoConditions)
{
    EXPECT_TRUE(dupConditions({}).isEmpty());
}

} // namespace dupkeypart
