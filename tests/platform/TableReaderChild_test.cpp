// .xls and Access files are read by the reader program: a program that crashes, hangs, is
// killed or sends garbage ends the reading of that file with a message naming it, and the
// client reads the next file as before.

#include "platform/TableReaderChild.h"
#include "support/JetFileWriter.h"
#include "support/TestData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class ReaderProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_book = m_dir.filePath(QStringLiteral("catalogue.xls"));
        ASSERT_TRUE(QFile::copy(testDataPath(QStringLiteral("xls/catalogue.xls")), m_book));
    }

    // an executable shell script in the test's folder
    QString script(const QString &name, const QByteArray &body) const
    {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + '\n');
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return f.fileName();
    }

    // The workbook read as an import reads it, with what went wrong.
    static QString readWhole(const QString &file)
    {
        QString error;
        auto reader = TableReader::open(file, &error);
        if (!reader)
            return error;
        for (int s = 0; s < reader->sheetNames().size(); ++s) {
            if (!reader->selectSheet(s, &error))
                return error;
            QStringList cells;
            while (reader->nextRow(cells)) { }
            if (!reader->error().isEmpty())
                return reader->error();
        }
        return {};
    }

    void expectTheWorkbookReads() const
    {
        QString error;
        auto reader = TableReader::open(m_book, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        EXPECT_EQ(reader->rowCount(), 4);
        EXPECT_EQ(reader->cell(3, 1), QStringLiteral("期刊（增刊）"));
    }

    QTemporaryDir m_dir;
    QString m_book;
};

TEST_F(ReaderProgramTest, AProgramThatFailsMakesTheFileDamagedAndTheNextFileReads)
{
    const struct
    {
        const char *what;
        QByteArray body;
        const char *reason;
    } cases[] = {
        { "crashes at once", "kill -SEGV $$", "意外退出" },
        { "ends without a word", "exit 0", "意外退出" },
        { "answers only in part", "printf '\\011\\000\\000\\000N\\002\\000'", "意外退出" },
        { "hangs", "exec sleep 600", "没有响应" },
        { "stops", "kill -STOP $$", "没有响应" },
        { "sends garbage", "printf 'no reply at all'; exec sleep 600", "无法识别" },
        { "claims a message past the bound", "printf '\\377\\377\\377\\177N'; exec sleep 600", "无法识别" },
        { "answers what was not asked", "printf '\\001\\000\\000\\000Z'; exec sleep 600", "无法识别" },
        { "names more sheets than it sends",
            "printf '\\005\\000\\000\\000N\\002\\000\\000\\000'; exec sleep 600", "无法识别" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            const ScopedEnv fake(
                "SERIALS_TABLE_READER", script(QStringLiteral("fake"), c.body).toLocal8Bit());
            const ScopedEnv quick("SERIALS_TABLE_READER_TIMEOUT_MS", "2000");
            QElapsedTimer t;
            t.start();
            QString error;
            EXPECT_FALSE(TableReader::open(m_book, &error));
            // the program would answer never: anything short of its ten minutes is the time-out
            EXPECT_LT(t.elapsed(), 60000);
            EXPECT_TRUE(error.contains(m_book)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        }
        expectTheWorkbookReads();
    }
}

TEST_F(ReaderProgramTest, AMissingProgramIsSaidSo)
{
    const QString missing = m_dir.filePath(QStringLiteral("no-such-reader"));
    {
        const ScopedEnv none("SERIALS_TABLE_READER", missing.toLocal8Bit());
        QString error;
        EXPECT_FALSE(TableReader::open(m_book, &error));
        EXPECT_TRUE(error.contains(m_book)) << error.toStdString();
        EXPECT_TRUE(error.contains(missing)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("无法启动"))) << error.toStdString();
    }
    expectTheWorkbookReads();
}

// Files that crashed FreeXL or libmdb (tests/data/damaged/README.md says how each came about
// and what it did). A library that crashes takes the reader program with it, and the reading
// ends with the damaged-file message; one that refuses the file says so. Either way the message
// names the file or its sheet, and the client reads the next file.
TEST_F(ReaderProgramTest, TheFilesThatCrashedTheLibrariesEndInAMessage)
{
    const struct
    {
        const char *file;
        const char *says; // besides the file's path
    } cases[] = {
        // an out-of-bounds read inside FreeXL's iconv call while it opens the file: with the
        // sanitizers the program stops there, without them FreeXL refuses the file
        { "damaged/xls-freexl-open-iconv.xls", "" },
        { "damaged/xls-dimensions-70000-rows.xls", "超出 .xls 工作表的 65536 行 256 列" },
        // a NULL read inside libmdb while it opens the file, and while the table's rows are counted
        // (the program ends, or with the sanitizers is still writing its report when the time is up)
        { "damaged/mdb-read-catalog-usage-map.mdb", "已损坏，无法读取：读取程序" },
        { "damaged/accdb-read-catalog-usage-map.accdb", "已损坏，无法读取：读取程序" },
        { "damaged/accdb-read-catalog-fuzzed.accdb", "已损坏，无法读取：读取程序" },
        { "damaged/mdb-fetch-row-usage-map.mdb", "已损坏，无法读取：读取程序" },
        { "damaged/accdb-fetch-row-usage-map.accdb", "已损坏，无法读取：读取程序" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = testDataPath(QString::fromLatin1(c.file));
        const QString error = readWhole(file);
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        expectTheWorkbookReads();
    }
}

// The real program, killed or stopped from outside while the client reads: before a table
// is chosen, and with rows of the table read and more to come.
TEST_F(ReaderProgramTest, TheProgramKilledOrStoppedWhileReading)
{
    jetfile::Table t { QStringLiteral("征订目录"),
        { { QStringLiteral("No"), jetfile::ColumnType::LongInteger },
            { QStringLiteral("Title"), jetfile::ColumnType::Text, 60 } },
        {} };
    for (int i = 0; i < 2000; ++i)
        t.rows.append({ i, QStringLiteral("期刊 %1").arg(i) });
    const QString mdb = m_dir.filePath(QStringLiteral("orders.mdb"));
    ASSERT_EQ(jetfile::writeJetFile(mdb, { t }), QString());

    const QString pidFile = m_dir.filePath(QStringLiteral("pid"));
    const QString wrapper = script(QStringLiteral("wrapper"),
        "echo $$ > '" + pidFile.toLocal8Bit() + "'\nexec '" + tableReaderProgram().toLocal8Bit()
            + "' \"$@\"");
    // long enough for the program to start on a busy machine
    const ScopedEnv quick("SERIALS_TABLE_READER_TIMEOUT_MS", "2000");
    const struct
    {
        int signal;
        bool midTable;
        const char *reason;
    } cases[] = {
        { SIGKILL, false, "意外退出" },
        { SIGKILL, true, "意外退出" },
        { SIGSTOP, false, "没有响应" },
        { SIGSTOP, true, "没有响应" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            testing::Message() << "signal " << c.signal << (c.midTable ? " in the rows" : " at open"));
        {
            const ScopedEnv wrapped("SERIALS_TABLE_READER", wrapper.toLocal8Bit());
            QString error;
            auto reader = TableReader::open(mdb, &error);
            ASSERT_TRUE(reader) << error.toStdString();
            QFile f(pidFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const pid_t pid = pid_t(f.readAll().trimmed().toInt());
            ASSERT_GT(pid, 0);
            QStringList cells;
            qint64 read = 0;
            if (c.midTable) {
                ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
                ASSERT_EQ(reader->rowCount(), 2001);
                for (; read < 10; ++read)
                    ASSERT_TRUE(reader->nextRow(cells));
            }
            ASSERT_EQ(::kill(pid, c.signal), 0);
            if (c.midTable) {
                while (reader->nextRow(cells))
                    ++read;
                EXPECT_LT(read, 2001);
                error = reader->error();
            } else {
                EXPECT_FALSE(reader->selectSheet(0, &error));
            }
            EXPECT_TRUE(error.contains(mdb)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
            // a stopped program was killed, not left behind
            EXPECT_EQ(::kill(pid, 0), -1);
            EXPECT_EQ(errno, ESRCH);
            // and the reader stays failed
            EXPECT_FALSE(reader->rewind(&error));
        }
        QString error;
        auto again = TableReader::open(mdb, &error);
        ASSERT_TRUE(again) << error.toStdString();
        ASSERT_TRUE(again->selectSheet(0, &error)) << error.toStdString();
        EXPECT_EQ(again->cell(2000, 1), QStringLiteral("期刊 1999"));
    }
}

// The program reading a file holds its data within a bound of the file's size, so that a
// library allocating without end fails there rather than taking the machine's memory.
TEST_F(ReaderProgramTest, TheProgramsDataIsBoundedByTheFilesSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build reserves its own memory and runs the program unbounded";
#endif
    const QString pidFile = m_dir.filePath(QStringLiteral("pid"));
    const QString wrapper = script(QStringLiteral("wrapper"),
        "echo $$ > '" + pidFile.toLocal8Bit() + "'\nexec '" + tableReaderProgram().toLocal8Bit()
            + "' \"$@\"");
    const ScopedEnv wrapped("SERIALS_TABLE_READER", wrapper.toLocal8Bit());
    QString error;
    auto reader = TableReader::open(m_book, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pid = f.readAll().trimmed();
    QFile limits(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/limits"));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly)) << pid.toStdString();
    qint64 bound = -1;
    for (const QByteArray &line : limits.readAll().split('\n'))
        if (line.startsWith("Max data size")) {
            const QList<QByteArray> words = line.simplified().split(' ');
            bound = words.value(3).toLongLong();
        }
    const qint64 expected = 256LL * 1024 * 1024 + 5 * QFileInfo(m_book).size();
    EXPECT_EQ(bound, expected);
    expectTheWorkbookReads();
}

} // namespace
