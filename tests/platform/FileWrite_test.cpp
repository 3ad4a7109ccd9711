/*
 * Writes real files through the file helpers and the table exports, then reads back bytes, folder
 * listings and mode bits. The writing calls report by text: an empty string is success, anything
 * else is the message for the user, which the tests search for a Chinese phrase and a path.
 * Listings are compared as well as contents, since a part left beside the target would not show in
 * the target's own bytes. Single files and pieces come first, then sets of files and folders, then
 * the exports on a full disk, in a folder that refuses writes, and with restricted readers.
 */
#include "platform/FileWrite.h"
#include "platform/TableExport.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The row count sets the size of an export: 3 rows fit on the small disk, 2000 are used to run out
// of room. Row 2 has the price "2.50".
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
    // Serves both as the file name to write and as the trace label when a check fails.
    const char *name;
    std::function<QString(const QString &path, const ExportTable &table)> write;
};

// The export functions take different arguments; the lambdas bring them to one signature, so the
// disk and folder tests can loop over every format here.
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
    // Errors with the same remedy share a text: a full disk and an exceeded quota read alike, as
    // do a forbidden and a read-only folder. EIO stands for errors without a wording of their own,
    // which get the general sentence ending in a colon.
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
        // EIO is the one error in the table that must not count as a known cause.
        EXPECT_EQ(filewrite::knownCause(c.error), c.error != EIO);
    }
}

TEST(FileWrite, WholeFileReplacesTheTargetAndLeavesNoPart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("清单.txt"));
    // The first call creates the file and the second replaces it, so both ways are covered before
    // the listing is checked.
    ASSERT_EQ(filewrite::writeWhole(path, "first"), QString());
    ASSERT_EQ(filewrite::writeWhole(path, "second"), QString());
    EXPECT_EQ(writtenBytes(path), "second");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("清单.txt") });
    // a new file takes the usual permissions, not those of a private temporary file
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // umask can only be read by setting it, so it is set to 0 for a moment and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022, for example, 0666 & ~022 gives 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // writeWhole does not create a missing parent folder; it reports it.
    EXPECT_TRUE(filewrite::writeWhole(dir.filePath(QStringLiteral("无此/x.txt")), "x")
                    .contains(QStringLiteral("不存在")));
    EXPECT_TRUE(filewrite::writeWhole(dir.path(), "x").contains(QStringLiteral("是一个文件夹")));
}

TEST(FileWrite, PiecesTakeTheNameOnlyAtCommit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("清单.txt"));
    ASSERT_EQ(filewrite::writeWhole(path, "old"), QString());
    // pieces smaller and larger than the writer's own buffer
    const QByteArray small(1000, 'a'), large(200000, 'b');
    {
        // This writer is never committed: it goes out of scope at the closing brace, and its
        // destructor has to remove the part.
        filewrite::FileWriter file(path);
        ASSERT_TRUE(file.write(small));
        ASSERT_TRUE(file.write(large));
        ASSERT_TRUE(file.write(small));
        // After 202,000 bytes in three pieces, the target must still hold its old content.
        EXPECT_EQ(writtenBytes(path), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // the part beside it
    }
    // a writer given up leaves no part and the old file
    EXPECT_EQ(writtenBytes(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("清单.txt") });
    filewrite::FileWriter file(path);
    ASSERT_TRUE(file.write(small) && file.write(large) && file.write(small));
    ASSERT_EQ(file.commit(), QString());
    EXPECT_EQ(writtenBytes(path), small + large + small);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("清单.txt") });
}

// three files in two folders, as a print profile has them
struct ThreeFiles
{
    QTemporaryDir dir;
    QStringList paths;
    // The first two paths share a file name in different folders, and the last two share a folder
    // and differ only by ".txt". Part names that ignored the folder or the suffix would collide
    // here.
    ThreeFiles()
    {
        QDir(dir.path()).mkpath(QStringLiteral("一"));
        QDir(dir.path()).mkpath(QStringLiteral("二"));
        paths = { dir.filePath(QStringLiteral("一/清单")), dir.filePath(QStringLiteral("二/清单")),
            dir.filePath(QStringLiteral("二/清单.txt")) };
    }
    QStringList contents() const
    {
        QStringList out;
        for (const QString &p : paths)
            out.append(QFileInfo(p).isDir() ? QStringLiteral("<folder>") : QString::fromUtf8(writtenBytes(p)));
        return out;
    }
    // Hidden entries and folders are listed too, so a leftover shows under whatever name it was
    // given.
    QStringList entries() const
    {
        QStringList out;
        for (const QString &folder : { QStringLiteral("一"), QStringLiteral("二") })
            for (const QString &name : QDir(dir.filePath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                out.append(folder + QLatin1Char('/') + name);
        return out;
    }
    // each file's part written with text; the set's commit
    QString writeAll(const QString &text) const
    {
        // The set lives only in this call, so any early return below gives it up without a commit.
        filewrite::FileSet files;
        for (const QString &p : paths) {
            QString error;
            const QString part = files.partFor(p, &error);
            if (!error.isEmpty())
                return error;
            // Each file ends with its own name, such as "新清单.txt", so parts swapped between 清单 and
            // 清单.txt would be noticed.
            error = filewrite::writeWhole(part, text.toUtf8() + QFileInfo(p).fileName().toUtf8());
            if (!error.isEmpty())
                return error;
        }
        return files.commit();
    }
};

TEST(FileWrite, FilesOfASetTakeTheirNamesTogetherOrNotAtAll)
{
    ThreeFiles set;
    ASSERT_EQ(set.writeAll(QStringLiteral("新")), QString());
    EXPECT_EQ(set.contents(), (QStringList { "新清单", "新清单", "新清单.txt" }));
    const QStringList names = set.entries();
    EXPECT_EQ(names, (QStringList { "一/清单", "二/清单", "二/清单.txt" }));
    ASSERT_EQ(set.writeAll(QStringLiteral("旧")), QString());
    EXPECT_EQ(set.entries(), names);

    // a rename that fails (the name taken by a folder) after others are in place: those
    // get their old files back, a new one goes again
    for (int failing : { 0, 1, 2 }) {
        // Each path takes its turn as the one that cannot be replaced.
        SCOPED_TRACE(failing);
        QFile::remove(set.paths[2]);
        ASSERT_EQ(set.writeAll(QStringLiteral("旧")), QString());
        // a name with no file before has none after
        QFile::remove(set.paths[failing == 2 ? 0 : 2]);
        QFile::remove(set.paths[failing]);
        ASSERT_TRUE(QDir().mkpath(set.paths[failing]));
        const QStringList before = set.contents();
        const QStringList entries = set.entries();
        const QString error = set.writeAll(QStringLiteral("新"));
        EXPECT_TRUE(error.contains(QStringLiteral("是一个文件夹"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(set.paths[failing]))) << error.toStdString();
        EXPECT_EQ(set.contents(), before);
        EXPECT_EQ(set.entries(), entries) << "a part or a second name was left";
        // The folder must go, or the next writeAll, which has to succeed, would fail on it.
        ASSERT_TRUE(QDir(set.paths[failing]).removeRecursively());
    }

    // a set given up before its commit changes nothing
    ASSERT_EQ(set.writeAll(QStringLiteral("旧")), QString());
    {
        filewrite::FileSet files;
        QString error;
        // Only the first of the three files gets a part here; the set is then destroyed
        // uncommitted.
        const QString part = files.partFor(set.paths[0], &error);
        ASSERT_EQ(filewrite::writeWhole(part, "新"), QString());
    }
    EXPECT_EQ(set.contents(), (QStringList { "旧清单", "旧清单", "旧清单.txt" }));
    EXPECT_EQ(set.entries(), names);
}

TEST(FileWrite, FoldersAreMadeOrTheirCauseNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(filewrite::makeFolder(dir.filePath(QStringLiteral("打印配置1/a/b"))), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("打印配置1/a/b"))).isDir());
    // A folder that already exists counts as success.
    EXPECT_EQ(filewrite::makeFolder(dir.filePath(QStringLiteral("打印配置1/a/b"))), QString());
    ASSERT_EQ(filewrite::writeWhole(dir.filePath(QStringLiteral("文件")), "x"), QString());
    // A plain file stands where a parent folder is needed.
    const QString notFolder = filewrite::makeFolder(dir.filePath(QStringLiteral("文件/下")));
    EXPECT_TRUE(notFolder.contains(QStringLiteral("不是文件夹"))) << notFolder.toStdString();
    EXPECT_TRUE(notFolder.contains(QStringLiteral("文件/下"))) << notFolder.toStdString();
    SmallDisk readOnly(64, SmallDisk::ReadOnly);
    // Returns instead of skipping, because the checks above have already run and need no special
    // disk.
    if (!readOnly.mounted())
        return;
    const QString refused = filewrite::makeFolder(readOnly.filePath(QStringLiteral("打印配置1")));
    EXPECT_TRUE(refused.contains(QStringLiteral("不能写入"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QDir::toNativeSeparators(readOnly.path()))) << refused.toStdString();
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
    // The small exports are kept byte for byte, to compare after the failed attempts to overwrite
    // them.
    QMap<QString, QByteArray> before;
    for (const QString &name : disk.entries())
        before[name] = writtenBytes(disk.filePath(name));
    ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
    // Listed after the filling, so that the filler belongs to the expected entries.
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
        // One comparison covers both attempts: the overwrite and the export to a new name such as
        // "new-list.txt".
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
        // 0555 takes away writing but keeps reading, so the folder can still be listed below.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    for (const ExportWriter &w : kExportWriters) {
        SCOPED_TRACE(w.name);
        const QString error = w.write(folder + QLatin1Char('/') + QString::fromUtf8(w.name), priceTable(3));
        EXPECT_TRUE(error.contains(QStringLiteral("不能写入"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(folder))) << error.toStdString();
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    // readOnly is null only where chmod was used, so only then is there a mode to put back.
    if (!readOnly)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A workbook of order data is its owner's alone, also where it replaces a file others could
// read; any other export keeps what the user's mask allows.
TEST(FileWrite, AWorkbookForItsOwnerAloneReplacesAReadableOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A fixed mask makes the expected modes independent of the environment: 0666 & ~0022 is 0644.
    // The previous mask is kept for the end of the test.
    const mode_t mask = ::umask(0022);
    // Gives -1 when stat fails, which matches no expected mode.
    auto modeOf = [](const QString &path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    struct Case
    {
        const char *name;
        filewrite::Readers readers;
        int mode;
    };
    const Case cases[] = {
        { "for its owner", filewrite::Readers::Owner, 0600 },
        { "for anyone", filewrite::Readers::Anyone, 0644 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("订单.xlsx"));
        ASSERT_EQ(filewrite::writeWhole(path, "readable by all"), QString());
        ASSERT_EQ(modeOf(path), 0644);
        EXPECT_EQ(writeXlsx(path, {}, TableRows(priceTable(2)), XlsxCellKinds::Text, c.readers), QString());
        EXPECT_EQ(modeOf(path), c.mode);
        // Shows that the export really replaced the content, so the mode checked above belongs to
        // the new workbook.
        EXPECT_NE(writtenBytes(path), "readable by all");
        // With the old file gone, the next export has no earlier mode to take over.
        QFile::remove(path);
        // a new file alike
        EXPECT_EQ(writeXlsx(path, {}, TableRows(priceTable(2)), XlsxCellKinds::Text, c.readers), QString());
        EXPECT_EQ(modeOf(path), c.mode);
        // The next case must start without this file, since it expects writeWhole to produce a
        // 0644 file and this one may be 0600.
        QFile::remove(path);
    }
    ::umask(mask);
}
