#pragma once
// SQL functions that SQLite lacks and the statements of the client use, under
// the names they have on the other engine: unistr(text), dump(value, format) and the
// aggregate string_agg(value, separator);
// and server_localtime(), the machine's local "yyyy-mm-dd hh:mm:ss"; server_clock(), the
// same without the space (the server clock of the procedures).

#include <QString>
#include <QTimeZone>

struct sqlite3;

namespace platform {

bool registerSqliteFunctions(sqlite3 *handle);

// The machine's configured time zone (not the TZ of the environment).
QTimeZone machineTimeZone();

// A zone's local time of an instant as "yyyy-MM-dd HH:mm:ss", or without the space,
// written digit by digit; the zone's offset is kept until its next transition, so that
// reading the clock again and again costs no time-zone lookup.
class ZoneClockText
{
public:
    explicit ZoneClockText(QTimeZone zone)
        : m_zone(std::move(zone))
    {
    }
    QString text(qint64 utcMSecs, bool spaced);
    // The same into out (kLongest characters at most); 0 for a year outside 1..9999,
    // which text() writes as QDateTime does.
    static constexpr int kLongest = 19;
    int write(qint64 utcMSecs, bool spaced, char *out);

private:
    int offsetAt(qint64 utcMSecs);
    QTimeZone m_zone;
    qint64 m_from = 1; // the offset holds from m_from up to m_until (empty at first)
    qint64 m_until = 0;
    int m_offset = 0;
};

// The text of an escape body: "\XXXX" is the UTF-16 code unit XXXX, "\\" a backslash.
QString unistrDecode(const QString &body);
// lpad's text: cut to length characters, or filled on the left with fill repeated; empty
// for a length below 1, the text itself for an empty fill.
QString lpadText(const QString &text, qint64 length, const QString &fill);
// "Typ=1 Len=n: b1,b2,..." of the value's UTF-16BE bytes (format 16: hexadecimal,
// otherwise decimal); a NULL or empty value gives "NULL".
QString dumpText(const QString &value, bool isNull, int format);

} // namespace platform
