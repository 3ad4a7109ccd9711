#include "marc/MarcStore.h"
#include "marc/MarcStoreRows.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "marc/BriefItems.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcText.h"
#include "marc/SearchKeys.h"
#include "platform/Codec.h"
#include "platform/Database.h"

#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace {

struct StoreFamily
{
    const char *header;
    const char *key;
    const char *data;
    const char *piece;
    const char *insertProc;
    const char *updateProc;
    const char *clearProc;
    const char *textProc;
};

const StoreFamily kStore[3] = {
    { "marc", "marc_rec_no", "marc_data", "marc", "Insert_Marc", "Update01_Marc", "BM_DeleteMarc",
        "insert_marc_data" },
    { "asord_marc", "asord_marc_rec_no", "asord_marc_data", "asord_marc", "Insert_Asord_Marc",
        "Update01_Asord_Marc", "BM_DeleteAsordMarc", "insert_asord_marc_data" },
    { "au_marc", "au_marc_rec_no", "au_marc_data", "au_marc_", "Insert_AU_Marc", "Update01_AU_Marc",
        "BM_DeleteAUMarc", "insert_AU_marc_data" },
};

constexpr int kPieceWidth = 2000;

int probeSize(const QString &sql, bool columns)
{
    g_strSQL = sql;
    auto rs = g_objOraDB ? g_objOraDB->openResultSet(sql) : nullptr;
    if (!rs || rs->fieldCount() < 1)
        return 0;
    return columns ? rs->fieldCount() : rs->field(0).size;
}

// The header columns of each family, in the order fillHeader takes them.
const char *const kHeaderColumns[3]
    = { "marc_type,doc_type_code,lang_code,country_code,marc_use_flag,cata_oper,cata_date,create_oper,"
        "create_date,opac_flag,catalog_level",
          "marc_type,doc_type_code,lang_code,country_code",
          "marc_type,doc_type_code,lang_code,country_code,marc_use_flag,cata_oper,cata_date" };

// A header value as a query hands text over: NULL empty, trailing blanks dropped.
QString headerText(const platform::ResultSet &rs, int c, int row)
{
    const QVariant &v = rs.value(c, row);
    if (v.isNull())
        return QString();
    QString t = v.toString();
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == u' ')
        --n;
    t.truncate(n);
    return t;
}

// The header columns of a load row, from column 1 (column 0 is the record number).
void fillHeader(MarcRecord &rec, const platform::ResultSet &h, int row, int columns)
{
    rec.MarcType = headerText(h, 1, row);
    rec.DocType = headerText(h, 2, row);
    rec.LangCode = headerText(h, 3, row);
    rec.CountryCode = headerText(h, 4, row);
    if (columns > 4) {
        rec.UseFlag = headerText(h, 5, row);
        rec.CataOper = headerText(h, 6, row);
        rec.CataDate = headerText(h, 7, row);
    }
    if (columns > 7) {
        rec.CreateOper = headerText(h, 8, row);
        rec.CreateDate = headerText(h, 9, row);
        rec.OpacFlag = headerText(h, 10, row);
        rec.CatalogLevel = headerText(h, 11, row);
    }
}

// The stored text joined from the pieces that follow the header columns, in row order.
QString storedText(const platform::ResultSet &rs, int firstPiece, int first, int end)
{
    QString text;
    for (int r = first; r < end; ++r)
        for (int c = firstPiece; c < firstPiece + 3; ++c) {
            const QVariant &v = rs.value(c, r);
            if (!v.isNull())
                text.append(v.toString());
        }
    return text;
}

// Steps after the text is read: terminator, line breaks, leader, directory, data area.
bool parseStoredText(QString text, MarcRecord &rec)
{
    if (!text.endsWith(QChar(kRecordTerminator)))
        text.append(QChar(kRecordTerminator));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    // The reader takes the text as characters and makes the narrow form itself.
    if (intIsoToMarc(text, rec) < 0 || rec.FieldCount <= 0)
        return false;
    const qint64 dataUnits = g_blnWideMarc ? marcdata::gbkLengthOfData(rec) : rec.Data.size();
    marcdata::setLeaderNumber(rec, 0, dataUnits + 12 * rec.FieldCount + 1 + 24);
    return true;
}

MarcRecord loadRecord(int kind, const QString &recNo)
{
    static const QString kLoadSelect[3] = { marcstore::loadSelect(0, QStringLiteral("=?")),
        marcstore::loadSelect(1, QStringLiteral("=?")), marcstore::loadSelect(2, QStringLiteral("=?")) };
    g_strSQL = kLoadSelect[kind];
    auto rs = g_objOraDB ? g_objOraDB->openResultSet(g_strSQL, { recNo }) : nullptr;
    if (!rs) {
        marcstore::reportLoadFailure(kind);
        return MarcRecord();
    }
    return marcstore::recordOfRows(kind, recNo, *rs, 0, rs->rowCount());
}

QString upperValue(const FixedText<3> &t)
{
    return t.toString().trimmed().toUpper();
}

// clock: the server's clock when it was read with the number, else empty.
QVector<QVariant> headerArgs(const MarcRecord &rec, const QString &clock)
{
    const QString lang = upperValue(rec.LangCode);
    const QString country = rec.CountryCode.toString().trimmed().toUpper();
    // A subscription record keeps no cataloguer or date (no batch or date: an update keeps
    // the stored ones), so the server's date is not asked for.
    if (rec.Kind == 1)
        return { rec.RecNo, rec.DocType.toString(), lang, country, rec.MarcType.toString(), QVariant(),
            QVariant() };
    const QString worker = LIB_GetEnv(4).toString();
    const QString date = clock.isEmpty() ? LIB_GetEnv(1).toString() : clock.left(10);
    switch (rec.Kind) {
    case 0:
        return { rec.RecNo, rec.DocType.toString(), rec.UseFlag.toString(), rec.MarcType.toString(), worker,
            date, lang, country, rec.OpacFlag.toString(), rec.CatalogLevel.toString() };
    default:
        return { rec.RecNo, rec.DocType.toString(), rec.UseFlag.toString(), rec.MarcType.toString(), lang,
            country, worker, date };
    }
}

int callProc(const char *proc, QVector<QVariant> args)
{
    g_strSQL = QLatin1String(proc);
    g_intRet = LIB_DB_CallProcValues(g_strSQL, args);
    if (g_intRet < 0)
        g_strSQL = g_objOraDB ? g_objOraDB->lastSent() : g_strSQL;
    return g_intRet;
}

// Leader length set from the directory and data; the text as stored.
QString recordText(MarcRecord &rec)
{
    const qint64 dataUnits = g_blnWideMarc ? marcdata::gbkLengthOfData(rec) : rec.Data.size();
    marcdata::setLeaderNumber(rec, 0, 24 + 12 * qint64(rec.FieldCount) + 1 + dataUnits);
    QString text = strMarcToIso(rec);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

bool writeTextRows(const MarcRecord &rec, const QString &text)
{
    const QStringList pieces = strCutMarcPieces(text, kPieceWidth);
    for (qsizetype row = 0; row * 3 < pieces.size(); ++row) {
        QVector<QVariant> args { rec.RecNo, int(row) };
        for (qsizetype i = row * 3; i < row * 3 + 3; ++i)
            args << pieces.value(i);
        if (callProc(kStore[rec.Kind].textProc, std::move(args)) < 0)
            return false;
    }
    return true;
}

// The next number of the family, and with clock the server's clock read by the same
// call; empty after a reported failure.
QString drawMarcNo(int kind, QString *clock)
{
    static const char *const kProc[3]
        = { "SP_reg_marc_number", "SP_reg_asord_marc_number", "SP_reg_au_marc_number" };
    static const char *const kClockProc[3]
        = { "SP_reg_marc_number_clock", "SP_reg_asord_marc_number_clock", "SP_reg_au_marc_number_clock" };
    if (!g_objOraDB || kind < 0 || kind > 2) {
        LIB_SetRunError(5, QStringLiteral("no record numbers for MARC family %1").arg(kind));
        LIB_ShowError();
        return QString();
    }
    // The procedure draws with one statement, atomic by itself: on a server in a short
    // transaction of its own, on SQLite inside the caller's transaction.
    QVector<QVariant> args { QVariant() };
    if (clock)
        args << QVariant();
    g_strSQL = QLatin1String(clock ? kClockProc[kind] : kProc[kind]);
    g_intRet = LIB_DB_CallProcValues(g_strSQL, args);
    const QString number = args.value(0).toString();
    const bool drawn = g_intRet >= 0 && !number.isEmpty();
    if (!drawn) {
        if (g_intRet >= 0)
            LIB_SetRunError(5, QStringLiteral("the server gave no record number"));
        LIB_ShowError();
        return QString();
    }
    if (clock)
        *clock = args.value(1).toString();
    return number;
}

// Gives the record its number and a field 001 holding it; *clock is the server's clock.
bool numberRecord(MarcRecord &rec, QString *clock)
{
    const QString drawn = drawMarcNo(rec.Kind, clock);
    if (drawn.isEmpty())
        return false;
    rec.RecNo = drawn.rightJustified(10, u'0');
    intDeleteField(rec, QStringLiteral("001"));
    if (intAddField(rec, MakeField(QStringLiteral("001"), QString(), rec.RecNo)) < 0)
        return false;
    intMove001First(rec);
    return true;
}

bool reportFailure()
{
    LIB_ShowError();
    return false;
}

// The writes of one save; false after the failure has been reported.
bool writeRecord(MarcRecord &rec, bool update, int briefFlag, const QString &yearText, const QString &clock,
    bool refusalFailsBlock)
{
    const StoreFamily &f = kStore[rec.Kind];
    if (update && callProc(f.clearProc, { rec.RecNo }) < 0)
        return reportFailure();
    if (rec.Kind == 0)
        rec.CatalogLevel = g_strCatalogLevel;
    if (callProc(update ? f.updateProc : f.insertProc, headerArgs(rec, clock)) < 0)
        return reportFailure();
    const QString text = recordText(rec);
    if (text.isEmpty() || !writeTextRows(rec, text))
        return reportFailure();
    // Both report their own failures.
    return intBuildMarcIndex(rec, refusalFailsBlock) >= 0
        && intUpdateMarcBrief(rec, briefFlag, yearText) >= 0;
}

struct BriefColumn
{
    const char *column;
    int item;
    int width;
};

constexpr int kPubYearItem = 8;
constexpr BriefColumn kAuthorityBrief[]
    = { { "m_classno", 13, 40 }, { "m_heading", 10, 80 }, { "m_see", 11, 40 }, { "m_seealso", 12, 40 } };
// A subscription record's call number is item 7 (see intUpdateMarcBrief).
constexpr BriefColumn kCatalogueBrief[]
    = { { "m_call_no", 4, 40 }, { "m_title", 0, 100 }, { "m_author", 1, 100 }, { "m_publisher", 3, 100 },
          { "m_pub_year", kPubYearItem, 20 }, { "m_isbn", 2, 40 } };

std::span<const BriefColumn> briefColumns(int kind)
{
    if (kind == 2)
        return kAuthorityBrief;
    return kCatalogueBrief;
}

// The brief UPDATE of a family, with or without the catalogue's year column.
const QString &briefUpdate(int kind, bool withYear)
{
    static const auto make = [](int k, bool year) {
        QString sql = QStringLiteral("UPDATE ") + QLatin1String(kStore[k].header) + QStringLiteral(" set ");
        bool first = true;
        for (const BriefColumn &c : briefColumns(k)) {
            if (!first)
                sql += u',';
            first = false;
            sql += QLatin1String(c.column) + QStringLiteral("=?");
        }
        if (year)
            sql += QStringLiteral(",pub_year=?");
        return sql + QStringLiteral(" WHERE ") + QLatin1String(kStore[k].key) + QStringLiteral("=?");
    };
    static const QString sql[3][2] = { { make(0, false), make(0, true) }, { make(1, false), make(1, true) },
        { make(2, false), make(2, true) } };
    return sql[kind][withYear ? 1 : 0];
}

} // namespace

namespace marcstore {

QString loadSelect(int kind, const QString &keyCondition)
{
    const StoreFamily &f = kStore[kind];
    const QString key = QLatin1String(f.key);
    const QString p = QStringLiteral("d.") + QLatin1String(f.piece);
    QString columns;
    for (const QString &c : QString::fromLatin1(kHeaderColumns[kind]).split(u','))
        columns += QStringLiteral("h.") + c + u',';
    return QStringLiteral("SELECT h.") + key + u',' + columns + p + QStringLiteral("01,") + p
        + QStringLiteral("02,") + p + QStringLiteral("03 FROM ") + QLatin1String(f.header)
        + QStringLiteral(" h LEFT JOIN ") + QLatin1String(f.data) + QStringLiteral(" d ON d.") + key
        + QStringLiteral("=h.") + key + QStringLiteral(" WHERE h.") + key + keyCondition
        + QStringLiteral(" ORDER BY h.") + key + QStringLiteral(",d.data_serial");
}

void reportLoadFailure(int kind)
{
    LIB_SetErrState(errQuery, LIB_DB_GetOraErrNo(),
        g_objOraDB ? g_objOraDB->lastError() : QStringLiteral("not connected to the database"),
        QStringLiteral("LIB_DB_Select"), g_strSQL);
    if (kind == 2)
        LIB_ShowError();
}

MarcRecord recordOfRows(int kind, const QString &recNo, const platform::ResultSet &rs, int first, int end)
{
    MarcRecord empty;
    if (end <= first && kind == 1) {
        empty.Kind = 1;
        return empty;
    }
    MarcRecord rec;
    rec.RecNo = recNo;
    rec.Kind = kind;
    const int columns = int(QByteArrayView(kHeaderColumns[kind]).count(',')) + 1;
    if (end > first) {
        fillHeader(rec, rs, first, columns);
        if (parseStoredText(storedText(rs, columns + 1, first, end), rec))
            return rec;
    }
    if (kind == 0) {
        empty.RecNo = recNo;
        return empty;
    }
    LIB_SetRunError(5, QStringLiteral("MARC record %1 cannot be read").arg(recNo));
    LIB_ShowError();
    return empty;
}

} // namespace marcstore

bool blnCheckWideMarc()
{
    return probeSize(QStringLiteral("select marc03 from marc_data where 1=0"), false) > kPieceWidth;
}

bool blnCheckMarcBrief()
{
    return probeSize(QStringLiteral("select * from marc where 1=0"), true) > 10;
}

int intGetIdxKeyWidth()
{
    return 60;
}

void subProbeMarcStorage()
{
    g_blnWideMarc = blnCheckWideMarc();
    g_blnMarcBrief = blnCheckMarcBrief();
    g_intIdxKeyWidth = intGetIdxKeyWidth();
}

QStringList strCutMarcPieces(const QString &text, int width)
{
    QStringList pieces;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        qsizetype n = intCharPosByWidth(rest, width);
        if (n > rest.size())
            n = rest.size();
        if (n == 0) {
            // A run of blanks at least as wide as a piece: take as many as fit.
            n = 0;
            for (int w = 0; n < rest.size() && w + charDisplayWidth(rest[n]) <= width; ++n)
                w += charDisplayWidth(rest[n]);
        }
        // A text that is one piece is shared, not copied.
        pieces << (n == text.size() ? text : rest.left(n).toString());
        rest = rest.sliced(n);
    }
    return pieces;
}

MarcRecord GetMarcRecord(const QString &recNo)
{
    return loadRecord(0, recNo);
}

MarcRecord GetAsordMarcRecord(const QString &recNo)
{
    return loadRecord(1, recNo);
}

MarcRecord GetAuMarcRecord(const QString &recNo)
{
    return loadRecord(2, recNo);
}

QString strGetNewMarcNo(int kind)
{
    return drawMarcNo(kind, nullptr);
}

QStringList strGetNewMarcNos(int kind, int count)
{
    if (count <= 0)
        return {};
    QVector<QVariant> args { kind, count, QVariant() };
    g_strSQL = QStringLiteral("SP_reg_marc_numbers");
    g_intRet = LIB_DB_CallProcValues(g_strSQL, args);
    bool ok = false;
    const qint64 last = args.value(2).toString().toLongLong(&ok);
    if (g_intRet < 0 || !ok) {
        if (g_intRet >= 0)
            LIB_SetRunError(5, QStringLiteral("the server gave no record number"));
        LIB_ShowError();
        return {};
    }
    QStringList out;
    out.reserve(count);
    for (qint64 n = last - count + 1; n <= last; ++n)
        out << QString::number(n).rightJustified(10, u'0');
    return out;
}

namespace {

// The brief column values of the record in the order of briefColumns, then with *withYear
// the catalogue's bare year (pub_year), as intUpdateMarcBrief writes them.
QVariantList briefValues(const MarcRecord &rec, int flag, const QString &yearText, bool *withYear)
{
    const int kind = rec.Kind;
    const bool yearFromItem = yearText.isEmpty() && flag == 0 && kind != 2;
    QVariantList values;
    values.reserve(8);
    QString yearItem;
    std::pair<int, int> beforeYear, afterYear;
    for (const BriefColumn &c : briefColumns(kind)) {
        const int item = kind == 1 && c.item == 4 ? 7 : c.item;
        if (item == kPubYearItem)
            beforeYear = { g_intFieldPos, g_intSubfieldPos };
        const QString value = strGetBriefItem(rec, item);
        if (item == kPubYearItem) {
            yearItem = value;
            afterYear = { g_intFieldPos, g_intSubfieldPos };
        }
        values << strTruncWidth(value, c.width);
    }
    QString year = yearText;
    if (yearFromItem) {
        // The year is taken from the item already read; the field cursors are left as a
        // second read would leave them (a read that moved them sets them whatever they were).
        if (beforeYear != afterYear) {
            g_intFieldPos = afterYear.first;
            g_intSubfieldPos = afterYear.second;
        } else {
            strGetBriefItem(rec, kPubYearItem);
        }
        if (!yearItem.contains(QStringLiteral("不")) && !yearItem.startsWith(u'n'))
            year = strExtractYear(yearItem);
    }
    // A year the record no longer gives is taken away (an empty text is NULL), so that a
    // search by year does not find the record under the year it once had.
    *withYear = kind == 0 && (!year.isEmpty() || yearFromItem);
    if (*withYear)
        values << year;
    return values;
}

} // namespace

int intUpdateMarcBrief(const MarcRecord &rec, int flag, const QString &yearText)
{
    if (!g_blnMarcBrief)
        return 0;
    bool withYear = false;
    QVariantList values = briefValues(rec, flag, yearText, &withYear);
    values << rec.RecNo;
    g_strSQL = briefUpdate(rec.Kind, withYear);
    g_intRet = LIB_DB_Execute(g_strSQL, values);
    if (g_intRet < 0) {
        LIB_ShowError();
        return -1;
    }
    return 0;
}

int intSaveMarc(MarcRecord &rec, int mode, int briefFlag, const QString &yearText)
{
    if (rec.Kind < 0 || rec.Kind > 2 || !g_objOraDB) {
        LIB_SetRunError(5, QStringLiteral("a MARC record of kind %1 cannot be saved").arg(rec.Kind));
        LIB_ShowError();
        return -1;
    }
    subSetMarcHeader(rec);
    if (rec.OpacFlag.toString() != QLatin1String("0"))
        rec.OpacFlag = "1";
    const bool update = !rec.RecNo.isEmpty() && mode != 1;
    const bool numbered = !update && mode == 0 && rec.RecNo.isEmpty();
    // Inside the caller's transaction this is a savepoint: a failure takes back this
    // save's rows alone and leaves the caller's transaction open. On a server the number
    // is drawn apart from the save (no other workstation waits for this transaction to end
    // for a number of its own), so a failed save uses up its number; on SQLite it is drawn
    // inside the save. A failed numbering fails the save, which never stores a record
    // without a number.
    // The writes that give nothing back travel together with the next statement that
    // is answered (PostgreSQL): a failure of one of them fails the save. When
    // refusalFailsBlock, the index rows travel so too, and the save needs two round
    // trips: the number with the clock, then the writes with the COMMIT.
    bool written = false;
    const auto attempt = [&](bool refusalFailsBlock) {
        written = false;
        return g_objOraDB->atomicallyHeld([&] {
            QString clock;
            if (numbered && !numberRecord(rec, rec.Kind == 1 ? nullptr : &clock))
                return false;
            written = writeRecord(rec, update, briefFlag, yearText, clock, refusalFailsBlock);
            return written;
        });
    };
    const bool holdAll = g_objOraDB->engine() == platform::Engine::PostgreSQL;
    std::optional<MarcRecord> original;
    if (holdAll)
        original = rec;
    bool saved = attempt(holdAll);
    if (!saved && written && holdAll && !g_objOraDB->isLost()) {
        // A held write was refused, and nothing of the save is left: once more with
        // each write answered, so that a refused index row is left out and any other
        // refusal is reported where it happens.
        rec = *original;
        saved = attempt(false);
    }
    if (saved)
        return 0;
    if (written) { // the commit failed
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(), g_objOraDB->lastError(),
            QStringLiteral("intSaveMarc"), QStringLiteral("COMMIT"));
        LIB_ShowError();
    }
    return -1;
}

namespace {

// The header row of a new record as the family's insert procedure writes it from headerArgs:
// its columns, and the argument each takes.
struct HeaderInsert
{
    const char *columns;
    std::initializer_list<int> args;
};

const HeaderInsert kHeaderInsert[3] = {
    { "marc_rec_no,doc_type_code,marc_use_flag,marc_type,cata_oper,cata_date,create_oper,create_date,"
      "lang_code,country_code,opac_flag,catalog_level",
        { 0, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9 } },
    { "asord_marc_rec_no,doc_type_code,lang_code,country_code,marc_type,input_batch_no,input_date",
        { 0, 1, 2, 3, 4, 5, 6 } },
    { "au_marc_rec_no,doc_type_code,marc_use_flag,marc_type,lang_code,country_code,cata_oper,cata_date",
        { 0, 1, 2, 3, 4, 5, 6, 7 } },
};

// The index-row table of each family and its columns: number, group, code, key.
const char *const kIdxTable[3][2] = { { "marc_idx", "marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont" },
    { "asord_marc_idx", "asord_marc_rec_no,asord_idx_grp,asord_data_code,asord_idx_cont" },
    { "au_marc_idx", "au_marc_rec_no,au_idx_grp,au_data_code,au_idx_cont" } };

QStringList columnList(const char *columns)
{
    return QString::fromLatin1(columns).split(u',');
}

} // namespace

int intInsertMarcRecords(std::span<MarcRecord> recs)
{
    if (recs.empty())
        return 0;
    const int kind = recs.front().Kind;
    if (kind < 0 || kind > 2 || !g_objOraDB) {
        LIB_SetRunError(5, QStringLiteral("MARC records of kind %1 cannot be saved").arg(kind));
        return -1;
    }
    const StoreFamily &f = kStore[kind];
    QStringList headerColumns = columnList(kHeaderInsert[kind].columns);
    if (g_blnMarcBrief) {
        for (const BriefColumn &c : briefColumns(kind))
            headerColumns << QLatin1String(c.column);
        if (kind == 0)
            headerColumns << QStringLiteral("pub_year");
    }
    const QString key = QLatin1String(f.key), piece = QLatin1String(f.piece);
    const QStringList textColumns { key, QStringLiteral("data_serial"), piece + QStringLiteral("01"),
        piece + QStringLiteral("02"), piece + QStringLiteral("03") };
    const QStringList idxColumns = columnList(kIdxTable[kind][1]);
    // the date every record of the block is stamped with, read once
    const QString clock = kind == 1 ? QString() : LIB_GetEnv(1).toString();
    QList<QVariantList> headers, texts, keyRows, lcRows;
    headers.reserve(qsizetype(recs.size()));
    for (MarcRecord &rec : recs) {
        if (rec.Kind != kind || rec.RecNo.isEmpty()) {
            LIB_SetRunError(5, QStringLiteral("a MARC record without its number or of another kind"));
            return -1;
        }
        subSetMarcHeader(rec);
        if (rec.OpacFlag.toString() != QLatin1String("0"))
            rec.OpacFlag = "1";
        if (kind == 0)
            rec.CatalogLevel = g_strCatalogLevel;
        const QVector<QVariant> args = headerArgs(rec, clock);
        QVariantList header;
        header.reserve(headerColumns.size());
        for (const int a : kHeaderInsert[kind].args)
            header << args.value(a);
        const QString text = recordText(rec);
        if (text.isEmpty()) {
            LIB_SetRunError(5, QStringLiteral("MARC record %1 has no text").arg(rec.RecNo));
            return -1;
        }
        const QStringList pieces = strCutMarcPieces(text, kPieceWidth);
        for (qsizetype row = 0; row * 3 < pieces.size(); ++row)
            texts.append({ rec.RecNo, int(row), pieces.value(row * 3), pieces.value(row * 3 + 1),
                pieces.value(row * 3 + 2) });
        subMarcIndexRows(rec, keyRows, lcRows);
        if (g_blnMarcBrief) {
            bool withYear = false;
            header += briefValues(rec, 0, QString(), &withYear);
        }
        headers.append(std::move(header));
    }
    // Every statement gives nothing back: on a server they go out together, and a refusal of
    // any fails the block, which leaves none of its rows.
    const bool saved = g_objOraDB->atomicallyHeld([&] {
        return LIB_DB_InsertRows(QLatin1String(f.header), headerColumns, headers) == 0
            && LIB_DB_InsertRows(QLatin1String(f.data), textColumns, texts) == 0
            && LIB_DB_InsertRows(QLatin1String(kIdxTable[kind][0]), idxColumns, keyRows) == 0
            && LIB_DB_InsertRows(QStringLiteral("lc_class"),
                   { QStringLiteral("marc_rec_no"), QStringLiteral("lc"), QStringLiteral("cls"),
                       QStringLiteral("value") },
                   lcRows)
            == 0;
    });
    if (saved)
        return 0;
    if (!g_intErrClass)
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(), g_objOraDB->lastError(),
            QStringLiteral("intInsertMarcRecords"), g_strSQL);
    return -1;
}
