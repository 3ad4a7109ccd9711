/*
 * Puts new content under a target's name only after the bytes are synced, so a failed write ends
 * with the part file unlinked and not with a half-written target. createBeside makes the part
 * file, writeAll fills it, and finish syncs, closes and renames it; commitFile takes the same last
 * steps for a part written by someone else. FileWriter puts a buffer and a lasting error state in
 * front of these steps. FileSet reserves several parts, syncs them all before the first rename and
 * undoes the earlier renames when a later one fails. System calls report through errno, which
 * failureText turns into the text callers get.
 */
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filewrite {

namespace {

    constexpr qsizetype kWriteBlock = 1 << 16;

    // a new file of a name of its own beside path (suffix and a number), made by this call
    // alone; the descriptor is open for writing
    int createBeside(const QString &path, const QString &suffix, QByteArray &name, Readers readers)
    {
        const bool owner = readers == Readers::Owner;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = QFile::encodeName(
                path + suffix + QString::number(QRandomGenerator::global()->generate() % 1000000));
            // O_EXCL makes the call fail with EEXIST when the name is taken, so a file of someone
            // else's is neither opened nor cut short; the loop then draws another number.
            const int fd
                = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner ? 0600 : 0666);
            // The mode given to open is still reduced by the process's mask, so fchmod sets
            // exactly read and write for the owner.
            if (fd >= 0 && owner && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
                // close and unlink may overwrite errno, and the caller reads the cause from there.
                const int error = errno;
                ::close(fd);
                ::unlink(name.constData());
                errno = error;
                return -1;
            }
            // Only a taken name is worth another attempt. A missing folder or a full disk would
            // fail the same way a hundred times, so it goes back at once with errno untouched.
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

    int createPart(const QString &path, QByteArray &partName, Readers readers = Readers::Anyone)
    {
        return createBeside(path, QStringLiteral(".part"), partName, readers);
    }

    // write may take fewer bytes than it was given, so the loop goes on from where it stopped: of
    // 100 bytes with 60 taken, p moves on 60 and 40 are left. On false, errno holds the cause and
    // part of the bytes may already be in the file.
    bool writeAll(int fd, QByteArrayView bytes)
    {
        const char *p = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write of nothing sets no errno, and callers need a number to report; without
                // this they would read a stale one.
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            p += n;
            left -= n;
        }
        return true;
    }

    // 0, or the error number of the sync or the close; the descriptor is closed either way
    int syncAndClose(int fd)
    {
        // The first failure is the one reported: an error of close counts only when the sync went
        // well.
        int error = ::fsync(fd) == 0 ? 0 : errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        return error;
    }

    // the rename comes last: a failure before it leaves the target alone
    QString finish(int fd, const QByteArray &partName, const QString &path)
    {
        // Takes over the descriptor: it is closed on every path from here, so the caller must not
        // close it again.
        int error = syncAndClose(fd);
        if (error == 0 && ::rename(partName.constData(), QFile::encodeName(path).constData()) != 0)
            error = errno;
        if (error == 0)
            return {};
        ::unlink(partName.constData());
        return failureText(path, error);
    }

    bool isFolder(const QByteArray &name)
    {
        // lstat looks at the name itself, so a symbolic link to a folder does not count as a
        // folder here; rename would replace the link.
        struct stat st {};
        return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // a second name for an existing file, so that it can take its own name back; empty
    // when there is no file of that name (error 0) or no second name can be made
    QByteArray keepBeside(const QByteArray &target, int &error)
    {
        error = 0;
        if (::access(target.constData(), F_OK) != 0)
            return {};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray keep
                = target + ".keep" + QByteArray::number(QRandomGenerator::global()->generate() % 1000000);
            // A hard link shares the file's content, so when a rename later takes the target's
            // name away, the old content lives on under this second name without having been
            // copied.
            if (::link(target.constData(), keep.constData()) == 0)
                return keep;
            if (errno != EEXIST) {
                error = errno;
                return {};
            }
        }
        error = EEXIST;
        return {};
    }

} // namespace

QString writeWhole(const QString &path, QByteArrayView bytes)
{
    FileWriter file(path);
    if (!file.write(bytes))
        return file.error();
    return file.commit();
}

QString commitFile(const QString &part, const QString &path)
{
    const QByteArray partName = QFile::encodeName(part);
    // The part is opened again only to be synced, for which reading access is enough.
    const int fd = ::open(partName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ::unlink(partName.constData());
        return failureText(path, error);
    }
    return finish(fd, partName, path);
}

QString reservePart(const QString &path, QString *part, Readers readers)
{
    // Only the name is handed out: the descriptor is closed again, and the empty file keeps the
    // name taken until its writer opens it.
    QByteArray partName;
    const int fd = createPart(path, partName, readers);
    if (fd < 0)
        return failureText(path, errno);
    ::close(fd);
    *part = QFile::decodeName(partName);
    return {};
}

FileWriter::FileWriter(const QString &path)
    : m_path(path)
{
    // A constructor cannot return the failure, so it stays in m_error, where write and commit find
    // it before they touch the descriptor.
    m_fd = createPart(path, m_partName);
    if (m_fd < 0)
        m_error = errno;
}

FileWriter::~FileWriter()
{
    // A descriptor still open means neither commit nor fail has dealt with the part, so it is
    // removed here.
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_partName.constData());
    }
}

// Ends the writer: the part is gone, the buffer dropped, and m_fd at -1 keeps the destructor from
// closing or unlinking a second time. The error stays, so later writes are refused.
void FileWriter::fail(int error)
{
    m_error = error;
    m_buffer.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_partName.constData());
        m_fd = -1;
    }
}

bool FileWriter::flushBuffer()
{
    if (m_error != 0)
        return false;
    if (!writeAll(m_fd, m_buffer)) {
        fail(errno);
        return false;
    }
    m_buffer.clear();
    return true;
}

bool FileWriter::write(QByteArrayView bytes)
{
    if (m_error != 0)
        return false;
    // Small pieces gather until 65536 bytes are reached. With 60000 buffered, 5535 more are only
    // appended; 5536 more make 65536, so the buffer goes out first and the new piece starts the
    // next one.
    if (m_buffer.size() + bytes.size() < kWriteBlock) {
        m_buffer.append(bytes);
        return true;
    }
    if (!flushBuffer())
        return false;
    // A piece of a whole block or more skips the buffer. The buffer was flushed just before, so
    // the bytes keep their order in the file.
    if (bytes.size() >= kWriteBlock) {
        if (!writeAll(m_fd, bytes)) {
            fail(errno);
            return false;
        }
        return true;
    }
    m_buffer.append(bytes);
    return true;
}

QString FileWriter::error() const
{
    return m_error != 0 ? failureText(m_path, m_error) : QString();
}

QString FileWriter::commit()
{
    if (m_error != 0 || !flushBuffer())
        return error();
    const int fd = m_fd;
    // finish closes the descriptor and settles the part file, so the destructor must find nothing
    // left to do. The writer takes no more bytes after this.
    m_fd = -1;
    const QString failed = finish(fd, m_partName, m_path);
    // Any value but 0 marks the writer as failed for ok() and later calls; the cause itself is in
    // the returned text.
    if (!failed.isEmpty())
        m_error = -1;
    return failed;
}

FileSet::~FileSet()
{
    removeParts();
}

void FileSet::removeParts()
{
    // Runs for an abandoned set and for a failed commit. After a successful commit the list is
    // empty, so nothing is unlinked.
    for (const Entry &e : std::as_const(m_entries))
        ::unlink(QFile::encodeName(e.part).constData());
    m_entries.clear();
}

QString FileSet::partFor(const QString &path, QString *error)
{
    QString part;
    *error = reservePart(path, &part);
    if (!error->isEmpty())
        return {};
    m_entries.append({ part, path });
    return part;
}

QString FileSet::commit()
{
    // every part on the disk before any target changes
    for (const Entry &e : std::as_const(m_entries)) {
        // The parts were filled through their names by other writers, so each is opened again here
        // to be synced.
        const int fd = ::open(QFile::encodeName(e.part).constData(), O_RDONLY | O_CLOEXEC);
        const int error = fd < 0 ? errno : syncAndClose(fd);
        if (error != 0) {
            // e refers into the list that removeParts clears, so the path is copied first.
            const QString failed = e.path;
            removeParts();
            return failureText(failed, error);
        }
    }
    // each file replaced keeps a second name until all are in place, so a later failure
    // can give it its own back
    QList<QByteArray> kept;
    // kept runs parallel to m_entries: kept[i] belongs to entry i and is empty when its target did
    // not exist before. The undo below relies on these equal positions.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QByteArray target = QFile::encodeName(m_entries[i].path);
        int error = isFolder(target) ? EISDIR : 0;
        if (error == 0)
            kept.append(keepBeside(target, error));
        if (error == 0 && ::rename(QFile::encodeName(m_entries[i].part).constData(), target.constData()) != 0)
            error = errno;
        if (error == 0)
            continue;
        // A folder in the target's place fails before anything is appended, so kept may have no
        // element i. Otherwise this target was not replaced, and only its spare name goes.
        if (kept.size() > i && !kept[i].isEmpty())
            ::unlink(kept[i].constData());
        // If the third of three entries fails, i is 2 and entries 0 and 1 are undone: a file that
        // was new is unlinked, a replaced one gets its old content back through a rename of its
        // second name.
        for (qsizetype j = 0; j < i; ++j) {
            const QByteArray earlier = QFile::encodeName(m_entries[j].path);
            // a second name that cannot take the file's own back stays as its only copy
            if (kept[j].isEmpty())
                ::unlink(earlier.constData());
            else
                ::rename(kept[j].constData(), earlier.constData());
        }
        const QString failed = m_entries[i].path;
        removeParts();
        return failureText(failed, error);
    }
    for (const QByteArray &k : std::as_const(kept))
        if (!k.isEmpty())
            ::unlink(k.constData());
    // The parts now carry the targets' names; clearing the list leaves the destructor nothing to
    // unlink.
    m_entries.clear();
    return {};
}

QString makeFolder(const QString &folder)
{
    // The path is made absolute and freed of ".." first, then built from the root down: for /a/b/c
    // the loop looks at /a, /a/b and /a/b/c and makes those that are missing.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString made;
    for (const QString &name : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + name;
        const QByteArray path = QFile::encodeName(made);
        struct stat st {};
        int error = 0;
        // stat follows links, so a link to a folder serves as a folder. EEXIST from mkdir is no
        // failure, since another process may have made the folder after the stat.
        if (::stat(path.constData(), &st) == 0)
            error = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        else if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
            error = errno;
        if (error != 0) {
            const QString shown = QDir::toNativeSeparators(made);
            switch (error) {
            case ENOTDIR:
                return QStringLiteral("%1 不是文件夹，文件夹 %2 未能建立").arg(shown, QDir::toNativeSeparators(clean));
            case ENOSPC:
            case EDQUOT:
                return QStringLiteral("磁盘已满，文件夹 %1 未能建立").arg(shown);
            case EACCES:
            case EPERM:
            case EROFS:
                // Making a folder needs write access to the one above it, so the parent is named
                // as the folder that refuses.
                return QStringLiteral("文件夹 %1 不能写入，文件夹 %2 未能建立")
                    .arg(QDir::toNativeSeparators(QFileInfo(made).path()), shown);
            default:
                return QStringLiteral("无法建立文件夹 %1：%2").arg(shown, QString::fromLocal8Bit(std::strerror(error)));
            }
        }
    }
    return {};
}

bool knownCause(int error)
{
    // These cases have to match the ones failureText names below; a cause added to one belongs in
    // the other.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EFBIG:
        return true;
    default:
        return false;
    }
}

QString failureText(const QString &path, int error)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满，文件 %1 未能写入").arg(file);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("文件夹 %1 不能写入，文件 %2 未能保存").arg(folder, file);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹 %1 不存在，文件 %2 未能保存").arg(folder, file);
    case EISDIR:
        return QStringLiteral("%1 是一个文件夹，不能作为文件保存").arg(file);
    case EFBIG:
        return QStringLiteral("文件 %1 超过了允许的大小，未能写入").arg(file);
    default:
        return QStringLiteral("无法写入文件 %1：%2").arg(file, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace filewrite
