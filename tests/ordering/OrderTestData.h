/*
 * Builds insert statements from row counts and sends them through one checked call, so a test can
 * ask for a few rows or thousands. Catalogue rows go in separately from order items, while a
 * subscription catalogue and its entries are written together. Values derive from the row index,
 * which lets tests predict any cell. Callers pick the first record number and must keep the ranges
 * apart: 3 items from 1 use 1 to 3, 40 items from 100 use 100 to 139.
 */
#pragma once
// Distributors, order catalogues and their items with catalogue records, for the order
// workspace's tests, screenshots and benchmark. Items are written in batches of rows.

#include "catalog/CatalogueTestData.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ordertest {

// A failure marks the test as failed without ending it, quoting the first 300 characters since a
// batch statement can be very long. The result lets the batch writers stop.
inline bool run(const QString &sql)
{
    const int r = LIB_DB_Execute(sql);
    EXPECT_EQ(r, 0) << sql.left(300).toStdString() << " " << g_strErrDesc.toStdString();
    return r == 0;
}

// P2 中图公司 then P1 邮局发行 in the pick list; P3 is not in it.
using catalogtest::addDistributors;

inline void addCatalogue(const QString &publ, const QString &batch, const QString &sent = QStringLiteral("0"))
{
    run(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                       "peri_ord_flag) values ('%1', '%2', '2024-01-05', 'T001', '%3')")
            .arg(publ, batch, sent));
}

// Items "<prefix>-1" .. "<prefix>-n" of a catalogue, each with its own record numbered from
// firstRecord; every third item sent, every fifth a renewal.
inline void addItems(const QString &publ, const QString &batch, const QString &prefix, int n, int firstRecord)
{
    // Rows per insert statement: n = 1200 gives batches of 500, 500 and 200, and n = 0 writes
    // nothing.
    constexpr int kBatch = 500;
    for (int start = 0; start < n; start += kBatch) {
        QStringList records, items;
        for (int i = start; i < qMin(n, start + kBatch); ++i) {
            // Padded to ten digits: firstRecord 1 and i = 1 give "0000000002", the form that ends
            // the grid's row key.
            const QString rec = QString::number(firstRecord + i).rightJustified(10, u'0');
            const QString no = prefix + u'-' + QString::number(i + 1);
            records << QStringLiteral(
                "('%1', 'C', '11', '0', '期刊%2', '1000-%3', '出版社%2', '2024', 'CN', 'chi')")
                           .arg(rec, no, QString::number(1000 + i % 9000));
            // The zero-based index sets the flags: i = 2 makes item 3 the first one sent, and i =
            // 4 makes item 5 the first renewal.
            items << QStringLiteral(
                "('%1', '%2', '%3', '001', '01', '%4', '0001', 10, 120, 0, 0, 1, 'T001', '%5', "
                "'%6', 'M', '0', '%7', '1')")
                         .arg(publ, batch, no, rec, QString::number(i % 3 == 2 ? 1 : 0),
                             QString::number(i % 5 == 4 ? 1 : 0), no);
        }
        // Records go in before the items that carry their numbers. A failure stops here, and
        // batches already written stay.
        if (!run(QStringLiteral(
                     "insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, "
                     "m_isbn, m_publisher, m_pub_year, country_code, lang_code) values ")
                + records.join(u',')))
            return;
        if (!run(QStringLiteral(
                     "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, carrier_code, "
                     "get_mode_code, marc_rec_no, money_code, peri_price, peri_total_price, fore_price, "
                     "fore_total_price, peri_ord_qty, resp_wkr, ord_flag, new_ord_flag, publ_freq, "
                     "peri_type, fmt_asord_no, end_ord_flag) values ")
                + items.join(u',')))
            return;
    }
}

// A subscription catalogue with entries "<batch>-1" .. "<batch>-n", each with its own record
// numbered from firstRecord, terms varied by entry.
inline void addSubsCatalogue(const QString &publ, const QString &batch, int n, int firstRecord)
{
    if (!run(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) "
                            "values ('%1', '%2', '2024-11-30', '全年征订')")
                 .arg(publ, batch)))
        return;
    constexpr int kBatch = 500;
    for (int start = 0; start < n; start += kBatch) {
        QStringList records, entries;
        for (int i = start; i < qMin(n, start + kBatch); ++i) {
            const QString rec = QString::number(firstRecord + i).rightJustified(10, u'0');
            const QString no = batch + u'-' + QString::number(i + 1);
            records << QStringLiteral("('%1', 'C', '11', '刊物%2', '2000-%3', '出版社%2', '2024', 'CN', 'chi')")
                           .arg(rec, no, QString::number(1000 + i % 9000));
            // The first arg call fills %1 to %4 in one pass, then each later call fills the lowest
            // marker left, so their order matters. Entry 8 (i = 7) gets price 10, year price 120
            // and K1.
            entries << QStringLiteral("('%1', '%2', '%3', '%4', '0001', %5, %6, 0, 0, '说明%3', 'M', 'K%7', '001')")
                           .arg(publ, batch, no, rec)
                           .arg(10 + i % 7)
                           .arg(120 + i % 7)
                           .arg(i % 3);
        }
        if (!run(QStringLiteral("insert into asord_marc (asord_marc_rec_no, marc_type, doc_type_code, m_title, m_isbn, "
                                "m_publisher, m_pub_year, country_code, lang_code) values ")
                + records.join(u',')))
            return;
        if (!run(QStringLiteral("insert into peri_asord_detl (publ_code, publ_year_month, asord_no, "
                                "asord_marc_rec_no, money_code, peri_price, peri_year_price, fore_price, "
                                "fore_total_price, remark, publ_freq, kind_no, carrier_code) values ")
                + entries.join(u',')))
            return;
    }
}

} // namespace ordertest
