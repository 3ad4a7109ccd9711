#include "foundation/DailyLog.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/SqlText.h"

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

// "password = 'x'", "a.pwd<>'x'", "password like 'x'": the quoted value is masked.
QString maskComparedLiterals(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("\\b%1\\s*(?:=|<>|!=|\\blike\\b)\\s*'").arg(kSecretWord),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        if (open < from)
            continue;
        qsizetype end = platform::endOfLiteral(text, open);
        if (end < 0)
            end = text.size();
        out += text.mid(from, open - from) + u'\'' + kMask + u'\'';
        from = end;
    }
    return out + text.mid(from);
}

// "PWD=secret;" and "password=secret" outside SQL literals (connection texts).
QString maskKeyValues(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\b(%1\\s*=\\s*)(?!')[^\\s;,'\"]+").arg(kSecretWord),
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

// INSERT INTO t (a, password) VALUES ('x', 'secret'): the value of a secret column.
QString maskInsertValues(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\binsert\\s+into\\s+[A-Za-z0-9_.]+\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression values(
        QStringLiteral("^\\s*values\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch m = re.match(out, from);
        if (!m.hasMatch())
            break;
        qsizetype colClose = -1;
        const QVector<ListItem> cols = listItems(out, m.capturedEnd() - 1, &colClose);
        if (colClose < 0)
            break;
        from = colClose + 1;
        QStringList names;
        for (const ListItem &c : cols)
            names << out.mid(c.start, c.end - c.start).trimmed();
        const QRegularExpressionMatch v = values.match(out.mid(colClose + 1));
        if (!v.hasMatch())
            continue;
        const qsizetype valOpen = colClose + 1 + v.capturedEnd() - 1;
        qsizetype valClose = -1;
        const QVector<ListItem> vals = listItems(out, valOpen, &valClose);
        if (valClose < 0)
            break;
        const QString masked
            = maskListValues(out, vals, [&](int k) { return k < names.size() && isSecretName(names[k]); });
        from = valClose + 1 + (masked.size() - out.size());
        out = masked;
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
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("passw"), Qt::CaseInsensitive))
        return text;
    return maskKeyValues(maskPasswordProcArgs(maskInsertValues(maskComparedLiterals(text))));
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
