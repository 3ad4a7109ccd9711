// The search of bindable copies: one main query of every issue at a place with copies, its
// copies in states '0' to '2' counted and listed and those gone counted beside them, read into
// text columns; the order lines and titles of the issues found read once per title (in one
// statement, the titles bound as one list); with the keep choice a grouped query of the keep
// limits; the issue lists of the range texts taken from the issues found, then the two sheets
// (by column) and their hidden tables, all built before anything is handed back.

#include "binding/BindingData.h"
#include "binding/RangeText.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDbTexts.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/Database.h"
#include "platform/SqliteFunctions.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

namespace {

const QString kSubNumberCode = QStringLiteral("99");
constexpr int kNoKeepLimit = 10000;

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

int searchPathCount()
{
    return std::min(g_intChkSearchPathCnt, int(std::size(g_udtChkSearchPath)));
}

bool isShelfOption(int option)
{
    return option >= searchPathCount();
}

const QString kGroupCols = QStringLiteral(
    "m_peri_item.location,m_peri_item.dis_location,m_peri_chk_vol.publ_year,m_peri_ord_detl.publ_code,"
    "m_peri_ord_detl.peri_ord_year,m_peri_ord_detl.asord_no");
constexpr int kGroupColCount = 6;
constexpr int kBcCoverIssueTotal = kBindColCount; // read beside the 28 columns, for the range texts
constexpr int kIssueCols = 7;
// The main query gives in place of a copy's numbers its issue's number of copies and their
// numbers, in the columns the issue sheet's table keeps them in.
constexpr int kBcCopies = kSrCopies;
constexpr int kBcItems = kSrItemList;

const QString kFrom = QStringLiteral(
    " FROM m_peri_ord_detl JOIN m_peri_chk_vol ON m_peri_chk_vol.publ_code=m_peri_ord_detl.publ_code AND "
    "m_peri_chk_vol.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
    "m_peri_chk_vol.asord_no=m_peri_ord_detl.asord_no "
    "JOIN m_peri_item ON m_peri_chk_vol.peri_id=m_peri_item.peri_id "
    "JOIN marc ON m_peri_ord_detl.marc_rec_no=marc.marc_rec_no");

// The columns of the issue rows' statement (strBindSearchSql), by their columns in the
// search result, and those of the order lines' statement after the line's key.
constexpr int kIssueRowCol[]
    = { kBcLocation, kBcDisLocation, kBcPublYear, kBcCoverVol, kBcCoverIssue, kBcCopies, kBcItems, kBcPeriId,
          kBcMarcRecNo, kBcPublCode, kBcOrdYear, kBcAsordNo, kBcPeriNo, kBcPeriType, kBcAttachment,
          kBcCarrier, kBcCode1, kBcBeginVol, kBcEndVol, kBcBeginIssue, kBcEndIssue, kBcCoverIssueTotal };
constexpr int kIssueRowCols = int(std::size(kIssueRowCol));
constexpr int kIrMarcRecNo = 8;
static_assert(kIssueRowCol[kIrMarcRecNo] == kBcMarcRecNo);
constexpr int kLineKeyCols = 3; // publ_code, peri_ord_year, asord_no
constexpr int kLineRowCol[]
    = { kBcTitle, kBcIsbn, kBcGetMode, kBcOrdCarrier, kBcBookSize, kBcPrice, kBcQtyOfVol };
constexpr int kLineRowCols = int(std::size(kLineRowCol));
// Further columns of the issue rows' statement: the copies' count and those gone.
constexpr int kIrCopies = 5;
constexpr int kIrPublCode = 9;
constexpr int kIrGone = kIssueRowCols;
static_assert(kIssueRowCol[kIrCopies] == kBcCopies && kIssueRowCol[kIrPublCode] == kBcPublCode);
// The group's columns in the issue rows' statement (kGroupCols' order).
constexpr int kIssueGroupCols[] = { 0, 1, 2, 9, 10, 11 };

// An order line's key (distributor, year batch, order number) as read, in the columns from col.
struct LineKey
{
    QStringView publCode, ordYear, asordNo;
    bool operator==(const LineKey &o) const
    {
        return publCode == o.publCode && ordYear == o.ordYear && asordNo == o.asordNo;
    }
};

size_t qHash(const LineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.publCode, k.ordYear, k.asordNo);
}

LineKey lineKeyOf(const DbTexts &read, int row, int col)
{
    return { read.columns[size_t(col)].text(row), read.columns[size_t(col) + 1].text(row),
        read.columns[size_t(col) + 2].text(row) };
}

// A count read: a number, or a text of one where the engine names no type.
int countOf(const platform::TextResultColumn &column, int row)
{
    return column.holdsNumbers() ? int(column.number(row)) : column.text(row).toInt();
}

bool sameLine(const DbTexts &read, int a, int b)
{
    return lineKeyOf(read, a, kIrPublCode) == lineKeyOf(read, b, kIrPublCode);
}

platform::Engine engine()
{
    return g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
}

// The order lines and titles of the title numbers given as one bound list (one statement
// however many titles were found): the line's key, then the columns of kLineRowCol.
QString strBindLinesSql()
{
    return QStringLiteral(
               "SELECT m_peri_ord_detl.publ_code,m_peri_ord_detl.peri_ord_year,m_peri_ord_detl.asord_no,"
               "marc.m_title,marc.m_isbn,m_peri_ord_detl.get_mode_code,m_peri_ord_detl.carrier_code,"
               "m_peri_ord_detl.book_size_code,m_peri_ord_detl.peri_price,m_peri_ord_detl.qty_of_vol FROM "
               "m_peri_ord_detl JOIN marc ON m_peri_ord_detl.marc_rec_no=marc.marc_rec_no WHERE "
               "m_peri_ord_detl.marc_rec_no")
        + platform::textListCondition(engine());
}

// The condition of the shelf-label path on the issue numbers in column.
QString shelfCondition(const BindSearchArgs &args, const QString &key, const QString &column)
{
    if (key.isEmpty() || !isShelfOption(args.Option))
        return QString();
    return QStringLiteral(
        " AND %1 IN (SELECT v.peri_id FROM m_peri_chk_vol v JOIN "
        "m_peri_ord_dist_lst d ON d.publ_code=v.publ_code AND d.peri_ord_year=v.peri_ord_year "
        "AND d.asord_no=v.asord_no WHERE upper(d.label)=%2)")
        .arg(column, q(key));
}

// The condition of the places chosen on the copies (m_peri_item).
QString placeCondition(const BindSearchArgs &args)
{
    if (args.Places.isEmpty())
        return QString();
    QStringList places;
    for (const QString &p : args.Places)
        places << QStringLiteral("m_peri_item.dis_location=") + q(p);
    return QStringLiteral(" AND ( ") + places.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The condition of the publication year on the issues (m_peri_chk_vol).
QString publYearCondition(const BindSearchArgs &args)
{
    if (args.Year.isEmpty() || !g_blnBindYear)
        return QString();
    return QStringLiteral(" AND m_peri_chk_vol.publ_year=") + q(args.Year);
}

// The conditions of the choices on the copies and their issues (m_peri_item, m_peri_chk_vol).
QString copyConditions(const BindSearchArgs &args, const QString &key)
{
    return shelfCondition(args, key, QStringLiteral("m_peri_chk_vol.peri_id")) + placeCondition(args)
        + publYearCondition(args);
}

// The conditions of the choices on the order lines and their titles (m_peri_ord_detl, marc).
QString titleConditions(const BindSearchArgs &args, const QString &key)
{
    QString sql;
    if (!key.isEmpty() && !isShelfOption(args.Option)) {
        const QString code = strChkWayCode(args.Option);
        if (code == kSubNumberCode)
            sql += QStringLiteral(" AND m_peri_ord_detl.asord_no IN (%1,%2)")
                       .arg(q(key), q(key + QStringLiteral(":A")));
        else
            sql += QStringLiteral(
                " AND m_peri_ord_detl.marc_rec_no IN (SELECT DISTINCT marc_rec_no FROM marc_idx "
                "WHERE marc_idx_grp=%1 AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(code), q(LIB_LikePrefixPattern(key)));
    }
    if (args.LangPos == 1)
        sql += QStringLiteral(" AND UPPER(marc.lang_code)=") + q(QStringLiteral("CHI"));
    else if (args.LangPos == 2)
        sql += QStringLiteral(" AND UPPER(marc.lang_code)<>") + q(QStringLiteral("CHI"));
    else if (args.LangPos > 2)
        sql += QStringLiteral(" AND UPPER(marc.lang_code)=") + q(args.LangKey);
    if (!args.Year.isEmpty() && !g_blnBindYear)
        // the year batch's first characters, not a LIKE: SQLite carried a LIKE's range over to
        // the issues' batch and then read every issue of the year for each order item
        sql += QStringLiteral(" AND substr(m_peri_ord_detl.peri_ord_year,1,%1)=%2")
                   .arg(args.Year.size())
                   .arg(q(args.Year));
    return sql;
}

// The conditions of the choices, after the copy-state condition.
QString choiceConditions(const BindSearchArgs &args, const QString &key)
{
    return copyConditions(args, key) + titleConditions(args, key);
}

QString groupKeyOf(const DbResult &r, int row, const int (&cols)[kGroupColCount])
{
    QString key;
    for (const int c : cols) {
        key += r.text(c, row);
        key += QChar(0x1F);
    }
    return key;
}

// The group of an issue row read, as views of its texts.
BindGroupKey groupKeyAt(const DbTexts &read, int row)
{
    const auto text = [&](int i) { return read.columns[size_t(kIssueGroupCols[i])].text(row); };
    return { text(0), text(1), text(2), text(3), text(4), text(5) };
}

// The group's key as the keep limits' statement gives it, its texts joined by U+001F.
QString groupKeyText(const BindGroupKey &k)
{
    QString key;
    for (const QStringView text :
        { k.Location, k.DisLocation, k.PublYear, k.PublCode, k.OrdYear, k.AsordNo }) {
        key += text;
        key += QChar(0x1F);
    }
    return key;
}

constexpr int kLeadGroupCols[kGroupColCount] = { 0, 1, 2, 3, 4, 5 };

// A sheet's column: the text of each row listed, as text(row) gives it.
template <typename Text> QStringList sheetColumn(const QVector<int> &rows, Text text)
{
    QStringList out;
    out.reserve(rows.size());
    for (const int r : rows)
        out.append(text(r));
    return out;
}

// The columns of an issue of the main query that strGetBgnEndVol reads, in its order.
constexpr int kIssueSource[kIssueCols] = { kBcBeginIssue, kBcCoverVol, kBcCoverIssue, kBcPublYear, kBcPeriType,
    kBcEndIssue, kBcCoverIssueTotal };

// The copy numbers an issue's row lists ("5,3,4"), highest first, each followed by a comma.
QString descendingItemList(QStringView list)
{
    QVarLengthArray<int, 16> numbers;
    for (const QStringView n : list.tokenize(u',', Qt::SkipEmptyParts))
        numbers.append(n.trimmed().toInt());
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    QString out;
    out.reserve(list.size() + 1);
    for (const int n : numbers) {
        out += QString::number(n);
        out += u',';
    }
    return out;
}

// The order of lpad(a, 20, '0') and lpad(b, 20, '0'), without making either text.
int compareZeroPadded(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    constexpr qsizetype width = 20;
    const auto at = [](QStringView s, qsizetype i) {
        if (s.size() >= width)
            return s[i];
        const qsizetype pad = width - s.size();
        return i < pad ? QChar(u'0') : s[i - pad];
    };
    for (qsizetype i = 0; i < width; ++i)
        if (const QChar x = at(a, i), y = at(b, i); x != y)
            return x < y ? -1 : 1;
    return 0;
}

// The keep limit of a group of n bindable issues, b per volume, k kept.
int keepLimit(int n, int b, int k)
{
    if (n < b + k)
        return 0;
    return b == 0 ? n : (n - k) / b * b;
}

QString periTypeLabel(QStringView t)
{
    if (t.size() != 1)
        return QString();
    switch (t[0].unicode()) {
    case u'0':
        return QStringLiteral("普通刊 ");
    case u'1':
        return QStringLiteral("增刊   ");
    case u'2':
        return QStringLiteral("副刊   ");
    case u'3':
        return QStringLiteral("索引刊 ");
    case u'4':
        return QStringLiteral("附件   ");
    case u'9':
        return QStringLiteral("合刊   ");
    default:
        return QString();
    }
}

QString coverText(const QString &vol, const QString &issue)
{
    if (vol.isEmpty())
        return issue + QStringLiteral("期");
    if (issue.isEmpty())
        return vol + QStringLiteral("卷");
    return vol + QStringLiteral("卷") + issue + QStringLiteral("期");
}

// Texts made once for each different value they are made from, the same text handed out
// for every row that has it.
template <typename Key> class TextsOnce
{
public:
    template <typename Make> const QString &of(const Key &key, Make make)
    {
        auto it = m_texts.find(key);
        if (it == m_texts.end())
            it = m_texts.insert(key, make());
        return *it;
    }

private:
    QHash<Key, QString> m_texts;
};

} // namespace

QString strBindSearchMessage(BindSearchStatus status)
{
    switch (status) {
    case BindSearchStatus::NoCondition:
        return QStringLiteral("查询内容不能为空。");
    case BindSearchStatus::KeepNeedsYear:
        return QStringLiteral("使用保留期数必须指定年度。");
    case BindSearchStatus::NothingFound:
        return QStringLiteral("无该期刊单刊信息，请重新查询！");
    default:
        return QString();
    }
}

QString strBindSearchKey(const BindSearchArgs &args)
{
    const QString text = args.Content.trimmed();
    if (text.isEmpty())
        return QString();
    return strCataSearchKey(text.toUpper(), args.Option, strChkWayCode(args.Option));
}

QString strBindSearchSql(const BindSearchArgs &args, const QString &key)
{
    // the copies are counted per issue and place first, over the narrow rows of the copies
    // and issues chosen; the order lines and titles, their conditions and the issues' wide
    // columns are joined to the issues only, and the columns of the order lines and titles
    // are read once per title (strBindLinesSql).
    // With places chosen the copies at them are counted alone and the issues' year is tested
    // on the issues counted (PostgreSQL otherwise joined every issue of the year to the copies
    // before counting); without, the year leads to its issues and their copies.
    // The copies gone (state above '2') are counted in the same pass, for the groups' flag: an
    // issue row whose copies are all gone gives its count and no bindable copy. The titles are
    // joined only for the language condition: a line without its title record reads no line
    // (strBindLinesSql), and intReadBindable leaves its rows out.
    const bool byPlace = !args.Places.isEmpty();
    const QString copies
        = QStringLiteral(
              "(SELECT m_peri_item.peri_id,m_peri_item.location,m_peri_item.dis_location,"
              "count(CASE WHEN m_peri_item.item_stat<='2' THEN 1 END) AS copies,"
              "string_agg(CASE WHEN m_peri_item.item_stat<='2' THEN CAST(m_peri_item.item_no AS varchar) END,"
              "',') AS items,count(CASE WHEN m_peri_item.item_stat>'2' THEN 1 END) AS gone FROM ")
        + (byPlace ? QStringLiteral("m_peri_item WHERE 1=1")
                    + shelfCondition(args, key, QStringLiteral("m_peri_item.peri_id")) + placeCondition(args)
                   : QStringLiteral(
                         "m_peri_chk_vol JOIN m_peri_item ON m_peri_chk_vol.peri_id=m_peri_item.peri_id "
                         "WHERE 1=1")
                    + copyConditions(args, key))
        + QStringLiteral(" GROUP BY m_peri_item.peri_id,m_peri_item.location,m_peri_item.dis_location) x");
    return QStringLiteral(
               "SELECT x.location,x.dis_location,m_peri_chk_vol.publ_year,m_peri_chk_vol.cover_vol,"
               "m_peri_chk_vol.cover_issue,x.copies,x.items,x.peri_id,m_peri_ord_detl.marc_rec_no,"
               "m_peri_ord_detl.publ_code,m_peri_ord_detl.peri_ord_year,m_peri_ord_detl.asord_no,"
               "m_peri_chk_vol.peri_no,m_peri_chk_vol.peri_type,m_peri_chk_vol.attachment,"
               "m_peri_chk_vol.carrier_code AS vol_carrier,m_peri_chk_vol.code1,m_peri_chk_vol.begin_vol,"
               "m_peri_chk_vol.end_vol,m_peri_chk_vol.begin_issue,m_peri_chk_vol.end_issue,"
               "m_peri_chk_vol.cover_issue_total,x.gone FROM ")
        + copies
        + QStringLiteral(" JOIN m_peri_chk_vol ON m_peri_chk_vol.peri_id=x.peri_id JOIN m_peri_ord_detl ON "
                         "m_peri_chk_vol.publ_code=m_peri_ord_detl.publ_code AND "
                         "m_peri_chk_vol.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
                         "m_peri_chk_vol.asord_no=m_peri_ord_detl.asord_no")
        + (args.LangPos > 0 ? QStringLiteral(" JOIN marc ON m_peri_ord_detl.marc_rec_no=marc.marc_rec_no")
                            : QString())
        + QStringLiteral(" WHERE 1=1")
        + (byPlace ? publYearCondition(args) : QString()) + titleConditions(args, key)
        + QStringLiteral(" ORDER BY m_peri_ord_detl.marc_rec_no,x.location,x.dis_location,m_peri_ord_detl.peri_ord_year,"
                         "m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_no,x.peri_id");
}

int intReadBindable(const BindSearchArgs &args, const QString &key, BindFound &found)
{
    DbTexts issues;
    if (LIB_DB_SelectTexts(strBindSearchSql(args, key), issues) != 0)
        return -1;
    const int read = issues.rows;
    const platform::TextResultColumn &copies = issues.columns[kIrCopies];

    // the titles with copies to bind, each once, and their order lines in one statement
    QStringList titles;
    {
        const platform::TextResultColumn &recs = issues.columns[kIrMarcRecNo];
        QSet<QStringView> seen;
        for (int r = 0; r < read; ++r)
            if (const QStringView rec = recs.text(r); countOf(copies, r) > 0 && !seen.contains(rec)) {
                seen.insert(rec);
                titles << rec.toString();
            }
    }
    std::vector<DbTexts> lines;
    if (!titles.isEmpty()) {
        DbTexts block;
        if (LIB_DB_SelectTexts(strBindLinesSql(), { platform::textListValue(titles, engine()) }, block) != 0)
            return -1;
        lines.push_back(std::move(block));
    }
    // each line's place among the blocks read, by its key; the texts stay where they were read
    auto held = std::make_shared<BindRead>();
    held->Issues = std::move(issues);
    held->Lines = std::move(lines);
    const DbTexts &rows = held->Issues;
    QHash<LineKey, BindLineAt> lineOf;
    for (int b = 0; b < int(held->Lines.size()); ++b)
        for (int r = 0; r < held->Lines[size_t(b)].rows; ++r)
            lineOf.insert(lineKeyOf(held->Lines[size_t(b)], r, 0), { b, r });
    // The line of each row, looked up where it differs from the row before's; a row of no line
    // read (its line has no title record) counts for nothing. The rows with copies to bind,
    // and the copies gone of every row counted for its group.
    BindFound out;
    out.IssueRow.reserve(rows.rows);
    out.Line.reserve(rows.rows);
    const platform::TextResultColumn &bindable = rows.columns[kIrCopies];
    const platform::TextResultColumn &goneCopies = rows.columns[kIrGone];
    const BindLineAt none { -1, -1 };
    BindLineAt line = none;
    for (int r = 0; r < rows.rows; ++r) {
        if (r == 0 || !sameLine(rows, r, r - 1))
            line = lineOf.value(lineKeyOf(rows, r, kIrPublCode), none);
        if (line.Block < 0)
            continue;
        if (countOf(bindable, r) > 0) {
            out.IssueRow.append(r);
            out.Line.append(line);
        }
        if (const int g = countOf(goneCopies, r); g > 0)
            out.GoneOfGroup[groupKeyAt(rows, r)] += g;
    }
    out.Read = std::move(held);
    found = std::move(out);
    return 0;
}

namespace {

// The columns of the search result by where they are read: a column of the issue rows or of
// the order lines (after the line's key).
QVector<BindColumnSource> readSources()
{
    QVector<BindColumnSource> sources(kBindColCount + 1);
    for (int i = 0; i < kIssueRowCols; ++i)
        sources[kIssueRowCol[i]] = { BindColumnSource::Issue, i };
    for (int i = 0; i < kLineRowCols; ++i)
        sources[kLineRowCol[i]] = { BindColumnSource::Line, kLineKeyCols + i };
    return sources;
}

// The text of cell (col, row) of a result read as LIB_DB_TextOf gives it, as a view: of the
// read's own text, or of scratch for a number.
QStringView cellText(const DbTexts &read, int col, int row, QString &scratch)
{
    const platform::TextResultColumn &column = read.columns[size_t(col)];
    if (!column.holdsNumbers())
        return column.text(row);
    scratch = LIB_DB_TextOf(read, col, row);
    return scratch;
}

// The found rows' texts of one column of the search result, by found row.
class FoundColumn
{
public:
    FoundColumn(const BindFound &found, const BindColumnSource &from)
        : m_found(found)
        , m_from(from)
    {
    }
    // Whether the column holds texts, whose views stay valid past the next row's.
    bool holdsTexts() const
    {
        const size_t c = size_t(m_from.Index);
        if (m_from.From == BindColumnSource::Issue)
            return !m_found.Read->Issues.columns[c].holdsNumbers();
        return std::none_of(m_found.Read->Lines.begin(), m_found.Read->Lines.end(),
            [c](const DbTexts &block) { return block.columns[c].holdsNumbers(); });
    }
    QStringView operator()(int r)
    {
        if (m_from.From == BindColumnSource::Issue)
            return cellText(m_found.Read->Issues, m_from.Index, m_found.IssueRow[r], m_scratch);
        const BindLineAt at = m_found.Line[r];
        return cellText(m_found.Read->Lines[size_t(at.Block)], m_from.Index, at.Row, m_scratch);
    }

private:
    const BindFound &m_found;
    BindColumnSource m_from;
    QString m_scratch;
};

// A sheet's column: make(text) of the column's text of each row listed, made again only where
// the text differs from the row before's.
template <typename Make> QStringList sheetColumnOf(const QVector<int> &rows, FoundColumn &column, Make make)
{
    const bool stable = column.holdsTexts();
    QStringList out;
    out.reserve(rows.size());
    QStringView before;
    QString made;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView text = column(rows[i]);
        if (i == 0 || !stable || text != before) {
            made = make(text);
            before = text;
        }
        out.append(made);
    }
    return out;
}

// A hidden table of the found rows listed: the read's columns as sources gives them, the
// columns of made (column, texts) in their place.
BindRows hiddenTable(const BindFound &found, const QVector<int> &from, QVector<BindColumnSource> sources,
    const QList<std::pair<int, QStringList>> &made)
{
    BindRows t;
    t.rowCount = int(from.size());
    t.Read = found.Read;
    t.IssueRow.reserve(t.rowCount);
    t.Line.reserve(t.rowCount);
    for (const int r : from) {
        t.IssueRow.append(found.IssueRow[r]);
        t.Line.append(found.Line[r]);
    }
    for (const auto &[col, texts] : made) {
        sources[col] = { BindColumnSource::Made, int(t.Made.size()) };
        t.Made.append(texts);
    }
    t.Columns = std::move(sources);
    return t;
}

// The issues of a group's range text (rows of the found table, in volume and issue order) in
// the columns strGetBgnEndVol reads.
DbResult issueRows(const std::vector<FoundColumn *> &source, const QList<int> &rows)
{
    DbResult t;
    t.colCount = kIssueCols;
    t.rowCount = int(rows.size());
    t.data.resize(kIssueCols + 1);
    for (int c = 0; c <= kIssueCols; ++c) {
        t.data[c].resize(t.rowCount + 3);
        for (int i = 0; i < rows.size() && c < kIssueCols; ++i)
            t.data[c][i + 2] = (*source[c])(rows[i]).toString();
    }
    return t;
}

} // namespace

BindSearchStatus enmSearchBindable(const BindSearchArgs &args, BindSearchResult &result)
{
    const QString key = strBindSearchKey(args);
    if (args.Places.isEmpty() && args.Year.isEmpty() && key.isEmpty() && args.LangPos <= 2)
        return BindSearchStatus::NoCondition;
    if (args.Keep && args.Year.isEmpty())
        return BindSearchStatus::KeepNeedsYear;

    BindFound found;
    if (intReadBindable(args, key, found) != 0)
        return BindSearchStatus::Failed;
    if (found.rowCount() == 0)
        return BindSearchStatus::NothingFound;

    const QString where = choiceConditions(args, key);
    // keep limits: n bindable issues of each group with its settings
    QHash<QString, int> limits;
    if (args.Keep) {
        DbResult keep;
        if (LIB_DB_Select(QStringLiteral("SELECT ") + kGroupCols
                    + QStringLiteral(
                        ",count(DISTINCT m_peri_chk_vol.peri_id),max(m_peri_ord_detl.bind_item_qty),"
                        "max(m_peri_chk_cfg.issue_keep_qty)")
                    + kFrom
                    + QStringLiteral(
                        " JOIN m_peri_chk_cfg ON m_peri_chk_cfg.publ_code=m_peri_ord_detl.publ_code AND "
                        "m_peri_chk_cfg.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
                        "m_peri_chk_cfg.asord_no=m_peri_ord_detl.asord_no AND "
                        "m_peri_chk_cfg.location=m_peri_item.location WHERE m_peri_item.item_stat<='2'")
                    + where + QStringLiteral(" GROUP BY ") + kGroupCols,
                keep)
            != 0)
            return BindSearchStatus::Failed;
        for (int r = 0; r < keep.rowCount; ++r)
            limits.insert(groupKeyOf(keep, r, kLeadGroupCols),
                keepLimit(keep.value(6, r).toInt(), int(keep.value(7, r).toDouble()),
                    int(keep.value(8, r).toDouble())));
    }

    // One pass marks where a run of a group's rows begins (each row is an issue at one
    // subscriber and place); runs of one key are one group, numbered in the order they first
    // come. The keys are views of the texts read.
    const int n = found.rowCount();
    const DbTexts &issues = found.Read->Issues;
    QVector<int> groupOfRow(n);
    QVector<char> groupBegins(n + 1, 1); // slot n: past the last row
    QVector<BindGroupKey> groupKeys;
    QHash<BindGroupKey, int> groupIds;
    int groupRuns = 0;
    BindGroupKey before;
    for (int r = 0; r < n; ++r) {
        const BindGroupKey group = groupKeyAt(issues, found.IssueRow[r]);
        if (r > 0 && group == before) {
            groupBegins[r] = 0;
            groupOfRow[r] = groupOfRow[r - 1];
            continue;
        }
        before = group;
        ++groupRuns;
        auto it = groupIds.constFind(group);
        if (it == groupIds.constEnd()) {
            it = groupIds.insert(group, int(groupKeys.size()));
            groupKeys.append(group);
        }
        groupOfRow[r] = *it;
    }
    const int groups = int(groupKeys.size());
    QVector<int> limitOfGroup(groups, kNoKeepLimit);
    QVector<bool> goneOfGroup(groups, false);
    for (int g = 0; g < groups; ++g) {
        if (args.Keep)
            limitOfGroup[g] = limits.value(groupKeyText(groupKeys[g]), 0);
        goneOfGroup[g] = found.GoneOfGroup.value(groupKeys[g]) > 0;
    }

    const QVector<BindColumnSource> sources = readSources();
    const auto column = [&](int c) { return FoundColumn(found, sources[c]); };
    FoundColumn coverVols = column(kBcCoverVol), coverIssues = column(kBcCoverIssue);
    FoundColumn coverVols2 = column(kBcCoverVol), coverIssues2 = column(kBcCoverIssue);

    // the issues of each group for its range text, as a DISTINCT query ordered by lpad of
    // volume and issue would give them
    QVector<QList<int>> issuesOf(groups);
    for (int r = 0; r < n; ++r)
        issuesOf[groupOfRow[r]].append(r);
    const auto volumeOrder = [&](int a, int b) {
        if (const int c = compareZeroPadded(coverVols(a), coverVols2(b)); c != 0)
            return c < 0;
        return compareZeroPadded(coverIssues(a), coverIssues2(b)) < 0;
    };
    for (QList<int> &list : issuesOf)
        if (!std::is_sorted(list.begin(), list.end(), volumeOrder))
            std::stable_sort(list.begin(), list.end(), volumeOrder);
    TextsOnce<QStringView> locaNames, carrierNames;
    const auto locaName = [&locaNames](QStringView code) {
        return locaNames.of(code, [&] { return strGetLocaName(code.toString()); });
    };
    const auto carrierName = [&carrierNames](QStringView code) {
        return carrierNames.of(code, [&] { return strGetCarrierName(code.toString()); });
    };

    // A group's range text, made once for each different run of the texts it reads; made for
    // every group when the placement option reads as no number, which strGetBgnEndVol reports.
    std::vector<FoundColumn> rangeColumns;
    for (const int c : kIssueSource)
        rangeColumns.push_back(column(c));
    std::vector<FoundColumn *> rangeSource;
    for (FoundColumn &c : rangeColumns)
        rangeSource.push_back(&c);
    bool rangesOnce = blnRangePlacementValid();
    for (const int c : kRangeReadColumns)
        rangesOnce = rangesOnce && rangeColumns[size_t(c)].holdsTexts();
    QHash<QList<QStringView>, QString> rangeOf;
    const auto rangeText = [&](const QList<int> &listed) {
        if (!rangesOnce)
            return strGetBgnEndVol(issueRows(rangeSource, listed));
        QList<QStringView> input;
        input.reserve(listed.size() * qsizetype(std::size(kRangeReadColumns)));
        for (const int r : listed)
            for (const int c : kRangeReadColumns)
                input.append(rangeColumns[size_t(c)](r));
        auto it = rangeOf.constFind(input);
        if (it == rangeOf.constEnd())
            it = rangeOf.insert(input, strGetBgnEndVol(issueRows(rangeSource, listed)));
        return *it;
    };

    BindSearchResult out;

    // sheet 1: a row per group, taken from the group's last issue row
    QVector<int> ruleFrom;
    QStringList ranges;
    ruleFrom.reserve(groupRuns);
    for (int r = 0; r < n; ++r) {
        if (!groupBegins[r + 1])
            continue;
        const int group = groupOfRow[r];
        const int limit = limitOfGroup[group];
        if (limit < 1)
            continue;
        QList<int> listed = issuesOf[group];
        if (args.Keep && listed.size() > limit)
            listed = listed.mid(0, limit);
        ruleFrom.append(r);
        ranges.append(rangeText(listed));
    }
    const auto asText = [](QStringView text) { return text.toString(); };
    FoundColumn title = column(kBcTitle), isbn = column(kBcIsbn), location = column(kBcLocation),
                disLocation = column(kBcDisLocation), year = column(kBcPublYear);
    {
        QVector<BindColumnSource> rule(kBindColCount + 1);
        for (const auto &[to, from] :
            { std::pair { kRrTitle, kBcTitle }, { kRrIsbn, kBcIsbn }, { kRrLocation, kBcLocation },
                { kRrDisLocation, kBcDisLocation }, { kRrPublYear, kBcPublYear } })
            rule[to] = sources[from];
        for (const int c : { kBcMarcRecNo, kBcGetMode, kBcOrdCarrier, kBcBookSize, kBcPrice, kBcPublCode,
                 kBcOrdYear, kBcAsordNo, kBcPeriType })
            rule[c] = sources[c];
        out.RuleRows = hiddenTable(found, ruleFrom, rule,
            { { 0, QStringList(ruleFrom.size(), QStringLiteral("0")) }, { kRrRange, ranges } });
    }
    const auto gone
        = [&](int r) { return goneOfGroup[groupOfRow[r]] ? QStringLiteral("1") : QStringLiteral("0"); };
    out.RuleColumns = { sheetColumn(ruleFrom, gone), sheetColumnOf(ruleFrom, title, asText),
        sheetColumnOf(ruleFrom, isbn, asText), sheetColumnOf(ruleFrom, location, locaName),
        sheetColumnOf(ruleFrom, disLocation, locaName), sheetColumnOf(ruleFrom, year, asText), ranges };

    // sheet 2: a row per issue of a group at one subscriber and place
    QVector<int> singleFrom;
    singleFrom.reserve(n);
    int limit = kNoKeepLimit;
    for (int r = 0; r < n; ++r) {
        if (args.Keep && (r == 0 || groupOfRow[r] != groupOfRow[r - 1]))
            limit = limitOfGroup[groupOfRow[r]];
        if (limit < 1)
            continue;
        singleFrom.append(r);
        if (args.Keep)
            --limit;
    }
    // the copies' count as a text, the copy numbers highest first
    const platform::TextResultColumn &copies = issues.columns[size_t(sources[kBcCopies].Index)];
    FoundColumn items = column(kBcItems);
    TextsOnce<int> counts;
    TextsOnce<QStringView> lists;
    const QStringList copyCounts = sheetColumn(singleFrom, [&](int r) {
        const int c = countOf(copies, found.IssueRow[r]);
        return counts.of(c, [&] { return QString::number(c); });
    });
    const QStringList itemLists = sheetColumn(singleFrom, [&](int r) {
        const QStringView list = items(r);
        return lists.of(list, [&] { return descendingItemList(list); });
    });
    {
        // the columns of issue number, attachment, carrier and issue total left empty
        QVector<BindColumnSource> single = sources;
        for (const int c : { int(kBcPeriNo), int(kBcAttachment), int(kBcCarrier), kBcCoverIssueTotal })
            single[c] = {};
        out.SingleRows = hiddenTable(
            found, singleFrom, single, { { kSrCopies, copyCounts }, { kSrItemList, itemLists } });
    }
    TextsOnce<std::pair<QStringView, QStringView>> covers;
    const auto cover = [&](int r) {
        const QStringView vol = coverVols(r), issue = coverIssues(r);
        return covers.of({ vol, issue }, [&] { return coverText(vol.toString(), issue.toString()); });
    };
    FoundColumn periType = column(kBcPeriType), attachment = column(kBcAttachment),
                carrier = column(kBcCarrier);
    out.SingleColumns = { sheetColumnOf(singleFrom, title, asText), sheetColumnOf(singleFrom, isbn, asText),
        sheetColumnOf(singleFrom, location, locaName), sheetColumnOf(singleFrom, disLocation, locaName),
        sheetColumnOf(singleFrom, year, asText), sheetColumn(singleFrom, cover), copyCounts,
        sheetColumnOf(singleFrom, periType, periTypeLabel), sheetColumnOf(singleFrom, attachment, asText),
        sheetColumnOf(singleFrom, carrier, carrierName) };
    result = std::move(out);
    return BindSearchStatus::Found;
}
