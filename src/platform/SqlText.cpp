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

namespace platform {

static bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QVector<SqlToken> sqlTokens(const QString &sql)
{
    QVector<SqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            qsizetype end = endOfLiteral(sql, i);
            if (end < 0)
                end = n;
            tokens.append({ SqlToken::Literal, i, end - i, depth });
            i = end;
        } else if (c == u'"') {
            qsizetype end = sql.indexOf(u'"', i + 1);
            end = end < 0 ? n : end + 1;
            tokens.append({ SqlToken::QuotedName, i, end - i, depth });
            i = end;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            qsizetype j = i + 1;
            while (j < n
                && (sql[j].isLetterOrNumber() || sql[j] == u'.'
                    || ((sql[j] == u'-' || sql[j] == u'+') && (sql[j - 1] == u'e' || sql[j - 1] == u'E'))))
                ++j;
            tokens.append({ SqlToken::Number, i, j - i, depth });
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            tokens.append({ SqlToken::Word, i, j - i, depth });
            i = j;
        } else {
            if (c == u')' && depth > 0)
                --depth;
            tokens.append({ SqlToken::Sign, i, 1, depth });
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return tokens;
}

static bool isWord(const QString &sql, const SqlToken &t, const char *word)
{
    return t.kind == SqlToken::Word
        && QStringView(sql).mid(t.pos, t.len).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isQueryText(const QString &sql)
{
    const QVector<SqlToken> tokens = sqlTokens(sql);
    qsizetype first = 0;
    while (first < tokens.size() && tokens[first].kind == SqlToken::Sign && sql[tokens[first].pos] == u'(')
        ++first;
    if (first >= tokens.size()
        || !(isWord(sql, tokens[first], "select") || isWord(sql, tokens[first], "with")
            || isWord(sql, tokens[first], "values")))
        return false;
    // Inside one query (the engine runs no second one) only these change data: a
    // data-changing WITH part, and SELECT ... INTO, which makes a table.
    static const char *const changing[] = { "insert", "update", "delete", "merge", "into" };
    for (qsizetype k = first; k < tokens.size(); ++k) {
        const SqlToken &t = tokens[k];
        if (t.kind == SqlToken::Sign && sql[t.pos] == u';' && k + 1 < tokens.size())
            return false;
        if (t.kind != SqlToken::Word)
            continue;
        // words of the query's own clauses that share a name with a statement
        if (isWord(sql, t, "update") && k > 0 && isWord(sql, tokens[k - 1], "for"))
            continue;
        if (k > 0 && tokens[k - 1].kind == SqlToken::Sign && sql[tokens[k - 1].pos] == u'.')
            continue; // a column such as t.set
        for (const char *w : changing)
            if (isWord(sql, t, w))
                return false;
    }
    return true;
}

QStringList selectListItems(const QString &sql, QString *from)
{
    const QVector<SqlToken> tokens = sqlTokens(sql);
    from->clear();
    if (tokens.isEmpty() || !isWord(sql, tokens[0], "select"))
        return {};
    qsizetype k = 1;
    if (k < tokens.size() && (isWord(sql, tokens[k], "distinct") || isWord(sql, tokens[k], "all")))
        ++k;
    QStringList items;
    qsizetype firstToken = k;
    // "expr AS name" and "expr name" lose the name
    auto addItem = [&](qsizetype endToken) {
        if (firstToken >= endToken)
            return;
        const SqlToken &t = tokens[endToken - 1];
        const qsizetype begin = tokens[firstToken].pos;
        qsizetype end = t.pos + t.len;
        const bool name = (t.kind == SqlToken::Word || t.kind == SqlToken::QuotedName)
            && endToken - 1 > firstToken && !isWord(sql, t, "end") && !isWord(sql, t, "null");
        if (name) {
            const SqlToken &before = tokens[endToken - 2];
            if (isWord(sql, before, "as"))
                end = before.pos;
            else if (before.kind != SqlToken::Sign || sql[before.pos] == u')')
                end = t.pos;
        }
        items << sql.mid(begin, end - begin).trimmed();
    };
    for (; k < tokens.size(); ++k) {
        const SqlToken &t = tokens[k];
        if (t.depth == 0 && t.kind == SqlToken::Sign && sql[t.pos] == u',') {
            addItem(k);
            firstToken = k + 1;
        } else if (t.depth == 0 && isWord(sql, t, "from")) {
            addItem(k);
            *from = sql.mid(t.pos);
            return items;
        }
    }
    addItem(tokens.size());
    return items;
}

QString numberPlaceholders(const QString &sql)
{
    if (!sql.contains(u'?'))
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype copied = 0;
    int number = 0;
    for (const SqlToken &t : sqlTokens(sql)) {
        if (t.kind != SqlToken::Sign || sql[t.pos] != u'?')
            continue;
        out.append(QStringView(sql).mid(copied, t.pos - copied));
        out.append(u'$' + QString::number(++number));
        copied = t.pos + 1;
    }
    out.append(QStringView(sql).mid(copied));
    return out;
}

} // namespace platform
