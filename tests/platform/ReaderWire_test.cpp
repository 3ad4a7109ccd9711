// The messages between the client and the reader program: what parses, and what is garbage.

#include "platform/tablereader/ReaderWire.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace readerwire;

// Gives the four bytes of n, lowest first, so that the tests below can write counts and lengths by
// hand which disagree with the bytes after them. 258, for example, becomes 02 01 00 00.
QByteArray le32(quint32 n)
{
    char b[4];
    qToLittleEndian(n, b);
    // The size is passed because b has no terminator and small numbers contain zero bytes, which
    // would end a C string early.
    return QByteArray(b, 4);
}

TEST(ReaderWire, ARowKeepsNullEmptyAndTextCellsAndItsWidth)
{
    // The row ends in two null cells, so a width taken from the last cell with a text would be 4
    // instead of 6.
    const QStringList cells { QStringLiteral("中国图书馆学报"), QString(), QStringLiteral(""),
        QStringLiteral("12.5"), QString(), QString() };
    const std::optional<QStringList> back = parseRow(rowBody(cells));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 6);
    EXPECT_EQ((*back)[0], cells[0]);
    // QString's == treats null and empty as equal, so only isNull can tell cell 1 from cell 2.
    EXPECT_TRUE((*back)[1].isNull());
    EXPECT_FALSE((*back)[2].isNull());
    EXPECT_TRUE((*back)[2].isEmpty());
    EXPECT_EQ((*back)[3], QStringLiteral("12.5"));
    EXPECT_TRUE((*back)[4].isNull());
    EXPECT_TRUE((*back)[5].isNull());

    const std::optional<QStringList> names = parseNames(namesBody({ QStringLiteral("目录"), QString() }));
    ASSERT_TRUE(names);
    // A null name was sent. This comparison accepts a null or an empty one back, so names do not
    // promise to keep the difference that row cells keep.
    EXPECT_EQ(*names, (QStringList { QStringLiteral("目录"), QStringLiteral("") }));
    EXPECT_EQ(parseText(textBody(QStringLiteral("表 A 已损坏"))), QStringLiteral("表 A 已损坏"));
    EXPECT_EQ(parseNumber(numberBody(4096)), 4096u);
}

// A date, an error value and a formula without its result keep their kinds; a trailing
// cell of such a kind is sent though it has no text.
TEST(ReaderWire, ARowCarriesTheKindsOfItsCells)
{
    using tablecells::CellKind;
    const QStringList cells { QStringLiteral("1900-01-02"), QStringLiteral("三"), QStringLiteral("#DIV/0!"),
        QString(), QString() };
    // Kinds go by cell index. Cells 3 and 4 both have no text and differ in their kind alone.
    const QList<CellKind> kinds { CellKind::Date, CellKind::Plain, CellKind::Error, CellKind::Plain,
        CellKind::NoResult };
    QList<CellKind> back;
    const std::optional<QStringList> row = parseRow(rowBody(cells, kinds), &back);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->size(), 5);
    EXPECT_EQ(row->mid(0, 3), cells.mid(0, 3));
    EXPECT_TRUE((*row)[3].isNull());
    EXPECT_EQ(back, kinds);
    // plain cells only: no kinds at all
    ASSERT_TRUE(parseRow(rowBody({ QStringLiteral("a"), QString() }), &back));
    // back still held the five kinds of the parse before, so parseRow has to clear the list, not
    // just leave it alone.
    EXPECT_TRUE(back.isEmpty());
}

TEST(ReaderWire, BodiesThatDoNotParseExactlyAreGarbage)
{
    // A row body is the width, the number of cells given, then for each cell a length with the
    // kind in its top byte, and the text.
    const QByteArray row = rowBody({ QStringLiteral("abc"), QStringLiteral("d") });
    const struct
    {
        const char *what;
        QByteArray body;
    } rows[] = {
        { "cut short", row.left(row.size() - 1) },
        { "a byte too many", row + 'x' },
        { "more cells given than the row is wide", le32(1) + le32(2) + le32(0) + le32(0) },
        { "wider than any sheet", le32(kMaxCells + 1) + le32(0) },
        { "a cell longer than the body", le32(1) + le32(1) + le32(1000) + "abc" },
        { "a cell of a kind there is not",
            le32(1) + le32(1) + le32(3 | (quint32(tablecells::kLastCellKind + 1) << 24)) + "abc" },
        { "no width", QByteArray("\x01\x00", 2) },
        { "empty", QByteArray() },
    };
    for (const auto &c : rows) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseRow(c.body));
    }
    // Three names are announced but only one follows.
    EXPECT_FALSE(parseNames(le32(3) + le32(1) + "a"));
    EXPECT_FALSE(parseNames(le32(kMaxSheets + 1)));
    EXPECT_FALSE(parseText(le32(5) + "abc"));
    EXPECT_FALSE(parseNumber(QByteArray("\x01\x00\x00", 3)));
    EXPECT_FALSE(parseNumber(le32(1) + 'x'));
}

TEST(ReaderWire, MessagesAreTakenWholeAndLengthsPastTheBoundAreGarbage)
{
    MessageReader in;
    const QByteArray two = frame(Type::Row, rowBody({ QStringLiteral("x") })) + frame(Type::More);
    Message m;
    // a byte at a time: nothing before the message is whole
    for (qsizetype i = 0; i < two.size(); ++i) {
        // Holds even once the first message is whole but not yet taken: a caller that reads
        // missing() bytes never asks for zero.
        EXPECT_GE(in.missing(), 1);
        in.append(two.sliced(i, 1));
        // More has no body and takes 5 bytes, so the first message is whole at size - 5. From
        // there on take is not called, which leaves both messages in the buffer for the checks
        // below.
        if (i + 1 < two.size() - 5) {
            EXPECT_EQ(in.take(m), MessageReader::Step::NeedMore) << i;
        }
    }
    ASSERT_EQ(in.take(m), MessageReader::Step::Message);
    EXPECT_EQ(m.type, Type::Row);
    EXPECT_EQ(parseRow(m.body), QStringList { QStringLiteral("x") });
    ASSERT_EQ(in.take(m), MessageReader::Step::Message);
    EXPECT_EQ(m.type, Type::More);
    EXPECT_TRUE(m.body.isEmpty());
    EXPECT_EQ(in.take(m), MessageReader::Step::NeedMore);

    // Only four bytes follow each length, yet the answer must be Garbage and not NeedMore: a bad
    // length is refused before its bytes are waited for. 0xFFFFFFFF would be -1 if read as signed.
    for (const quint32 length : { quint32(0), quint32(kMaxMessage + 1), 0xFFFFFFFFu }) {
        SCOPED_TRACE(length);
        MessageReader bad;
        bad.append(le32(length) + "Rxyz");
        EXPECT_EQ(bad.take(m), MessageReader::Step::Garbage);
    }
}

} // namespace
