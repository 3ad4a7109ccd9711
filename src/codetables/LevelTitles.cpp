#include "codetables/LevelTitles.h"

#include "codetables/CodeTableEdit.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SerialHelpers.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/SearchKeys.h"
#include "marc/WideText.h"

QString LIB_LevelSearchSql(const QString &group, const QString &key, bool chinese)
{
    return QStringLiteral("select distinct marc_idx.marc_rec_no from marc_idx, marc where "
                          "marc.marc_rec_no=marc_idx.marc_rec_no and marc.doc_type_code>=%1 and "
                          "marc.doc_type_code<%2 and marc_idx.marc_idx_grp=%3 and marc_idx.marc_idx_cont "
                          "like %4 escape '!' and marc.marc_type%5%6")
        .arg(LIB_SqlStr(QStringLiteral("10")), LIB_SqlStr(QStringLiteral("20")), LIB_SqlStr(group),
            LIB_SqlStr(LIB_LikePrefixPattern(key)), chinese ? QStringLiteral("=") : QStringLiteral("<>"),
            LIB_SqlStr(QStringLiteral("C")));
}

int LIB_SeekLevelTitles(const QString &value, int path, bool chinese, DbResult &hits)
{
    if (value.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EQK001"));
        return -1;
    }
    if (path < 0 || path >= g_intOrdSearchPathCnt) {
        LIB_MsgBox(QStringLiteral("请先选择检索途径。"));
        return -1;
    }
    QString v = path == 1 ? LIB_IssnSearchText(value) : value;
    const QString group = g_udtOrdSearchPath[path].Code;
    if (blnIdxGrpStopword(group))
        v = strRemoveStopword(v);
    if (v.trimmed().isEmpty()) {
        LIB_MsgBox(QStringLiteral("EBM003"));
        return -1;
    }
    const QString key = LIB_LevelSearchKey(v, g_intIdxKeyWidth);
    DbResult found;
    if (LIB_DB_Select(LIB_LevelSearchSql(group, key, chinese), found) != 0) {
        LIB_ShowError();
        return -1;
    }
    hits = found;
    return hits.rowCount == 0 ? 0 : hits.rowCount == 1 ? 1 : 2;
}

namespace {

QStringList levelTitleRow(const MarcRecord &rec, const QString &recNo)
{
    const bool cn = rec.MarcType == "C";
    return { strGetSearchTag(rec, QStringLiteral("S01")), strGetSearchTag(rec, QStringLiteral("S03")),
        strGetSearchTag(rec, cn ? QStringLiteral("S04") : QStringLiteral("S06")),
        strGetSearchTag(rec, QStringLiteral("S08")), strGetSearchTag(rec, QStringLiteral("S07")),
        strGetSearchTag(rec, QStringLiteral("S09")), QString(), strGetCountryName(rec.CountryCode),
        strGetLangName(rec.LangCode), rec.DocType, recNo, QStringLiteral("1") };
}

} // namespace

QList<QStringList> LIB_LevelTitleRows(const QStringList &recNos)
{
    const std::vector<MarcRecord> records = GetMarcRecords(recNos);
    QList<QStringList> rows;
    rows.reserve(recNos.size());
    for (qsizetype i = 0; i < recNos.size(); ++i)
        rows << levelTitleRow(records[size_t(i)], recNos[i]);
    return rows;
}

int LIB_TitleAssigned(const TitleTable &t, const QString &group, const QString &recNo)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("select count(*) from %1 where %2=%3 and marc_rec_no=%4")
                          .arg(t.table, t.groupColumn, LIB_SqlStr(group), LIB_SqlStr(recNo)),
            r)
        != 0)
        return -1;
    return r.value(0, 0).toInt() > 0 ? 1 : 0;
}

int LIB_AssignTitle(const TitleTable &t, const QString &group, const QString &recNo)
{
    return LIB_CodeWrite(
        LIB_CodeCallText(QStringLiteral("insert_") + t.table, { group, recNo }) + t.insertSuffix, 1);
}

int LIB_UnassignTitle(const TitleTable &t, const QString &group, const QString &recNo)
{
    return LIB_CodeWrite(LIB_CodeCallText(QStringLiteral("delete01_") + t.table, { group, recNo }), 0);
}
