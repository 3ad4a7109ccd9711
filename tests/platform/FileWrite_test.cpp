#include "platform/FileWrite.h"
#include "platform/TableExport.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace tableexport;

namespace {

QByteArray writtenBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

ExportTable priceTable(int rows)
{
    ExportTable table { { QStringLiteral("刊名"), QStringLiteral("单价") }, {} };
    for (int r = 0; r < rows; ++r)
        table.rows.append({ QStringLiteral("中国图书馆学报第%1期").arg(r), QStringLiteral("%1.50").arg(r) });
    return table;
}

// each export of the print workbench into one file name
struct ExportWriter
{
    const char *name;
    std::function<QString(const QString &path, const ExportTable &table)> write;
};

const ExportWriter kExportWriters[] = {
    { "list.txt",
        [](const QString &p, const ExportTable &t) {
            return writeText(p, "清单", {}, t, TextEncoding::Gbk);
        } },
    { "list.html", [](const QString &p, const ExportTable &t) { return writeHtml(p, "清单", "", t); } },
    { "list.xml", [](const QString &p, const ExportTable &t) { return writeXml(p, t); } },
    { "list.xlsx", [](const QString &p, const ExportTable &t) { return writeXlsx(p, {}, t); } },
};

} // namespace

TEST(FileWrite, ReasonsNameTheCause)
{
    struct Case
    {
        int error;
        const char *says;
    };
    const Case cases[] = {
        { ENOSPC, "磁盘已满" },
        { EDQUOT, "磁盘已满" },
        { EACCES, "文件夹 /data/导出 不能写入" },
        { EROFS, "文件夹 /data/导出 不能写入" },
        { ENOENT, "文件夹 /data/导出 不存在" },
        { EISDIR, "是一个文件夹" },
        { EIO, "无法写入文件 /data/导出/清单.txt：" },
    };
    for (const Case &c : cases) {
        const QString text = filewrite::failureText(QStringLiteral("/data/导出/清单.txt"), c.error);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.error << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("清单.txt"))) << text.toStdString();
        EXPECT_EQ(filewrite::knownCause(c.error), c.error != EIO);
    }
}

TEST(FileWrite, WholeFileReplacesTheTargetAndLeavesNoPart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("清单.txt"));
    ASSERT_EQ(filewrite::writeWhole(path, "first"), QString());
    ASSERT_EQ(filewrite::writeWhole(path, "second"), QString());
    EXPECT_EQ(writtenBytes(path), "second");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("清单.txt") });
    // a new file takes the usual permissions, not those of a private temporary file
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_TRUE(filewrite::writeWhole(dir.filePath(QStringLiteral("无此/x.txt")), "x")
                    .contains(QStringLiteral("不存在")));
    EXPECT_TRUE(filewrite::writeWhole(dir.path(), "x").contains(QStringLiteral("是一个文件夹")));
}

TEST(FileWrite, ExportsOntoAFullDiskSayItAndLeaveNoPartialFile)
{
    SmallDisk disk(256);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here (needs root)";
    // an export that fits is written; the same export over it on the full disk keeps it
    for (const ExportWriter &w : kExportWriters) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.write(disk.filePath(QString::fromUtf8(w.name)), priceTable(3)), QString());
    }
    QMap<QString, QByteArray> before;
    for (const QString &name : disk.entries())
        before[name] = writtenBytes(disk.filePath(name));
    ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
    const QStringList entries = disk.entries();
    for (const ExportWriter &w : kExportWriters) {
        SCOPED_TRACE(w.name);
        const QString path = disk.filePath(QString::fromUtf8(w.name));
        const QString error = w.write(path, priceTable(2000));
        EXPECT_TRUE(error.contains(QStringLiteral("磁盘已满"))) << error.toStdString();
        EXPECT_EQ(writtenBytes(path), before[QString::fromUtf8(w.name)]);
        const QString fresh = disk.filePath(QStringLiteral("new-") + QString::fromUtf8(w.name));
        const QString again = w.write(fresh, priceTable(2000));
        EXPECT_TRUE(again.contains(QStringLiteral("磁盘已满"))) << again.toStdString();
        EXPECT_EQ(disk.entries(), entries) << "a part or a partial file was left";
    }
}

TEST(FileWrite, ExportsIntoAFolderThatCannotBeWrittenNameIt)
{
    // root writes into any folder of a normal disk: it gets a read-only one
    std::unique_ptr<SmallDisk> readOnly;
    QTemporaryDir dir;
    QString folder = dir.path();
    if (::geteuid() == 0) {
        readOnly = std::make_unique<SmallDisk>(64, SmallDisk::ReadOnly);
        if (!readOnly->mounted())
            GTEST_SKIP() << "no read-only disk can be mounted here";
        folder = readOnly->path();
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    for (const ExportWriter &w : kExportWriters) {
        SCOPED_TRACE(w.name);
        const QString error = w.write(folder + QLatin1Char('/') + QString::fromUtf8(w.name), priceTable(3));
        EXPECT_TRUE(error.contains(QStringLiteral("不能写入"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(folder))) << error.toStdString();
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    if (!readOnly)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
}
