/*
 * Brings titles from a table or an ISO file into the database as MARC records with entries in one
 * new order catalogue. Both imports check their input, open a single transaction with the
 * catalogue header, then number and store the records one by one, and finish through endCatalogue.
 * A record that fails is undone alone, noted in the result, and the run goes on; a read error or a
 * cancel takes back the whole catalogue. Called routines leave their errors in global state, which
 * takeError turns into the reason for the record at hand.
 */
#include "import/CatalogueImport.h"

#include "catalog/CatalogueData.h"
#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString trimmedOrNull(const QString &v)
{
    return v.isNull() ? QString() : v.trimmed();
}

// The run's one transaction with its catalogue header; false after the failure was reported.
bool beginCatalogue(const ImportTarget &t)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return false;
    }
    const QString call = QStringLiteral("insert_peri_asord_cata ")
        + QStringList { LIB_SqlStr(t.publCode), LIB_SqlStr(t.yearBatch), LIB_SqlStr(t.endDate),
              LIB_SqlStr(t.remark), LIB_SqlStr(LIB_GetEnv(4).toString()) }
              .join(u',');
    // Without its header the catalogue cannot take entries, so the transaction is closed here and
    // the caller has nothing left to undo.
    if (LIB_DB_CallProc(call) != 0) {
        LIB_DB_Rollback();
        LIB_ShowError();
        return false;
    }
    return true;
}

// The pending error as a reason, cleared.
QString takeError()
{
    // The first error text wins and the run error only fills in for it. Both are cleared so that a
    // failure of one record cannot appear as the reason for a later one.
    QString reason = g_strErrDesc.trimmed();
    if (reason.isEmpty())
        reason = g_strRunErrDesc.trimmed();
    LIB_ClearErrState();
    LIB_ClearRunError();
    return reason;
}

// The single way out once records are being processed. With keep false everything is rolled back,
// stored returns to 0 and the result is -1, while the failure lines and notes collected so far
// stay in result. With keep true, unused numbers go back first, inside the transaction, and the
// commit follows.
int endCatalogue(const ImportTarget &t, ImportRecordNumbers &numbers, ImportRunResult &result, bool keep)
{
    // Numbers left over that cannot go back only leave a gap: the catalogue is kept.
    if (keep && !numbers.giveBack())
        takeError();
    if (!keep) {
        LIB_DB_Rollback();
        result.stored = 0;
        return -1;
    }
    // A failed commit counts like an abandoned run: nothing is reported as stored.
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        LIB_ShowError();
        result.stored = 0;
        return -1;
    }
    // The catalogue is stored whatever becomes of its log row, which is then told.
    if (LIB_WriteOperLog(QStringLiteral("50004"), QString(), QString(), QString(), strGetPublName(t.publCode),
            t.yearBatch, QString())
        != 0)
        LIB_ShowError();
    return 0;
}

// Empty if the currency table has no rows.
QString firstCurrency()
{
    return g_varCFMoney.rowCount > 0 ? g_varCFMoney.text(0, 0) : QString();
}

// Stores a numbered record with its booking and its entry, all or nothing, inside the
// run's transaction; false with the reason. On PostgreSQL the writes of the row go out
// together, in one round trip with the row's savepoint and its release; a write that the
// server refuses takes back the whole row.
bool storeTitle(MarcRecord &rec, CataEntry entry, QString &reason)
{
    // Records how far the block got, so that a failure without any error text can still name the
    // record or the entry as the part not saved.
    bool saved = false;
    const bool ok = g_objOraDB->atomicallyHeld([&] {
        if (intSaveMarc(rec, 1) < 0)
            return false;
        saved = true;
        // The booking is tied to the catalogue by the publisher code and year batch joined into
        // one value.
        QVector<QVariant> booking { rec.RecNo, entry.publCode + entry.yearBatch, QStringLiteral("2") };
        if (LIB_DB_CallProcValues(QStringLiteral("updateInputBatch"), booking) != 0)
            return false;
        // entry is passed by value, so filling in the record number does not change the caller's
        // copy. The number was put into rec by numberRecord, which has to run before this.
        entry.recNo = rec.RecNo;
        QVector<QVariant> args = varInsertAsordDetlArgs(entry);
        return LIB_DB_CallProcValues(QStringLiteral("insert_peri_asord_detl"), args) == 0;
    });
    if (!ok) {
        reason = takeError();
        // a held write is refused at the end of the block, past the calls that report
        if (reason.isEmpty())
            reason = g_objOraDB->lastError().trimmed();
        if (reason.isEmpty())
            reason = saved ? QStringLiteral("条目未能保存") : QStringLiteral("记录未能保存");
    }
    return ok;
}

// Field 008 of a US MARC record with the language at 35-37 and the country at 15-17.
void put008Codes(MarcRecord &rec, const ImportTarget &t)
{
    // Reset before the lookup so that the result does not depend on where an earlier one stopped.
    strResetMarcPos();
    QString f = strGetField(rec, QStringLiteral("008"));
    int index = -1;
    for (int i = 0; i < rec.FieldCount; ++i)
        if (rec.Directory[i].Tag == "008") {
            index = i;
            break;
        }
    // A record without an 008 is left as it is; none is created for it.
    if (index < 0)
        return;
    // Positions 35 to 37 have to exist before they can be overwritten: a field of 30 characters
    // gets 8 blanks added.
    if (f.size() < 38)
        f = f.leftJustified(38, u' ');
    // Each code is padded or cut to exactly three characters, so "en" becomes "en " and the
    // positions after it do not move.
    f.replace(35, 3, t.langCode.leftJustified(3, u' ', true));
    f.replace(15, 3, t.countryCode.leftJustified(3, u' ', true));
    intReplaceField(rec, index, MakeField(QStringLiteral("008"), QString(), f));
}

// Holds what the entries of both imports have in common. The caller adds price, remark and class
// number, and storeTitle the record number.
CataEntry entryOf(const ImportTarget &t, const QString &asordNo)
{
    CataEntry e;
    e.publCode = t.publCode;
    e.yearBatch = t.yearBatch;
    e.asordNo = asordNo;
    e.moneyCode = firstCurrency();
    e.freqCode = QStringLiteral("f");
    e.carrierCode = QStringLiteral("001");
    return e;
}

// Called only once a record has passed its earlier checks, so a rejected one uses up no number. If
// none can be had, rec stays unchanged and reason says why. A number taken for a record that then
// fails to store is not used again and leaves a gap.
bool numberRecord(
    MarcRecord &rec, ImportRecordNumbers &numbers, const ImportTarget &t, QChar marcType, QString &reason)
{
    const QString no = numbers.take();
    if (no.isEmpty()) {
        reason = takeError();
        return false;
    }
    rec.Kind = 1;
    rec.RecNo = no;
    rec.MarcType = QString(marcType);
    rec.DocType = t.docTypeCode;
    rec.LangCode = t.langCode;
    rec.CountryCode = t.countryCode;
    return true;
}

} // namespace

// A negative expected means that the number of records is not known, and take then asks for full
// blocks.
ImportRecordNumbers::ImportRecordNumbers(int kind, qint64 expected)
    : m_kind(kind)
    , m_expected(expected)
{
}

// Hands out numbers from a block held in memory and asks the server only when the block is used
// up, which saves a call per record. An empty text means failure, with the error left pending for
// takeError.
QString ImportRecordNumbers::take()
{
    // The range is inclusive at both ends, so next beyond last means that it is empty.
    if (m_next > m_last) {
        qint64 count = kBlock;
        // Asks for no more than are still needed, within 1 and the block size. If more numbers are
        // taken than were expected, they come singly.
        if (m_expected >= 0)
            count = qBound<qint64>(1, m_expected - m_taken, kBlock);
        // The empty third value is filled by the procedure with the last number of the block.
        QVector<QVariant> args { m_kind, count, QVariant() };
        if (LIB_DB_CallProcValues(QStringLiteral("SP_reg_marc_numbers"), args) != 0)
            return QString();
        bool ok = false;
        const qint64 last = args.value(2).toString().toLongLong(&ok);
        if (!ok) {
            // Sets an error of its own so that takeError has a reason to report.
            LIB_SetRunError(5, QStringLiteral("the server gave no record number"));
            return QString();
        }
        m_last = last;
        // The server names only the end of the block, so the start is counted back: with 30
        // numbers ending at 130 the first is 101.
        m_next = last - count + 1;
    }
    ++m_taken;
    // Padded with zeros to ten digits, so 101 becomes "0000000101".
    return QString::number(m_next++).rightJustified(10, u'0');
}

bool ImportRecordNumbers::giveBack()
{
    if (m_next > m_last)
        return true;
    // Passes the end of the block and the last number handed out: for a block of 101 to 130 with
    // 110 next, these are 130 and 109.
    QVector<QVariant> args { m_kind, m_last, m_next - 1 };
    if (LIB_DB_CallProcValues(QStringLiteral("SP_return_marc_numbers"), args) != 0)
        return false;
    // Makes the range empty, so a second call does nothing and a later take asks for a new block.
    // After a failure the range is left as it was.
    m_last = m_next - 1;
    return true;
}

// Builds one subfield for each format row that goes into the record, in the order of the format.
// The value function returns a null text for a missing cell, which drops the row; an empty cell is
// not null and goes on.
QVector<SubfieldPair> subFormatSimpleMarc(
    const ImportFormat &format, const std::function<QString(const QString &)> &value)
{
    QVector<SubfieldPair> items;
    // The three extra places are for the language, the country and the spare element that the
    // table import appends.
    items.reserve(format.rows.size() + 3);
    for (const ImportFormatRow &row : format.rows) {
        const QString v = value(row.fieldCode.trimmed());
        // Rows marked XXX do not belong in the MARC record. The table import fetches them
        // separately as fields of the catalogue entry.
        if (v.isNull() || row.transFlag.trimmed() != QLatin1String("0")
            || row.tranMarcSeg.trimmed() == QLatin1String("XXX"))
            continue;
        const QString t = v.trimmed();
        // Segment and subfield join into one key, "092" and "b" into "092b". A value equal to
        // repCond is replaced by repCont, so an empty repCond supplies a text for empty cells.
        items.append({ FixedText<4>(row.tranMarcSeg.trimmed() + row.tranMarcSub.trimmed()),
            t == row.repCond ? row.repCont : t });
    }
    return items;
}

// Returns the first matching row, or -1. The joined form is compared, so "XXX1" finds a row
// whatever the split between segment and subfield.
int intGetTransIndex(const ImportFormat &format, const QString &segSub)
{
    for (int i = 0; i < format.rows.size(); ++i)
        if (format.rows[i].tranMarcSeg.trimmed() + format.rows[i].tranMarcSub.trimmed() == segSub)
            return i;
    return -1;
}

// Only the value is trimmed, while upper case applies to both parts: prefix "q" and value " ab12 "
// give "QAB12".
QString strImportAsordNo(const QString &prefix, const QString &value)
{
    return (prefix + value.trimmed()).toUpper();
}

// Reads the leading number of a price and ignores what follows. In "CNY ¥12.50元" the expression
// skips the code and the sign, and the digits are collected until 元 ends the loop, which gives
// 12.5. Text with no digit there gives 0 and sets hasNumber to false, which tells it apart from a
// real 0.
double dblImportPrice(const QString &text, bool *hasNumber)
{
    // a currency code of up to three letters and a currency sign, each optional
    static const QRegularExpression currency(QStringLiteral("^(?:[A-Za-z]{1,3}\\s*)?\\p{Sc}?\\s*"));
    const QString t = text.trimmed();
    QString digits;
    bool point = false, digit = false;
    for (const QChar c : QStringView(t).mid(currency.match(t).capturedLength())) {
        // Blanks inside the number are skipped, so "1 200" reads as 1200.
        if (c == u' ')
            continue;
        // Only ASCII digits count; another script's digits end the number like any other
        // character. A second point ends it too.
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
            digits.append(c);
        } else
            break;
    }
    if (hasNumber)
        *hasNumber = digit;
    return digit ? digits.toDouble() : 0;
}

QString strImportPriceNote(qint64 row, const QString &caption, const QString &text)
{
    return QStringLiteral("第 %1 条记录的%2“%3”不是数字，记为 0").arg(row).arg(caption, text.trimmed());
}

// Joins the two parts with "; " only when the first has text. A null remark means that the format
// has no such column and adds nothing.
QString strImportRemark(const QString &freq, const QString &remark)
{
    QString r = trimmedOrNull(freq);
    if (!remark.isNull()) {
        if (!r.isEmpty())
            r += QStringLiteral("; ");
        r += remark.trimmed();
    }
    return r;
}

QString strImportFailureLine(qint64 row, const QString &reason)
{
    QString line = QStringLiteral("第 %1 条记录转入失败!").arg(row);
    if (!reason.isEmpty())
        line += u' ' + reason;
    return line;
}

QString strWriteImportLog(const QString &folder, const QStringList &lines)
{
    // Taken once, so the date in the file name and the stamp on the lines agree even around
    // midnight. Runs on the same day append to the same file.
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = QDir(folder).filePath(
        QStringLiteral("MarcTrans_") + now.toString(QStringLiteral("yyyy-MM-dd")) + ".log");
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        // The caller sees only an empty path; the cause is left in the error state.
        LIB_SetErrState(errFileWrite, 0, f.errorString(), QStringLiteral("WriteLogFile"));
        return QString();
    }
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(": ");
    QByteArray out;
    for (const QString &l : lines)
        out += (stamp + l + QStringLiteral("\r\n")).toUtf8();
    if (f.write(out) != out.size()) {
        LIB_SetErrState(errFileWrite, 0, f.errorString(), QStringLiteral("WriteLogFile"));
        return QString();
    }
    return path;
}

// Returns 0 if the catalogue was committed, even when some rows failed, and -1 if nothing was
// kept. The format and the file are checked before the transaction opens, so a refusal there
// leaves the database untouched.
int intImportTableRows(const ImportFormat &format, TableReader &table, const ImportTarget &target,
    const ImportProgress &progress, ImportRunResult &result)
{
    result = {};
    const bool cn = format.cnMarc();
    const QChar marcType = cn ? u'C' : u'U';
    QStringList names;
    for (const ImportFormatRow &row : format.rows)
        names.append(row.fieldCode.trimmed());
    QString missing;
    // The count includes the header row, so fewer than two rows means that there are no records.
    if (table.rowCount() < 2) {
        LIB_MsgBox(QStringLiteral("E格式与文件不符合！文件中没有记录。"));
        return -1;
    }
    if (!table.hasColumns(names, &missing)) {
        LIB_MsgBox(QStringLiteral("E格式与文件不符合！第 1 条记录没有字段“%1”。").arg(missing));
        return -1;
    }
    // The order number sits in 092b of a CNMARC format and in 092a of a US MARC one.
    const int noRow = intGetTransIndex(format, cn ? QStringLiteral("092b") : QStringLiteral("092a"));
    if (noRow < 0) {
        LIB_MsgBox(QStringLiteral("E征订号为必备字段，且不可重复！"));
        return -1;
    }
    // Columns by format row, looked up once.
    QVector<int> column(format.rows.size());
    QHash<QString, int> byName;
    for (int i = 0; i < format.rows.size(); ++i) {
        column[i] = table.columnIndex(names[i]);
        byName.insert(names[i], column[i]);
    }
    QStringList cells; // the row being converted
    // Reads an entry field through its XXX row from the current contents of cells; a format
    // without that row gives a null text.
    auto entryValue = [&](int code) -> QString {
        const int i = intGetTransIndex(format, QStringLiteral("XXX%1").arg(code));
        return i < 0 ? QString() : cells.value(column[i]);
    };
    const int priceRow = intGetTransIndex(format, QStringLiteral("XXX1"));
    const int yearRow = intGetTransIndex(format, QStringLiteral("XXX2"));
    const int kindRow = cn ? intGetTransIndex(format, QStringLiteral("690a")) : -1;

    QString readError;
    // Reads the header row as well, so the loop below starts at the first record.
    if (!table.rewind(&readError) || !table.nextRow(cells)) {
        LIB_MsgBox(QStringLiteral("E打开文件出错！\n") + (readError.isEmpty() ? table.error() : readError));
        return -1;
    }
    if (!beginCatalogue(target))
        return -1;
    const qint64 total = table.rowCount() - 1;
    ImportRecordNumbers numbers(1, total);
    // every record of the run is dated the day it began
    const QString today = LIB_GetEnv(1).toString();
    if (today.size() != 10) {
        LIB_DB_Rollback();
        return -1;
    }
    MarcRecord rec;
    // r counts records without the header, and this is the number that appears in the log lines.
    for (qint64 r = 1; r <= total; ++r) {
        // A reader that cannot go on ends the whole run, unlike a damaged row, which only fails
        // itself.
        if (!table.nextRow(cells)) {
            LIB_MsgBox(QStringLiteral("E打开文件出错！\n") + table.error());
            return endCatalogue(target, numbers, result, false);
        }
        // a row the file holds damaged (bytes that are no text) fails as it stands
        QString reason = table.rowProblem();
        bool ok = reason.isEmpty();
        QVector<SubfieldPair> items = subFormatSimpleMarc(
            format, [&](const QString &name) { return cells.value(byName.value(name)); });
        // CNMARC carries language and country as subfields of their own. For US MARC they are
        // written into field 008 once the record has been built.
        if (cn) {
            items.append({ FixedText<4>("101a"), target.langCode });
            items.append({ FixedText<4>("102a"), target.countryCode });
        }
        items.append(SubfieldPair()); // the builder's spare element
        rec = MarcRecord();
        rec.MarcType = QString(marcType);
        rec.DocType = target.docTypeCode;
        const QString noValue = cells.value(column[noRow]);
        // ok is tested first at each step, so the first reason found for a row is the one logged.
        if (ok && intNewMarcFromFields(items, rec, today) != 0) {
            ok = false;
            reason = takeError();
        }
        if (ok && !cn)
            put008Codes(rec, target);
        if (ok && noValue.isNull()) {
            ok = false;
            reason = QStringLiteral("没有征订号");
        }
        const QString priceText = priceRow < 0 ? QString() : cells.value(column[priceRow]);
        const QString yearText = yearRow < 0 ? QString() : cells.value(column[yearRow]);
        // a price without a number is stored as 0, and the log says so
        bool priceRead = true, yearRead = true;
        if (ok)
            ok = numberRecord(rec, numbers, target, marcType, reason);
        if (ok) {
            CataEntry e = entryOf(target, strImportAsordNo(target.asordNoPrefix, noValue));
            e.price = dblImportPrice(priceText, &priceRead);
            e.yearPrice = dblImportPrice(yearText, &yearRead);
            e.remark = strImportRemark(entryValue(3), entryValue(4));
            e.kindNo = kindRow < 0 ? QString() : trimmedOrNull(cells.value(column[kindRow]));
            ok = storeTitle(rec, e, reason);
        }
        if (ok) {
            ++result.stored;
            // An empty price cell is stored as 0 without a note; only text that held no number is
            // mentioned. Notes are made for stored records alone.
            if (!priceRead && !priceText.trimmed().isEmpty())
                result.notes.append(strImportPriceNote(r, QStringLiteral("单价"), priceText));
            if (!yearRead && !yearText.trimmed().isEmpty())
                result.notes.append(strImportPriceNote(r, QStringLiteral("年价"), yearText));
        } else {
            result.failures.append(strImportFailureLine(r, reason));
        }
        // Returning false from the callback cancels the run, which also takes back the records
        // already stored.
        if (progress && !progress(r, total)) {
            result.cancelled = true;
            return endCatalogue(target, numbers, result, false);
        }
    }
    // Rows that failed do not prevent the commit; the caller learns of them from result.failures.
    return endCatalogue(target, numbers, result, true);
}

// Follows the same course as the table import, but the records arrive complete and only get the
// target's codes, a number and an entry.
int intImportIsoFile(const QString &path, IsoFileEncoding encoding, QChar marcType,
    const ImportTarget &target, const ImportProgress &progress, ImportRunResult &result)
{
    result = {};
    IsoFileReader reader;
    // the repairs that reading makes by the file's kind reach the stored records as the preview
    reader.marcType = chrIsoFileMarcType(path);
    QString error;
    if (!reader.open(path, encoding, &error)) {
        LIB_MsgBox(QStringLiteral("E打开文件出错！") + error);
        return -1;
    }
    const qint64 size = QFileInfo(path).size();
    const bool cn = marcType == u'C';
    if (!beginCatalogue(target))
        return -1;
    ImportRecordNumbers numbers(1);
    IsoReadRecord read;
    qint64 n = 0;
    // The loop ends at the end of the file and on a read error alike; reader.error() below tells
    // the two apart.
    while (reader.next(read)) {
        n = read.number;
        QString reason;
        bool ok = read.good;
        if (!ok)
            reason = QStringLiteral("记录已损坏：") + read.problem;
        // A reference into read, so the changes are made in place and last only until the next
        // record is read.
        MarcRecord &rec = read.rec;
        if (ok) {
            // Rewrites leader positions 20 to 23, with a blank in the last one for CNMARC and a 0
            // for US MARC. Records of a GBK file keep theirs.
            if (encoding != IsoFileEncoding::Gbk)
                for (int i = 0; i < 4; ++i)
                    rec.Leader.setAt(20 + i, (cn ? QStringLiteral("450 ") : QStringLiteral("4500"))[i]);
            if (cn) {
                // The target's codes replace whatever the file says, so the record agrees with the
                // values that numberRecord sets.
                intSetSubfield(rec, QStringLiteral("101a"), target.langCode);
                intSetSubfield(rec, QStringLiteral("102a"), target.countryCode);
            } else {
                put008Codes(rec, target);
            }
            ok = numberRecord(rec, numbers, target, marcType, reason);
        }
        if (ok) {
            strResetMarcPos();
            const QString no = strGetSubfieldValue(rec, cn ? QStringLiteral("092b") : QStringLiteral("092a"));
            // a serial gives its price in 011 $d, a monograph in 010 $d
            strResetMarcPos();
            QString price = strGetSubfieldValue(rec, QStringLiteral("010d"));
            if (price.isEmpty()) {
                strResetMarcPos();
                price = strGetSubfieldValue(rec, QStringLiteral("011d"));
            }
            strResetMarcPos();
            const QString kind = strGetSubfieldValue(rec, QStringLiteral("690a"));
            // A record without an order number gets one made from the prefix, the year batch and
            // its place in the file, so that several such records do not share one.
            CataEntry e = entryOf(target,
                no.trimmed().isEmpty()
                    ? (target.asordNoPrefix + target.yearBatch).toUpper() + u'-' + QString::number(n + 1)
                    : strImportAsordNo(target.asordNoPrefix, no));
            e.price = LIB_GetNumber(price);
            // The remark comes from the target here, as the file has no column for it.
            e.remark = target.remark;
            e.kindNo = kind;
            ok = storeTitle(rec, e, reason);
        }
        if (ok)
            ++result.stored;
        else
            result.failures.append(strImportFailureLine(n, reason));
        // the file's size stands for the total: the records are not counted beforehand
        if (progress && !progress(read.span.offset + read.span.length, size)) {
            result.cancelled = true;
            return endCatalogue(target, numbers, result, false);
        }
    }
    // A file that breaks off is not stored in part, even if all the records before the break were
    // good.
    if (!reader.error().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E读文件出错：") + reader.error());
        return endCatalogue(target, numbers, result, false);
    }
    // The catalogue header was inserted before the first read, so an empty file needs the rollback
    // to avoid leaving an empty catalogue.
    if (n == 0) {
        LIB_MsgBox(QStringLiteral("E文件中没有记录，没有建立征订目录。"));
        return endCatalogue(target, numbers, result, false);
    }
    return endCatalogue(target, numbers, result, true);
}
