#include "platform/SqlText.h"

namespace platform {

qsizetype endOfLiteral(const QString &sql, qsizetype open)
{
    const qsizetype n = sql.size();
    qsizetype i = open + 1;
    while (i < n) {
        if (sql[i] == u'\'') {
            if (i + 1 < n && sql[i + 1] == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return -1;
}

QString literalBody(const QString &literal)
{
    QString body = literal.mid(1, literal.size() - 2);
    body.replace(QLatin1String("''"), QLatin1String("'"));
    return body;
}

QString replaceEmptyLiterals(const QString &sql, const QString &replacement)
{
    if (!sql.contains(QLatin1String("''")))
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    qsizetype copied = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            qsizetype end = endOfLiteral(sql, i);
            if (end < 0)
                break;
            if (end == i + 2) {
                out.append(QStringView(sql).mid(copied, i - copied));
                out.append(replacement);
                copied = end;
            }
            i = end;
        } else if (c == u'"') {
            qsizetype end = sql.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype end = sql.indexOf(u'\n', i);
            if (end < 0)
                break;
            i = end + 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            i = end + 2;
        } else {
            ++i;
        }
    }
    if (copied == 0)
        return sql;
    out.append(QStringView(sql).mid(copied));
    return out;
}

} // namespace platform
