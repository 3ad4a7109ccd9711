/*
 * Orders catalogue entries and gift items in batches, writing for each title a library record, an
 * order line, a subscriber line, a fund line and, with check-in, its distribution places.
 * orderCataEntries cuts the chosen entries into blocks, and orderBlock writes the plain titles of
 * a block together; titles that are not plain, or a whole block that failed, go through
 * orderCataEntry with a transaction of their own. orderGift does the same for one gift, whose
 * record is built from its fields. Most failures are rolled back, logged and passed over, while
 * BatchStep::Ended stops the run. Target, worker, issue counts and the count of ordered titles are
 * shared by these steps.
 */
#include "catalog/BatchOrderData.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "foundation/SerialHelpers.h"
#include "foundation/ServerDate.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/NewMarc.h"
#include "platform/Database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kEnvDateTime = 0;
constexpr int kEnvWorker = 4;
// Gifts are ordered and priced with this frequency code; catalogue entries without a frequency
// fall back on the same code.
const QString kGiftFreq = QStringLiteral("f");

QString text(const QString &v)
{
    // The result is put straight into statements without further quotes, so values must come
    // through here once and only once.
    return LIB_SqlStr(v);
}

QString number(double v)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    return QString::number(v, 'g', 15);
}

QString orEmpty(const QString &v, const char *fallback)
{
    // Only an empty text is replaced; one of blanks counts as a value.
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString alreadyOrdered(const QString &no)
{
    return QStringLiteral("批量订购 征订号：【") + no + QStringLiteral("】 已经存在，不能订购");
}

QString notTaken(const QString &docId)
{
    return QStringLiteral("【新订刊征订号】：   ") + docId + QStringLiteral(" 不能转入！");
}

// The argument text of a procedure call from values: numbers as they are, texts quoted.
QStringList callArgs(const QVariantList &values)
{
    QStringList args;
    args.reserve(values.size());
    for (const QVariant &v : values) {
        const int type = v.typeId();
        // The stored type decides, not the look of the value: the text "0" is quoted, while the
        // double 0.0 goes out as a bare 0. Flags are therefore passed as texts and amounts as
        // numbers.
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
            args << number(v.toDouble());
        else
            args << text(v.toString());
    }
    return args;
}

// Meant for an IN (...) list, which must not be empty; orderBlock returns early without numbers
// and creates a group only together with its first number.
QString quotedList(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << text(v);
    return quoted.join(u',');
}

// The columns of the order tables as their insert procedures take them.
const QStringList &orderItemColumns()
{
    // The 29 names match by position the values from cataItemValues, and orderGift lists its own
    // values in the same order for the procedure. A column added or moved here must be changed in
    // both.
    static const QStringList columns { "publ_code", "peri_ord_year", "asord_no", "carrier_code",
        "get_mode_code", "marc_rec_no", "book_size_code", "money_code", "days_of_items", "peri_price",
        "peri_total_price", "fore_price", "fore_total_price", "peri_ord_qty", "pay_date", "resp_wkr",
        "ord_flag", "new_ord_flag", "remark", "publ_freq", "kind_no", "qty_of_vol", "days_of_aslack",
        "bind_item_qty", "chk_bgn_date", "fst_rece_date", "peri_type", "fmt_asord_no", "end_ord_flag" };
    return columns;
}

const QStringList &subscriberColumns()
{
    static const QStringList columns { "publ_code", "peri_ord_year", "asord_no", "location", "peri_region",
        "sub_peri_qty", "chk_stat", "remark" };
    return columns;
}

const QStringList &fundColumns()
{
    static const QStringList columns { "publ_code", "peri_ord_year", "asord_no", "location", "fund_src_code",
        "sub_qty", "sub_amt", "remark", "bala_flag" };
    return columns;
}

const QStringList &placeColumns()
{
    // Here the location comes before the order number, unlike in the subscriber and fund columns;
    // placeValues follows this order.
    static const QStringList columns { "publ_code", "peri_ord_year", "location", "asord_no", "dist_loca",
        "dist_qty", "label" };
    return columns;
}

// The 005 text of a server date-time "yyyy-mm-ddhh:mm:ss": yyyymmddhhmm00.0.
QString transactionStamp(const QString &dateTime)
{
    // Date and time join without a blank, so the hour starts at 10 and the minute at 13.
    // "2024-03-1509:05:30" becomes "20240315090500.0"; the seconds are dropped.
    return dateTime.mid(0, 4) + dateTime.mid(5, 2) + dateTime.mid(8, 2) + dateTime.mid(10, 2)
        + dateTime.mid(13, 2) + QStringLiteral("00.0");
}

} // namespace

QString LIB_BatchCallText(const QString &procedure, const QStringList &args)
{
    // The arguments must already be quoted or formatted, since they are only joined: "proc" with
    // 'a' and 5 gives "proc 'a',5".
    return procedure + u' ' + args.join(u',');
}

// Fills in the one price that is missing. With 12 issues a year, (0, 120) gives (10, 120) and (10,
// 0) gives (10, 120). Two given prices are kept even if they do not agree, and two zeros stay
// zeros. The issue count is a callback so that it is worked out only when needed.
BatchPrices LIB_BatchPrices(double p, double y, const std::function<double()> &issues)
{
    if (p == 0 && y != 0)
        return { y / issues(), y };
    if (p != 0 && y == 0)
        return { p, p * issues() };
    return { p, y };
}

QString strGiftGetMode(const QString &kind, const QString &countryCode)
{
    // Only the exact code "CN" is home; an empty country code counts as abroad. The codes run in
    // opposite order in the two kinds: an exchange gives 04 at home and 05 abroad, other gifts 07
    // at home and 06 abroad.
    const bool home = countryCode == QLatin1String("CN");
    if (kind == QStringLiteral("换入"))
        return home ? QStringLiteral("04") : QStringLiteral("05");
    return home ? QStringLiteral("07") : QStringLiteral("06");
}

QString strNewYearBatch(const QString &typed)
{
    // Drops what stands between year and batch: "2024-01" becomes "202401", and "202401" stays as
    // it is. Six characters are the least it expects, because the two ends overlap in a shorter
    // text.
    return typed.left(4) + typed.right(2);
}

// Recognises the heading rows of a comparison list, which can be among the chosen rows but are no
// titles. They are skipped without a log line.
bool blnCompareHeadingRow(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    return publCode.isEmpty() && yearBatch.isEmpty() && asordNo.contains(QStringLiteral("前者"));
}

// Success shows in RecNo: it stays empty when the fields cannot be built or no number is to be
// had, and the caller must test it before saving.
MarcRecord strNewMarcRec(const QString &asordNo, const QString &title, const QString &issn,
    const QString &langCode, const QString &countryCode, const QString &serverDate, const QString &recNo)
{
    MarcRecord rec;
    QVector<SubfieldPair> pairs;
    const auto add = [&pairs](const char *tag, const QString &value) {
        // Empty values are left out so that the record gets no empty subfields.
        if (!value.isEmpty())
            pairs.append({ QString::fromLatin1(tag), value });
    };
    add("092b", asordNo.toUpper());
    add("200a", title);
    add("011a", issn);
    add("101a", langCode);
    add("102a", countryCode);
    rec.MarcType = "C";
    rec.DocType = "11";
    if (intNewMarcFromFields(pairs, rec, serverDate) != 0)
        return rec;
    rec.Kind = 0;
    rec.UseFlag = "2";
    rec.LangCode = langCode;
    rec.CountryCode = countryCode;
    // A number is drawn only if the caller brings none. It is padded to ten digits, so "12345"
    // becomes "0000012345".
    const QString no = recNo.isEmpty() ? strGetNewMarcNo(0) : recNo;
    if (!no.isEmpty())
        rec.RecNo = no.rightJustified(10, u'0');
    return rec;
}

BatchOrderRun::BatchOrderRun(const BatchOrderTarget &target)
    : m_t(target)
    , m_worker(LIB_GetEnv(kEnvWorker).toString())
{
}

// Marks the run as having errors and writes the line, with the reason appended if there is one. A
// log that cannot be written does not stop the run; it is only remembered in m_logLost.
void BatchOrderRun::logFailure(const QString &line, const QString &reason)
{
    m_error = true;
    const QString full = reason.isEmpty() ? line : line + QStringLiteral("；原因：") + reason;
    if (LIB_WriteRunLog(QString::fromLatin1(kBatchOrderLog), full) != 0)
        m_logLost = true;
}

BatchStep BatchOrderRun::rollBackAndLog(const QString &line)
{
    // The reason is copied first because the rollback may overwrite the global error text.
    const QString reason = g_strErrDesc;
    LIB_DB_Rollback();
    logFailure(line, reason);
    // The fixed result lets a failing step roll back, log and return in one statement.
    return BatchStep::Logged;
}

int BatchOrderRun::intCreateCatalogue()
{
    // An existing catalogue needs no row, and that counts as success.
    if (!m_t.newCatalogue)
        return 0;
    // The date is the last day of the batch's year: "202401" gives "2024-12-31".
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_lst"),
        { text(m_t.publCode), text(m_t.yearBatch), text(m_t.yearBatch.left(4) + QStringLiteral("-12-31")),
            text(m_worker), text(QStringLiteral("0")) });
    // The chain stops at the first call that fails, so one branch handles a failed start, insert
    // or commit.
    if (LIB_DB_BeginTrans() != 0 || LIB_DB_CallProc(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0) {
        const QString reason = g_strErrDesc;
        LIB_DB_Rollback();
        // logFailure raises m_error, so its earlier value is kept and put back.
        const bool before = m_error;
        logFailure(QStringLiteral("插入订购目录出错！"), reason);
        m_error = before; // the run ends without its report
        return -1;
    }
    return 0;
}

double BatchOrderRun::issuesOf(const QString &freqCode)
{
    // the count depends on the frequency alone within a run
    auto it = m_issues.constFind(freqCode);
    if (it != m_issues.constEnd())
        return *it;
    // The year is the first four characters of the batch, so for "202401" the issues of 2024 are
    // counted.
    const double k = dblGetIssueCount(strGetFreqName(freqCode), m_t.yearBatch.left(4));
    m_issues.insert(freqCode, k);
    return k;
}

QVariantList BatchOrderRun::subscriberValues(const QString &asordNo) const
{
    // The values stand in the order of subscriberColumns(), which also serves the procedure call.
    // The check-in flag is a text so that callArgs quotes it.
    return { m_t.publCode, m_t.yearBatch, asordNo, m_t.location, m_t.yearBatch.left(4), m_t.copies,
        m_t.checkIn ? QStringLiteral("1") : QStringLiteral("0"), QString() };
}

QVariantList BatchOrderRun::fundValues(const QString &asordNo, double yearPrice) const
{
    // The amount covers all copies: 3 copies at 120 a year make 360.
    return { m_t.publCode, m_t.yearBatch, asordNo, m_t.location, m_t.fundSrc, m_t.copies,
        m_t.copies * yearPrice, QString(), QString() };
}

QVariantList BatchOrderRun::placeValues(const QString &asordNo, const BatchPlace &place) const
{
    return { m_t.publCode, m_t.yearBatch, m_t.location, asordNo, place.location, place.copies, QString() };
}

// Needs an open transaction. On success it leaves the transaction open for the caller to commit;
// on failure it has already rolled back and logged, so the caller only passes the step on.
BatchStep BatchOrderRun::writeOrderLines(
    const QVariantList &orderItem, const QString &asordNo, double yearPrice)
{
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_detl"), callArgs(orderItem));
    // A refused order line is logged as already ordered whatever the cause; the database's own
    // reason follows in the same log line.
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return rollBackAndLog(alreadyOrdered(asordNo));
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_sub_ord_lst"), callArgs(subscriberValues(asordNo)));
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return rollBackAndLog(QStringLiteral("插入订户错误：") + g_strSQL);
    g_strSQL = LIB_BatchCallText(
        QStringLiteral("insert_m_peri_sub_fund_out"), callArgs(fundValues(asordNo, yearPrice)));
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return rollBackAndLog(QStringLiteral("插入经费使用表：") + g_strSQL);
    // Distribution places are written only with check-in, and orderBlock applies the same
    // condition.
    if (!m_t.checkIn)
        return BatchStep::Ordered;
    for (const BatchPlace &place : m_t.places) {
        g_strSQL = LIB_BatchCallText(
            QStringLiteral("insert_m_peri_ord_dist_lst"), callArgs(placeValues(asordNo, place)));
        if (LIB_DB_CallProc(g_strSQL, 0) != 0)
            return rollBackAndLog(QStringLiteral("插入分配地：") + g_strSQL);
    }
    return BatchStep::Ordered;
}

// The entry's catalogue record as a new library record numbered in the open transaction;
// an empty text when done, else the log line of the failure.
QString BatchOrderRun::cataRecordOf(const QString &asordNo, const QString &recNo, MarcRecord &rec)
{
    rec = GetAsordMarcRecord(recNo);
    // A record without fields stands for one that was not found.
    if (recNo.isEmpty() || rec.FieldCount == 0)
        return QStringLiteral("没有找到 征订号：【") + asordNo
            + QStringLiteral("】  的征订MARC记录，不能订购");
    // The new number is drawn only once the source record is there.
    return stampRecord(asordNo, strGetNewMarcNo(0), rec);
}

// Shared by the single and the block path. An empty result means success; otherwise it is the log
// line, which orderBlock only tests, since the titles then go alone and log for themselves.
QString BatchOrderRun::stampRecord(const QString &asordNo, const QString &no, MarcRecord &rec)
{
    rec.Kind = 0;
    rec.UseFlag = "2";
    // An empty number means that none could be drawn.
    if (no.isEmpty())
        return notTaken(asordNo);
    rec.RecNo = no.rightJustified(10, u'0');
    const QString now = LIB_GetEnv(kEnvDateTime).toString();
    // Field 001 must carry the same padded number as RecNo, under which the order line refers to
    // the record.
    if (intSetOnlyField(rec, QStringLiteral("001"), rec.RecNo) != 0
        || intSetOnlyField(rec, QStringLiteral("005"), transactionStamp(now)) != 0)
        return notTaken(asordNo);
    rec.CataDate = now.left(10);
    rec.CataOper = m_worker;
    // Sorting comes after the fields are set, so that 001 and 005 take their places even if they
    // were newly added.
    if (intSortFields(rec) != 0)
        return notTaken(asordNo);
    return QString();
}

// Reads the entry by column position, so the SELECT lists in orderCataEntry and orderBlock must
// keep the same ten columns in the same order.
QVariantList BatchOrderRun::cataItemValues(
    const DbResult &entry, int row, const QString &recNo, const BatchPrices &prices)
{
    const QString no = entry.text(0, row);
    const QString none;
    // Empty codes get defaults: carrier "001", currency "0001" and frequency "f". The prices come
    // worked out from LIB_BatchPrices, not from the entry.
    return { m_t.publCode, m_t.yearBatch, no, orEmpty(entry.text(1, row), "001"), QStringLiteral("01"), recNo,
        none, orEmpty(entry.text(3, row), "0001"), 0.0, prices.unit, prices.year,
        entry.value(6, row).toDouble(), entry.value(7, row).toDouble(), m_t.copies, none, m_worker,
        QStringLiteral("0"), QStringLiteral("0"), none, orEmpty(entry.text(8, row), "f"), entry.text(9, row),
        none, none, none, none, none, QStringLiteral("0"), strFormatYearNo(no), QStringLiteral("0") };
}

// Orders one title in a transaction of its own. The lookups run before it starts, so their
// failures are only logged and need no rollback.
BatchStep BatchOrderRun::orderCataEntry(
    const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    DbResult found;
    g_strSQL = QStringLiteral(" SELECT asord_no FROM m_peri_ord_detl  WHERE publ_code=") + text(m_t.publCode)
        + QStringLiteral(" AND peri_ord_year=") + text(m_t.yearBatch) + QStringLiteral(" AND asord_no=")
        + text(asordNo);
    if (LIB_DB_Select(g_strSQL, found) != 0) {
        logFailure(QStringLiteral("查询征订信息出错！ ") + g_strSQL, g_strErrDesc);
        return BatchStep::Logged;
    }
    // The check is against the target catalogue and batch, not against the catalogue the entry
    // comes from.
    if (found.rowCount > 0) {
        logFailure(alreadyOrdered(found.text(0, 0)));
        return BatchStep::Logged;
    }
    if (blnCompareHeadingRow(publCode, yearBatch, asordNo))
        return BatchStep::Passed;
    DbResult entry;
    g_strSQL = QStringLiteral("SELECT asord_no,carrier_code,asord_marc_rec_no,money_code,peri_price,"
                              "peri_year_price,fore_price,fore_total_price, publ_freq,kind_no FROM "
                              "peri_asord_detl  WHERE publ_code=")
        + text(publCode) + QStringLiteral(" AND publ_year_month=") + text(yearBatch)
        + QStringLiteral(" AND asord_no=") + text(asordNo);
    if (LIB_DB_Select(g_strSQL, entry) != 0) {
        logFailure(QStringLiteral("查询征订信息出错！ ") + g_strSQL, g_strErrDesc);
        return BatchStep::Logged;
    }
    // Exactly one entry must match; several are logged in the same way as none.
    if (entry.rowCount != 1) {
        logFailure(QStringLiteral("没有找到 征订号：【") + asordNo + QStringLiteral("】  的征订信息！"));
        return BatchStep::Logged;
    }
    // From here on the number is used as the database holds it, not as it was passed in.
    const QString no = entry.text(0, 0);
    const QString freq = orEmpty(entry.text(8, 0), "f");
    const BatchPrices prices = LIB_BatchPrices(
        entry.value(4, 0).toDouble(), entry.value(5, 0).toDouble(), [&] { return issuesOf(freq); });

    if (LIB_DB_BeginTrans() != 0)
        return rollBackAndLog(notTaken(no));
    MarcRecord rec;
    const QString recordFailure = cataRecordOf(no, entry.text(2, 0), rec);
    if (!recordFailure.isEmpty())
        return rollBackAndLog(recordFailure);
    if (intSaveMarc(rec, 1, 0, QString()) != 0) {
        // A record that cannot be saved ends the whole run with a message, whereas the other
        // failures here cost only this title.
        LIB_DB_Rollback();
        LIB_MsgBox(QStringLiteral("ECM002"));
        return BatchStep::Ended;
    }
    const BatchStep written = writeOrderLines(cataItemValues(entry, 0, rec.RecNo, prices), no, prices.year);
    // writeOrderLines has already rolled back and logged.
    if (written != BatchStep::Ordered)
        return written;
    // On a server a refused statement ends what the transaction can commit: the title then
    // fails as a whole rather than losing its log row or its lines at the commit.
    if (LIB_WriteOperLog(QStringLiteral("50011"), QString(), QString(), QString(),
            strGetPublName(m_t.publCode), m_t.yearBatch, no)
        != 0)
        return rollBackAndLog(QStringLiteral("写操作日志出错！ 征订号：【") + no + u'】');
    if (LIB_DB_Commit() != 0)
        return rollBackAndLog(QStringLiteral("提交出错！ 征订号：【") + no + u'】');
    // Counted only after the commit, so m_ordered holds no title that was taken back.
    ++m_ordered;
    return BatchStep::Ordered;
}

// Returns Ordered even if single titles were logged as failures; only Ended cuts the run short.
BatchStep BatchOrderRun::orderCataEntries(
    const QVector<BatchEntryKey> &keys, const std::function<void(qsizetype)> &done)
{
    const ServerDateOnce oneClock; // every record of the run is stamped with the same reading
    for (qsizetype from = 0; from < keys.size(); from += kBatchEntriesPerBlock) {
        if (orderBlock(keys.mid(from, kBatchEntriesPerBlock)) == BatchStep::Ended)
            return BatchStep::Ended;
        // Reports the number of entries handled, capped at the total: with blocks of 100, 250
        // entries would report 100, 200 and 250.
        if (done)
            done(std::min<qsizetype>(keys.size(), from + kBatchEntriesPerBlock));
    }
    return BatchStep::Ordered;
}

// Works in stages: read what is already ordered and the chosen entries, separate plain titles from
// the rest, read and number the records, write everything in one go, and finally order the
// remaining titles alone. If the common write fails, the plain titles join the remaining ones, so
// a bad title costs the block its speed but not its other orders.
BatchStep BatchOrderRun::orderBlock(const QVector<BatchEntryKey> &keys)
{
    // The entries the block writes together, and those that go a title at a time because
    // something about them is not plain: already ordered, chosen twice, without their
    // entry or record. Those are handled, and logged, as a title alone handles them.
    struct Title
    {
        // Index into keys, kept so that a title can fall back to the single path.
        qsizetype key;
        int row;
        QString recNo;
        const DbResult *entries;
    };
    QVector<Title> titles;
    QList<qsizetype> alone;
    QStringList numbers;
    for (qsizetype k = 0; k < keys.size(); ++k)
        if (!blnCompareHeadingRow(keys[k].publCode, keys[k].yearBatch, keys[k].asordNo))
            numbers << keys[k].asordNo;
    // The block holds nothing but heading rows.
    if (numbers.isEmpty())
        return BatchStep::Passed;
    DbResult have;
    const QString target = text(m_t.publCode), targetBatch = text(m_t.yearBatch);
    // the entries of each catalogue the block chooses from, read once for the block
    QHash<QString, qsizetype> groupOf;
    QVector<QStringList> groupNumbers;
    QVector<BatchEntryKey> groupKeys;
    for (const BatchEntryKey &k : keys) {
        if (blnCompareHeadingRow(k.publCode, k.yearBatch, k.asordNo))
            continue;
        // The separator keeps pairs apart that would join to the same text, such as "A" with "B1"
        // and "AB" with "1".
        const QString group = k.publCode + u'\x1f' + k.yearBatch;
        auto it = groupOf.constFind(group);
        if (it == groupOf.constEnd()) {
            it = groupOf.insert(group, groupKeys.size());
            // The first key of a group stands for its catalogue and batch in the query below; its
            // own number is not used there.
            groupKeys << k;
            groupNumbers << QStringList();
        }
        groupNumbers[*it] << k.asordNo;
    }
    // Sized once and not resized afterwards, because Title keeps pointers to its elements.
    std::vector<DbResult> entries(groupKeys.size());
    bool read = LIB_DB_Select(QStringLiteral("SELECT asord_no FROM m_peri_ord_detl WHERE publ_code=%1 AND "
                                             "peri_ord_year=%2 AND asord_no IN (%3)")
                                  .arg(target, targetBatch, quotedList(numbers)),
                    have)
        == 0;
    // Stops at the first failed read; a partly read block is not used, and its titles go alone.
    for (qsizetype g = 0; read && g < groupKeys.size(); ++g)
        read = LIB_DB_Select(
                   QStringLiteral("SELECT asord_no,carrier_code,asord_marc_rec_no,money_code,peri_price,"
                                  "peri_year_price,fore_price,fore_total_price,publ_freq,kind_no FROM "
                                  "peri_asord_detl WHERE publ_code=%1 AND publ_year_month=%2 AND "
                                  "asord_no IN (%3)")
                       .arg(text(groupKeys[g].publCode), text(groupKeys[g].yearBatch),
                           quotedList(groupNumbers[g])),
                   entries[g])
            == 0;
    if (read) {
        // Starts with the numbers already ordered and grows with each title accepted. A number
        // chosen twice, even from two catalogues, is therefore accepted once and sent alone the
        // second time.
        QSet<QString> taken;
        for (int i = 0; i < have.rowCount; ++i)
            taken.insert(have.text(0, i));
        std::vector<QHash<QString, int>> rowOf(groupKeys.size());
        for (qsizetype g = 0; g < groupKeys.size(); ++g)
            for (int i = 0; i < entries[g].rowCount; ++i)
                rowOf[g].insert(entries[g].text(0, i), i);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const BatchEntryKey &key = keys[k];
            if (blnCompareHeadingRow(key.publCode, key.yearBatch, key.asordNo))
                continue;
            const qsizetype g = groupOf.value(key.publCode + u'\x1f' + key.yearBatch);
            const int row = rowOf[g].value(key.asordNo, -1);
            const QString recNo = row < 0 ? QString() : entries[g].text(2, row);
            // orderCataEntry meets the same condition again for these titles and writes the
            // fitting log line.
            if (taken.contains(key.asordNo) || row < 0 || recNo.isEmpty()) {
                alone << k;
                continue;
            }
            taken.insert(key.asordNo);
            titles.append({ k, row, recNo, &entries[g] });
        }
    } else {
        LIB_ClearErrState(); // each title reads and reports again alone
        for (qsizetype k = 0; k < keys.size(); ++k)
            if (!blnCompareHeadingRow(keys[k].publCode, keys[k].yearBatch, keys[k].asordNo))
                alone << k;
    }

    // the records, read and numbered for the block at once
    QStringList recNos;
    for (const Title &t : titles)
        recNos << t.recNo;
    // The records are used by the same index as titles, so the two must stay parallel.
    std::vector<MarcRecord> records
        = titles.isEmpty() ? std::vector<MarcRecord>() : GetAsordMarcRecords(recNos);
    QVector<Title> plain;
    std::vector<MarcRecord> recs;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (records[size_t(i)].FieldCount == 0)
            alone << titles[i].key;
        else {
            plain << titles[i];
            // plain and recs grow together and share their index from here on.
            recs.push_back(std::move(records[size_t(i)]));
        }
    }
    const QStringList recordNos = plain.isEmpty() ? QStringList() : strGetNewMarcNos(0, int(plain.size()));
    // Fewer numbers than titles rules out the common write, and the titles then draw their numbers
    // one by one.
    bool written = !plain.isEmpty() && recordNos.size() == plain.size();
    QList<QVariantList> items, subs, funds, places;
    QList<QStringList> logRows;
    const QString publName = strGetPublName(m_t.publCode);
    for (qsizetype i = 0; written && i < plain.size(); ++i) {
        const Title &t = plain[i];
        const DbResult &entry = *t.entries;
        const QString no = entry.text(0, t.row);
        if (!stampRecord(no, recordNos[i], recs[size_t(i)]).isEmpty()) {
            // One record that cannot be stamped gives up the common write for all plain titles.
            written = false;
            break;
        }
        const QString freq = orEmpty(entry.text(8, t.row), "f");
        const BatchPrices prices = LIB_BatchPrices(entry.value(4, t.row).toDouble(),
            entry.value(5, t.row).toDouble(), [&] { return issuesOf(freq); });
        items << cataItemValues(entry, t.row, recs[size_t(i)].RecNo, prices);
        subs << subscriberValues(no);
        funds << fundValues(no, prices.year);
        if (m_t.checkIn)
            for (const BatchPlace &place : m_t.places)
                places << placeValues(no, place);
        // The six texts stand in the order of the arguments orderCataEntry passes to
        // LIB_WriteOperLog.
        logRows << QStringList { QString(), QString(), QString(), publName, m_t.yearBatch, no };
    }
    // the block's records and lines stand or fall together
    written = written && g_objOraDB->atomicallyHeld([&] {
        // The calls stop at the first failure, and the false result makes the whole group fail,
        // log rows included.
        return intInsertMarcRecords(recs) == 0
            && LIB_DB_InsertRows(QStringLiteral("m_peri_ord_detl"), orderItemColumns(), items) == 0
            && LIB_DB_InsertRows(QStringLiteral("m_sub_ord_lst"), subscriberColumns(), subs) == 0
            && LIB_DB_InsertRows(QStringLiteral("m_peri_sub_fund_out"), fundColumns(), funds) == 0
            && LIB_DB_InsertRows(QStringLiteral("m_peri_ord_dist_lst"), placeColumns(), places) == 0
            && LIB_WriteOperLogRows(QStringLiteral("50011"), logRows) == 0;
    });
    if (written)
        m_ordered += int(plain.size());
    else {
        if (!plain.isEmpty())
            LIB_ClearErrState(); // the titles go again alone, each reporting its own failure
        for (const Title &t : plain)
            alone << t.key;
    }
    // The titles were gathered at several points, so they are put back in the order chosen. If
    // entries 4 and 7 share a number and the common write failed, 7 was added before 4; sorted, 4
    // is ordered and 7 is logged as already ordered.
    std::sort(alone.begin(), alone.end());
    for (const qsizetype k : alone) {
        const BatchStep step = orderCataEntry(keys[k].publCode, keys[k].yearBatch, keys[k].asordNo);
        // Logged and Passed concern one title only, so the loop goes on after them.
        if (step == BatchStep::Ended)
            return step;
    }
    return BatchStep::Ordered;
}

BatchStep BatchOrderRun::orderGift(const BatchGiftItem &item)
{
    // Read at the first gift and then kept, so the gifts of a run share one date.
    if (m_serverDate.isEmpty())
        m_serverDate = LIB_GetEnv(1).toString();
    // The gift's document number serves as its order number.
    const QString no = item.docId;
    if (LIB_DB_BeginTrans() != 0)
        return rollBackAndLog(notTaken(no));
    MarcRecord rec = strNewMarcRec(no, item.title, item.issn, item.langCode, item.countryCode, m_serverDate);
    // An empty RecNo means that the record could not be built or numbered. Unlike in
    // orderCataEntry, a failed save costs only this gift and does not end the run.
    if (rec.RecNo.isEmpty() || intSaveMarc(rec, 1, 0, QString()) != 0)
        return rollBackAndLog(notTaken(no));
    // A gift brings only a unit price, so the year's price follows from the issue count: 10 each
    // for 12 issues makes 120.
    const double yearPrice = item.unitPrice * issuesOf(kGiftFreq);
    const QString none;
    const BatchStep written = writeOrderLines(
        { m_t.publCode, m_t.yearBatch, no, QStringLiteral("001"), strGiftGetMode(item.kind, item.countryCode),
            rec.RecNo, none, item.moneyCode, 0.0, item.unitPrice, yearPrice, 0.0, 0.0, m_t.copies, none,
            m_worker, QStringLiteral("0"), QStringLiteral("0"), none, kGiftFreq, none, none, none, none, none,
            none, QStringLiteral("0"), strFormatYearNo(no), QStringLiteral("0") },
        no, yearPrice);
    if (written != BatchStep::Ordered)
        return written;
    // The mark is set in the same transaction as the order, so a gift whose order is rolled back
    // stays unmarked.
    g_strSQL = QStringLiteral(" update prsn_exch_detl set trans_flag='1' where doc_id=") + text(no);
    if (LIB_DB_Execute(g_strSQL, 0) != 0)
        return rollBackAndLog(QStringLiteral("标记赠送记录出错！ 征订号：【") + no + u'】');
    if (LIB_DB_Commit() != 0)
        return rollBackAndLog(QStringLiteral("提交出错！ 征订号：【") + no + u'】');
    ++m_ordered;
    return BatchStep::Ordered;
}

int intLoadUnsentBatches(const QString &publCode, QStringList &batches)
{
    DbResult r;
    g_strSQL = QStringLiteral(" select distinct peri_ord_year  from m_peri_ord_lst  where publ_code = ")
        + text(publCode) + QStringLiteral(" AND peri_ord_flag='0' ");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    // Cleared only after a successful read, so on -1 the caller's list is unchanged. The query
    // sets no order, so the batches come as the database returns them.
    batches.clear();
    for (int i = 0; i < r.rowCount; ++i)
        batches << r.text(0, i);
    return 0;
}

int intLoadSubFundSources(const QString &location, DbResult &funds)
{
    // Gives code and name, in that order, of the fund sources assigned to the location whose
    // use_flag is '0'. No rows still counts as success; -1 means that the query failed.
    g_strSQL
        = QStringLiteral(" SELECT b.fund_src_code,b.fund_src_name   FROM sub_acct a,fund_src_code b  WHERE "
                         "a.location=")
        + text(location) + QStringLiteral("  AND a.fund_src_code=b.fund_src_code   AND use_flag=")
        + text(QStringLiteral("0"));
    return LIB_DB_Select(g_strSQL, funds) != 0 ? -1 : 0;
}
