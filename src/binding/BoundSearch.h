#pragma once
// The search of bound volumes of any binder, batch and state ("查询合订本"): by bind number,
// or through the catalogue index by a check-in search path of the volume's record.

#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"

#include <QString>

struct BoundSearchArgs
{
    QString BinderCode; // empty: any binder
    QString BatchNo; // empty: any batch
    int Path = 0; // position of the search path
    bool ByBindNo = false; // the bind number rather than a search path
    QString Text; // as typed
};

// The index key of the typed text for the path; the bind number takes no stopwords out.
// Empty when nothing remains.
QString strBoundSearchKey(const BoundSearchArgs &args);
// One statement: binder name, then bind_batch_no, bind_no, m_title, bgn_end_year,
// bgn_end_vol, bound_edit_price, call_no, m_isbn, qty_of_bind, book_size, color, frame,
// bound_price, remark, bound_flag, by binder name, batch and bind number.
QString strBoundSearchSql(const BoundSearchArgs &args);
// The volumes found, read into a column of texts or numbers each (a search over every volume
// lists them by the hundred thousand).
[[nodiscard]] int intSearchBound(const BoundSearchArgs &args, DbTexts &rows);
// "装订中" for '0', "已验收" for '1', "已典藏" for '2', else empty.
QString strBoundStateText(QStringView flag);
// The binder's batch numbers in number order.
[[nodiscard]] int intLoadBinderBatchNos(const QString &binderCode, DbResult &batches);
