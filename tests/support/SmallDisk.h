#pragma once
// A disk of its own for a test: a small tmpfs mounted on a temporary folder for the
// object's lifetime, full after a few writes or read-only. Mounting needs root (and the
// right to mount); where it is refused, mounted() is false and the test skips.

#include <QString>
#include <QTemporaryDir>

class SmallDisk
{
public:
    enum Kind { Writable, ReadOnly };
    explicit SmallDisk(int kib, Kind kind = Writable);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // the names in the folder, sorted
    QStringList entries() const;
    // fills the disk with one file until nothing more goes on it
    bool fill(const QString &name);
    // the mounted disk made read-only, or writable again, keeping what it holds
    bool remount(Kind kind);

private:
    int m_kib = 0;
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
