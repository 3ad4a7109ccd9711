/*
 * Turns a MARC record into search key rows and classification rows, guided by group tables read
 * from the database. intInitMarcIdxPara has to succeed first, because building a record's rows
 * walks those tables. For one record, keyRowsOf hands each group's field designations to
 * indexSpec, which reads values through MarcFieldsByTag, or through the program-wide cursors for
 * linked fields, and shapes them into keys. intBuildMarcIndex sends the rows to the database,
 * while subMarcIndexRows passes them to its caller. Statements, results and error text travel
 * through globals such as g_strSQL and g_intRet, so an error must be examined before the next
 * database call.
 */
#include "marc/MarcIndex.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"

#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "marc/MarcText.h"
#include "marc/SearchKeys.h"
#include "marc/WideText.h"
#include "platform/Database.h"

#include <QHash>

#include <algorithm>
#include <optional>

std::array<QVector<IdxGroup>, 4> g_udtIdxPara0;
std::array<QString, 2> g_strAbbrKeyGroups;

namespace {

using GroupTable = std::array<QVector<IdxGroup>, 4>;

// Only lengthens: a kind that already has enough rows is left alone, and added rows have an empty
// FieldList, which keyRowsOf skips.
void growTo(GroupTable &table, int rows)
{
    for (QVector<IdxGroup> &kind : table)
        if (kind.size() < rows)
            kind.resize(rows);
}

int loadGroups(int useType, GroupTable &table)
{
    for (int k = 0; k < 4; ++k) {
        DbResult r;
        g_strSQL = QStringLiteral(" SELECT marc_idx_grp,marc_idx_grp_name,stopword_flag,marc_field"
                                  "   FROM marc_idx_para   WHERE marc_type_id=")
            + LIB_SqlStr(QString::number(k)) + QStringLiteral("    AND use_type=")
            + LIB_SqlStr(QString::number(useType)) + QStringLiteral("  ORDER BY marc_idx_grp");
        if (LIB_DB_Select(g_strSQL, r) < 0)
            return -1;
        // The maximum runs on across kinds and both use types. Kinds with 5, 9, 3 and 4 rows take
        // it to 5 and then 9, and all four are grown to 9.
        g_intIdxParaMax = std::max(g_intIdxParaMax, r.rowCount);
        growTo(table, g_intIdxParaMax);
        for (int row = 0; row < r.rowCount; ++row) {
            IdxGroup &g = table[k][row];
            // Forces exactly two characters, so a one-character code gains a blank and a longer
            // one is cut.
            g.Code = r.text(0, row).leftJustified(2, u' ', true);
            g.Name = r.text(1, row);
            g.StopwordFlag = r.value(2, row).toInt();
            g.FieldList = r.text(3, row);
        }
    }
    return 0;
}

int loadRest()
{
    for (int i = 0; i < 2; ++i) {
        DbResult r;
        g_strSQL = QStringLiteral(" SELECT marc_field   FROM title_field   WHERE marc_type_id=")
            + LIB_SqlStr(QString::number(i)) + QStringLiteral("  ORDER BY serial");
        if (LIB_DB_Select(g_strSQL, r) < 0)
            return -1;
        g_strTitleField[i].clear();
        for (int row = 0; row < r.rowCount; ++row)
            g_strTitleField[i] << r.text(0, row);
    }
    for (int i = 0; i < 2; ++i) {
        DbResult r;
        // Use types 2 and 3 carry the initials settings: type 2 fills list 0 and type 3 fills list
        // 1.
        g_strSQL = QStringLiteral(" SELECT marc_idx_grp,marc_field FROM marc_idx_para WHERE use_type=")
            + LIB_SqlStr(QString::number(i + 2));
        if (LIB_DB_Select(g_strSQL, r) < 0)
            return -1;
        g_strAbbrKeyGroups[i].clear();
        g_strIdxFields[i].clear();
        for (int row = 0; row < r.rowCount; ++row) {
            // Codes 01 and 03 become "01,03,", the text in which indexSpec looks up a group's
            // code.
            g_strAbbrKeyGroups[i] += r.text(0, row) + u',';
            g_strIdxFields[i] = r.text(1, row);
        }
    }
    DbResult r;
    g_strSQL = QStringLiteral(" SELECT stopword_cont FROM stopword ORDER BY stopword_type");
    if (LIB_DB_Select(g_strSQL, r) < 0)
        return -1;
    // The loop below reads rows 0 to 3 by position, so fewer than four rows stop the start-up;
    // rows beyond the fourth are ignored.
    if (r.rowCount < 4) {
        LIB_WriteLogFile(QStringLiteral("系统初始化"),
            QStringLiteral("初始化MARC索引参数出错，请代码管理员检查marc_idx_para数据是否正确。"), 0);
        return -1;
    }
    for (int i = 0; i < 4; ++i)
        g_strStopword[i] = r.text(0, i);
    return 0;
}

// The key cut to the key width.
QString cutKey(const QString &key)
{
    return key.left(intCharPosByWidth(key, g_intIdxKeyWidth));
}

// Judges by the message text in g_strErrDesc, in English or Chinese, so it has to be asked
// straight after the failed call.
bool tablespaceFull()
{
    return g_strErrDesc.contains(QLatin1String("tablespace"), Qt::CaseInsensitive)
        || g_strErrDesc.contains(QStringLiteral("表空间"));
}

// Indexed by rec.Kind, which must be 0 to 2, in the same order as kIdxRowsProc. The groups are
// chosen by intGetMarcKind instead, so the two numbers must not be mixed.
const char *const kIdxProc[3] = { "INSERT_MARC_IDX", "INSERT_asord_MARC_IDX", "INSERT_AU_MARC_IDX" };
const char *const kIdxRowsProc[3]
    = { "INSERT_MARC_IDX_ROWS", "INSERT_asord_MARC_IDX_ROWS", "INSERT_AU_MARC_IDX_ROWS" };

struct KeyRow
{
    QString group;
    // The first four characters of the designation: 4101200a is stored as 4101, and 200a+200e as
    // 200a.
    QString code;
    QString key;
};

// One key row, and its folded twin in wide mode.
void addKeyRows(QVector<KeyRow> &rows, const IdxGroup &g, const QString &spec, const QString &value)
{
    const QString key = strKeyCapitals(cutKey(value));
    rows.append({ g.Code, spec.left(4), key });
    if (g_blnWideMarc) {
        // g_blnFoldChanged is read right after the fold; an unchanged key gets no twin, which
        // would only repeat the row. The folded text is cut again so that it keeps to the key
        // width even if folding altered its length.
        const QString folded = strFoldDiacritics(key);
        if (g_blnFoldChanged)
            rows.append({ g.Code, spec.left(4), cutKey(folded) });
    }
}

// The rows as the many-rows procedure takes them: every value as its length, a colon
// and the value itself, so that a value may hold any character.
QChar *appendPacked(QChar *out, const QString &value)
{
    char digits[20];
    int n = 0;
    // Digits come out lowest first and are written back in reverse: length 12 is stored as 2, 1
    // and printed as "12:". The n == 0 test makes an empty value print "0:" rather than a bare
    // colon.
    for (qsizetype len = value.size(); n == 0 || len > 0; len /= 10)
        digits[n++] = char('0' + len % 10);
    while (n > 0)
        *out++ = QLatin1Char(digits[--n]);
    *out++ = u':';
    return std::copy(value.cbegin(), value.cend(), out);
}

// Reserves 21 characters per value for up to 20 digits and the colon, then cuts the text to what
// was written. A row of 01, 200a and ABC packs as "2:014:200a3:ABC", 15 characters out of 72
// reserved.
QString packKeyRows(const QVector<KeyRow> &rows)
{
    qsizetype room = 0;
    for (const KeyRow &r : rows)
        room += r.group.size() + r.code.size() + r.key.size() + 3 * 21;
    QString packed(room, Qt::Uninitialized);
    QChar *out = packed.data();
    for (const KeyRow &r : rows)
        for (const QString *v : { &r.group, &r.code, &r.key })
            out = appendPacked(out, *v);
    packed.truncate(out - packed.constData());
    return packed;
}

// The key rows of a record: all in one call, and when that call fails for another
// reason than a full storage, one call per row, so that a row the server refuses
// costs no other row. -1 (reported) when the storage is full.
int writeKeyRows(const MarcRecord &rec, const QVector<KeyRow> &rows, bool refusalFailsBlock)
{
    if (rows.isEmpty())
        return 0;
    // A refused call is known at once, and the rows go one by one after it.
    std::optional<platform::Database::SendAtOnce> atOnce;
    // The object lives until the function returns, so it covers the row-by-row calls below too.
    // With refusalFailsBlock it is not created, and the calls may be held with the block.
    if (g_objOraDB && !refusalFailsBlock)
        atOnce.emplace(*g_objOraDB);
    QVector<QVariant> args { rec.RecNo, packKeyRows(rows) };
    g_strSQL = QLatin1String(kIdxRowsProc[rec.Kind]);
    g_intRet = LIB_DB_CallProcValues(g_strSQL, args);
    if (g_intRet >= 0)
        return 0;
    if (tablespaceFull()) {
        LIB_ShowError();
        return -1;
    }
    // A refused row is passed over and the result is still 0; only a full storage ends the loop
    // early.
    for (const KeyRow &r : rows) {
        QVector<QVariant> one { rec.RecNo, r.group, r.code, r.key };
        g_strSQL = QLatin1String(kIdxProc[rec.Kind]);
        g_intRet = LIB_DB_CallProcValues(g_strSQL, one);
        if (g_intRet < 0 && tablespaceFull()) {
            LIB_ShowError();
            return -1;
        }
    }
    return 0;
}

// lcRows: where a caller that writes the classification rows itself collects them (record
// number, class, letters, number), else nullptr.
void writeLcClass(
    const MarcRecord &rec, const QString &value, bool refusalFailsBlock, QList<QVariantList> *lcRows)
{
    QString letters, number;
    if (!blnSplitLcClass(value, &letters, &number))
        return;
    if (lcRows) {
        lcRows->append({ rec.RecNo, value, letters, number.toDouble() });
        return;
    }
    // A row the server refuses is left out; the save goes on.
    std::optional<platform::Database::SendAtOnce> atOnce;
    if (g_objOraDB && !refusalFailsBlock)
        atOnce.emplace(*g_objOraDB);
    // The number is put in without quotes, which works because blnSplitLcClass lets through only
    // digits with at most one point.
    g_strSQL = QStringLiteral("INSERT INTO lc_class(marc_rec_no,lc,cls,value) VALUES(")
        + LIB_SqlStr(rec.RecNo) + u',' + LIB_SqlStr(value) + u',' + LIB_SqlStr(letters) + u',' + number
        + u')';
    g_intRet = LIB_DB_Execute(g_strSQL);
}

// Matches the eight-character form TTT1EEEc: 4101200a is linked for kind 0, since 410 lies within
// 401 to 499. A combined 200a+200e has nine characters and is not taken for one.
bool isLinkedSpec(int kind, const QString &s)
{
    if (s.size() != 8)
        return false;
    const int tag = s.left(3).toInt();
    return (kind == 0 && tag >= 401 && tag <= 499) || (kind == 1 && s.startsWith(QLatin1String("880")));
}

QString firstValue(const MarcFieldsByTag &fields, QStringView spec)
{
    MarcFieldsByTag::Values values;
    fields.subfieldValues(spec, values);
    return values.isEmpty() ? QString() : values.first().trimmed().toString();
}

// Index rows of one field designation of a group, added to rows.
void indexSpec(MarcRecord &rec, const MarcFieldsByTag &fields, int kind, const IdxGroup &g, bool stopwords,
    const QString &s, QVector<KeyRow> &rows, bool refusalFailsBlock, QList<QVariantList> *lcRows)
{
    const bool linked = isLinkedSpec(kind, s);
    const bool combined = !linked && s.contains(u'+');
    QString combinedValue;
    MarcFieldsByTag::Values values;
    if (linked) {
        // A linking field walk finds nothing without a field of its tag.
        if (!fields.hasTag(QStringView(s).first(3)))
            return;
        // The cursors may stand anywhere after an earlier walk, and this walk has to start at the
        // record's first field.
        strResetMarcPos();
    } else if (combined) {
        // 200a+200e joins the first value of each half with a blank; if one half has no value, the
        // trim below removes the stray blank.
        combinedValue
            = firstValue(fields, QStringView(s).left(4)) + u' ' + firstValue(fields, QStringView(s).right(4));
    } else {
        fields.subfieldValues(s, values);
    }
    // The loop has no bound of its own: an empty value ends it, which comes when the linked walk
    // runs out, after the single combined value, or past the last entry of values.
    for (qsizetype n = 0;; ++n) {
        QString value;
        if (linked)
            value = strGetNextSubfield(rec, s).trimmed();
        else if (combined && n == 0)
            value = combinedValue.trimmed();
        else if (!combined && n < values.size())
            value = values[n].trimmed().toString();
        value = LIB_SqueezeBlank(value);
        if (value.isEmpty())
            return;
        QString second;
        // The initials are taken while the blanks are still in the value and before stopwords go;
        // only the main key loses its blanks here.
        if (kind == 0 && g.Code != QLatin1String("02") && g_strAbbrKeyGroups[0].contains(g.Code)) {
            second = strInitialsKey(value, 0);
            value.remove(u' ');
        } else if (kind == 1 && (s == QLatin1String("245a") || s == QLatin1String("111a"))) {
            second = strInitialsKey(value, 1);
        }
        // Done before stopword removal, so the classification row keeps the value whole. The value
        // is known not to be empty, which value[0] relies on.
        if (kind == 1 && s == QLatin1String("050a") && value[0] >= u'A' && value[0] <= u'Z')
            writeLcClass(rec, value, refusalFailsBlock, lcRows);
        if (stopwords) {
            value = strRemoveStopword(value).trimmed();
            if (value.isEmpty())
                return;
        }
        value = LIB_NormalizeBlank(value);
        // These dates are keyed as a bare number; format g with 15 digits prints 1998 as "1998",
        // without decimals.
        if (kind == 1 && (s == QLatin1String("260c") || s == QLatin1String("264c")))
            value = QString::number(LIB_GetNumber(value), 'g', 15).remove(u' ');
        addKeyRows(rows, g, s, value);
        if (!second.isEmpty())
            addKeyRows(rows, g, s, second);
    }
}

// The field designations of a group's field list, split once per list.
const QStringList &specsOf(const QString &fieldList)
{
    // Keyed by the list's text, so reloaded parameters with other lists simply add entries and old
    // ones do no harm.
    thread_local QHash<QString, QStringList> split;
    auto it = split.find(fieldList);
    if (it == split.end())
        it = split.insert(fieldList, fieldList.split(u','));
    // The reference points into the cache and may break when a later call inserts a list.
    // keyRowsOf finishes one list before it asks for the next.
    return *it;
}

} // namespace

namespace {

// Puts three UTF-16 units into one integer, the first highest, so that numeric order equals tag
// order: "200" becomes 0x003200300030. The tag must have at least three characters.
quint64 packedTag(QStringView tag)
{
    return quint64(tag[0].unicode()) << 32 | quint64(tag[1].unicode()) << 16 | tag[2].unicode();
}

// Tags up to 009 hold control fields, read whole.
bool isControlTag(QStringView spec)
{
    // Compares character by character: 005 passes, while 010 fails at its second character.
    return spec[0] < u'0' || (spec[0] == u'0' && (spec[1] < u'0' || (spec[1] == u'0' && spec[2] <= u'9')));
}

} // namespace

MarcFieldsByTag::MarcFieldsByTag(const MarcRecord &rec)
    : m_rec(rec)
{
    // Limits the walk to entries that the directory really has; a negative count reads nothing,
    // and the qMax below keeps it from turning into a huge reservation.
    const int n = qMin<int>(rec.FieldCount, rec.Directory.size());
    m_byTag.reserve(size_t(qMax(n, 0)));
    for (int i = 0; i < n; ++i)
        m_byTag.emplace_back(packedTag(rec.Directory[i].Tag.view()), i);
    // Pairs sort by tag and then by directory index, so repeated fields of one tag keep their
    // record order.
    std::sort(m_byTag.begin(), m_byTag.end());
    m_fields.resize(m_byTag.size());
}

// Gives the half-open range of entries with the tag, two equal pointers when there are none. The
// comparison looks at the tag alone, so the 0 in the search pair has no effect.
std::pair<const std::pair<quint64, int> *, const std::pair<quint64, int> *> MarcFieldsByTag::withTag(
    QStringView tag) const
{
    const quint64 key = packedTag(tag);
    const auto [from, to] = std::equal_range(m_byTag.begin(), m_byTag.end(), std::pair<quint64, int>(key, 0),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    return { m_byTag.data() + (from - m_byTag.begin()), m_byTag.data() + (to - m_byTag.begin()) };
}

bool MarcFieldsByTag::hasTag(QStringView tag) const
{
    const auto [from, to] = withTag(tag);
    return from != to;
}

// Reads a field on first use and keeps it. m_fields is not resized after construction, so views
// into decoded stay valid as long as the object. It writes although const, so two threads must not
// share one object.
QStringView MarcFieldsByTag::fieldText(int index) const
{
    Field &f = m_fields[size_t(index)];
    if (!f.read) {
        if (!marcdata::fieldView(m_rec, index, &f.text)) {
            f.decoded = marcdata::fieldText(m_rec, index);
            f.text = f.decoded;
        }
        f.read = true;
    }
    return f.text;
}

void MarcFieldsByTag::subfieldValues(QStringView spec, Values &out) const
{
    const QStringView s = LIB_TrimBlanks(spec);
    if (s.size() != 4)
        return;
    const char16_t code = s[3].unicode();
    const auto [from, to] = withTag(s.first(3));
    for (auto it = from; it != to; ++it) {
        const QStringView field = fieldText(it->second);
        // The fourth character is ignored for control fields: 001a gives the whole of 001.
        if (isControlTag(s)) {
            if (field.isEmpty())
                return;
            out.append(field);
            continue;
        }
        // A field without subfields ends the walk.
        if (field.size() <= 2)
            return;
        // Skips the two indicators. In a field with subfields a and b, a search for b passes over
        // a's delimiter, then takes the text from two past b's delimiter up to the next delimiter
        // or the end.
        const char16_t *const begin = field.utf16() + 2;
        const char16_t *const end = field.utf16() + field.size();
        const char16_t *at = std::find(begin, end, kSubfieldDelimiter);
        while (at != end) {
            if (at + 1 != end && at[1] == code) {
                const char16_t *const value = at + 2;
                const char16_t *const next = std::find(value, end, kSubfieldDelimiter);
                // An empty value leaves the rest of its field unread.
                if (next == value)
                    break;
                out.append(QStringView(value, next));
                at = next;
            } else {
                at = std::find(at + 1, end, kSubfieldDelimiter);
            }
        }
    }
}

bool blnSplitLcClass(const QString &value, QString *letters, QString *number)
{
    qsizetype i = 0;
    while (i < value.size() && value[i] >= u'A' && value[i] <= u'Z')
        ++i;
    *letters = value.left(i);
    qsizetype end = i;
    while (end < value.size() && ((value[end] >= u'0' && value[end] <= u'9') || value[end] == u'.'))
        ++end;
    *number = value.mid(i, end - i);
    if (number->endsWith(u'.'))
        number->chop(1);
    // A number the database reads as such: digits with at most one point.
    if (number->startsWith(u'.') || number->count(u'.') > 1)
        return false;
    return i < value.size() && !number->isEmpty();
}

int intInitMarcIdxPara()
{
    // The maximum and both tables start empty, so a second load keeps no rows of the first. After
    // a -1 they may be partly filled.
    g_intIdxParaMax = 0;
    for (auto &kind : g_udtIdxPara0)
        kind.clear();
    for (auto &kind : g_udtIdxPara1)
        kind.clear();
    if (loadGroups(0, g_udtIdxPara0) < 0 || loadGroups(1, g_udtIdxPara1) < 0)
        return -1;
    // The first table was sized before the second was read: with at most 9 rows in one and 12 in
    // the other, both end at 12.
    growTo(g_udtIdxPara0, g_intIdxParaMax);
    growTo(g_udtIdxPara1, g_intIdxParaMax);
    return loadRest();
}

namespace {

// The key rows of a record; its classification rows written, or collected into lcRows.
QVector<KeyRow> keyRowsOf(MarcRecord &rec, bool refusalFailsBlock, QList<QVariantList> *lcRows)
{
    const int kind = intGetMarcKind(rec);
    const MarcFieldsByTag fields(rec);
    QVector<KeyRow> rows;
    rows.reserve(64);
    // Read through a const view: a write access would detach the groups from the copies
    // the look-ups hold.
    const QVector<IdxGroup> &groups = g_udtIdxPara0[kind];
    for (int r = 0; r < g_intIdxParaMax && r < groups.size(); ++r) {
        const IdxGroup &g = groups[r];
        if (g.FieldList.isEmpty())
            continue;
        // The flag is looked up by code among the CN MARC groups whatever the record's kind, so
        // g.StopwordFlag of another kind has no say here.
        const bool stopwords = blnIdxGrpStopword(g.Code);
        for (const QString &spec : specsOf(g.FieldList)) {
            if (!spec.isEmpty())
                indexSpec(rec, fields, kind, g, stopwords, spec, rows, refusalFailsBlock, lcRows);
        }
    }
    return rows;
}

} // namespace

int intBuildMarcIndex(MarcRecord &rec, bool refusalFailsBlock)
{
    // With no list given, classification rows are inserted while the keys are still being
    // gathered, ahead of any key row. The return value speaks for the key rows alone.
    return writeKeyRows(rec, keyRowsOf(rec, refusalFailsBlock, nullptr), refusalFailsBlock);
}

void subMarcIndexRows(MarcRecord &rec, QList<QVariantList> &keyRows, QList<QVariantList> &lcRows)
{
    // Nothing is written here: given a list, writeLcClass appends to it and returns before it
    // looks at the flag, so the true has no effect.
    for (KeyRow &r : keyRowsOf(rec, true, &lcRows))
        keyRows.append({ rec.RecNo, std::move(r.group), std::move(r.code), std::move(r.key) });
}

bool blnIdxGrpStopword(const QString &code)
{
    // The flags by code, made again when the groups change: the copy held shares the
    // groups' data, so changed groups lie elsewhere.
    thread_local QVector<IdxGroup> seen;
    thread_local QHash<QString, bool> flags;
    thread_local bool made = false;
    const QVector<IdxGroup> &groups = g_udtIdxPara0[0];
    // Holding the copy keeps the old block allocated, so new groups cannot turn up at the same
    // address, and a write to the shared table detaches it to another one.
    if (!made || seen.constData() != groups.constData() || seen.size() != groups.size()) {
        seen = groups;
        flags.clear();
        // The first group with a code decides, and only a flag of exactly 1 counts as set; filler
        // rows added by growTo have no code and are passed over.
        for (const IdxGroup &g : std::as_const(seen))
            if (!g.Code.isEmpty() && !flags.contains(g.Code))
                flags.insert(g.Code, g.StopwordFlag == 1);
        made = true;
    }
    return flags.value(code, false);
}
