// Texts longer than their column: PostgreSQL refuses them without naming the column, SQLite
// stores them whole. Both engines refuse them here, before the statement goes out, naming
// the field and its width.
#include "platform/Database.h"
#include "platform/SqlText.h"

#include <optional>

namespace platform {

namespace {

    // Statements of distinct texts whose written values are kept; a program writes far fewer.
    constexpr qsizetype kWrittenLimit = 2000;

    // The statement writes rows: its first word, past opening parentheses, is INSERT or UPDATE.
    bool writesRows(const QString &sql)
    {
        qsizetype i = 0;
        while (i < sql.size() && (sql[i].isSpace() || sql[i] == u'('))
            ++i;
        const QStringView word = QStringView(sql).mid(i, 6);
        return word.compare(u"insert", Qt::CaseInsensitive) == 0
            || word.compare(u"update", Qt::CaseInsensitive) == 0;
    }

    // Characters as PostgreSQL counts them: a pair of surrogates is one.
    qsizetype characters(QStringView text)
    {
        qsizetype n = text.size();
        for (qsizetype i = 1; i < text.size(); ++i)
            if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
                --n;
        return n;
    }

    // Whether the text goes into a column of that width; *length its characters when not.
    bool fits(QStringView text, int width, qsizetype *length)
    {
        if (text.size() <= width)
            return true;
        *length = characters(text);
        if (*length <= width)
            return true;
        // PostgreSQL takes a text whose characters beyond the width are all blanks, dropping them
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        return characters(text.first(end)) <= width;
    }

} // namespace

void ConstraintRegistry::addTextWidth(const QString &table, const QString &column, int width)
{
    const QString key = table.toLower() + u'.' + column.toLower();
    if (width > 0)
        m_widths.insert(key, width);
    else
        m_widths.remove(key);
}

QString Database::tooLongMessage(const QString &field, int width, qsizetype length)
{
    return QStringLiteral("%1最多 %2 个字符，这里有 %3 个，不能保存。请缩短后重新输入。")
        .arg(field)
        .arg(width)
        .arg(length);
}

bool Database::textsFit(const QString &sql, const QVariantList &values, std::span<const QStringView> texts)
{
    const bool literals = sql.contains(u'\'');
    if ((!literals && values.isEmpty() && texts.empty()) || !writesRows(sql))
        return true;
    // the bound value k (the values, then the texts after them) when it is a text
    const auto boundText = [&](qsizetype k) -> std::optional<QStringView> {
        if (k < values.size()) {
            if (values[k].typeId() != QMetaType::QString)
                return std::nullopt;
            return QStringView(*static_cast<const QString *>(values[k].constData()));
        }
        if (size_t(k - values.size()) < texts.size())
            return texts[size_t(k - values.size())];
        return std::nullopt;
    };
    const auto refuse = [this](const QString &column, int width, qsizetype length) {
        serverError(oraText(kTooLongError, tooLongMessage(fieldOfColumn(column), width, length)));
        return false;
    };
    qsizetype length = 0;
    if (!literals) {
        auto it = m_writtenValues.constFind(sql);
        if (it == m_writtenValues.constEnd()) {
            if (m_writtenValues.size() >= kWrittenLimit)
                m_writtenValues.clear();
            QVector<WrittenValue> written;
            qsizetype placeholder = 0;
            for (const SqlValueToken &t : sqlValueTokens(sql)) {
                if (!t.placeholder)
                    continue;
                const qsizetype k = placeholder++;
                const int width = t.written ? m_constraints.textWidth(t.column) : 0;
                if (width > 0)
                    written.append({ k, width, t.column });
            }
            it = m_writtenValues.insert(sql, written);
        }
        for (const WrittenValue &w : *it) {
            const std::optional<QStringView> text = boundText(w.value);
            if (text && !fits(*text, w.width, &length))
                return refuse(w.column, w.width, length);
        }
        return true;
    }
    qsizetype placeholder = 0;
    for (const SqlValueToken &t : sqlValueTokens(sql)) {
        const qsizetype k = t.placeholder ? placeholder++ : -1;
        const int width = t.written ? m_constraints.textWidth(t.column) : 0;
        if (width <= 0)
            continue;
        if (t.placeholder) {
            const std::optional<QStringView> text = boundText(k);
            if (text && !fits(*text, width, &length))
                return refuse(t.column, width, length);
        } else if (const QString body = literalBody(sql.mid(t.pos, t.len)); !fits(body, width, &length)) {
            return refuse(t.column, width, length);
        }
    }
    return true;
}

} // namespace platform
