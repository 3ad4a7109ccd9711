#pragma once
// Settings and parameter files in INI form, read with the private-profile rules:
// section and key names match regardless of case, a missing file, section or key
// reads as empty, a value keeps at most 255 characters, the first of duplicate
// sections or keys wins, and lines starting with ";" are comments. A file is read as
// UTF-8 when it is valid UTF-8, else as GBK (what a Windows workstation writes).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

constexpr int kIniValueMax = 255;

class IniFile
{
public:
    // Reads and parses the whole file; a missing or unreadable file gives an empty IniFile
    // and false.
    bool load(const QString &path);
    static IniFile fromText(const QString &text);

    QString value(const QString &section, const QString &key) const;
    // The keys of a section in file order (first spelling of each), empty when absent.
    QStringList keys(const QString &section) const;
    // Key and value pairs of a section in file order, values cut like value().
    QList<QPair<QString, QString>> entries(const QString &section) const;
    QStringList sections() const;
    bool hasSection(const QString &section) const;

private:
    struct Section
    {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    const Section *find(const QString &section) const;
    void parse(const QString &text);

    QList<Section> m_sections;
};

// One look-up, reading the file anew (as the old profile calls did).
QString iniReadString(const QString &path, const QString &section, const QString &key);
QStringList iniReadKeys(const QString &path, const QString &section);

// Sets one key, keeping every other line of the file byte for byte, in the file's
// encoding; creates the section or the file when missing. A new file, or any file when
// ownerOnly is set, is left readable and writable by its owner only; an existing one
// otherwise keeps its mode. Returns 0, or -1 when the file cannot be written or the
// encoding cannot carry the text (then it is unchanged).
int iniWriteString(const QString &path, const QString &section, const QString &key, const QString &value,
    bool ownerOnly = false);

} // namespace platform
