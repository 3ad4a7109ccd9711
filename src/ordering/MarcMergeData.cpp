/*
 * Supports merging duplicate records, from listing the candidates to showing one record as rows.
 * strMergeRefusal has to be asked before intUniteRecords, which itself checks neither the types
 * nor that the main record is among the selected ones. The merge leaves its last server result in
 * the global g_intRet and stops at the first negative one.
 */
#include "ordering/MarcMergeData.h"

#include "marc/FieldTags.h"

QString strMarcSameListSql(const QString &docTypeCode)
{
    // The columns stand in the order of MarcSameCol, so both must change together. The join drops
    // records whose document type has no row in doc_type_code.
    QString sql = QStringLiteral(" SELECT marc_rec_no,marc_use_flag,marc_type,doc_type_code.doc_type_name,"
                                 " m_title,m_isbn,m_publisher,m_pub_year,m_call_no,"
                                 " lang_code,country_code,marc.doc_type_code "
                                 " FROM marc,doc_type_code "
                                 " WHERE marc.doc_type_code=doc_type_code.doc_type_code ");
    if (docTypeCode.isEmpty())
        sql += QStringLiteral(" AND doc_type_code.doc_type_prop= ") + LIB_SqlStr(QStringLiteral("1"));
    else
        sql += QStringLiteral(" AND marc.doc_type_code=") + LIB_SqlStr(docTypeCode);
    return sql + QStringLiteral(" ORDER BY m_isbn,m_title,marc_rec_no ");
}

QString strMergeRefusal(const QVector<MergeRecord> &selected, const QString &mainRecNo)
{
    // An empty main number matches no record, so it is refused like a main record outside the
    // selection.
    const MergeRecord *main = nullptr;
    for (const MergeRecord &r : selected)
        if (!mainRecNo.isEmpty() && r.recNo == mainRecNo)
            main = &r;
    if (!main)
        return QStringLiteral("没有设定主MARC或者选择MARC中不包含主MARC。");
    for (const MergeRecord &r : selected) {
        if (r.marcType != main->marcType)
            return QStringLiteral("所选择记录中包含和主MARC的MARC类型不一致的记录。");
        if (r.docType != main->docType)
            return QStringLiteral("所选择记录中包含和主MARC的文献类型不一致的记录。");
    }
    return QString();
}

int intUniteRecords(const QVector<MergeRecord> &selected, const QString &mainRecNo)
{
    for (const MergeRecord &r : selected) {
        if (r.recNo == mainRecNo)
            continue;
        // Uniting must precede deleting, as the second call removes the record that the first one
        // reads. After a failure the earlier records are already merged, and only the caller's
        // rollback undoes that.
        g_intRet = LIB_DB_CallProc(
            QStringLiteral(" xt_unite_marc ") + LIB_SqlStr(r.recNo) + u',' + LIB_SqlStr(mainRecNo), 0);
        if (g_intRet < 0)
            return -1;
        g_intRet = LIB_DB_CallProc(QStringLiteral(" bm_deletewholemarc ") + LIB_SqlStr(r.recNo), 0);
        if (g_intRet < 0)
            return -1;
    }
    return 0;
}

QVector<MarcViewRow> marcViewRows(const MarcRecord &rec, QChar delimiter)
{
    QVector<MarcViewRow> rows;
    rows.reserve(rec.Directory.size() + 1);
    // The leader takes row 0 with an empty tag, so directory entry i appears in row i + 1.
    rows.append({ strGetFieldName(QStringLiteral("hdr"), rec), QString(), QString(), rec.Leader.toString() });
    for (int i = 0; i < rec.Directory.size(); ++i) {
        const QString tag = rec.Directory[i].Tag.toString();
        QString text = marcdata::fieldText(rec, i);
        // One character replaces another, so the split into indicators and data below is not
        // shifted.
        text.replace(QChar(kSubfieldDelimiter), delimiter);
        MarcViewRow row { strGetFieldName(tag, rec), tag, QString(), QString() };
        if (tag < QLatin1String("009")) {
            row.data = text;
        } else {
            // The first two characters are the indicators: "1 $aX" splits into "1 " and "$aX".
            row.indicators = text.left(2);
            row.data = text.mid(2);
        }
        rows.append(row);
    }
    return rows;
}
