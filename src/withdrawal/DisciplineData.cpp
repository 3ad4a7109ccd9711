/*
 * Maintains the subject navigation's data: it reads the disciplines, shapes their flat code list
 * into a tree, finds and assigns titles, and derives assignments from class numbers. The writing
 * functions share one course: begin, run the statements, write the log where there is one, commit,
 * and leave through rolledBack on any failure after the begin. A rebuild passes each record
 * through classesOf and disciplinesOfClasses, which asks blnClassInList about each discipline, and
 * inserts the resulting pairs into discipline_peri. Most statements are built in the shared
 * g_strSQL.
 */
#include "withdrawal/DisciplineData.h"

#include "foundation/OperLog.h"
#include "foundation/SearchPatterns.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"

namespace {

// Both title queries start with these five columns, so kDtTitle to kDtCallNo index either result.
// A change of order or number here must be carried into DisciplineTitleCol and DisciplineHitCol.
const QString kTitleColumns
    = QStringLiteral("marc.m_title, marc.m_author, marc.m_publisher, marc.m_pub_year, marc.m_call_no");

// Record numbers of a statement's IN list, each quoted.
QString inList(const QStringList &values)
{
    // An empty list would give "()", which not every engine accepts; the callers loop over chunks
    // while numbers remain, so they pass at least one.
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << LIB_SqlStr(v);
    return u'(' + quoted.join(u',') + u')';
}

// Numbers an IN list of one statement carries.
constexpr qsizetype kInListChunk = 500;

// Begins the action's transaction; -1 with the error pending when it cannot.
int begin()
{
    return LIB_DB_BeginTrans() == 0 ? 0 : -1;
}

// Ends the action: -1 after rolling back, its error left pending.
int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

// The log rows of the records, each naming the discipline, then the commit.
int logRecordsAndCommit(const QString &logCode, const QString &name, const QStringList &recNos)
{
    QList<QStringList> rows;
    rows.reserve(recNos.size());
    for (const QString &recNo : recNos)
        rows << QStringList { recNo, QString(), QString(), name, QString(), QString() };
    // The log is written before the commit, so that the change and its log rows stand or fall
    // together.
    if (LIB_WriteOperLogRows(logCode, rows) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

// The class numbers a record gives by its MARC type: 690 $a and 692 $a of a CNMARC record,
// 093 $a and 094 $a of a USMARC record, the CLC number upper-cased; none for another type.
RecordClasses classesOf(const MarcRecord &rec, const QString &marcType)
{
    QString clcTag, slcTag;
    if (marcType == QLatin1String("C")) {
        clcTag = QStringLiteral("690a");
        slcTag = QStringLiteral("692a");
    } else if (marcType == QLatin1String("U")) {
        clcTag = QStringLiteral("093a");
        slcTag = QStringLiteral("094a");
    } else {
        return {};
    }
    RecordClasses c;
    // The position is reset before each of the two lookups, so that the second does not depend on
    // where the first one stopped.
    strResetMarcPos();
    c.clc = strGetSubfieldValue(rec, clcTag).toUpper();
    strResetMarcPos();
    c.slc = strGetSubfieldValue(rec, slcTag);
    return c;
}

} // namespace

int intLoadDisciplines(DbResult &rows)
{
    // disciplineTree relies on this order: "01" sorts before "0101" and that before "010101", so a
    // parent is met before its children.
    g_strSQL
        = QStringLiteral("select dcp_code, dcp_name, use_flag, clc, slc from discipline order by dcp_code");
    return LIB_DB_Select(g_strSQL, rows) == 0 ? 0 : -1;
}

QVector<DisciplineNode> disciplineTree(const DbResult &rows)
{
    QVector<DisciplineNode> nodes;
    nodes.append({ kDisciplineRootKey, QString(), QStringLiteral("期刊学科导航"), false });
    QString lastFirst, lastSecond;
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString code = rows.text(kDcpCode, r);
        DisciplineNode n;
        n.text = rows.text(kDcpName, r);
        n.ticked = rows.text(kDcpUseFlag, r) == QLatin1String("1");
        // Codes "01", "0101", "010101" give R01 under W, S0101 under R01 and T010101 under S0101.
        // The parent is the last node of the level above, not one looked up by the code's prefix.
        switch (code.size()) {
        case 2:
            n.key = u'R' + code;
            n.parentKey = kDisciplineRootKey;
            lastFirst = n.key;
            break;
        case 4:
            n.key = u'S' + code;
            n.parentKey = lastFirst.isEmpty() ? kDisciplineRootKey : lastFirst;
            lastSecond = n.key;
            break;
        case 6:
            n.key = u'T' + code;
            n.parentKey = lastSecond.isEmpty() ? kDisciplineRootKey : lastSecond;
            break;
        default:
            // This continues the for loop, not the switch: the half-filled node is dropped and the
            // remembered parents stay as they are.
            continue;
        }
        nodes.append(n);
    }
    return nodes;
}

QString strDisciplineCode(const QString &key)
{
    return key.mid(1);
}

int intLoadDisciplineTitles(const QString &code, DbResult &rows)
{
    // The record number follows the five shared columns and so lands at kDtRecNo.
    g_strSQL = QStringLiteral("select ") + kTitleColumns
        + QStringLiteral(", marc.marc_rec_no from marc join discipline_peri on "
                         "discipline_peri.marc_rec_no=marc.marc_rec_no where discipline_peri.dcp_code=")
        + LIB_SqlStr(code) + QStringLiteral(" order by marc.marc_rec_no");
    return LIB_DB_SelectEx(g_strSQL, rows) == 0 ? 0 : -1;
}

int intSearchDisciplineHits(const QString &group, const QString &key, DbResult &rows)
{
    // Without distinct, a record would be listed once for each of its index entries that begins
    // with the key.
    g_strSQL = QStringLiteral("select distinct ") + kTitleColumns
        + QStringLiteral(", marc.doc_type_code, marc.marc_use_flag, marc.marc_rec_no from marc "
                         "join marc_idx on marc_idx.marc_rec_no=marc.marc_rec_no "
                         "join doc_type_code on doc_type_code.doc_type_code=marc.doc_type_code "
                         "where doc_type_code.doc_type_prop=1 and marc_idx.marc_idx_grp=")
        + LIB_SqlStr(group) + QStringLiteral(" and marc_idx.marc_idx_cont like ")
        + LIB_SqlStr(LIB_LikePrefixPattern(key)) + QStringLiteral(" escape '!' order by marc.marc_rec_no");
    return LIB_DB_SelectEx(g_strSQL, rows) == 0 ? 0 : -1;
}

int intAddDisciplineTitles(const QString &code, const QString &name, const QStringList &recNos)
{
    if (begin() != 0)
        return -1;
    QList<QVariantList> rows;
    rows.reserve(recNos.size());
    for (const QString &recNo : recNos)
        rows << QVariantList { code, recNo };
    if (LIB_DB_InsertRows(QStringLiteral("discipline_peri"),
            { QStringLiteral("dcp_code"), QStringLiteral("marc_rec_no") }, rows)
        != 0)
        return rolledBack();
    return logRecordsAndCommit(QStringLiteral("50049"), name, recNos);
}

int intRemoveDisciplineTitles(const QString &code, const QString &name, const QStringList &recNos)
{
    if (begin() != 0)
        return -1;
    // 1,200 records take three deletes, of 500, 500 and 200. All run in the one transaction, so a
    // failure in the last also undoes the first two.
    for (qsizetype from = 0; from < recNos.size(); from += kInListChunk) {
        g_strSQL = QStringLiteral("delete from discipline_peri where dcp_code=") + LIB_SqlStr(code)
            + QStringLiteral(" and marc_rec_no in ") + inList(recNos.mid(from, kInListChunk));
        if (LIB_DB_Execute(g_strSQL) != 0)
            return rolledBack();
    }
    return logRecordsAndCommit(QStringLiteral("50050"), name, recNos);
}

int intSaveDisciplineFlags(const QStringList &ticked, const QStringList &cleared)
{
    if (begin() != 0)
        return -1;
    // The ticked codes are written first, so a code given in both lists ends up with '0'.
    for (const auto &[codes, flag] :
        { std::pair { &ticked, QStringLiteral("1") }, std::pair { &cleared, QStringLiteral("0") } }) {
        for (qsizetype from = 0; from < codes->size(); from += kInListChunk) {
            g_strSQL = QStringLiteral("update discipline set use_flag=") + LIB_SqlStr(flag)
                + QStringLiteral(" where dcp_code in ") + inList(codes->mid(from, kInListChunk));
            if (LIB_DB_Execute(g_strSQL) != 0)
                return rolledBack();
        }
    }
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intLoadDiscipline(const QString &code, DbResult &rows)
{
    g_strSQL = QStringLiteral("select dcp_code, dcp_name, use_flag, clc, slc from discipline where dcp_code=")
        + LIB_SqlStr(code);
    return LIB_DB_Select(g_strSQL, rows) == 0 ? 0 : -1;
}

QString strDisciplineClassList(const QString &typed)
{
    return typed.trimmed().toUpper();
}

int intSaveDisciplineClasses(const QString &code, const QString &name, const QString &clc, const QString &slc)
{
    if (begin() != 0)
        return -1;
    g_strSQL = QStringLiteral("update discipline set clc=") + LIB_SqlStr(strDisciplineClassList(clc))
        + QStringLiteral(", slc=") + LIB_SqlStr(strDisciplineClassList(slc))
        + QStringLiteral(" where dcp_code=") + LIB_SqlStr(code);
    if (LIB_DB_Execute(g_strSQL) != 0)
        return rolledBack();
    if (LIB_WriteOperLog(QStringLiteral("50047"), QString(), QString(), QString(), name) != 0
        || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intCountDisciplineTitles(int &count)
{
    DbResult r;
    g_strSQL = QStringLiteral("select count(*) from discipline_peri");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    // count(*) without grouping returns one row even for an empty table, so row 0 can be read
    // unchecked.
    count = r.value(0, 0).toInt();
    return 0;
}

bool blnClassInList(const QString &number, const QString &list)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype comma = list.indexOf(u',', from);
        // The last item, or a list without commas, runs to the end of the text. An empty list is
        // thus one empty item, which equals an empty number; disciplinesOfClasses tests for empty
        // numbers before calling.
        const QStringView item
            = comma < 0 ? QStringView(list).mid(from) : QStringView(list).mid(from, comma - from);
        if (item == number)
            return true;
        const qsizetype tilde = item.indexOf(u'~');
        if (tilde >= 0) {
            const QStringView low = item.left(tilde);
            const QStringView high = item.mid(tilde + 1);
            // "G40~G89" takes "G64" but neither "G6" nor "G644", whose lengths differ from that of
            // "G40". The length test keeps longer numbers out, as "G644" would otherwise sort
            // between the two ends. Only the lower end's length is tested.
            if (number.size() == low.size() && low.compare(number) <= 0
                && QStringView(number).compare(high) <= 0)
                return true;
        }
        if (comma < 0)
            return false;
        from = comma + 1;
    }
}

QStringList disciplinesOfClasses(const RecordClasses &classes, const DbResult &disciplines)
{
    QStringList codes;
    for (int r = 0; r < disciplines.rowCount; ++r) {
        // Both tests form one condition, so a discipline matched by both numbers is still added
        // once and a rebuild does not insert the pair twice.
        if ((!classes.clc.isEmpty() && blnClassInList(classes.clc, disciplines.text(kDcpClc, r)))
            || (!classes.slc.isEmpty() && blnClassInList(classes.slc, disciplines.text(kDcpSlc, r))))
            codes << disciplines.text(kDcpCode, r);
    }
    return codes;
}

int intRebuildDisciplineTitles(bool clearFirst)
{
    if (begin() != 0)
        return -1;
    // The delete runs inside the transaction, so a rebuild that fails later brings the old
    // assignments back.
    if (clearFirst && LIB_DB_Execute(QStringLiteral("delete from discipline_peri")) != 0)
        return rolledBack();
    DbResult records, disciplines;
    g_strSQL
        = QStringLiteral("select marc.marc_rec_no, marc.marc_type from marc join doc_type_code on "
                         "doc_type_code.doc_type_code=marc.doc_type_code where doc_type_code.doc_type_prop=1 "
                         "order by marc.marc_rec_no");
    // The disciplines are read once and serve every chunk; only the MARC records are loaded piece
    // by piece.
    if (LIB_DB_Select(g_strSQL, records) != 0 || intLoadDisciplines(disciplines) != 0)
        return rolledBack();
    for (int from = 0; from < records.rowCount; from += kMarcLoadChunk) {
        const int to = std::min(records.rowCount, from + kMarcLoadChunk);
        QStringList recNos;
        for (int r = from; r < to; ++r)
            recNos << records.text(0, r);
        const std::vector<MarcRecord> loaded = GetMarcRecords(recNos);
        QList<QVariantList> rows;
        for (int r = from; r < to; ++r) {
            // Records are paired by position: loaded must hold one entry for each number asked
            // for, in the same order, or classes would be credited to the wrong record.
            const RecordClasses classes = classesOf(loaded[size_t(r - from)], records.text(1, r));
            // Records of other MARC types also end here, as classesOf returns both numbers empty
            // for them.
            if (classes.clc.isEmpty() && classes.slc.isEmpty())
                continue;
            for (const QString &code : disciplinesOfClasses(classes, disciplines))
                rows << QVariantList { code, records.text(0, r) };
        }
        if (LIB_DB_InsertRows(QStringLiteral("discipline_peri"),
                { QStringLiteral("dcp_code"), QStringLiteral("marc_rec_no") }, rows)
            != 0)
            return rolledBack();
    }
    // One log row stands for the whole rebuild, written after the last chunk.
    if (LIB_WriteOperLog(QStringLiteral("50048")) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}
