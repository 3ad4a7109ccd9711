// Every operation-log code the program writes has its LOG_TYPE row, so the log viewer,
// which joins the two, shows every row written. The codes are read from the sources: the
// first argument of each LIB_WriteOperLog call, a literal, a constant of the file or a
// parameter of the function around the call, followed to that function's callers.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "support/DbFixture.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace {

// The text between the parenthesis at open and its partner, or a null text.
QString inParentheses(const QString &text, qsizetype open)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return text.mid(open + 1, i - open - 1);
        }
    }
    return QString();
}

// The arguments of a call or the parameters of a definition, split at their own commas.
QStringList splitArguments(const QString &list)
{
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    QString part;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (quoted && c == u'"')
            quoted = false;
        else if (!quoted && c == u'"')
            quoted = true;
        else if (!quoted && (c == u'(' || c == u'{' || c == u'<'))
            ++depth;
        else if (!quoted && (c == u')' || c == u'}' || c == u'>'))
            --depth;
        if (!quoted && depth == 0 && c == u',') {
            parts << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.trimmed().isEmpty())
        parts << part.trimmed();
    return parts;
}

QStringList literalCodes(const QString &expression)
{
    static const QRegularExpression code(QStringLiteral("\"(\\d{5})\""));
    QStringList codes;
    for (const auto &m : code.globalMatch(expression))
        codes << m.captured(1);
    return codes;
}

class SourceFile
{
public:
    explicit SourceFile(QString text)
        : m_text(std::move(text))
    {
    }

    // The codes an argument expression at pos can hold; empty when they cannot be told.
    QStringList codesOf(const QString &argument, qsizetype pos, int depth = 0) const
    {
        QStringList codes = literalCodes(argument);
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_]\\w*$"));
        if (!codes.isEmpty() || depth > 3 || !identifier.match(argument).hasMatch())
            return codes;
        // a constant or a local of the file
        const QRegularExpression assigned(
            QStringLiteral("\\b%1\\s*=\\s*([^;]*);").arg(QRegularExpression::escape(argument)));
        for (const auto &m : assigned.globalMatch(m_text))
            codes << literalCodes(m.captured(1));
        if (!codes.isEmpty())
            return codes;
        // a parameter of the function the call stands in: the arguments its callers give
        QString function;
        int index = -1;
        if (!enclosingParameter(argument, pos, &function, &index))
            return codes;
        const QRegularExpression call(
            QStringLiteral("\\b%1\\s*\\(").arg(QRegularExpression::escape(function)));
        for (const auto &m : call.globalMatch(m_text)) {
            const qsizetype open = m.capturedEnd() - 1;
            const QStringList args = splitArguments(inParentheses(m_text, open));
            if (index < args.size() && !isDefinition(open))
                codes << codesOf(args[index], m.capturedStart(), depth + 1);
        }
        return codes;
    }

    const QString &text() const { return m_text; }

    // A parenthesis that opens a function's parameters: its body follows.
    bool isDefinition(qsizetype open) const
    {
        const QString inside = inParentheses(m_text, open);
        if (inside.isNull())
            return false;
        qsizetype after = open + inside.size() + 2;
        while (after < m_text.size() && m_text.at(after).isSpace())
            ++after;
        if (m_text.mid(after, 5) == QLatin1String("const"))
            after += 5;
        while (after < m_text.size() && m_text.at(after).isSpace())
            ++after;
        return after < m_text.size() && m_text.at(after) == u'{';
    }

private:
    // The last function defined before pos that has a parameter of that name.
    bool enclosingParameter(const QString &name, qsizetype pos, QString *function, int *index) const
    {
        static const QRegularExpression head(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\("));
        bool found = false;
        for (const auto &m : head.globalMatch(m_text)) {
            if (m.capturedStart() >= pos)
                break;
            const qsizetype open = m.capturedEnd() - 1;
            if (!isDefinition(open))
                continue;
            const QStringList params = splitArguments(inParentheses(m_text, open));
            const QRegularExpression named(QStringLiteral("QString\\s*&?\\s*%1(\\s*=.*)?$").arg(name));
            for (int i = 0; i < params.size(); ++i)
                if (named.match(params[i]).hasMatch()) {
                    *function = m.captured(1);
                    *index = i;
                    found = true;
                }
        }
        return found;
    }

    QString m_text;
};

struct WrittenCode
{
    QString code, where;
};

// Every code written, with the file and line of its call.
QList<WrittenCode> writtenCodes(QStringList *unknown)
{
    QList<WrittenCode> codes;
    static const QRegularExpression call(QStringLiteral("\\bLIB_WriteOperLog\\s*\\("));
    QDirIterator files(
        QStringLiteral(SERIALS_SOURCE_DIR), { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const SourceFile source(QString::fromUtf8(f.readAll()));
        for (const auto &m : call.globalMatch(source.text())) {
            const qsizetype open = m.capturedEnd() - 1;
            const QStringList args = splitArguments(inParentheses(source.text(), open));
            if (args.isEmpty() || args.first().startsWith(QLatin1String("const ")))
                continue; // the declaration or the definition
            const QString where = QDir(QStringLiteral(SERIALS_SOURCE_DIR)).relativeFilePath(path) + u':'
                + QString::number(source.text().left(m.capturedStart()).count(u'\n') + 1);
            const QStringList found = source.codesOf(args.first(), m.capturedStart());
            if (found.isEmpty())
                *unknown << where + QStringLiteral(": ") + args.first();
            for (const QString &c : found)
                codes.append({ c, where });
        }
    }
    return codes;
}

class OperLogCodes : public DbTest
{
};

TEST_F(OperLogCodes, EveryCodeWrittenInTheSourcesHasItsLogTypeRow)
{
    QStringList unknown;
    const QList<WrittenCode> codes = writtenCodes(&unknown);
    EXPECT_TRUE(unknown.isEmpty()) << "calls whose code cannot be told from the source:\n"
                                   << unknown.join(u'\n').toStdString();
    // the scan finds the calls it must: the module entry, the labels, the imports and their formats
    QSet<QString> seen;
    for (const WrittenCode &c : codes)
        seen.insert(c.code);
    for (const char *expected : { "60042", "20010", "50001", "50002", "50003", "50004", "50005", "50008" })
        EXPECT_TRUE(seen.contains(QString::fromLatin1(expected))) << expected;

    DbResult rows;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT LOG_TYPE, LOG_NAME FROM LOG_TYPE"), rows), 0)
        << g_strErrDesc.toStdString();
    QHash<QString, QString> names;
    for (int r = 0; r < rows.rowCount; ++r)
        names.insert(rows.text(0, r), rows.text(1, r));
    for (const WrittenCode &c : codes) {
        EXPECT_TRUE(names.contains(c.code))
            << c.code.toStdString() << " written at " << c.where.toStdString();
        EXPECT_FALSE(names.value(c.code).trimmed().isEmpty()) << c.code.toStdString();
    }
}

} // namespace
