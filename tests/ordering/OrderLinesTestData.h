#pragma once
// Subscriber, fund and place lines under order items written by addItems, for the tests and
// the benchmark of carrying items between catalogues. Rows are written in batches.

#include "OrderTestData.h"

namespace ordertest {

// The fund sources F1 and F2 the fund lines refer to.
inline void addFundSources()
{
    run(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                       "('F1', '中央经费', '1'), ('F2', '自筹经费', '1')"));
}

// For each item "<prefix>-i" (i from 1 to n) subscribers L1..L<subscribers>, subscriber s with
// s + 1 copies, peri_region "1999", a fund line of F1 (s copies, amount 10 * s) and one of F2
// (1 copy), and a place D<s> of s copies labelled "架<s>".
inline void addOrderLines(
    const QString &publ, const QString &batch, const QString &prefix, int n, int subscribers)
{
    constexpr int kBatch = 300;
    for (int start = 0; start < n; start += kBatch) {
        QStringList subs, funds, places;
        for (int i = start; i < qMin(n, start + kBatch); ++i) {
            const QString no = prefix + u'-' + QString::number(i + 1);
            for (int s = 1; s <= subscribers; ++s) {
                const QString head = QStringLiteral("('%1', '%2', '%3', 'L%4'").arg(publ, batch, no).arg(s);
                subs << head + QStringLiteral(", '1999', %1, '1', '订户%2')").arg(s + 1).arg(s);
                funds << head + QStringLiteral(", 'F1', %1, %2, '经费%1', '1')").arg(s).arg(10 * s);
                funds << head + QStringLiteral(", 'F2', 1, 5, '', '0')");
                places << head + QStringLiteral(", 'D%1', %1, '架%1')").arg(s);
            }
        }
        if (!run(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                                "peri_region, sub_peri_qty, chk_stat, remark) values ")
                + subs.join(u',')))
            return;
        if (!run(QStringLiteral(
                     "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                     "fund_src_code, sub_qty, sub_amt, remark, bala_flag) values ")
                + funds.join(u',')))
            return;
        if (!run(QStringLiteral(
                     "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                     "dist_loca, dist_qty, label) values ")
                + places.join(u',')))
            return;
    }
}

} // namespace ordertest
