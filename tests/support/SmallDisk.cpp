/*
 * Mounts a tmpfs of a given size over a temporary folder, fills or remounts it on request and
 * detaches it at the end; m_mounted, set only by the constructor, decides whether remount and the
 * destructor touch the mount.
 */
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(int kib, Kind kind)
    : m_kib(kib)
{
    if (!m_dir.isValid() || ::geteuid() != 0)
        return;
    const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                    kind == ReadOnly ? MS_RDONLY : 0, options.constData())
        == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH succeeds even while a file on the disk is still open, and this runs before
    // m_dir's own destructor removes the folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QStringList SmallDisk::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool SmallDisk::fill(const QString &name)
{
    QFile f(filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(512, 'x');
    // Each block is flushed so that a full disk shows at once instead of being hidden by QFile's
    // buffer.
    while (f.write(block) == block.size() && f.flush()) { }
    f.close();
    return f.size() > 0;
}

bool SmallDisk::remount(Kind kind)
{
    if (!m_mounted)
        return false;
    const QByteArray options = "size=" + QByteArray::number(m_kib) + "k,mode=0777";
    return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
               MS_REMOUNT | (kind == ReadOnly ? MS_RDONLY : 0), options.constData())
        == 0;
}
