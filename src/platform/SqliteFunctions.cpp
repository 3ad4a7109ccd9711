#include "platform/SqliteFunctions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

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
    const void *p = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return QString(static_cast<const QChar *>(p), bytes / 2);
}

static void resultText(sqlite3_context *ctx, const QString &s)
{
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

static void dumpFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const bool isNull = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    const int format = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
    resultText(ctx, dumpText(isNull ? QString() : argText(argv[0]), isNull, format));
}

// The embedded database's clock is the machine's, in the machine's time zone: a TZ
// in the client's environment does not move the server date.
static void serverLocaltimeFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx,
        QDateTime::currentDateTimeUtc()
            .toTimeZone(machineTimeZone())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool registerSqliteFunctions(sqlite3 *handle)
{
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(
               handle, "server_localtime", 0, SQLITE_UTF16, nullptr, serverLocaltimeFunc, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function(handle, "unistr", 1, flags, nullptr, unistrFunc, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function(handle, "dump", 1, flags, nullptr, dumpFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(handle, "dump", 2, flags, nullptr, dumpFunc, nullptr, nullptr)
        == SQLITE_OK;
}

} // namespace platform
