#pragma once
// What the workload statistics and the property ledger read. No widget here.

#include "foundation/LibDb.h"

#include <QString>

// The job types whose code is LIKE the pattern: job_type, job_name, by code.
[[nodiscard]] int intSelectJobTypes(const QString &pattern, DbResult &types);

// A worker's workload per job type: job_type, sum(kind), sum(volume), sum(amount), by code.
// With a prefix the rows whose date begins with it ("yyyy", "yyyy-mm", "yyyy-mm-dd"); without
// one the rows dated from begin to end, both included.
struct JobPeriod
{
    QString prefix;
    QString begin, end;
};
[[nodiscard]] int intSelectJobCounts(const QString &worker, const JobPeriod &period, DbResult &counts);

// The copies of the property account whose property number lies between the two texts (both
// included, compared as texts), of one document type when given: in_date, prop_no, m_title,
// m_author, m_publisher, year, vol_peri, location, price, book_stat_code, marc_rec_no, in the
// server's order. One statement.
[[nodiscard]] int intSelectIndiAcct(
    const QString &from, const QString &to, const QString &docTypeCode, DbResult &copies);
