#include "marc/BriefList.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

QVector<BriefRow> g_udtBriefList;

namespace {

// The first slot of each record number, so that a window looking up every row it shows
// does not walk the list each time; built at the first look-up after a load.
QHash<QString, int> g_briefIndex;
bool g_briefIndexed = false;

void fillList(DbResult &r, bool catalogue)
{
    QVector<BriefRow> list(r.rowCount + 1);
    QString BriefRow::*const order[]
        = { &BriefRow::RecNo, &BriefRow::DocType, &BriefRow::MarcType, &BriefRow::LangCode,
              &BriefRow::CountryCode, &BriefRow::MCallNo, &BriefRow::MTitle, &BriefRow::MAuthor,
              &BriefRow::MPublisher, &BriefRow::MPubYear, &BriefRow::MIsbn, &BriefRow::UseFlag };
    const int columns = r.rowCount > 0 ? (catalogue ? 12 : 11) : 0;
    for (int c = 0; c < columns; ++c) {
        QVector<QVariant> &column = r.data[c];
        for (int row = 0; row < r.rowCount; ++row)
            list[row].*order[c] = std::move(column[row + 2]).toString();
    }
    g_udtBriefList = std::move(list);
    g_briefIndex.clear();
    g_briefIndexed = false;
}

} // namespace

void subLoadBriefList(const QString &recordSet, int kind)
{
    const bool catalogue = kind != 1;
    // "in ()" is no statement the server takes: no records, nothing to ask.
    if (recordSet.trimmed().isEmpty()) {
        DbResult none;
        g_intRet = 0;
        fillList(none, catalogue);
        return;
    }
    if (catalogue)
        g_strSQL = QStringLiteral("SELECT /*+ INDEX(marc) */  MARC_REC_NO,DOC_TYPE_CODE,MARC_TYPE,LANG_CODE,"
                                  "COUNTRY_CODE,M_CALL_NO,M_TITLE,M_AUTHOR,M_PUBLISHER,M_PUB_YEAR,M_ISBN,"
                                  "MARC_USE_FLAG FROM marc WHERE marc_rec_no in (")
            + recordSet + QLatin1Char(')');
    else
        g_strSQL
            = QStringLiteral("SELECT /*+ INDEX(asord_marc) */  ASORD_MARC_REC_NO,DOC_TYPE_CODE,MARC_TYPE,"
                             "LANG_CODE,COUNTRY_CODE,M_CALL_NO,M_TITLE,M_AUTHOR,M_PUBLISHER,M_PUB_YEAR,"
                             "M_ISBN FROM asord_marc WHERE asord_marc_rec_no in (")
            + recordSet + QLatin1Char(')');
    DbResult r;
    g_intRet = LIB_DB_SelectEx(g_strSQL, r);
    if (g_intRet < 0) {
        LIB_ShowError();
        return;
    }
    fillList(r, catalogue);
}

QString strBriefRecordSet(const QStringList &recNos)
{
    QStringList quoted;
    quoted.reserve(recNos.size());
    for (const QString &n : recNos)
        quoted << LIB_SqlStr(n);
    return quoted.join(QLatin1Char(','));
}

int intFindBrief(const QString &recNo)
{
    // A load leaves at least the empty last slot.
    if (g_udtBriefList.isEmpty()) {
        LIB_SetRunError(9, QStringLiteral("the brief list was never loaded"));
        return -1;
    }
    if (!g_briefIndexed) {
        const int last = int(g_udtBriefList.size()) - 1;
        g_briefIndex.reserve(last);
        for (int slot = 0; slot < last; ++slot)
            if (!g_briefIndex.contains(g_udtBriefList.at(slot).RecNo)) // the first of equal numbers
                g_briefIndex.insert(g_udtBriefList.at(slot).RecNo, slot);
        g_briefIndexed = true;
    }
    return g_briefIndex.value(recNo, 0);
}
