#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace filewrite {

namespace {

    // the part file: a name of its own beside the target, created by this call alone
    int createPart(const QString &path, QByteArray &partName)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            partName = QFile::encodeName(
                path + QStringLiteral(".part%1").arg(QRandomGenerator::global()->generate() % 1000000));
            const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

    bool writeAll(int fd, QByteArrayView bytes)
    {
        const char *p = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            p += n;
            left -= n;
        }
        return true;
    }

    // the rename comes last: a failure before it leaves the target alone
    QString finish(int fd, const QByteArray &partName, const QString &path)
    {
        bool ok = ::fsync(fd) == 0;
        int error = ok ? 0 : errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (ok && ::rename(partName.constData(), QFile::encodeName(path).constData()) != 0) {
            ok = false;
            error = errno;
        }
        if (ok)
            return {};
        ::unlink(partName.constData());
        return failureText(path, error);
    }

} // namespace

QString writeWhole(const QString &path, QByteArrayView bytes)
{
    QByteArray partName;
    const int fd = createPart(path, partName);
    if (fd < 0)
        return failureText(path, errno);
    if (!writeAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        ::unlink(partName.constData());
        return failureText(path, error);
    }
    return finish(fd, partName, path);
}

QString commitFile(const QString &part, const QString &path)
{
    const QByteArray partName = QFile::encodeName(part);
    const int fd = ::open(partName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ::unlink(partName.constData());
        return failureText(path, error);
    }
    return finish(fd, partName, path);
}

bool knownCause(int error)
{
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
