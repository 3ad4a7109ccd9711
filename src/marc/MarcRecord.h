#pragma once
// One MARC record in memory: header codes, leader, directory and data area.
//
// Offsets and lengths in the directory and leader count GBK bytes of the text
// (two for a Chinese character, one for any other). Data holds the data area in
// one of two forms, chosen by g_blnWideMarc:
//   narrow: the GBK bytes, one QChar (0..255) per byte, so offsets index it directly;
//   wide:   the Unicode text; cuts by offset go through strMidByBytes.
// A record parsed from a text with the "U" marker (WideText -1) counts UTF-16
// bytes instead while wide mode is on; in narrow mode the parser recounts it.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVector>

#include <array>

// A text of exactly N characters: a shorter value is padded with blanks, a longer one cut.
template <int N> class FixedText
{
public:
    FixedText() { m_c.fill(u' '); }
    FixedText(QStringView s) { assign(s); }
    FixedText(const QString &s) { assign(s); }
    FixedText(const char *s) { assign(QString::fromLatin1(s)); }

    FixedText &operator=(QStringView s)
    {
        assign(s);
        return *this;
    }
    FixedText &operator=(const QString &s)
    {
        assign(s);
        return *this;
    }
    FixedText &operator=(const char *s)
    {
        assign(QString::fromLatin1(s));
        return *this;
    }

    QStringView view() const { return QStringView(m_c.data(), N); }
    QString toString() const { return view().toString(); }
    operator QString() const { return toString(); }
    QString mid(qsizetype pos, qsizetype n = -1) const { return view().mid(pos, n).toString(); }
    QChar at(int i) const { return QChar(m_c[i]); }
    void setAt(int i, QChar c) { m_c[i] = c.unicode(); }
    static constexpr int size() { return N; }
    const char16_t *data() const { return m_c.data(); }
    char16_t *data() { return m_c.data(); }

    friend bool operator==(const FixedText &a, const FixedText &b) { return a.m_c == b.m_c; }
    friend bool operator==(const FixedText &a, QStringView b) { return a.view() == b; }
    friend bool operator==(const FixedText &a, const QString &b) { return a.view() == QStringView(b); }
    friend bool operator==(const FixedText &a, const char *b) { return a.view() == QLatin1String(b); }
    friend bool operator<(const FixedText &a, const FixedText &b) { return a.m_c < b.m_c; }

private:
    void assign(QStringView s)
    {
        const qsizetype n = qMin<qsizetype>(s.size(), N);
        for (qsizetype i = 0; i < n; ++i)
            m_c[i] = s[i].unicode();
        for (qsizetype i = n; i < N; ++i)
            m_c[i] = u' ';
    }
    std::array<char16_t, N> m_c;
};

struct MarcDirEntry
{
    FixedText<3> Tag;
    qint32 Start = 0;
    qint32 Length = 0;
};

struct MarcField
{
    FixedText<3> Tag;
    QString Indicators;
    QString Data;
};

// Where characters of a wide-form data area begin in GBK bytes: at every field start
// when the record was read from a file, else at every kStep-th character, so that a cut
// by byte offset walks at most kStep characters. Built on first use; belongs to the
// Data it was built from.
struct MarcUnitIndex
{
    static constexpr int kStep = 64;
    const QChar *data = nullptr;
    qsizetype size = -1;
    QVector<qint64> bytes; // ascending byte offsets
    QVector<qsizetype> chars; // the character index at each
    bool oneToOne = false; // every character one byte: offsets are indexes
};

struct MarcRecord
{
    int Kind = 0; // 0 catalogue, 1 subscription catalogue, 2 authority
    QString RecNo;
    FixedText<1> MarcType;
    FixedText<2> DocType;
    FixedText<3> LangCode;
    FixedText<2> CountryCode;
    FixedText<1> UseFlag;
    FixedText<4> CataOper;
    FixedText<10> CataDate;
    FixedText<24> Leader;
    int FieldCount = 0;
    QVector<MarcDirEntry> Directory;
    QString Data;
    int WideText = 0; // 0, or -1 for a text parsed with the "U" marker
    FixedText<4> CreateOper;
    FixedText<10> CreateDate;
    FixedText<1> OpacFlag;
    FixedText<1> CatalogLevel;
    // Code that changes Data calls marcdata::dataChanged.
    mutable MarcUnitIndex Units;
};

inline constexpr char16_t kFieldTerminator = 0x1E;
inline constexpr char16_t kSubfieldDelimiter = 0x1F;
inline constexpr char16_t kRecordTerminator = 0x1D;

MarcField MakeField(const QString &tag, const QString &indicators, const QString &data);

int intGetMarcKind(const MarcRecord &rec);
int intGetMarcKindByType(const MarcRecord &rec);
int intGetDocClass(const MarcRecord &rec);

// The ISO 2709 text of the record; empty text after reporting a record that
// cannot be written (a field longer than 9999 or an offset beyond 99999).
QString strMarcToIso(const MarcRecord &rec);
// Fills WideText, Leader, FieldCount, Directory and Data from an ISO 2709 text
// (optionally with the "U" marker in front); 0, or -1 when it gives no record.
int intIsoToMarc(const QString &text, MarcRecord &rec);

// --- ISO 2709 files -------------------------------------------------------

// How a file's bytes are encoded; its directory counts bytes of that encoding.
enum class IsoEncoding { Gbk, Utf8 };

// Parses one record of a file (leader to record terminator, inclusive) after
// checking its structure: lengths, digits, directory and separators. Lengths
// are recounted to the in-memory rule when the file's encoding counts
// differently. 0, or -1 with *problem (when given) saying what is damaged; the
// record is then left with whatever was assigned.
int intIsoBytesToMarc(
    QByteArrayView bytes, IsoEncoding encoding, MarcRecord &rec, QString *problem = nullptr);

// The record as file bytes in the encoding, with directory and leader lengths
// counted in it; empty with *problem set when the record cannot be written.
// *replaced (when given) counts the characters that GBK cannot hold, each written "?".
QByteArray baMarcToIsoBytes(
    const MarcRecord &rec, IsoEncoding encoding, QString *problem = nullptr, qsizetype *replaced = nullptr);

// Cuts a file's bytes into records: one record per call, by the leader's length
// when it points at a record terminator, else up to the next terminator.
class IsoRecordSplitter
{
public:
    explicit IsoRecordSplitter(QByteArrayView file)
        : m_file(file)
    {
    }
    // False at the end of the file; else the next record's bytes and offset.
    bool next(QByteArrayView &record, qsizetype &offset);

private:
    bool endsRecord(qsizetype at, qint64 len) const;
    qsizetype nextRecordNear(qsizetype guess, qsizetype limit) const;

    QByteArrayView m_file;
    qsizetype m_pos = 0;
};

// --- the data area, in the units of the record's counting rule -------------
namespace marcdata {
// The counting rule's length of a text for this record.
qint64 unitsOf(const MarcRecord &rec, QStringView text);
// The GBK length of a wide-form Data, from the index that field reads use.
qint64 gbkLengthOfData(const MarcRecord &rec);
// A text in the form Data holds it, and back.
QString toDataForm(const MarcRecord &rec, const QString &text);
QString fromDataForm(const MarcRecord &rec, QStringView form);
// Index into Data of a unit offset.
qsizetype dataIndex(const MarcRecord &rec, qint64 unitOffset);
// The Data form of units [start, start + length).
QStringView cutUnits(const MarcRecord &rec, qint64 start, qint64 length);
// Field i as text, without its terminator.
QString fieldText(const MarcRecord &rec, int i);
// The same as a view into Data, when Data holds it as text (every field of a wide
// record, a narrow one without GBK bytes); false when it must be decoded.
bool fieldView(const MarcRecord &rec, int i, QStringView *text);
// Writes a five-digit number into the leader at a 0-based position.
void setLeaderNumber(MarcRecord &rec, int pos, qint64 value);
qint64 leaderNumber(const MarcRecord &rec, int pos);
// Rebuilds Data in directory order with Starts counted from 0.
void rebuildData(MarcRecord &rec);
// Forgets what was derived from Data; called after every change of it.
void dataChanged(const MarcRecord &rec);
} // namespace marcdata
