/*
 * Gives an SQLite connection its extra SQL functions. The callbacks turn their arguments into
 * QString, call plain text helpers that know nothing of SQLite, and hand the result back as
 * UTF-16; the string aggregate and the clocks work on bytes instead. Both clock functions share
 * one path: a per-thread ZoneClockText turns the current instant into digits by integer
 * arithmetic, keeping the zone offset between calls, and falls back to QDateTime for years it does
 * not write.
 */
#include "platform/SqliteFunctions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

#include <limits>
#include <string>

namespace platform {

static int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Walks the units once: "\0041" becomes "A". Each escape yields one UTF-16 unit, so a character
// outside the basic plane takes two escapes, one for each surrogate.
QString unistrDecode(const QString &body)
{
    QString out;
    out.reserve(body.size());
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body[i];
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        if (i + 1 < n && body[i + 1] == u'\\') {
            out.append(u'\\');
            ++i;
            continue;
        }
        int v = 0;
        bool ok = i + 4 < n;
        for (int k = 1; ok && k <= 4; ++k) {
            const int h = hexValue(body[i + k]);
            if (h < 0)
                ok = false;
            else
                v = v * 16 + h;
        }
        // A backslash without four hex digits after it stays in the text, and the characters
        // behind it are then read as ordinary ones: "\12" comes out unchanged.
        if (!ok) {
            out.append(c);
            continue;
        }
        out.append(QChar(char16_t(v)));
        i += 4;
    }
    return out;
}

QString dumpText(const QString &value, bool isNull, int format)
{
    if (isNull || value.isEmpty())
        return QStringLiteral("NULL");
    // Len counts bytes, two for each UTF-16 unit. "A" gives "Typ=1 Len=2: 0,65", or "0,41" at the
    // end in format 16; bytes are not padded with zeros.
    QString out = QStringLiteral("Typ=1 Len=%1: ").arg(value.size() * 2);
    out.reserve(out.size() + value.size() * 6);
    const int base = format == 16 ? 16 : 10;
    bool first = true;
    for (QChar c : value) {
        const unsigned u = c.unicode();
        for (unsigned b : { u >> 8, u & 0xffu }) {
            if (!first)
                out.append(u',');
            first = false;
            out.append(QString::number(b, base));
        }
    }
    return out;
}

QTimeZone machineTimeZone()
{
    // Looked up once per process, so a zone changed on the machine later is not noticed. The link
    // target ".../zoneinfo/Europe/Paris" gives "Europe/Paris"; the name in /etc/timezone is tried
    // next, and Qt's own system zone comes last.
    static const QTimeZone zone = [] {
        const QString target = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
        const qsizetype at = target.indexOf(QLatin1String("zoneinfo/"));
        if (at >= 0) {
            const QTimeZone z(target.mid(at + 9).toUtf8());
            if (z.isValid())
                return z;
        }
        QFile f(QStringLiteral("/etc/timezone"));
        if (f.open(QIODevice::ReadOnly)) {
            const QTimeZone z(f.readLine().trimmed());
            if (z.isValid())
                return z;
        }
        return QTimeZone::systemTimeZone();
    }();
    return zone;
}

static QString argText(sqlite3_value *v)
{
    // The text must be fetched before its size: the first call converts the value to UTF-16, and
    // the byte count then refers to that form. The QString copies the units, as SQLite's buffer
    // does not outlive the call.
    const void *p = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return QString(static_cast<const QChar *>(p), bytes / 2);
}

static void resultText(sqlite3_context *ctx, const QString &s)
{
    // The size is in bytes, and SQLITE_TRANSIENT makes SQLite take its own copy before s goes
    // away.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

static void unistrFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, unistrDecode(argText(argv[0])));
}

QString lpadText(const QString &text, qint64 length, const QString &fill)
{
    if (length <= 0)
        return QString();
    if (text.size() >= length)
        return text.left(qsizetype(length));
    // An empty fill has to leave here, since the loop below would never reach the missing length
    // with it.
    if (fill.isEmpty())
        return text;
    QString pad;
    const qsizetype missing = qsizetype(length) - text.size();
    pad.reserve(missing);
    while (pad.size() < missing)
        pad += fill;
    // The pad may overshoot and is cut to fit: "7" to length 5 with "abc" collects "abcabc", keeps
    // "abca" and gives "abca7".
    return pad.left(missing) + text;
}

// lpad(text, length [, fill]) as the other engine has it: cut to the length, or filled on
// the left (with blanks by default); NULL when an argument is NULL.
static void lpadFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const QString fill = argc > 2 ? argText(argv[2]) : QStringLiteral(" ");
    resultText(ctx, lpadText(argText(argv[0]), sqlite3_value_int64(argv[1]), fill));
}

static void dumpFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const bool isNull = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    // A NULL format reads as 0 and so means decimal.
    const int format = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
    resultText(ctx, dumpText(isNull ? QString() : argText(argv[0]), isNull, format));
}

int ZoneClockText::offsetAt(qint64 utcMSecs)
{
    // The initial range is empty (1 up to 0), so the first call always goes on to the lookup.
    if (utcMSecs >= m_from && utcMSecs < m_until)
        return m_offset;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMSecs, QTimeZone::utc());
    m_offset = m_zone.offsetFromUtc(at);
    // The range starts at the instant asked for, not at the transition before it, so an earlier
    // instant is looked up again.
    m_from = utcMSecs;
    // Without transition data the offset is trusted for this one millisecond only.
    m_until = utcMSecs + 1;
    if (m_zone.hasTransitions()) {
        const QTimeZone::OffsetData next = m_zone.nextTransition(at);
        m_until = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    }
    return m_offset;
}

int ZoneClockText::write(qint64 utcMSecs, bool spaced, char *out)
{
    // Rounds down, also before 1970: -1 ms is second -1, where plain division would give 0. The
    // day below is rounded the same way, so inDay stays within 0..86399.
    const qint64 secs = utcMSecs >= 0 ? utcMSecs / 1000 : -((999 - utcMSecs) / 1000);
    const qint64 local = secs + offsetAt(utcMSecs);
    const qint64 days = local >= 0 ? local / 86400 : -((86399 - local) / 86400);
    const qint64 inDay = local - days * 86400;
    // The civil date of a day count from 1970-01-01, in the proleptic Gregorian calendar.
    const qint64 z = days + 719468;
    // Years are counted from 1 March, which puts the leap day at the end, in eras of 400 years
    // (146097 days). Day 0 gives z 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306
    // and mp 10, hence 1 January 1970.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year begun in March, so they belong to the next calendar year.
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Leaves before out is touched; four year digits also keep the text within kLongest.
    if (year < 1 || year > 9999)
        return 0;
    char *p = out;
    const auto digits = [&p](int value, int width) {
        // Fills from the right with leading zeros: 7 in width 2 becomes "07".
        for (int k = width - 1; k >= 0; --k, value /= 10)
            p[k] = char('0' + value % 10);
        p += width;
    };
    digits(int(year), 4);
    *p++ = '-';
    digits(month, 2);
    *p++ = '-';
    digits(day, 2);
    if (spaced)
        *p++ = ' ';
    digits(int(inDay / 3600), 2);
    *p++ = ':';
    digits(int(inDay / 60 % 60), 2);
    *p++ = ':';
    digits(int(inDay % 60), 2);
    return int(p - out);
}

QString ZoneClockText::text(qint64 utcMSecs, bool spaced)
{
    // write() adds no terminator, so the returned length must go along with the buffer.
    char digits[kLongest];
    if (const int n = write(utcMSecs, spaced, digits))
        return QString::fromLatin1(digits, n);
    return QDateTime::fromMSecsSinceEpoch(utcMSecs, m_zone)
        .toString(spaced ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-ddHH:mm:ss"));
}

// The embedded database's clock is the machine's, in the machine's time zone: a TZ
// in the client's environment does not move the server date.
static void machineClockResult(sqlite3_context *ctx, bool spaced)
{
    // offsetAt() changes the object, so each thread keeps its own and no lock is needed.
    thread_local ZoneClockText clock(machineTimeZone());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    char digits[ZoneClockText::kLongest];
    if (const int n = clock.write(now, spaced, digits))
        sqlite3_result_text(ctx, digits, n, SQLITE_TRANSIENT);
    else
        resultText(ctx, clock.text(now, spaced));
}

static void serverLocaltimeFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    machineClockResult(ctx, true);
}

static void serverClockFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    machineClockResult(ctx, false);
}

// string_agg(value, separator): the non-NULL values joined by the separator, NULL when there
// are none, as the other engine's aggregate gives them.
static void stringAggStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Returns before the context is allocated, so a group of NULLs alone leaves nothing for
    // stringAggFinal to find.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // SQLite zeroes this block on a group's first call and returns the same one afterwards; it
    // holds just the pointer to the string.
    auto **acc = static_cast<std::string **>(sqlite3_aggregate_context(ctx, sizeof(std::string *)));
    if (!acc) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const auto *value = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    // The null pointer, not an empty string, marks the first value: '' followed by 'a' with
    // separator ',' gives ",a". A NULL separator joins the values directly.
    if (!*acc) {
        *acc = new std::string;
    } else if (sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        const auto *separator = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
        (*acc)->append(separator, size_t(sqlite3_value_bytes(argv[1])));
    }
    (*acc)->append(value ? value : "", size_t(length));
}

static void stringAggFinal(sqlite3_context *ctx)
{
    // Size 0 asks for the existing block without creating one.
    auto **acc = static_cast<std::string **>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !*acc) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_text(ctx, (*acc)->data(), int((*acc)->size()), SQLITE_TRANSIENT);
    // SQLite frees the block but not the string it points to; the result above was already copied.
    delete *acc;
    *acc = nullptr;
}

bool registerSqliteFunctions(sqlite3 *handle)
{
    // Functions of their arguments alone are marked deterministic, which lets SQLite reuse a
    // result; the clocks must not be.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    // Stops at the first failure, leaving the functions before it registered. lpad and dump are
    // registered once for each argument count, and their callbacks tell the forms apart by argc.
    return sqlite3_create_function(
               handle, "server_localtime", 0, SQLITE_UTF8, nullptr, serverLocaltimeFunc, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function(
               handle, "server_clock", 0, SQLITE_UTF8, nullptr, serverClockFunc, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function(handle, "unistr", 1, flags, nullptr, unistrFunc, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function(handle, "lpad", 2, flags, nullptr, lpadFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(handle, "lpad", 3, flags, nullptr, lpadFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(handle, "dump", 1, flags, nullptr, dumpFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(handle, "dump", 2, flags, nullptr, dumpFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(
               handle, "string_agg", 2, SQLITE_UTF8, nullptr, nullptr, stringAggStep, stringAggFinal)
        == SQLITE_OK;
}

} // namespace platform
