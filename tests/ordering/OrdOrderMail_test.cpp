// The order mail's attachment name, without a window.
#include "ordering/OrdOrderMail.h"

#include <gtest/gtest.h>

// Passes supplier names to strMailAttachName and compares each whole result, so character
// replacement, shortening and the untouched year batch are checked together.
TEST(OrdMailAttachment, TheAttachmentNameFitsAFileNameAndKeepsTheYearBatch)
{
    const QString longName(100, QChar(0x520A)); // the supplier name's full width, 300 bytes
    // Each slash or dot becomes one underscore. Both long names are cut to 231 UTF-8 bytes, 77 * 3
    // or 3 + 76 * 3, and the 12-byte ending makes 243.
    const struct
    {
        QString publName, yearBatch, name;
    } cases[] = {
        { QStringLiteral("邮局发行"), QStringLiteral("202401"), QStringLiteral("邮局发行_202401.xlsx") },
        { QStringLiteral("a/../b"), QStringLiteral("202401"), QStringLiteral("a____b_202401.xlsx") },
        { QString(), QStringLiteral("202401"), QStringLiteral("_202401.xlsx") },
        { longName, QStringLiteral("202401"), longName.left(77) + QStringLiteral("_202401.xlsx") },
        { QStringLiteral("../") + longName, QStringLiteral("202401"),
            QStringLiteral("___") + longName.left(76) + QStringLiteral("_202401.xlsx") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strMailAttachName(c.publName, c.yearBatch), c.name) << c.publName.toStdString();
}
