/*
 * Turns one place's distribution rows into a MARC export file. The record numbers are read first,
 * their records are loaded in one call, and each is converted to GBK and written in the same
 * order. The result collects what was written, replaced or left out, and strPlaceMarcDoneText
 * turns it into the closing message.
 */
#include "ordering/OrdPlaceMarc.h"

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"
#include "marc/MarcStore.h"
#include "platform/FileWrite.h"

int intReadPlaceRecNos(
    const QString &publCode, const QString &yearBatch, const QString &place, QStringList &recNos)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT A.marc_rec_no FROM m_peri_ord_detl A JOIN m_peri_ord_dist_lst C ON "
                                     "A.peri_ord_year=C.peri_ord_year AND A.publ_code=C.publ_code AND "
                                     "A.asord_no=C.asord_no WHERE C.publ_code=? AND C.peri_ord_year=? AND "
                                     "C.dist_loca=? ORDER BY A.fmt_asord_no, A.asord_no, C.location"),
            { publCode, yearBatch, place }, r)
        != 0)
        return -1;
    recNos.clear();
    recNos.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        recNos << r.text(0, i);
    return 0;
}

int intExportPlaceMarc(const QString &publCode, const QString &yearBatch, const QString &place,
    const QString &path, PlaceMarcExport &result, QString *error)
{
    result = PlaceMarcExport();
    QStringList recNos;
    if (intReadPlaceRecNos(publCode, yearBatch, place, recNos) != 0)
        return -1;
    const std::vector<MarcRecord> records = GetMarcRecords(recNos);
    filewrite::FileWriter file(path);
    // Records and numbers are paired by position, so both lists must keep the same order and
    // length.
    for (qsizetype i = 0; i < recNos.size(); ++i) {
        QString problem;
        qsizetype replaced = 0;
        const QByteArray bytes = baMarcToIsoBytes(records[size_t(i)], IsoEncoding::Gbk, &problem, &replaced);
        // Empty bytes mean the record cannot be written; it is noted and the export goes on.
        if (bytes.isEmpty()) {
            result.unwritable << recNos[i];
            continue;
        }
        // A record number returns for each distribution row at the place, so the check keeps it
        // from being named twice.
        if (replaced > 0 && !result.replaced.contains(recNos[i]))
            result.replaced << recNos[i];
        // A failed write only ends the loop; the return value depends on commit() alone.
        if (!file.write(bytes) || !file.write("\r\n"))
            break;
        ++result.written;
    }
    const QString committed = file.commit();
    if (!committed.isEmpty()) {
        if (error)
            *error = committed;
        return -2;
    }
    return 0;
}

QString strPlaceMarcDoneText(const PlaceMarcExport &result)
{
    QString text = QStringLiteral("导出MARC完成。");
    if (!result.replaced.isEmpty())
        text += QStringLiteral("\n以下记录含GBK不能表示的字符，已以“?”代替：") + result.replaced.join(QStringLiteral("，"));
    if (!result.unwritable.isEmpty())
        text += QStringLiteral("\n以下记录无法导出，未写入：") + result.unwritable.join(QStringLiteral("，"));
    return text;
}
