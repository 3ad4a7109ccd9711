#pragma once
// What the title enquiry reads: the titles an index key or a subscription number finds, and
// of one title its order years and orders, its expected issues per place, and its copies in
// the holdings. No widget here.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

inline const QString kStatSearchSubNumberGroup = QStringLiteral("99");

// The key a search sends for the text typed and the search path at position pos; empty, with
// refusal set to "查询内容不能为空", when nothing is left of the text.
QString strStatSearchKey(const QString &typed, int pos, QString &refusal);

// The titles found: m_title, m_isbn, m_publisher, m_pub_year, marc_rec_no, distinct, in the
// server's order. group "99": titles of order items numbered key or key followed by ":A";
// any other group: titles with an index key of that group beginning with the key ("%" and "_"
// matching themselves). One statement.
[[nodiscard]] int intSearchStatTitles(const QString &key, const QString &group, DbResult &titles);

// The years (first four characters of the year batch) a title was ordered in, ascending.
[[nodiscard]] int intSelectSearchOrderYears(const QString &recNo, QStringList &years);
// The title's order items: publ_code, peri_ord_year, asord_no, peri_ord_qty, publ_freq,
// get_mode_code, carrier_code; of one year when given.
[[nodiscard]] int intSelectSearchOrders(const QString &recNo, const QString &year, DbResult &orders);
// Every expected issue of the title's order items for each of their places: location,
// dist_loca, publ_year, cover_vol, cover_issue, dist_qty, peri_type; of one place when given.
[[nodiscard]] int intSelectSearchIssues(const QString &recNo, const QString &place, DbResult &issues);
// The years of the title's copies in the holdings, ascending.
[[nodiscard]] int intSelectSearchCopyYears(const QString &recNo, QStringList &years);
// The title's copies: dis_location, year, vol_peri, prop_no, bar_code, chk_batch_no, asord_no;
// of one place and one year when given.
[[nodiscard]] int intSelectSearchCopies(
    const QString &recNo, const QString &place, const QString &year, DbResult &copies);

// The name of an issue type; empty for a code outside the list.
QString strStatPeriTypeName(const QString &code);
