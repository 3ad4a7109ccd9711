#include "marc/IsbnFormat.h"

#include <array>

namespace {

// Publisher lengths of a group by the number read from the start of the publisher part:
// v from `low` to `high` gives `publisher` digits.
struct PublisherRange
{
    int low;
    int high;
    int publisher;
};

constexpr std::array kGroup0
    = { PublisherRange { 0, 19, 2 }, PublisherRange { 20, 69, 3 }, PublisherRange { 70, 84, 4 },
          PublisherRange { 85, 89, 5 }, PublisherRange { 90, 94, 6 }, PublisherRange { 95, 99, 7 } };
constexpr std::array kGroup1 = { PublisherRange { 5500, 8699, 5 }, PublisherRange { 8700, 9989, 6 },
    PublisherRange { 9990, 9999, 7 } };
// Group 7 by its one leading digit 0..9.
constexpr std::array kGroup7 = { 2, 3, 3, 3, 4, 4, 4, 4, 5, 6 };

// The value of the leading digits of the text; 0 when it does not begin with a digit.
int leadingNumber(const QString &text)
{
    int v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

template <size_t N> int publisherDigits(const std::array<PublisherRange, N> &ranges, int v)
{
    for (const auto &r : ranges)
        if (v >= r.low && v <= r.high)
            return r.publisher;
    return 0;
}

// Group, publisher of n digits, title up to the ninth character, then the check part.
QString hyphenated(const QString &body, int n, const QString &check)
{
    return body.left(1) + QLatin1Char('-') + body.mid(1, n) + QLatin1Char('-') + body.mid(1 + n, 8 - n)
        + QLatin1Char('-') + check;
}

} // namespace

QString strFormatIsbn(const QString &isbn)
{
    if (isbn.contains(QLatin1Char('-')))
        return isbn;
    QString prefix;
    QString body = isbn;
    if (isbn.startsWith(QLatin1String("978")) || isbn.startsWith(QLatin1String("979"))) {
        prefix = isbn.left(3) + QLatin1Char('-');
        body = isbn.mid(3);
    }
    if (body.isEmpty())
        return isbn;
    int n = 0;
    // Groups 0 and 1 keep the tenth character as the check digit; group 7 keeps all that follows.
    QString check = body.mid(9, 1);
    switch (body.at(0).unicode()) {
    case '0':
        n = publisherDigits(kGroup0, leadingNumber(body.mid(1, 2)));
        break;
    case '1':
        n = publisherDigits(kGroup1, leadingNumber(body.mid(1, 4)));
        break;
    case '7': {
        const QChar d = body.size() > 1 ? body.at(1) : QChar();
        if (d < QLatin1Char('0') || d > QLatin1Char('9'))
            return isbn;
        n = kGroup7[d.unicode() - '0'];
        check = body.mid(9);
        break;
    }
    default:
        return isbn;
    }
    if (n == 0)
        return prefix + body;
    return prefix + hyphenated(body, n, check);
}
