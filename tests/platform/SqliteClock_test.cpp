#include "platform/SqliteFunctions.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace {

// What the clock text must be: the zone's local time as QDateTime formats it.
QString expectedClock(qint64 utcMSecs, const QTimeZone &zone, bool spaced)
{
    return QDateTime::fromMSecsSinceEpoch(utcMSecs, zone)
        .toString(spaced ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-ddHH:mm:ss"));
}

// Instants that are hard for a kept offset or the date arithmetic: each transition of the
// zone between 1990 and 2030 and the milliseconds and seconds around it, the epoch and
// the instants just before it, leap days, centuries, and the ends of the 4-digit years.
std::vector<qint64> hardInstants(const QTimeZone &zone)
{
    std::vector<qint64> at = { 0, 1, -1, -999, -1000, -1001, -86400000, -86400001, 951782400000, 951868799999,
        4107542400000, 4102444800000, 2147483647000, 2147483648000, 1700000000123, 253402300799000,
        253402300799999, -62135596800000, -62135596799999, -62135596800001 };
    const QDateTime from(QDate(1990, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (const QTimeZone::OffsetData &t : zone.transitions(from, to)) {
        const qint64 ms = t.atUtc.toMSecsSinceEpoch();
        for (qint64 d : { -3600000LL, -1000LL, -1LL, 0LL, 1LL, 999LL, 1000LL, 3600000LL })
            at.push_back(ms + d);
    }
    return at;
}

TEST(SqliteClock, LocalTimeTextMatchesTheZonesOwnFormatting)
{
    const char *const zones[] = { "UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
        "Asia/Kathmandu", "Asia/Shanghai", "America/Sao_Paulo", "Pacific/Apia", "Pacific/Kiritimati",
        "America/St_Johns" };
    for (const char *name : zones) {
        const QTimeZone zone(name);
        ASSERT_TRUE(zone.isValid()) << name;
        std::vector<qint64> instants = hardInstants(zone);
        std::sort(instants.begin(), instants.end());
        // One clock read forwards, as time runs, and one read backwards, so that a
        // kept offset is both reused and given up.
        platform::ZoneClockText forwards(zone), backwards(zone);
        for (qint64 t : instants)
            for (bool spaced : { true, false })
                EXPECT_EQ(forwards.text(t, spaced), expectedClock(t, zone, spaced)) << name << " at " << t;
        for (auto it = instants.rbegin(); it != instants.rend(); ++it)
            EXPECT_EQ(backwards.text(*it, true), expectedClock(*it, zone, true)) << name << " at " << *it;
    }
}

TEST(SqliteClock, WritesDigitsOnlyForFourDigitYears)
{
    platform::ZoneClockText clock(QTimeZone::utc());
    char out[platform::ZoneClockText::kLongest];
    ASSERT_EQ(clock.write(951825600000, true, out), 19);
    EXPECT_EQ(QByteArray(out, 19), QByteArray("2000-02-29 12:00:00"));
    ASSERT_EQ(clock.write(951825600000, false, out), 18);
    EXPECT_EQ(QByteArray(out, 18), QByteArray("2000-02-2912:00:00"));
    EXPECT_EQ(clock.write(253402300800000, true, out), 0); // 10000-01-01
    EXPECT_EQ(clock.write(-62135596800001, true, out), 0); // before year 1
    EXPECT_EQ(clock.text(253402300800000, true), expectedClock(253402300800000, QTimeZone::utc(), true));
}

} // namespace
