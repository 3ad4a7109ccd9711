/*
 * Reads how far the check-in of a catalogue's order lines has come and puts the progress of one
 * line into words. intReadCheckProgress merges the rows of three queries into one hash entry per
 * asord_no, and strCheckProgressText takes such an entry.
 */
#include "ordering/OrdCheckProgress.h"

#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"

QString strCheckProgressText(const OrdCheckProgress &p)
{
    if (p.Expected <= 0)
        return QString();
    QStringList shown;
    for (const QString &label : p.Labels)
        if (!label.trimmed().isEmpty())
            shown << label;
    const QString shelves = shown.isEmpty() ? QString() : QStringLiteral("，排架号：") + shown.join(u'，');
    // With 12 issues expected and 5 completed the text names both numbers; at 12 of 12 it becomes
    // the finished form.
    if (p.Expected > p.Completed)
        return QStringLiteral("开始签收，未完成（已订%1期，已签%2期）").arg(p.Expected).arg(p.Completed)
            + shelves;
    return QStringLiteral("签收完成") + shelves;
}

int intReadCheckProgress(
    const QString &publCode, const QString &yearBatch, QHash<QString, OrdCheckProgress> &progress)
{
    // Emptied first and filled only after all three queries have succeeded, so a failure leaves an
    // empty hash, neither old nor partial progress. With 3 copies ordered, an issue with 3 copies
    // counts as completed, one with 2 or 4 does not.
    progress.clear();
    const QVariantList catalogue { publCode, yearBatch };
    DbResult expected, completed, labels;
    if (LIB_DB_Select(QStringLiteral("SELECT asord_no, count(*) FROM m_peri_chk_vol WHERE publ_code=? AND "
                                     "peri_ord_year=? GROUP BY asord_no"),
            catalogue, expected)
            != 0
        // an issue counts as complete with exactly as many copies as the line ordered,
        // all subscribers and places together
        || LIB_DB_Select(
               QStringLiteral("SELECT x.asord_no, count(*) FROM (SELECT v.asord_no FROM m_peri_chk_vol v "
                              "JOIN m_peri_ord_detl d ON d.publ_code=v.publ_code AND "
                              "d.peri_ord_year=v.peri_ord_year AND d.asord_no=v.asord_no "
                              "JOIN m_peri_item i ON i.peri_id=v.peri_id "
                              "WHERE v.publ_code=? AND v.peri_ord_year=? "
                              "GROUP BY v.asord_no, v.peri_id, d.peri_ord_qty "
                              "HAVING count(*)=d.peri_ord_qty) x GROUP BY x.asord_no"),
               catalogue, completed)
            != 0
        || LIB_DB_Select(
               QStringLiteral("SELECT asord_no, label FROM m_peri_ord_dist_lst WHERE publ_code=? AND "
                              "peri_ord_year=? ORDER BY asord_no, dist_loca, location"),
               catalogue, labels)
            != 0)
        return -1;
    // operator[] makes the entry on first use, so the three loops need no common set of lines. A
    // line with places but no expected issues keeps Expected at 0 and gets an empty text.
    for (int i = 0; i < expected.rowCount; ++i)
        progress[expected.text(0, i)].Expected = int(LIB_Val(expected.text(1, i)));
    for (int i = 0; i < completed.rowCount; ++i)
        progress[completed.text(0, i)].Completed = int(LIB_Val(completed.text(1, i)));
    for (int i = 0; i < labels.rowCount; ++i)
        progress[labels.text(0, i)].Labels << labels.text(1, i);
    return 0;
}
