#pragma once
// Whole files written so that a failure leaves no part of them behind: the bytes go into a
// new file beside the target, reach the disk, and only then take the target's name in one
// rename over it. A failure is named by its cause in Chinese (the disk full, the folder
// missing or not writable).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace filewrite {

// The most bytes a writer adds to a target's name for a file it keeps beside it (".part" or
// ".keep" and up to six digits): a target's name leaves that much room below the file
// system's limit.
inline constexpr int kBesideSuffixBytes = 11;

// Who may read a file written: as the user's file mode mask allows (Anyone), or its owner
// alone (Owner), for files that hold a library's order data.
enum class Readers { Anyone, Owner };

// The longest name, in bytes, that a file written here may have, its part file's name
// holding what the writer adds below a folder's limit of 255.
constexpr int kMaxNameBytes = 255 - kBesideSuffixBytes;

// Empty text on success, else the reason; an existing target stays as it was on failure.
QString writeWhole(const QString &path, QByteArrayView bytes);
// A finished file flushed to the disk and renamed onto the target; removed on failure.
QString commitFile(const QString &part, const QString &path);
// A new empty file of a name of its own beside path, for a writer that takes a file name;
// empty text, part set, or the reason. The target takes the part's mode with its name.
[[nodiscard]] QString reservePart(const QString &path, QString *part, Readers readers = Readers::Anyone);
// The folder and the folders above it, made where missing; empty text, or the reason.
[[nodiscard]] QString makeFolder(const QString &folder);
// The reason a write of path failed with the system's error number.
QString failureText(const QString &path, int error);
// True for the error numbers failureText names by their cause.
bool knownCause(int error);

// A file written piece by piece into its part file, which takes the target's name at
// commit(); a writer that is not committed removes its part.
class FileWriter
{
public:
    explicit FileWriter(const QString &path);
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // false once a write has failed; error() then says why
    [[nodiscard]] bool write(QByteArrayView bytes);
    bool ok() const { return m_error == 0; }
    // empty text once the file is in place, else the reason (also of an earlier write)
    [[nodiscard]] QString commit();
    QString error() const;

private:
    bool flushBuffer();
    void fail(int error);

    QString m_path;
    QByteArray m_partName;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_error = 0;
};

// Files that take their names together or not at all: each is written under its part name,
// and commit() renames them all, or, when one rename fails, puts back what the others
// replaced. Parts not committed are removed.
class FileSet
{
public:
    FileSet() = default;
    ~FileSet();
    FileSet(const FileSet &) = delete;
    FileSet &operator=(const FileSet &) = delete;

    // the name to write path's new content under (made here, empty); empty when the folder
    // takes no file, error then set
    [[nodiscard]] QString partFor(const QString &path, QString *error);
    // empty text when every target holds its new file, else the reason with every target as
    // it was
    [[nodiscard]] QString commit();

private:
    struct Entry
    {
        QString part;
        QString path;
    };
    void removeParts();

    QList<Entry> m_entries;
};

} // namespace filewrite
