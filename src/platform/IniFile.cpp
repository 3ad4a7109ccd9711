/*
 * Reads INI text into sections and entries, and sets single keys in INI files. Reading goes from
 * bytes through decode to parse, and the look-ups then search the parsed sections through find.
 * Writing does not use the parsed form: iniWriteString splits the file into raw lines, changes or
 * inserts the ones it needs and joins them again, so the others keep their bytes. Both ways
 * recognise headings and keys with isSectionLine and keyOfLine, which must stay shared so that a
 * key written is the key read.
 */
#include "platform/IniFile.h"

#include "platform/Codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

    // The limit counts UTF-16 units. If the 255th unit is the first half of a surrogate pair, the
    // cut falls before it and 254 units remain, so no half character is returned.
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
        // The size test leaves a lone quote as it is, since that one character is both start and
        // end. Only the outer pair goes: ""a"" becomes "a".
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            return v.mid(1, v.size() - 2);
        return v;
    }

    enum class Encoding { Utf8, Gbk };

    const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

    // A file that is valid UTF-8 is UTF-8 (plain ASCII included); anything else is GBK,
    // as a Windows workstation of the suite writes it.
    Encoding encodingOf(const QByteArray &bytes)
    {
        return codec::isUtf8(bytes) ? Encoding::Utf8 : Encoding::Gbk;
    }

    QString decode(QByteArrayView bytes, Encoding encoding)
    {
        if (encoding == Encoding::Gbk)
            return codec::fromGbk(bytes);
        // The mark is dropped from the text only. rawLines keeps it in the first line's bytes, so
        // a rewritten file still begins with it.
        if (bytes.startsWith(kUtf8Bom))
            bytes = bytes.sliced(kUtf8Bom.size());
        return QString::fromUtf8(bytes);
    }

    // The text in the encoding; false when the encoding cannot carry every character.
    bool encode(const QString &text, Encoding encoding, QByteArray *bytes)
    {
        if (encoding == Encoding::Utf8) {
            *bytes = text.toUtf8();
            return true;
        }
        *bytes = codec::toGbk(text);
        // Converting back and comparing finds any character that GBK did not carry.
        return codec::fromGbk(*bytes) == text;
    }

    bool readBytes(const QString &path, QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
        return true;
    }

    // On failure the text is left untouched; load counts on that to parse an empty text.
    bool readText(const QString &path, QString &text)
    {
        QByteArray bytes;
        if (!readBytes(path, bytes))
            return false;
        text = decode(bytes, encodingOf(bytes));
        return true;
    }

    // One line of a file as it stands: its bytes without the line break, the break itself
    // ("\n", "\r\n" or nothing at the end of the file), and its text.
    struct RawLine
    {
        QByteArray bytes;
        QByteArray eol;
        QString text;
    };

    // Joining bytes and eol of all lines gives the file back exactly. "a\r\nb" yields "a" with
    // "\r\n" and "b" with no break; an empty file yields no lines. Splitting at the byte \n is
    // sound in both encodings, as neither uses it inside a longer character.
    QList<RawLine> rawLines(const QByteArray &file, Encoding encoding)
    {
        QList<RawLine> lines;
        qsizetype from = 0;
        while (from < file.size()) {
            qsizetype nl = file.indexOf('\n', from);
            RawLine line;
            if (nl < 0) {
                line.bytes = file.mid(from);
                from = file.size();
            } else {
                line.bytes = file.mid(from, nl - from);
                line.eol = QByteArrayLiteral("\n");
                from = nl + 1;
            }
            if (line.bytes.endsWith('\r')) {
                line.bytes.chop(1);
                line.eol.prepend('\r');
            }
            line.text = decode(line.bytes, encoding);
            lines.append(line);
        }
        return lines;
    }

    // Expects a trimmed line. Whatever follows the first "]" is ignored, so "[ Main ] x" names
    // Main; a "[" that is never closed makes no heading, and the line is then treated as a key
    // line.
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

    // Only the first "=" separates: "a = b = c" has the key a. A line without one is a key as a
    // whole.
    QString keyOfLine(const QString &trimmed)
    {
        const int eq = trimmed.indexOf(QLatin1Char('='));
        return (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
    }

} // namespace

// Replaces whatever was parsed before. current is the section that takes the entries; while it is
// null, before the first heading or inside a repeated section, lines are skipped. Splitting at \n
// is enough, because trimming removes a \r.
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
                // Appending may move the sections in memory, so current is taken again from the
                // list afterwards.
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
        // The first of equal keys wins: after "A=1", a line "a=2" is dropped.
        bool seen = false;
        for (const auto &e : current->entries)
            seen = seen || e.first.compare(key, Qt::CaseInsensitive) == 0;
        // The value is trimmed before it is unquoted, so blanks inside the quotes survive. It is
        // stored in full and cut only when handed out.
        if (!seen)
            current->entries.append({ key, eq < 0 ? QString() : unquote(line.mid(eq + 1).trimmed()) });
    }
}

// A failed read still parses the empty text, which clears anything loaded earlier.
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

// The pointer is good until the next parse. Stored names are trimmed and the argument is not, so a
// name passed with blanks around it finds nothing.
const IniFile::Section *IniFile::find(const QString &section) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

// A missing section, a missing key and a key without "=" all give a null string; keys() tells them
// apart.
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

// The result of load is dropped, so an unreadable file looks like a missing key.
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

// Works in memory up to the final QSaveFile, so each earlier return of -1 leaves the file as it
// was.
int iniWriteString(
    const QString &path, const QString &section, const QString &key, const QString &value, bool ownerOnly)
{
    // A key containing "=" would be read back shortened, and a line break in the value would start
    // another line of the file.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || key.contains(QLatin1Char('='))
        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return -1;

    QByteArray file;
    const bool existed = QFileInfo::exists(path);
    // A file that exists but cannot be read must stop the write; taken as empty, it would be
    // replaced by one holding just this key.
    if (existed && !readBytes(path, file))
        return -1;
    // Written back in the encoding it came in; every line but the one set keeps its bytes.
    const Encoding encoding = encodingOf(file);
    QList<RawLine> lines = rawLines(file, encoding);
    // New lines take the first line break found in the file, or \n when it has none.
    QByteArray eol = QByteArrayLiteral("\n");
    for (const RawLine &l : lines)
        if (!l.eol.isEmpty()) {
            eol = l.eol;
            break;
        }

    QByteArray newLine;
    if (!encode(key.trimmed() + QLatin1Char('=') + value, encoding, &newLine))
        return -1;
    // lastInSection is the section's last line that is not blank, so a new key goes in before the
    // blank lines ahead of the next heading. For "[A]", "x=1", "", "[B]" it is 1, and the key is
    // inserted at index 2.
    int sectionAt = -1;
    int lastInSection = -1;
    int keyAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).text.trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            // Any next heading ends the search, even one repeating the name, because parse reads
            // only the first section of a name.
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
    auto lineOf = [](const QByteArray &bytes, const QByteArray &end) { return RawLine { bytes, end, {} }; };
    if (keyAt >= 0) {
        // The whole line is replaced, including its indent and the old spelling of the key; only
        // its line break stays.
        lines[keyAt].bytes = newLine;
    } else if (sectionAt >= 0) {
        // A last line without a break would otherwise run together with the new one.
        if (lines[lastInSection].eol.isEmpty())
            lines[lastInSection].eol = eol;
        lines.insert(lastInSection + 1, lineOf(newLine, eol));
    } else {
        QByteArray header;
        if (!encode(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), encoding, &header))
            return -1;
        // Sets the new section off by one blank line unless the file already ends in one: "x=1"
        // without a break becomes "x=1", a blank line, the heading and the key.
        if (!lines.isEmpty()) {
            if (lines.last().eol.isEmpty())
                lines.last().eol = eol;
            if (!lines.last().text.trimmed().isEmpty())
                lines.append(lineOf({}, eol));
        }
        lines.append(lineOf(header, eol));
        lines.append(lineOf(newLine, eol));
    }
    QByteArray out;
    for (const RawLine &l : lines)
        out += l.bytes + l.eol;

    // Read before the save, while path still names the old file.
    const QFile::Permissions perms = existed && !ownerOnly
        ? QFile::permissions(path)
        : QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner);
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly))
        return -1;
    // Set on the temporary file before the text is written; commit then renames that file over the
    // old one.
    save.setPermissions(perms);
    if (save.write(out) != out.size()) {
        save.cancelWriting();
        return -1;
    }
    return save.commit() ? 0 : -1;
}

} // namespace platform
