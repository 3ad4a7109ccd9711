#pragma once
// What the reader program and the client say to each other over the program's standard
// input and output: messages of a type byte and a body, each sent as its length (4 bytes,
// little-endian, the type byte counted) followed by its bytes.
//
// The program opens the file named on its command line and answers with the table names
// (SheetNames) or the reason it cannot (Failed). The client then asks:
//   StartSheet(index)  -> SheetStarted or Failed
//   FetchRows(n)       -> up to n Row messages, then More, SheetEnd or Failed
//   SkipRows(n)        -> up to n RowWidth messages (the number of cells only), then the same
// A message longer than kMaxMessage, or one whose body does not parse exactly, is garbage.

#include "platform/tablereader/CellKind.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace readerwire {

enum class Type : char {
    // client to program
    StartSheet = 'S',
    FetchRows = 'F',
    SkipRows = 'K',
    // program to client
    SheetNames = 'N',
    SheetStarted = 'O',
    Row = 'R',
    RowWidth = 'W',
    More = 'M',
    SheetEnd = 'Z',
    Failed = 'E',
};

// No real row of a catalogue comes near this; a cell holds at most 32,767 characters.
constexpr qsizetype kMaxMessage = 16 * 1024 * 1024;
// the widest sheet of any spreadsheet format
constexpr int kMaxCells = 16384;
constexpr int kMaxSheets = 65535;

struct Message
{
    Type type = Type::Failed;
    QByteArray body;
};

// The bytes that carry a message.
QByteArray frame(Type type, QByteArrayView body = {});

// Takes whole messages off the front of a byte stream.
class MessageReader
{
public:
    enum class Step { Message, NeedMore, Garbage };
    void append(QByteArrayView bytes) { m_buffer.append(bytes); }
    // the bytes the message at the front still lacks (at least 1 while it is incomplete)
    qsizetype missing() const;
    Step take(Message &message);

private:
    QByteArray m_buffer;
};

// bodies
QByteArray numberBody(quint32 n);
QByteArray textBody(const QString &text);
QByteArray namesBody(const QStringList &names);
// A row of `width` cells with the kinds of its cells (by column, those past the list
// Plain); a null QString is an empty cell, and empty plain cells at the end of the row are
// left out of the body. A cell of another kind than Plain goes as a text.
QByteArray rowBody(const QStringList &cells, const QList<tablecells::CellKind> &kinds = {});

std::optional<quint32> parseNumber(QByteArrayView body);
std::optional<QString> parseText(QByteArrayView body);
std::optional<QStringList> parseNames(QByteArrayView body);
// the row's cells, padded with null cells to its width; with kinds, their kinds by column
// up to the last that is not Plain
std::optional<QStringList> parseRow(QByteArrayView body, QList<tablecells::CellKind> *kinds = nullptr);

} // namespace readerwire
