// The procedures that write one order item: its order line, each subscriber, each
// subscriber's fund lines and distribution places, and the removal of a line with all
// of them (the check-in settings of the line stay).

#include "server/Catalog.h"

#include <cmath>
#include <span>

namespace server {

namespace {

    enum class Kind { Text, Integer, Decimal };

    struct Column
    {
        const char *name;
        Kind kind;
    };

    // A call text may hand a number to a text column (the order state 0) and a quoted text
    // to a number column (a subscriber's copies): each value takes the column's own kind,
    // as the old server converted them. NULL stays NULL; a text that is no number is
    // refused as the old server refused it.
    bool valueFor(ProcContext &call, int i, Kind kind, QVariant &out)
    {
        const QVariant &arg = call.args.value(i);
        if (arg.isNull()) {
            out = QVariant();
            return true;
        }
        const bool isText = arg.typeId() == QMetaType::QString;
        if (kind == Kind::Text) {
            out = isText ? arg.toString() : QString::number(arg.toDouble(), 'g', 15);
            return true;
        }
        bool ok = true;
        const double v = isText ? arg.toString().trimmed().toDouble(&ok) : arg.toDouble();
        if (!ok)
            return call.fail(1722, QStringLiteral("invalid number"));
        out = kind == Kind::Integer ? QVariant(qint64(std::llround(v))) : QVariant(v);
        return true;
    }

    // One row of the table, the arguments filling the columns in the order given.
    bool insertRow(ProcContext &call, const QString &table, std::span<const Column> columns)
    {
        QStringList names, marks;
        QVariantList values;
        for (int i = 0; i < int(columns.size()); ++i) {
            QVariant v;
            if (!valueFor(call, i, columns[i].kind, v))
                return false;
            names << QString::fromLatin1(columns[i].name);
            marks << QStringLiteral("?");
            values << v;
        }
        return call.exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
            values);
    }

    constexpr Column kOrderLine[] = {
        { "publ_code", Kind::Text },
        { "peri_ord_year", Kind::Text },
        { "asord_no", Kind::Text },
        { "carrier_code", Kind::Text },
        { "get_mode_code", Kind::Text },
        { "marc_rec_no", Kind::Text },
        { "book_size_code", Kind::Text },
        { "money_code", Kind::Text },
        { "days_of_items", Kind::Integer },
        { "peri_price", Kind::Decimal },
        { "peri_total_price", Kind::Decimal },
        { "fore_price", Kind::Decimal },
        { "fore_total_price", Kind::Decimal },
        { "peri_ord_qty", Kind::Integer },
        { "pay_date", Kind::Text },
        { "resp_wkr", Kind::Text },
        { "ord_flag", Kind::Text },
        { "new_ord_flag", Kind::Text },
        { "remark", Kind::Text },
        { "publ_freq", Kind::Text },
        { "kind_no", Kind::Text },
        { "qty_of_vol", Kind::Integer },
        { "days_of_aslack", Kind::Integer },
        { "bind_item_qty", Kind::Integer },
        { "chk_bgn_date", Kind::Text },
        { "fst_rece_date", Kind::Text },
        { "peri_type", Kind::Text },
        { "fmt_asord_no", Kind::Text },
        { "end_ord_flag", Kind::Text },
    };

    constexpr Column kSubscriber[] = {
        { "publ_code", Kind::Text },
        { "peri_ord_year", Kind::Text },
        { "asord_no", Kind::Text },
        { "location", Kind::Text },
        { "peri_region", Kind::Text },
        { "sub_peri_qty", Kind::Integer },
        { "chk_stat", Kind::Text },
        { "remark", Kind::Text },
    };

    constexpr Column kFundLine[] = {
        { "publ_code", Kind::Text },
        { "peri_ord_year", Kind::Text },
        { "asord_no", Kind::Text },
        { "location", Kind::Text },
        { "fund_src_code", Kind::Text },
        { "sub_qty", Kind::Integer },
        { "sub_amt", Kind::Decimal },
        { "remark", Kind::Text },
        { "bala_flag", Kind::Text },
    };

    // The subscriber's location comes before the subscription number, as every caller
    // passes them.
    constexpr Column kPlace[] = {
        { "publ_code", Kind::Text },
        { "peri_ord_year", Kind::Text },
        { "location", Kind::Text },
        { "asord_no", Kind::Text },
        { "dist_loca", Kind::Text },
        { "dist_qty", Kind::Integer },
        { "label", Kind::Text },
    };

    bool deleteOrderLine(ProcContext &call)
    {
        const QVariantList key { call.text(0), call.text(1), call.text(2) };
        for (const char *table :
            { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl" })
            if (!call.exec(
                    QStringLiteral("DELETE FROM %1 WHERE publ_code=? AND peri_ord_year=? AND asord_no=?")
                        .arg(QString::fromLatin1(table)),
                    key))
                return false;
        return true;
    }

    template <std::size_t N>
    void addInsert(Catalog &c, const char *name, const char *table, const Column (&cols)[N])
    {
        const QString t = QString::fromLatin1(table);
        c.procedure(
            QString::fromLatin1(name), int(N),
            [t, &cols](ProcContext &call) { return insertRow(call, t, std::span<const Column>(cols, N)); },
            true);
    }

} // namespace

void addOrderItemSchema(Catalog &c)
{
    addInsert(c, "insert_m_peri_ord_detl", "m_peri_ord_detl", kOrderLine);
    addInsert(c, "insert_m_sub_ord_lst", "m_sub_ord_lst", kSubscriber);
    addInsert(c, "insert_m_peri_sub_fund_out", "m_peri_sub_fund_out", kFundLine);
    addInsert(c, "insert_m_peri_ord_dist_lst", "m_peri_ord_dist_lst", kPlace);
    c.procedure(QStringLiteral("delete02_m_peri_ord_detl"), 3, deleteOrderLine);
}

} // namespace server
