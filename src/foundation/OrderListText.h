#pragma once
// The words an order list shows for its status codes.

#include "foundation/LibDb.h"

// Rewrites the status, publisher, country and language columns of an order-list result
// in place (columns: 0 new_ord_flag, 1 publ_code, 4 peri_type, 5 ord_flag, 10 country_code,
// 11 lang_code, 12 end_ord_flag, 15 new_ord_flag). Lets the interface process its events
// between rows.
void subTransStatus(DbResult &list);

// The words for one code, codes compared trimmed: the order state (peri_type; an unknown
// code reads 正常刊), the sending state (ord_flag; an unknown code shows itself), and new
// or renewed (new_ord_flag "0" 新订刊, anything else 续订刊).
QString strPeriTypeText(const QString &code);
QString strOrdFlagText(const QString &code);
QString strNewFlagText(const QString &code);
