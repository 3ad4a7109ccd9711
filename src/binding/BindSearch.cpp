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
#include <numeric>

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

// A value of a column read as LIB_DB_Select gives it: a text (empty for NULL), or a number
// (0 for NULL).
QVariant valueOf(const platform::TextResultColumn &column, int row)
{
    if (column.holdsNumbers())
        return column.isNull(row) ? QVariant(int(0)) : QVariant(column.number(row));
    return QVariant(column.text(row).toString());
}

// Column c of the issue rows read, at the rows listed, as a column of the search table: its
// name and type in front, then the values, equal texts sharing one string.
QVector<QVariant> columnOfTexts(const DbTexts &read, int c, const QVector<int> &rows)
{
    constexpr qsizetype kMostShared = 4096; // past this many different texts each is made alone
    const platform::TextResultColumn &from = read.columns[size_t(c)];
    const int n = int(rows.size());
    QVector<QVariant> out(n + 3);
    out[0] = read.fields[c].name;
    out[1] = read.fields[c].type;
    if (from.holdsNumbers()) {
        for (int i = 0; i < n; ++i)
            out[i + 2] = valueOf(from, rows[i]);
        return out;
    }
    const QVariant empty = QStringLiteral("");
    QHash<QStringView, QVariant> made;
    QStringView before;
    for (int i = 0; i < n; ++i) {
        const QStringView text = from.text(rows[i]);
        if (text.isEmpty()) {
            out[i + 2] = empty;
        } else if (i > 0 && text == before && !out[i + 1].isNull()) {
            out[i + 2] = out[i + 1];
        } else if (const auto it = made.constFind(text); it != made.constEnd()) {
            out[i + 2] = *it;
        } else {
            out[i + 2] = QVariant(text.toString());
            if (made.size() < kMostShared)
                made.insert(text, out[i + 2]);
        }
        before = text;
    }
    return out;
}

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

QString groupKeyOf(const DbTexts &read, int row, const int (&cols)[kGroupColCount])
{
    QString key;
    for (const int c : cols) {
        key += read.columns[size_t(c)].text(row);
        key += QChar(0x1F);
    }
    return key;
}

constexpr int kResultGroupCols[kGroupColCount]
    = { kBcLocation, kBcDisLocation, kBcPublYear, kBcPublCode, kBcOrdYear, kBcAsordNo };
constexpr int kLeadGroupCols[kGroupColCount] = { 0, 1, 2, 3, 4, 5 };

// The text of a cell of a table made here, without a copy; empty for a cell of no text.
QStringView textAt(const DbResult &t, int c, int r)
{
    const QVariant &v = t.data[c][r + 2];
    return v.typeId() == QMetaType::QString ? QStringView(*static_cast<const QString *>(v.constData()))
                                            : QStringView();
}

// The texts of a table's column, by row.
auto textOf(const DbResult &t, int c)
{
    return [&t, c](int r) { return t.text(c, r); };
}

// A sheet's column: the text of each row listed, as text(row) gives it.
template <typename Text> QStringList sheetColumn(const QVector<int> &rows, Text text)
{
    QStringList out;
    out.reserve(rows.size());
    for (const int r : rows)
        out.append(text(r));
    return out;
}

// A column of a table made from the search result: the name and type rows of the result's
// column of that number, then the values made by value(i) for i in [0, rows).
template <typename Value> QVector<QVariant> columnOf(const DbResult &found, int col, int rows, Value value)
{
    QVector<QVariant> out(rows + 3);
    if (col < found.data.size() && found.data[col].size() >= 2) {
        out[0] = found.data[col][0];
        out[1] = found.data[col][1];
    }
    for (int i = 0; i < rows; ++i)
        out[i + 2] = value(i);
    return out;
}

// The result's column at the rows listed (in their order); the column itself, shared, when
// the rows are all its rows in order.
QVector<QVariant> columnAtRows(const DbResult &found, int col, const QVector<int> &rows)
{
    if (rows.size() == found.rowCount && found.data[col].size() == found.rowCount + 3)
        return found.data[col];
    const QVector<QVariant> &from = found.data[col];
    return columnOf(found, col, int(rows.size()), [&](int i) { return from[rows[i] + 2]; });
}

// An empty column of rows records with the result column's name and type.
QVector<QVariant> emptyColumn(const DbResult &found, int col, int rows)
{
    return columnOf(found, col, rows, [](int) { return QVariant(); });
}

// The columns of an issue of the main query that strGetBgnEndVol reads, in its order.
constexpr int kIssueSource[kIssueCols] = { kBcBeginIssue, kBcCoverVol, kBcCoverIssue, kBcPublYear, kBcPeriType,
    kBcEndIssue, kBcCoverIssueTotal };

// The issues (rows of the main query) of a group's range text, as strGetBgnEndVol takes them.
DbResult issueRows(const DbResult &found, const QList<int> &rows)
{
    DbResult t;
    t.colCount = kIssueCols;
    t.rowCount = int(rows.size());
    t.data.resize(kIssueCols + 1);
    for (int c = 0; c <= kIssueCols; ++c) {
        t.data[c].resize(t.rowCount + 3);
        for (int i = 0; i < rows.size() && c < kIssueCols; ++i)
            t.data[c][i + 2] = found.value(kIssueSource[c], rows[i]);
    }
    return t;
}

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

// m_varRuleRows: a row per group from the issue rows listed, with the groups' range texts.
DbResult ruleTable(const DbResult &found, const QVector<int> &from, const QStringList &ranges)
{
    DbResult t;
    t.colCount = kBindColCount;
    t.rowCount = int(from.size());
    t.data.resize(kBindColCount + 1);
    const int rows = t.rowCount;
    const auto copied = [&](int col, int source) {
        const QVector<QVariant> &v = found.data[source];
        return columnOf(found, col, rows, [&](int i) { return v[from[i] + 2]; });
    };
    for (int c = 0; c <= kBindColCount; ++c)
        t.data[c] = emptyColumn(found, c, rows);
    t.data[0] = columnOf(found, 0, rows, [](int) { return QVariant(QStringLiteral("0")); });
    t.data[kRrTitle] = copied(kRrTitle, kBcTitle);
    t.data[kRrIsbn] = copied(kRrIsbn, kBcIsbn);
    t.data[kRrLocation] = copied(kRrLocation, kBcLocation);
    t.data[kRrDisLocation] = copied(kRrDisLocation, kBcDisLocation);
    t.data[kRrPublYear] = copied(kRrPublYear, kBcPublYear);
    t.data[kRrRange] = columnOf(found, kRrRange, rows, [&](int i) { return QVariant(ranges[i]); });
    for (const int c : { kBcMarcRecNo, kBcGetMode, kBcOrdCarrier, kBcBookSize, kBcPrice, kBcPublCode,
             kBcOrdYear, kBcAsordNo, kBcPeriType })
        t.data[c] = copied(c, c);
    return t;
}

// m_varSingleRows: the issue rows listed, each with its number of copies as a text and its
// copy numbers highest first; the columns of issue number, attachment, carrier and issue
// total left empty.
DbResult singleTable(const DbResult &found, const QVector<int> &from)
{
    DbResult t;
    t.colCount = kBindColCount;
    t.rowCount = int(from.size());
    t.data.resize(kBindColCount + 1);
    const int rows = t.rowCount;
    TextsOnce<int> counts;
    const auto countText
        = [&counts](int copies) { return counts.of(copies, [&] { return QString::number(copies); }); };
    for (int c = 0; c <= kBindColCount; ++c) {
        switch (c) {
        case kBcPeriNo:
        case kBcAttachment:
        case kBcCarrier:
        case kBcCoverIssueTotal:
            t.data[c] = emptyColumn(found, c, rows);
            break;
        case kSrCopies:
            t.data[c] = columnOf(found, c, rows,
                [&](int i) { return QVariant(countText(found.value(kBcCopies, from[i]).toInt())); });
            break;
        case kSrItemList: {
            TextsOnce<QString> lists;
            t.data[c] = columnOf(found, c, rows, [&](int i) {
                const QString items = found.text(kBcItems, from[i]);
                return QVariant(lists.of(items, [&] { return descendingItemList(items); }));
            });
            break;
        }
        default:
            t.data[c] = columnAtRows(found, c, from);
        }
    }
    return t;
}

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

int intReadBindable(
    const BindSearchArgs &args, const QString &key, DbResult &found, QHash<QString, int> &goneOfGroup)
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
    // each line's values as the table holds them, made once a line
    QHash<LineKey, int> lineOf;
    QVector<QVector<QVariant>> lineValues(kLineRowCols);
    for (const DbTexts &block : lines)
        for (int r = 0; r < block.rows; ++r) {
            lineOf.insert(lineKeyOf(block, r, 0), int(lineValues[0].size()));
            for (int i = 0; i < kLineRowCols; ++i)
                lineValues[i].append(valueOf(block.columns[kLineKeyCols + i], r));
        }
    // The line of each row, looked up where it differs from the row before's; a row of no line
    // read (its line has no title record) counts for nothing. The rows with copies to bind,
    // and the copies gone of every row counted for its group.
    QVector<int> rows, lineOfRow;
    rows.reserve(read);
    lineOfRow.reserve(read);
    QHash<QString, int> gone;
    const platform::TextResultColumn &goneCopies = issues.columns[kIrGone];
    int line = -1;
    for (int r = 0; r < read; ++r) {
        if (r == 0 || !sameLine(issues, r, r - 1))
            line = lineOf.value(lineKeyOf(issues, r, kIrPublCode), -1);
        if (line < 0)
            continue;
        if (countOf(copies, r) > 0) {
            rows.append(r);
            lineOfRow.append(line);
        }
        if (const int g = countOf(goneCopies, r); g > 0)
            gone[groupKeyOf(issues, r, kIssueGroupCols)] += g;
    }
    const int n = int(rows.size());

    // the issue rows in the search result's columns, each with its line's columns
    DbResult t;
    t.rowCount = n;
    t.colCount = kBindColCount + 1;
    t.data.resize(t.colCount + 1);
    for (int i = 0; i < kIssueRowCols; ++i)
        t.data[kIssueRowCol[i]] = columnOfTexts(issues, i, rows);
    for (int i = 0; i < kLineRowCols; ++i) {
        QVector<QVariant> &column = t.data[kLineRowCol[i]];
        column.resize(n + 3);
        if (!lines.empty()) {
            const platform::FieldInfo &f = lines.front().fields[kLineKeyCols + i];
            column[0] = f.name;
            column[1] = f.type;
        }
        const QVector<QVariant> &values = lineValues[i];
        for (int r = 0; r < n; ++r)
            if (const int line = lineOfRow[r]; line >= 0)
                column[r + 2] = values[line];
    }
    t.data[t.colCount].resize(n + 3);
    found = std::move(t);
    goneOfGroup = std::move(gone);
    return 0;
}

BindSearchStatus enmSearchBindable(const BindSearchArgs &args, BindSearchResult &result)
{
    const QString key = strBindSearchKey(args);
    if (args.Places.isEmpty() && args.Year.isEmpty() && key.isEmpty() && args.LangPos <= 2)
        return BindSearchStatus::NoCondition;
    if (args.Keep && args.Year.isEmpty())
        return BindSearchStatus::KeepNeedsYear;

    DbResult found;
    QHash<QString, int> goneCount;
    if (intReadBindable(args, key, found, goneCount) != 0)
        return BindSearchStatus::Failed;
    if (found.rowCount == 0)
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
    // subscriber and place); a group's key is made only where its run begins, and runs of one
    // key are one group, numbered in the order they first come.
    const int n = found.rowCount;
    const auto sameGroup = [&](int a, int b) {
        for (const int c : kResultGroupCols)
            if (textAt(found, c, a) != textAt(found, c, b))
                return false;
        return true;
    };
    QVector<int> groupOfRow(n);
    QVector<char> groupBegins(n + 1, 1); // slot n: past the last row
    QStringList groupKeys;
    QHash<QString, int> groupIds;
    int groupRuns = 0;
    for (int r = 0; r < n; ++r) {
        if (r > 0 && sameGroup(r, r - 1)) {
            groupBegins[r] = 0;
            groupOfRow[r] = groupOfRow[r - 1];
            continue;
        }
        ++groupRuns;
        const QString key = groupKeyOf(found, r, kResultGroupCols);
        auto it = groupIds.constFind(key);
        if (it == groupIds.constEnd()) {
            it = groupIds.insert(key, int(groupKeys.size()));
            groupKeys.append(key);
        }
        groupOfRow[r] = *it;
    }
    const int groups = int(groupKeys.size());
    QVector<int> limitOfGroup(groups, kNoKeepLimit);
    QVector<bool> goneOfGroup(groups, false);
    for (int g = 0; g < groups; ++g) {
        if (args.Keep)
            limitOfGroup[g] = limits.value(groupKeys[g], 0);
        goneOfGroup[g] = goneCount.value(groupKeys[g]) > 0;
    }

    // the issues of each group for its range text, as a DISTINCT query ordered by lpad of
    // volume and issue would give them
    QVector<QList<int>> issuesOf(groups);
    for (int r = 0; r < n; ++r)
        issuesOf[groupOfRow[r]].append(r);
    for (QList<int> &list : issuesOf)
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
            if (const int c = compareZeroPadded(textAt(found, kBcCoverVol, a), textAt(found, kBcCoverVol, b));
                c != 0)
                return c < 0;
            return compareZeroPadded(textAt(found, kBcCoverIssue, a), textAt(found, kBcCoverIssue, b)) < 0;
        });
    TextsOnce<QString> locaNames, carrierNames;
    const auto locaName = [&locaNames](const QString &code) {
        return locaNames.of(code, [&] { return strGetLocaName(code); });
    };
    const auto carrierName = [&carrierNames](const QString &code) {
        return carrierNames.of(code, [&] { return strGetCarrierName(code); });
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
        ranges.append(strGetBgnEndVol(issueRows(found, listed)));
    }
    out.RuleRows = ruleTable(found, ruleFrom, ranges);
    const auto gone = [&](int r) {
        return goneOfGroup[groupOfRow[r]] ? QStringLiteral("1") : QStringLiteral("0");
    };
    out.RuleColumns = { sheetColumn(ruleFrom, gone), sheetColumn(ruleFrom, textOf(found, kBcTitle)),
        sheetColumn(ruleFrom, textOf(found, kBcIsbn)),
        sheetColumn(ruleFrom, [&](int r) { return locaName(found.text(kBcLocation, r)); }),
        sheetColumn(ruleFrom, [&](int r) { return locaName(found.text(kBcDisLocation, r)); }),
        sheetColumn(ruleFrom, textOf(found, kBcPublYear)), ranges };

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
    out.SingleRows = singleTable(found, singleFrom);
    TextsOnce<std::pair<QString, QString>> covers;
    const auto cover = [&](int r) {
        const QString vol = found.text(kBcCoverVol, r), issue = found.text(kBcCoverIssue, r);
        return covers.of({ vol, issue }, [&] { return coverText(vol, issue); });
    };
    QVector<int> tableRows(singleFrom.size());
    std::iota(tableRows.begin(), tableRows.end(), 0);
    out.SingleColumns = { sheetColumn(singleFrom, textOf(found, kBcTitle)),
        sheetColumn(singleFrom, textOf(found, kBcIsbn)),
        sheetColumn(singleFrom, [&](int r) { return locaName(found.text(kBcLocation, r)); }),
        sheetColumn(singleFrom, [&](int r) { return locaName(found.text(kBcDisLocation, r)); }),
        sheetColumn(singleFrom, textOf(found, kBcPublYear)), sheetColumn(singleFrom, cover),
        sheetColumn(tableRows, textOf(out.SingleRows, kSrCopies)),
        sheetColumn(singleFrom, [&](int r) { return periTypeLabel(textAt(found, kBcPeriType, r)); }),
        sheetColumn(singleFrom, textOf(found, kBcAttachment)),
        sheetColumn(singleFrom, [&](int r) { return carrierName(found.text(kBcCarrier, r)); }) };
    result = std::move(out);
    return BindSearchStatus::Found;
}
