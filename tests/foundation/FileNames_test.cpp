// File names fitted into the file system's limit, the part after the name kept whole.
#include "foundation/FileNames.h"
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

qsizetype fileNameBytes(const QString &name)
{
    return QFile::encodeName(name).size();
}

} // namespace

TEST(FileNames, ANameIsCutAtAWholeCharacterAndItsTailKept)
{
    // what a name may take with the writer's part file beside it
    const int room = kFileNameMaxBytes - filewrite::kBesideSuffixBytes;
    const QString pair = QStringLiteral("\U00020000"); // four bytes, two UTF-16 units
    struct Case
    {
        const char *name;
        QString head, tail;
        QString expected;
    };
    const Case cases[] = {
        { "a short name as it is", QStringLiteral("邮局发行"), QStringLiteral("_0001.xlsx"),
            QStringLiteral("邮局发行_0001.xlsx") },
        { "a name that just fits", QString(room - 5, u'a'), QStringLiteral(".xlsx"),
            QString(room - 5, u'a') + QStringLiteral(".xlsx") },
        { "one byte over", QString(room - 4, u'a'), QStringLiteral(".xlsx"),
            QString(room - 5, u'a') + QStringLiteral(".xlsx") },
        // 300 Chinese characters of three bytes each: as many as the room takes
        { "Chinese at a column's full width", QString(300, QChar(0x520A)), QStringLiteral("_0001.xlsx"),
            QString((room - 10) / 3, QChar(0x520A)) + QStringLiteral("_0001.xlsx") },
        // a character of two units is never split: 240 bytes of it leave no room for a third
        { "a pair stays whole", QString(2, u'a') + pair.repeated(80), QStringLiteral(".xlsx"),
            QString(2, u'a') + pair.repeated((room - 5 - 2) / 4) + QStringLiteral(".xlsx") },
        { "a tail too long alone", QStringLiteral("甲"), QString(300, u't'), QString(300, u't') },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = LIB_FitFileName(c.head, c.tail);
        EXPECT_EQ(fitted, c.expected);
        if (fileNameBytes(c.tail) <= room) {
            EXPECT_LE(fileNameBytes(fitted), room);
            EXPECT_TRUE(fitted.endsWith(c.tail));
            EXPECT_TRUE(fitted.isValidUtf16());
        }
    }
}

// The longest name fitted is written, its part file beside it included, where the name
// unfitted cannot be.
TEST(FileNames, AFittedNameCanBeWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString head(100, QChar(0x520A));
    const QString tail = QStringLiteral("_0001.xlsx");
    EXPECT_FALSE(filewrite::writeWhole(dir.filePath(head + tail), "x").isEmpty()) << "the name was too long";
    const QString fitted = LIB_FitFileName(head, tail);
    EXPECT_EQ(filewrite::writeWhole(dir.filePath(fitted), "x"), QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { fitted });
}
