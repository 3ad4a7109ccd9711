// The procedures that create, re-key and delete an order catalogue as a whole: the
// catalogue row and everything keyed by its distributor and year batch.

#include "server/Catalog.h"

namespace server {

namespace {

    // Every table below a catalogue, the deepest first, each keyed by publ_code and
    // peri_ord_year.
    const char *const kLineTables[]
        = { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl" };
    // A re-keyed catalogue takes its lines' check-in settings and expected issues along, so
    // that check-in goes on under the new key.
    const char *const kCheckInTables[] = { "m_peri_chk_cfg", "m_peri_chk_vol" };

    QString quoted(QString text)
    {
        return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
    }

    bool insertCatalogue(ProcContext &call)
    {
        return call.exec(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code,peri_ord_year,peri_ord_date,"
                                        "resp_wkr,peri_ord_flag) VALUES (?,?,?,?,?)"),
            { call.text(0), call.text(1), call.text(2), call.text(3), call.text(4) });
    }

    // (old code, old batch, new code, new batch, date, worker, flag): the new row keeps the
    // send state of the old one and takes the date and worker of the change; every line
    // follows. A missing old catalogue is an error, so nothing is left half re-keyed.
    bool rekeyCatalogue(ProcContext &call)
    {
        const QString oldPubl = call.text(0), oldYear = call.text(1);
        const QString newPubl = call.text(2), newYear = call.text(3);
        auto old
            = call.query(QStringLiteral("SELECT peri_ord_flag FROM m_peri_ord_lst WHERE publ_code=%1 AND "
                                        "peri_ord_year=%2")
                             .arg(quoted(oldPubl), quoted(oldYear)));
        if (!old)
            return false;
        if (old->rowCount() == 0)
            return call.fail(20146, QStringLiteral("order catalogue %1 %2 not found").arg(oldPubl, oldYear));
        const QVariant flag = old->value(0, 0);
        if (!call.exec(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code,peri_ord_year,peri_ord_date,"
                                      "resp_wkr,peri_ord_flag) VALUES (?,?,?,?,?)"),
                { newPubl, newYear, call.text(4), call.text(5), flag }))
            return false;
        QStringList tables;
        for (const char *table : kLineTables)
            tables << QString::fromLatin1(table);
        for (const char *table : kCheckInTables)
            tables << QString::fromLatin1(table);
        for (const QString &table : tables)
            if (!call.exec(QStringLiteral("UPDATE %1 SET publ_code=?, peri_ord_year=? WHERE publ_code=? AND "
                                          "peri_ord_year=?")
                               .arg(table),
                    { newPubl, newYear, oldPubl, oldYear }))
                return false;
        return call.exec(QStringLiteral("DELETE FROM m_peri_ord_lst WHERE publ_code=? AND peri_ord_year=?"),
            { oldPubl, oldYear });
    }

    bool deleteCatalogue(ProcContext &call)
    {
        const QVariantList key { call.text(0), call.text(1) };
        for (const char *table : kLineTables)
            if (!call.exec(QStringLiteral("DELETE FROM %1 WHERE publ_code=? AND peri_ord_year=?")
                               .arg(QString::fromLatin1(table)),
                    key))
                return false;
        return call.exec(
            QStringLiteral("DELETE FROM m_peri_ord_lst WHERE publ_code=? AND peri_ord_year=?"), key);
    }

} // namespace

void addOrderCatalogueProcedures(Catalog &c)
{
    c.procedure(QStringLiteral("insert_m_peri_ord_lst"), 5, insertCatalogue, true);
    c.procedure(QStringLiteral("update_m_whole_ordlst"), 7, rekeyCatalogue);
    c.procedure(QStringLiteral("delete02_m_peri_ord_lst"), 2, deleteCatalogue);
}

} // namespace server
