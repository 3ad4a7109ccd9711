/*
 * Checks how strCutMarcPieces divides a long text into pieces of at most 2000 columns. Each case
 * gives the expected piece lengths in QString characters, while the limit counts columns, two for
 * a Chinese character. Joining the pieces must give the text back unchanged.
 */
#include "marc/MarcStore.h"

#include <gtest/gtest.h>

namespace {

TEST(MarcPieces, CutAtTwoThousandColumnsWithoutSplittingOrEndingInBlanks)
{
    const QString han = QStringLiteral("书");
    const struct
    {
        const char *name;
        QString text;
        // With 1990 letters, 20 blanks and a z, a cut at column 2000 would leave trailing blanks,
        // so it moves back to 1990 and the next piece has 20 + 1 = 21 characters.
        QVector<int> lengths;
    } cases[] = {
        { "4500 ASCII", QString(4500, u'x'), { 2000, 2000, 500 } },
        { "6001 columns", QString(6001, u'x'), { 2000, 2000, 2000, 1 } },
        { "Chinese at column 2000", QString(1999, u'x') + han + "y", { 1999, 2 } },
        { "blanks at the cut", QString(1990, u'x') + QString(20, u' ') + "z", { 1990, 21 } },
        { "a run of blanks wider than a piece", "a" + QString(4100, u' ') + "b", { 1, 2000, 2000, 101 } },
        { "empty", QString(), {} },
        { "2500 Chinese characters", QString(2500, QChar(0x4E66)), { 1000, 1000, 500 } },
        { "Chinese after odd ASCII never split", "x" + QString(1200, QChar(0x4E66)), { 1000, 201 } },
        { "one piece exactly", QString(1000, QChar(0x4E66)), { 1000 } },
        { "full-width forms and combining marks",
            QString(999, QChar(0xFF21)) + QStringLiteral("e\u0301") + QString(10, u'z'), { 1001, 10 } },
        { "characters GBK lacks are one column", QString(2001, QChar(0x0E01)), { 2000, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pieces = strCutMarcPieces(c.text);
        QVector<int> lengths;
        for (const QString &p : pieces)
            lengths << int(p.size());
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(pieces.join(QString()), c.text);
    }
}

} // namespace
