/*
 * Converts the messages of the reader protocol to bytes and back. Bodies are built from two
 * primitives, a little-endian 32-bit number and a UTF-8 text preceded by its byte count, and
 * frame() puts the length and type in front. In the other direction MessageReader gathers stream
 * bytes until a whole message is there, and a parse function walks its body with a BodyParser. The
 * parse functions give nullopt for a body that is too short, breaks a limit or has bytes left
 * over.
 */
#include "platform/tablereader/ReaderWire.h"

#include <QtEndian>

namespace readerwire {
namespace {

    // Cannot be mistaken for a real length field: its top byte is 0xFF, far above kLastCellKind.
    constexpr quint32 kNullCell = 0xFFFFFFFFu;
    // A cell's length field: its text's bytes (fewer than a message holds) below, its kind in
    // the top byte.
    constexpr int kKindShift = 24;
    constexpr quint32 kLengthMask = (1u << kKindShift) - 1;
    // A cell's text is shorter than its message, so its length fits the low 24 bits. With a larger
    // kMaxMessage a length could run into the kind's byte.
    static_assert(kMaxMessage <= qsizetype(kLengthMask) + 1);

    void putNumber(QByteArray &out, quint32 n)
    {
        char bytes[4];
        qToLittleEndian(n, bytes);
        out.append(bytes, 4);
    }

    void putText(QByteArray &out, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        putNumber(out, quint32(utf8.size()));
        out.append(utf8);
    }

    // Reads a body front to back; any read past its end spoils it.
    class BodyParser
    {
    public:
        explicit BodyParser(QByteArrayView body)
            : m_body(body)
        {
        }
        std::optional<quint32> number()
        {
            if (m_body.size() - m_pos < 4)
                return std::nullopt;
            const quint32 n = qFromLittleEndian<quint32>(m_body.data() + m_pos);
            m_pos += 4;
            return n;
        }
        // a text of n bytes; nullopt when the body is shorter
        std::optional<QString> bytes(quint32 n)
        {
            // sliced() needs a range inside the view, so a length read from the body is checked
            // against what is left first.
            if (qsizetype(n) > m_body.size() - m_pos)
                return std::nullopt;
            // An empty text comes out non-null, since a null QString stands for a cell without a
            // value.
            const QString text = n == 0 ? QStringLiteral("") : QString::fromUtf8(m_body.sliced(m_pos, n));
            m_pos += n;
            return text;
        }
        std::optional<QString> text()
        {
            const std::optional<quint32> n = number();
            return n ? bytes(*n) : std::nullopt;
        }
        bool atEnd() const { return m_pos == m_body.size(); }

    private:
        QByteArrayView m_body;
        qsizetype m_pos = 0;
    };

} // namespace

QByteArray frame(Type type, QByteArrayView body)
{
    QByteArray out;
    out.reserve(5 + body.size());
    // The length counts the type byte but not itself: a 4-byte body gives length 5 and 9 bytes in
    // all.
    putNumber(out, quint32(body.size() + 1));
    out.append(char(type));
    out.append(body);
    return out;
}

qsizetype MessageReader::missing() const
{
    if (m_buffer.size() < 4)
        return 4 - m_buffer.size();
    const qsizetype length = qFromLittleEndian<quint32>(m_buffer.constData());
    // With 6 bytes buffered of a message of length 5, 4 + 5 - 6 = 3 are missing. The cap keeps an
    // absurd length from inflating the request, and the floor of 1 keeps a read from asking for
    // nothing.
    return std::max<qsizetype>(1, 4 + std::min(length, kMaxMessage) - m_buffer.size());
}

MessageReader::Step MessageReader::take(Message &message)
{
    if (m_buffer.size() < 4)
        return Step::NeedMore;
    const quint32 length = qFromLittleEndian<quint32>(m_buffer.constData());
    // Length 0 would leave no room for the type byte. An oversized length is refused here, before
    // its bytes are waited for.
    if (length == 0 || qsizetype(length) > kMaxMessage)
        return Step::Garbage;
    if (m_buffer.size() < 4 + qsizetype(length))
        return Step::NeedMore;
    // The type byte is not checked against the enumerators; the receiver's switch has to deal with
    // an unknown one.
    message.type = Type(m_buffer[4]);
    message.body = m_buffer.sliced(5, length - 1);
    m_buffer.remove(0, 4 + length);
    return Step::Message;
}

QByteArray numberBody(quint32 n)
{
    QByteArray out;
    putNumber(out, n);
    return out;
}

QByteArray textBody(const QString &text)
{
    QByteArray out;
    putText(out, text);
    return out;
}

QByteArray namesBody(const QStringList &names)
{
    QByteArray out;
    putNumber(out, quint32(names.size()));
    for (const QString &name : names)
        putText(out, name);
    return out;
}

// The cells "a", null, "b", null, null, all Plain, go out as width 5, given 3, then "a", kNullCell
// and "b".
QByteArray rowBody(const QStringList &cells, const QList<tablecells::CellKind> &kinds)
{
    const auto kindOf
        = [&](qsizetype c) { return c < kinds.size() ? kinds[c] : tablecells::CellKind::Plain; };
    qsizetype given = cells.size();
    while (given > 0 && cells[given - 1].isNull() && kindOf(given - 1) == tablecells::CellKind::Plain)
        --given;
    QByteArray out;
    putNumber(out, quint32(cells.size()));
    putNumber(out, quint32(given));
    for (qsizetype c = 0; c < given; ++c) {
        const tablecells::CellKind kind = kindOf(c);
        if (cells[c].isNull() && kind == tablecells::CellKind::Plain) {
            putNumber(out, kNullCell);
            continue;
        }
        const QByteArray utf8 = cells[c].toUtf8();
        // A Date cell with the text "2024-01-05" gets 0x0100000A: kind 1 above, 10 bytes below. A
        // null cell of another kind has length 0 and comes back as an empty, non-null text.
        putNumber(out, quint32(utf8.size()) | (quint32(kind) << kKindShift));
        out.append(utf8);
    }
    return out;
}

std::optional<quint32> parseNumber(QByteArrayView body)
{
    BodyParser p(body);
    const std::optional<quint32> n = p.number();
    return n && p.atEnd() ? n : std::nullopt;
}

std::optional<QString> parseText(QByteArrayView body)
{
    BodyParser p(body);
    const std::optional<QString> text = p.text();
    return text && p.atEnd() ? text : std::nullopt;
}

std::optional<QStringList> parseNames(QByteArrayView body)
{
    BodyParser p(body);
    const std::optional<quint32> count = p.number();
    if (!count || *count > quint32(kMaxSheets))
        return std::nullopt;
    QStringList names;
    for (quint32 i = 0; i < *count; ++i) {
        std::optional<QString> name = p.text();
        if (!name)
            return std::nullopt;
        names.append(std::move(*name));
    }
    return p.atEnd() ? std::optional(names) : std::nullopt;
}

std::optional<QStringList> parseRow(QByteArrayView body, QList<tablecells::CellKind> *kinds)
{
    BodyParser p(body);
    const std::optional<quint32> width = p.number();
    const std::optional<quint32> given = p.number();
    // The width is bounded before it sizes the list below, so a malformed body cannot demand a
    // huge allocation.
    if (!width || !given || *width > quint32(kMaxCells) || *given > *width)
        return std::nullopt;
    QStringList cells;
    cells.reserve(*width);
    QList<tablecells::CellKind> found;
    for (quint32 c = 0; c < *given; ++c) {
        const std::optional<quint32> length = p.number();
        if (!length)
            return std::nullopt;
        // Must come before the field is split, as the marker's top byte would be refused as an
        // unknown kind.
        if (*length == kNullCell) {
            cells.append(QString());
            continue;
        }
        const quint32 kind = *length >> kKindShift;
        if (kind > tablecells::kLastCellKind)
            return std::nullopt;
        if (kind != 0) {
            // Grows only when a cell is not Plain, filling the columns between, so a row of plain
            // cells leaves the list empty.
            found.resize(c + 1, tablecells::CellKind::Plain);
            found[c] = tablecells::CellKind(kind);
        }
        std::optional<QString> text = p.bytes(*length & kLengthMask);
        if (!text)
            return std::nullopt;
        cells.append(std::move(*text));
    }
    if (!p.atEnd())
        return std::nullopt;
    // Restores the empty cells that rowBody left off the end, as null strings.
    cells.resize(*width);
    // Written only once the whole body has parsed; on failure the caller's list is untouched.
    if (kinds)
        *kinds = std::move(found);
    return cells;
}

} // namespace readerwire
