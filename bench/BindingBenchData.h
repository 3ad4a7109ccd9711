#pragma once
// The binding benchmarks' library: a check-in year (CheckInBenchData.h) with twelve issues a
// volume and two kept, the binder 01 with its price for the size 16 and the batch B7, and
// beside them 100,000 bound volumes: 80,000 stored volumes of earlier years in batches of
// 5,000, then 20,000 of the year still at the binder, the listed batch of 500 first.

#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "binding/BindingData.h"
#include "foundation/LibDb.h"

namespace bindingbench {

using benchtiming::exec;
using benchtiming::must;

inline constexpr int kOldVolumes = 100000;
inline constexpr int kVolumesPerOldBatch = 5000;
inline constexpr int kYearBatches = 4; // the year's 20,000 volumes at the binder, in 5,000s
inline constexpr int kListed = 500;
inline checkinbench::CheckInVolume g_volume;

inline void fill()
{
    exec(QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局发行')"),
        "distributor");
    checkinbench::fillCheckInVolume(g_volume);
    must(LIB_DB_BeginTrans() == 0, "begin");
    for (const char *sql :
        { "UPDATE m_peri_ord_detl SET bind_item_qty=12, book_size_code='16', peri_price=12.5",
            "UPDATE m_peri_chk_cfg SET issue_keep_qty=2, color='深蓝', frame='精装'",
            "INSERT INTO bookbinder (bookbinder_code, bookbinder_name) VALUES ('01', '新华装订厂')",
            "INSERT INTO book_size (book_size_code, book_size_name, code_use_flag) VALUES ('16', '16开', "
            "'1')",
            "INSERT INTO bind_price (bookbinder_code, book_size_code, bind_price) VALUES ('01', '16', 8)",
            "INSERT INTO m_bind_batch_lst (bookbinder_code, bind_batch_no, send_bind_date) VALUES ('01', "
            "'B7', '2025-06-01')" })
        exec(QString::fromUtf8(sql), sql);
    QList<QVariantList> batches, volumes;
    // 80,000 stored volumes of earlier years, then 20,000 of the year at the binder: the
    // listed batch of 500 first
    QList<int> sizes(kOldVolumes / kVolumesPerOldBatch - kYearBatches, kVolumesPerOldBatch);
    const int oldBatches = int(sizes.size());
    sizes << kListed << kVolumesPerOldBatch << kVolumesPerOldBatch << kVolumesPerOldBatch
          << kVolumesPerOldBatch - kListed;
    for (int b = 0; b < sizes.size(); ++b) {
        const bool ofYear = b >= oldBatches;
        const QString batch = QStringLiteral("H%1").arg(b + 1, 2, 10, QLatin1Char('0'));
        batches.append({ QStringLiteral("01"), batch, QStringLiteral("2025-06-01") });
        for (int v = 1; v <= sizes[b]; ++v)
            volumes.append({ strBindNo(batch, v), QStringLiteral("01"), batch,
                checkinbench::benchRecNo(v % g_volume.Lines),
                ofYear ? QStringLiteral("0") : QStringLiteral("2"), QStringLiteral("合订本"),
                ofYear ? QStringLiteral("2025") : QStringLiteral("2024"), QStringLiteral("1卷1-12期"), 158,
                12, 8 });
    }
    must(LIB_DB_InsertRows(QStringLiteral("m_bind_batch_lst"),
             { "bookbinder_code", "bind_batch_no", "send_bind_date" }, batches)
            == 0,
        "old batches");
    must(LIB_DB_InsertRows(QStringLiteral("m_peri_bind_detl"),
             { "bind_no", "bookbinder_code", "bind_batch_no", "marc_rec_no", "bound_flag", "m_title",
                 "bgn_end_year", "bgn_end_vol", "bound_edit_price", "qty_of_bind", "bound_price" },
             volumes)
            == 0,
        "old volumes");
    must(LIB_DB_Commit() == 0, "commit");
}

// The batch of kListed volumes at the binder.
inline QString listedBatch()
{
    return QStringLiteral("H%1").arg(kOldVolumes / kVolumesPerOldBatch - kYearBatches + 1, 2, 10, QLatin1Char('0'));
}

} // namespace bindingbench
