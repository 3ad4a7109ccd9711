/*
 * Gives each database test a database of its own by copying a ready-built template instead of
 * running the schema set-up every time. SetUp asks the process-wide store for a copy, which finds
 * or builds the template first, and then opens the program's session on it; TearDown deletes that
 * session before it drops what the test created. The template is left in place when the process
 * ends and is found again by its name, so several processes can use one build. The functions at
 * the end carry the connection values to a child process through its environment.
 */
#include "support/DbFixture.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "server/FirstWorker.h"
#include "server/Server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Connection values of the PostgreSQL server of the test run.
platform::ConnectSettings pgSettings(const QString &database)
{
    platform::ConnectSettings s;
    s.driver = QStringLiteral("QPSQL");
    s.host = qEnvironmentVariable("SERIALS_PG_HOST", QStringLiteral("127.0.0.1"));
    // Gives 0 when the variable is unset or no number; SetUp then leaves the port out of the
    // server name.
    s.port = qEnvironmentVariableIntValue("SERIALS_PG_PORT");
    s.user = qEnvironmentVariable("SERIALS_PG_USER", QStringLiteral("postgres"));
    s.database = database;
    return s;
}

// The schema is built once per test process into a template that each test copies.
class TemplateStore : public ::testing::Environment
{
public:
    static TemplateStore &instance()
    {
        static TemplateStore *store = [] {
            // Made with new and not deleted here, because gtest takes ownership of a registered
            // environment.
            auto *s = new TemplateStore;
            ::testing::AddGlobalTestEnvironment(s);
            return s;
        }();
        return *store;
    }

    // Opened on first use, and only the PostgreSQL branches call it, so a SQLite run needs no
    // server. The object is kept even if open fails, so that failure is reported once.
    platform::Database &admin()
    {
        if (!m_admin) {
            m_admin = std::make_unique<platform::Database>();
            if (!m_admin->open(
                    pgSettings(qEnvironmentVariable("SERIALS_PG_DATABASE", QStringLiteral("postgres")))))
                ADD_FAILURE() << "no PostgreSQL server for the tests: " << m_admin->lastError().toStdString();
        }
        return *m_admin;
    }

    // The process number separates processes running at once, the counter the names within one
    // process. Example: the third name drawn, of kind "t", in process 4711 with token "k3f9a" is
    // serials_t_4711_k3f9a_3.
    QString uniqueName(const QString &kind)
    {
        // A process killed before it dropped its databases leaves them on the server, and a
        // later process may get its number: a token drawn once a process keeps them apart.
        return QStringLiteral("serials_%1_%2_%3_%4")
            .arg(kind)
            .arg(QCoreApplication::applicationPid())
            .arg(m_token)
            .arg(++m_counter);
    }

    // Only composes a path; the file appears when something is copied there or SQLite opens it.
    QString sqliteFile(const QString &kind)
    {
        return m_dir.filePath(uniqueName(kind) + QStringLiteral(".db"));
    }

    // Creates a migrated copy; returns its settings.
    bool freshDatabase(platform::ConnectSettings *out, QString *created)
    {
        if (!ensureTemplate())
            return false;
        if (DbTest_onPostgres()) {
            const QString name = uniqueName(QStringLiteral("t"));
            // PostgreSQL refuses to copy a database that has other sessions connected, so nothing
            // may stay connected to the template.
            if (!admin().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, m_template))) {
                ADD_FAILURE() << admin().lastError().toStdString();
                return false;
            }
            *out = pgSettings(name);
            *created = name;
        } else {
            const QString file = sqliteFile(QStringLiteral("t"));
            // QFile::copy does not overwrite an existing file, so the target name has to be new.
            // It also copies the permissions, which is why buildTemplate gives the owner write
            // access.
            if (!QFile::copy(m_template, file)) {
                ADD_FAILURE() << "cannot copy the template database";
                return false;
            }
            out->driver = QStringLiteral("QSQLITE");
            out->database = file;
            *created = file;
        }
        return true;
    }

    bool emptyDatabase(platform::ConnectSettings *out, QString *created)
    {
        if (DbTest_onPostgres()) {
            const QString name = uniqueName(QStringLiteral("e"));
            // template0 is PostgreSQL's pristine template, so nothing that was added to the
            // server's default template gets in.
            if (!admin().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name)))
                return false;
            *out = pgSettings(name);
            *created = name;
        } else {
            out->driver = QStringLiteral("QSQLITE");
            out->database = sqliteFile(QStringLiteral("e"));
            *created = out->database;
        }
        return true;
    }

    // Takes a database name or a file path, whichever the engine in use creates. FORCE ends
    // sessions a test left open, which would otherwise make the DROP fail. With SQLite the side
    // files may not exist; a failed remove is ignored.
    void drop(const QString &created)
    {
        if (DbTest_onPostgres()) {
            if (!admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(created)))
                ADD_FAILURE() << "the test database " << created.toStdString()
                              << " is left behind: " << admin().lastError().toStdString();
        } else {
            QFile::remove(created);
            QFile::remove(created + QStringLiteral("-wal"));
            QFile::remove(created + QStringLiteral("-shm"));
            QFile::remove(created + QStringLiteral("-journal"));
        }
    }

    void TearDown() override { m_admin.reset(); }

    // Any value but "postgresql", in whatever case, means SQLite, and so does an unset variable.
    // It is read at every call and must not change during a run: m_template is a database name
    // under one engine and a file path under the other.
    static bool DbTest_onPostgres()
    {
        return qEnvironmentVariable("SERIALS_TEST_ENGINE")
                   .compare(QLatin1String("postgresql"), Qt::CaseInsensitive)
            == 0;
    }

private:
    // One template per test executable build, shared by its test processes (CTest
    // runs every test in a process of its own, many at once). The builders of one
    // template take turns under a lock file; each builds under a name of its own,
    // closes the database with its log folded in, flushes it to disk and renames it
    // into place, which replaces a name in one step: a reader finds no template or a
    // whole one, and never a file that another process is still writing.
    static QString templateKey()
    {
        // Path and modification time together: a relinked executable gets another key and so does
        // not pick up the template of its previous build.
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        const QByteArray id
            = (exe.absoluteFilePath() + QString::number(exe.lastModified().toMSecsSinceEpoch())).toUtf8();
        // With the prefix serials_tpl_ the 16 digits make a name of 28 characters, well within
        // PostgreSQL's limit of 63 bytes.
        return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
    }

    bool ensureTemplate()
    {
        // Set only after success, so after a failure the next test tries again.
        if (!m_template.isEmpty())
            return true;
        const QString key = templateKey();
        const QString dir = QDir::temp().filePath(QStringLiteral("serials-test-templates"));
        QDir().mkpath(dir);
        const QString final = DbTest_onPostgres() ? QStringLiteral("serials_tpl_") + key
                                                  : QDir(dir).filePath(key + QStringLiteral(".db"));
        // A first look without the lock, so that processes do not queue once the template exists.
        if (templateReady(final)) {
            m_template = final;
            return true;
        }
        // Held until this function returns, and so through the whole build.
        const TemplateLock lock(QDir(dir).filePath(key + QStringLiteral(".lock")));
        if (!lock.held()) {
            ADD_FAILURE() << "cannot lock the template folder " << dir.toStdString();
            return false;
        }
        // Looks again under the lock: another process may have finished the template while this
        // one waited.
        if (!templateReady(final) && !buildTemplate(dir, key, final))
            return false;
        m_template = final;
        return true;
    }

    bool templateReady(const QString &final)
    {
        // On PostgreSQL the name alone is proof enough, since a database gets it only by the
        // rename after its set-up succeeded.
        return DbTest_onPostgres() ? pgDatabaseExists(final) : sqliteTemplateWhole(final);
    }

    // Called with the lock held.
    bool buildTemplate(const QString &dir, const QString &key, const QString &final)
    {
        platform::ConnectSettings s;
        QString building;
        if (DbTest_onPostgres()) {
            building = uniqueName(QStringLiteral("tpb"));
            if (!admin().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(building))) {
                ADD_FAILURE() << admin().lastError().toStdString();
                return false;
            }
            s = pgSettings(building);
        } else {
            // Created in the folder of the final file, because rename works only within one file
            // system.
            QTemporaryFile file(QDir(dir).filePath(key + QStringLiteral(".XXXXXX.tmp")));
            // The file must outlive this object, which goes at the end of the block.
            file.setAutoRemove(false);
            if (!file.open()
                || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                    | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
                ADD_FAILURE() << "cannot create " << file.fileName().toStdString();
                return false;
            }
            building = file.fileName(); // an empty file: SQLite makes a new database of it
            s.driver = QStringLiteral("QSQLITE");
            s.database = building;
        }
        QString error;
        {
            platform::Database db;
            if (!db.open(s) || !server::prepareDatabase(db)) {
                error = QStringLiteral("schema set-up failed: ") + db.lastError();
            } else if (db.engine() == platform::Engine::SQLite
                && !db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
                error = QStringLiteral("cannot leave the write-ahead log: ") + db.lastError();
            }
        }
        // A copy is one file: no write-ahead log beside it may hold part of it.
        if (error.isEmpty() && !DbTest_onPostgres() && !sqliteTemplateWhole(building))
            error = QStringLiteral("the template is not one whole file in rollback-journal mode");
        if (error.isEmpty() && DbTest_onPostgres()) {
            // a process of another temporary folder, outside the lock, may have been quicker
            if (!admin().execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, final))) {
                // Kept before drop, which runs on the same connection and can replace its last
                // error.
                const QString renameError = admin().lastError();
                drop(building);
                // If the final name exists by now, the other process's template serves as well and
                // this counts as success.
                if (!pgDatabaseExists(final))
                    error = renameError;
                else
                    return true;
            }
        } else if (error.isEmpty()) {
            error = publishFile(building, final);
        }
        if (!error.isEmpty()) {
            // After a failed rename the database is already gone; IF EXISTS makes the second drop
            // harmless.
            drop(building);
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return true;
    }

    // Flushes the file and renames it to final, replacing any file of that name.
    static QString publishFile(const QString &from, const QString &final)
    {
        const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(final);
        const int fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
        // Flushed before the rename, or a crash could leave the final name on a file whose content
        // never reached the disk.
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced || ::rename(f.constData(), t.constData()) != 0)
            return QStringLiteral("cannot put the template in place: %1")
                .arg(QString::fromLocal8Bit(strerror(errno)));
        // Flushing the folder makes the rename itself durable. Failure is ignored: a lost rename
        // only means building the template again.
        const int dirFd
            = ::open(QFile::encodeName(QFileInfo(final).path()).constData(), O_RDONLY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return {};
    }

    // True for a whole SQLite file in rollback-journal mode: its header's page size
    // times page count is the file's size. Anything else is built again.
    static bool sqliteTemplateWhole(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray h = f.read(100);
        // An empty or cut-off file ends here. The literal's closing zero byte is part of the 16
        // bytes compared.
        if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
            return false;
        // Through quint8 first, because a signed char of 0x80 or more would spread its sign over
        // the upper bits.
        const auto byte = [&h](int i) { return quint32(quint8(h[i])); };
        // The header's numbers are big-endian: bytes 0x10 0x00 give 4096.
        const quint32 pageSize = byte(16) << 8 | byte(17);
        const qint64 pages = qint64(byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31));
        const bool rollbackJournal = byte(18) == 1 && byte(19) == 1;
        // A page size of 65536 does not fit two bytes and is stored as 1. Example: 25 pages of
        // 4096 bytes need a file of exactly 102400 bytes.
        return rollbackJournal && pages > 0 && f.size() == qint64(pageSize == 1 ? 65536 : pageSize) * pages;
    }

    // An exclusive lock on a lock file for the object's lifetime.
    class TemplateLock
    {
    public:
        // The descriptor closes on exec, so a program started meanwhile cannot keep the lock
        // alive.
        explicit TemplateLock(const QString &path)
            : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
        {
            // Waits until the lock is free and retries when a signal interrupts. On another error
            // the descriptor becomes -1, which ends the loop and makes held() false.
            while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    ::close(m_fd);
                    m_fd = -1;
                }
            }
        }
        ~TemplateLock()
        {
            if (m_fd >= 0)
                ::close(m_fd); // releases the lock
        }
        // A copy would close the same descriptor twice.
        TemplateLock(const TemplateLock &) = delete;
        TemplateLock &operator=(const TemplateLock &) = delete;
        bool held() const { return m_fd >= 0; }

    private:
        int m_fd;
    };

    bool pgDatabaseExists(const QString &name)
    {
        // datname is compared as written, while CREATE and RENAME fold unquoted names to lower
        // case; the template names are lower case already. A null result counts as no such
        // database.
        auto rs = admin().openResultSet(
            QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name));
        return rs && rs->value(0, 0).toInt() > 0;
    }

    // Holds this process's copies and goes with the store; the shared template lies outside it.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::Database> m_admin;
    QString m_template;
    int m_counter = 0;
    const QString m_token = QString::number(QRandomGenerator::system()->generate(), 36);
};

} // namespace

bool DbTest::onPostgres()
{
    return TemplateStore::DbTest_onPostgres();
}

platform::Engine DbTest::engine()
{
    return onPostgres() ? platform::Engine::PostgreSQL : platform::Engine::SQLite;
}

void DbTest::SetUp()
{
    QString created;
    ASSERT_TRUE(TemplateStore::instance().freshDatabase(&m_settings, &created));
    // Noted before connecting: if an assertion below ends SetUp, gtest still calls TearDown, which
    // then drops the database.
    m_created << created;
    // The settings values too, so that a reconnect reaches the same database.
    g_strDBDriver = m_settings.driver;
    g_strDBDatabase = m_settings.database;
    g_strDBServer = m_settings.port > 0 ? QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port)
                                        : m_settings.host;
    g_strDBUser = m_settings.user;
    g_strDBPwd = m_settings.password;
    ASSERT_EQ(LIB_DB_ConnectTo(m_settings), 0) << g_strErrDesc.toStdString();
    // Cleared after connecting, so that the test sees nothing the connection left there.
    g_strSQL.clear();
    g_intRet = 0;
    LIB_ClearErrState();
    LIB_ClearRunError();
}

void DbTest::TearDown()
{
    // Goes before the drops, so the session is not cut off by them or left on removed files. Null
    // is fine here, as after a failed SetUp.
    delete g_objOraDB;
    g_objOraDB = nullptr;
    g_blnWideMarc = false;
    LIB_ClearErrState();
    LIB_ClearRunError();
    // a start-up the test ran installed it for the process
    server::setFirstWorkerRecorder({}, {});
    for (const QString &c : m_created)
        TemplateStore::instance().drop(c);
    m_created.clear();
}

// The caller owns the session and must check for null: a failed open is recorded but does not stop
// the test.
std::unique_ptr<platform::Database> DbTest::openOtherSession()
{
    auto db = std::make_unique<platform::Database>();
    if (!db->open(m_settings)) {
        ADD_FAILURE() << db->lastError().toStdString();
        return nullptr;
    }
    server::attach(*db);
    return db;
}

platform::ConnectSettings DbTest::emptyDatabase()
{
    // Returned with its default values if the creation fails, and then nothing is noted for
    // dropping.
    platform::ConnectSettings s;
    QString created;
    if (!TemplateStore::instance().emptyDatabase(&s, &created))
        ADD_FAILURE() << "cannot create an empty database";
    else
        m_created << created;
    return s;
}

// The variable names must match those openExportedSession reads.
void exportSessionSettings(QProcessEnvironment &env, const platform::ConnectSettings &settings)
{
    env.insert(QStringLiteral("SERIALS_CHILD_DRIVER"), settings.driver);
    env.insert(QStringLiteral("SERIALS_CHILD_DATABASE"), settings.database);
    env.insert(QStringLiteral("SERIALS_CHILD_HOST"), settings.host);
    env.insert(QStringLiteral("SERIALS_CHILD_PORT"), QString::number(settings.port));
    env.insert(QStringLiteral("SERIALS_CHILD_USER"), settings.user);
}

// Runs in the child, and returns null after recording a failure if the database does not open.
std::unique_ptr<platform::Database> openExportedSession()
{
    platform::ConnectSettings s;
    s.driver = qEnvironmentVariable("SERIALS_CHILD_DRIVER");
    s.database = qEnvironmentVariable("SERIALS_CHILD_DATABASE");
    s.host = qEnvironmentVariable("SERIALS_CHILD_HOST");
    s.port = qEnvironmentVariableIntValue("SERIALS_CHILD_PORT");
    s.user = qEnvironmentVariable("SERIALS_CHILD_USER");
    auto db = std::make_unique<platform::Database>();
    if (!db->open(s)) {
        ADD_FAILURE() << db->lastError().toStdString();
        return nullptr;
    }
    server::attach(*db);
    db->setLockTimeout(60000);
    return db;
}
