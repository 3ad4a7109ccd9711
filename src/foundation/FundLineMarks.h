#pragma once
// The mark a fund line (m_peri_sub_fund_out.bala_flag) carries. NULL or the order window's
// "1": no settlement has charged it yet. Any other value: the compact date (yyyymmdd) of
// the serials settlement of its sub-account that charged it, by which a rollback finds the
// line again.

#include <QString>

// What the order window writes on a line it saves for the first time.
inline const QString kFundLineOrderMark = QStringLiteral("1");

// The condition "the fund line is unsettled" on the bala_flag of a fund line written as
// prefix + "bala_flag" (prefix "f." for an alias f, empty for the table itself).
inline QString LIB_FundLineUnsettled(const QString &prefix = QString())
{
    return QStringLiteral("(%1bala_flag IS NULL OR %1bala_flag='1')").arg(prefix);
}

inline bool LIB_FundLineSettled(const QString &mark)
{
    return !mark.isEmpty() && mark != kFundLineOrderMark;
}

// The settlement's mark of a date "yyyy-mm-dd": year, month and day without separators.
inline QString LIB_CompactDate(const QString &date)
{
    return date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
}
