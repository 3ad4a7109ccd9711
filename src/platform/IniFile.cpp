#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace platform {

namespace {

    QString cutValue(const QString &v)
    {
        if (v.size() <= kIniValueMax)
            return v;
        int n = kIniValueMax;
        if (v.at(n - 1).isHighSurrogate())
            --n;
        return v.left(n);
    }

    // A value wholly enclosed in one pair of double quotes loses them.
    QString unquote(const QString &v)
    {
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            return v.mid(1, v.size() - 2);
        return v;
    }

    bool readText(const QString &path, QString &text)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QStringDecoder decode(QStringDecoder::Utf8); // drops a leading byte-order mark
        text = decode(f.readAll());
        return true;
    }

    bool isSectionLine(const QString &trimmed, QString *name = nullptr)
    {
        if (!trimmed.startsWith(QLatin1Char('[')))
            return false;
        const int close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        if (name)
            *name = trimmed.mid(1, close - 1).trimmed();
        return true;
    }

    QString keyOfLine(const QString &trimmed)
    {
        const int eq = trimmed.indexOf(QLatin1Char('='));
        return (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
    }

} // namespace

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        QString name;
        if (isSectionLine(line, &name)) {
            current = const_cast<Section *>(find(name));
            if (!current) {
                m_sections.append(Section { name, {} });
                current = &m_sections.last();
            } else {
                current = nullptr; // a repeated section is not read
            }
            continue;
        }
        if (!current)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = keyOfLine(line);
        if (key.isEmpty())
            continue;
        bool seen = false;
        for (const auto &e : current->entries)
            seen = seen || e.first.compare(key, Qt::CaseInsensitive) == 0;
        if (!seen)
            current->entries.append({ key, eq < 0 ? QString() : unquote(line.mid(eq + 1).trimmed()) });
    }
}

bool IniFile::load(const QString &path)
{
    QString text;
    const bool ok = readText(path, text);
    parse(text);
    return ok;
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    ini.parse(text);
    return ini;
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    if (const Section *s = find(section)) {
        for (const auto &e : s->entries) {
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return cutValue(e.second);
        }
    }
    return QString();
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = find(section)) {
        for (const auto &e : s->entries)
            out << e.first;
    }
    return out;
}

QList<QPair<QString, QString>> IniFile::entries(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    if (const Section *s = find(section)) {
        for (const auto &e : s->entries)
            out.append({ e.first, cutValue(e.second) });
    }
    return out;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

bool IniFile::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

QString iniReadString(const QString &path, const QString &section, const QString &key)
{
    IniFile ini;
    ini.load(path);
    return ini.value(section, key);
}

QStringList iniReadKeys(const QString &path, const QString &section)
{
    IniFile ini;
    ini.load(path);
    return ini.keys(section);
}

int iniWriteString(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || key.contains(QLatin1Char('='))
        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return -1;

    QString text;
    const bool existed = QFileInfo::exists(path);
    if (existed && !readText(path, text))
        return -1;
    const QString eol = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString newLine = key.trimmed() + QLatin1Char('=') + value;
    int sectionAt = -1;
    int lastInSection = -1;
    int keyAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            if (sectionAt >= 0)
                break;
            if (name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                sectionAt = i;
                lastInSection = i;
            }
            continue;
        }
        if (sectionAt < 0 || t.isEmpty())
            continue;
        lastInSection = i;
        if (!t.startsWith(QLatin1Char(';'))
            && keyOfLine(t).compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            keyAt = i;
            break;
        }
    }
    if (keyAt >= 0) {
        lines[keyAt] = newLine;
    } else if (sectionAt >= 0) {
        lines.insert(lastInSection + 1, newLine);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(newLine);
    }

    const QFile::Permissions perms
        = existed ? QFile::permissions(path) : QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return -1;
    out.setPermissions(perms);
    out.write((lines.join(eol) + eol).toUtf8());
    return out.commit() ? 0 : -1;
}

} // namespace platform
