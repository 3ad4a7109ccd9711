#include "foundation/DailyLog.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/SqlText.h"
#include "server/Catalog.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace {

// Run-time error numbers of the failures a log write can meet.
constexpr long kBadFileMode = 54;
constexpr long kPathFileAccess = 75;
constexpr long kDiskFull = 61;

const QString kMask = QStringLiteral("******");

int failWrite(long errNo, const QString &desc)
{
    LIB_Beep();
    LIB_SetErrState(errFileWrite, errNo, desc, QStringLiteral("LIB_WriteLogFile"));
    return -1;
}

// A column or key name that holds a password or its digest.
bool isSecretName(const QString &name)
{
    return name.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("pwd"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("passwd"), Qt::CaseInsensitive);
}

const QString kSecretWord = QStringLiteral("[A-Za-z0-9_.]*(?:password|passwd|pwd)[A-Za-z0-9_]*");

// The position just past the ")" that closes the "(" at `open`, literals and nested
// parentheses skipped; the end of the text when it is not closed.
qsizetype closingParen(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            const qsizetype end = platform::endOfLiteral(text, i);
            if (end < 0)
                return text.size();
            i = end - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// Every quoted literal of text[from, to) masked.
QString maskLiteralsIn(const QString &text, qsizetype from, qsizetype to)
{
    QString out = text.left(from);
    qsizetype i = from;
    while (i < to) {
        if (text.at(i) != u'\'') {
            out += text.at(i++);
            continue;
        }
        qsizetype end = platform::endOfLiteral(text, i);
        if (end < 0 || end > to)
            end = to;
        out += u'\'' + kMask + u'\'';
        i = end;
    }
    return out + text.mid(to);
}

// Each value that a match of `re` opens (its last character: the "'" of a literal, or a
// "(" of a list or call) with every literal in it masked.
QString maskValuesAfter(const QString &text, const QRegularExpression &re)
{
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch m = re.match(out, from);
        if (!m.hasMatch())
            break;
        const qsizetype open = m.capturedEnd() - 1;
        qsizetype end = out.at(open) == u'\'' ? platform::endOfLiteral(out, open) : closingParen(out, open);
        if (end < 0)
            end = out.size();
        const QString masked = maskLiteralsIn(out, open, end);
        from = end + (masked.size() - out.size());
        out = masked;
    }
    return out;
}

// A secret column compared with a value: "password = 'x'", "a.pwd<>'x'", "password like
// 'x'", "password in ('x','y')", "password=upper('x')".
QString maskComparedLiterals(const QString &text)
{
    static const QString comparison = QStringLiteral("(?:=|<>|!=|\\blike\\b|\\bnot\\s+in\\b|\\bin\\b)");
    static const QString value = QStringLiteral("(?:'|(?:[A-Za-z_][A-Za-z0-9_.]*\\s*)?\\()");
    static const QRegularExpression re(
        QStringLiteral("\\b%1\\s*%2\\s*%3").arg(kSecretWord, comparison, value),
        QRegularExpression::CaseInsensitiveOption);
    return maskValuesAfter(text, re);
}

// "ALTER ROLE r PASSWORD 'x'", "CREATE USER u WITH ENCRYPTED PASSWORD 'x'", "ALTER USER u
// IDENTIFIED BY x": the password given to an account.
QString maskAccountPasswords(const QString &text)
{
    static const QRegularExpression literal(
        QStringLiteral("\\bpassword\\s+'"), QRegularExpression::CaseInsensitiveOption);
    QString out = maskValuesAfter(text, literal);
    static const QRegularExpression identified(
        QStringLiteral("\\b(identified\\s+by\\s+)(?:\"[^\"]*\"|[^\\s;,'\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    out.replace(identified, QStringLiteral("\\1") + kMask);
    return out;
}

// "PWD=secret;" and "password=secret" outside SQL literals (connection texts); not an SQL
// value such as "password=upper('x')", masked above.
QString maskKeyValues(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(%1\\s*=\\s*)(?!'|[A-Za-z_][A-Za-z0-9_.]*\\s*\\()[^\\s;,'\"]+").arg(kSecretWord),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1") + kMask);
    return out;
}

// The items of a parenthesised, comma-separated list starting at `open` ("("), with
// their positions; literals and nested parentheses are kept whole.
struct ListItem
{
    qsizetype start = 0;
    qsizetype end = 0;
};
QVector<ListItem> listItems(const QString &text, qsizetype open, qsizetype *close)
{
    QVector<ListItem> items;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            const qsizetype end = platform::endOfLiteral(text, i);
            if (end < 0)
                break;
            i = end - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0) {
                items.append({ start, i });
                *close = i;
                return items;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            items.append({ start, i });
            start = i + 1;
        }
    }
    *close = -1;
    return {};
}

// The quoted values of a list, each replaced when `secret(index)` says so.
QString maskListValues(
    const QString &text, const QVector<ListItem> &items, const std::function<bool(int)> &secret)
{
    QString out = text;
    for (qsizetype k = items.size() - 1; k >= 0; --k) {
        if (!secret(int(k)))
            continue;
        const QString item = text.mid(items[k].start, items[k].end - items[k].start);
        if (!item.trimmed().startsWith(u'\''))
            continue;
        const qsizetype open = items[k].start + item.indexOf(u'\'');
        const qsizetype end = platform::endOfLiteral(text, open);
        if (end < 0)
            continue;
        out.replace(open, end - open, u'\'' + kMask + u'\'');
    }
    return out;
}

// INSERT INTO t VALUES ('x', 'secret'): the columns of a table of this program's schema.
QStringList schemaColumns(const QString &table)
{
    const qsizetype dot = table.lastIndexOf(u'.');
    return server::Catalog::instance().columnsOf(dot < 0 ? table : table.mid(dot + 1));
}

// INSERT INTO t (a, password) VALUES ('x', 'secret'), or without the column list into a
// table of the schema: the value of a secret column.
QString maskInsertValues(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("\\binsert\\s+into\\s+([A-Za-z0-9_.]+)\\s*(\\(|values\\s*\\()"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression values(
        QStringLiteral("^\\s*values\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nextRow(QStringLiteral("^\\s*,\\s*\\("));
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch m = re.match(out, from);
        if (!m.hasMatch())
            break;
        QStringList names;
        qsizetype valOpen = m.capturedEnd() - 1;
        if (m.captured(2) == QLatin1String("(")) {
            qsizetype colClose = -1;
            const QVector<ListItem> cols = listItems(out, valOpen, &colClose);
            if (colClose < 0)
                break;
            from = colClose + 1;
            for (const ListItem &c : cols)
                names << out.mid(c.start, c.end - c.start).trimmed();
            const QRegularExpressionMatch v = values.match(out.mid(colClose + 1));
            if (!v.hasMatch())
                continue;
            valOpen = colClose + 1 + v.capturedEnd() - 1;
        } else {
            names = schemaColumns(m.captured(1));
        }
        // Each row of the VALUES list.
        while (true) {
            qsizetype valClose = -1;
            const QVector<ListItem> vals = listItems(out, valOpen, &valClose);
            if (valClose < 0)
                return out;
            const QString masked = maskListValues(
                out, vals, [&](int k) { return k < names.size() && isSecretName(names[k]); });
            from = valClose + 1 + (masked.size() - out.size());
            out = masked;
            const QRegularExpressionMatch next = nextRow.match(out.mid(from));
            if (!next.hasMatch())
                break;
            valOpen = from + next.capturedEnd() - 1;
        }
    }
    return out;
}

// A procedure named for a password ("update_pwd 'U1','x'" or its block form): every
// quoted argument after the first, which names the worker.
QString maskPasswordProcArgs(const QString &text)
{
    static const QRegularExpression call(
        QStringLiteral("^\\s*(?:begin\\s+)?(%1)\\s*(\\(|\\s)").arg(kSecretWord),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(text);
    if (!m.hasMatch())
        return text;
    const QString &out = text;
    if (m.captured(2) == QLatin1String("(")) {
        qsizetype close = -1;
        const QVector<ListItem> args = listItems(out, m.capturedEnd() - 1, &close);
        if (close < 0)
            return text;
        return maskListValues(out, args, [](int k) { return k > 0; });
    }
    // "name args": wrap the argument list so it reads as one list.
    const qsizetype argsAt = m.capturedEnd();
    const QString wrapped = u'(' + out.mid(argsAt) + u')';
    qsizetype close = -1;
    const QVector<ListItem> args = listItems(wrapped, 0, &close);
    if (close < 0)
        return text;
    const QString masked = maskListValues(wrapped, args, [](int k) { return k > 0; });
    return out.left(argsAt) + masked.mid(1, masked.size() - 2);
}

} // namespace

QString LIB_MaskSecrets(const QString &text)
{
    // An insert without a column list names no secret column.
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("passw"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("identified"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("insert"), Qt::CaseInsensitive))
        return text;
    return maskKeyValues(
        maskAccountPasswords(maskPasswordProcArgs(maskInsertValues(maskComparedLiterals(text)))));
}

QString LIB_LogFileName(const QString &folder, const QDate &day)
{
    return folder + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("_Log.log");
}

int LIB_WriteLogFileAt(const QString &folder, const QDateTime &now, const QString &text, int mode)
{
    QIODevice::OpenMode how;
    if (mode == 0)
        how = QIODevice::WriteOnly | QIODevice::Append;
    else if (mode == 1)
        how = QIODevice::WriteOnly | QIODevice::Truncate;
    else
        return failWrite(kBadFileMode, QStringLiteral("Bad file mode %1").arg(mode));
    // One entry is one line: a server text that runs over several lines is joined.
    QString entry = LIB_MaskSecrets(text);
    entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    entry.replace(u'\n', u' ');
    entry.replace(u'\r', u' ');
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u';' + entry + u'\n';
    QFile file(LIB_LogFileName(folder, now.date()));
    if (!file.open(how))
        return failWrite(kPathFileAccess, file.fileName() + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = line.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failWrite(kDiskFull, file.fileName() + QStringLiteral(": ") + file.errorString());
    return 0;
}

int LIB_WriteLogFile(const QString &, const QString &text, int mode)
{
    // The log folder; before the folder table is filled, the current folder.
    return LIB_WriteLogFileAt(LIB_GetEnv(15).toString(), QDateTime::currentDateTime(), text, mode);
}
