#include "support/DbFixture.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "server/Server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Connection values of the PostgreSQL server of the test run.
platform::ConnectSettings pgSettings(const QString &database)
{
    platform::ConnectSettings s;
    s.driver = QStringLiteral("QPSQL");
    s.host = qEnvironmentVariable("SERIALS_PG_HOST", QStringLiteral("127.0.0.1"));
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
            auto *s = new TemplateStore;
            ::testing::AddGlobalTestEnvironment(s);
            return s;
        }();
        return *store;
    }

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

    QString uniqueName(const QString &kind)
    {
        return QStringLiteral("serials_%1_%2_%3")
            .arg(kind)
            .arg(QCoreApplication::applicationPid())
            .arg(++m_counter);
    }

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
            if (!admin().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, m_template))) {
                ADD_FAILURE() << admin().lastError().toStdString();
                return false;
            }
            *out = pgSettings(name);
            *created = name;
        } else {
            const QString file = sqliteFile(QStringLiteral("t"));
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

    void drop(const QString &created)
    {
        if (DbTest_onPostgres()) {
            admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(created));
        } else {
            QFile::remove(created);
            QFile::remove(created + QStringLiteral("-wal"));
            QFile::remove(created + QStringLiteral("-shm"));
        }
    }

    void TearDown() override { m_admin.reset(); }

    static bool DbTest_onPostgres()
    {
        return qEnvironmentVariable("SERIALS_TEST_ENGINE")
                   .compare(QLatin1String("postgresql"), Qt::CaseInsensitive)
            == 0;
    }

private:
    // One template per test executable build, shared by its test processes (CTest
    // runs every test in a process of its own): built under a private name, then
    // renamed into place, so a reader never sees a half-built one.
    static QString templateKey()
    {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        const QByteArray id
            = (exe.absoluteFilePath() + QString::number(exe.lastModified().toMSecsSinceEpoch())).toUtf8();
        return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
    }

    bool ensureTemplate()
    {
        if (!m_template.isEmpty())
            return true;
        const QString key = templateKey();
        platform::ConnectSettings s;
        QString building, final;
        if (DbTest_onPostgres()) {
            final = QStringLiteral("serials_tpl_") + key;
            if (pgDatabaseExists(final)) {
                m_template = final;
                return true;
            }
            building = uniqueName(QStringLiteral("tpb"));
            if (!admin().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(building))) {
                ADD_FAILURE() << admin().lastError().toStdString();
                return false;
            }
            s = pgSettings(building);
        } else {
            const QString dir = QDir::temp().filePath(QStringLiteral("serials-test-templates"));
            QDir().mkpath(dir);
            final = QDir(dir).filePath(key + QStringLiteral(".db"));
            if (QFileInfo::exists(final)) {
                m_template = final;
                return true;
            }
            building = QDir(dir).filePath(
                QStringLiteral("%1.%2.tmp").arg(key).arg(QCoreApplication::applicationPid()));
            s.driver = QStringLiteral("QSQLITE");
            s.database = building;
        }
        {
            platform::Database db;
            if (!db.open(s) || !server::prepareDatabase(db)) {
                ADD_FAILURE() << "schema set-up failed: " << db.lastError().toStdString();
                return false;
            }
            // A copied file must not depend on a write-ahead log left beside it.
            if (db.engine() == platform::Engine::SQLite)
                db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        if (DbTest_onPostgres()) {
            if (!admin().execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, final)))
                drop(building); // another process was quicker
        } else if (!QFile::rename(building, final)) {
            drop(building);
        }
        m_template = final;
        return true;
    }

    bool pgDatabaseExists(const QString &name)
    {
        auto rs = admin().openResultSet(
            QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name));
        return rs && rs->value(0, 0).toInt() > 0;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<platform::Database> m_admin;
    QString m_template;
    int m_counter = 0;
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
    m_created << created;
    // The settings values too, so that a reconnect reaches the same database.
    g_strDBDriver = m_settings.driver;
    g_strDBDatabase = m_settings.database;
    g_strDBServer = m_settings.port > 0 ? QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port)
                                        : m_settings.host;
    g_strDBUser = m_settings.user;
    g_strDBPwd = m_settings.password;
    ASSERT_EQ(LIB_DB_ConnectTo(m_settings), 0) << g_strErrDesc.toStdString();
    g_strSQL.clear();
    g_intRet = 0;
    LIB_ClearErrState();
}

void DbTest::TearDown()
{
    delete g_objOraDB;
    g_objOraDB = nullptr;
    g_blnWideMarc = false;
    for (const QString &c : m_created)
        TemplateStore::instance().drop(c);
    m_created.clear();
}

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
    platform::ConnectSettings s;
    QString created;
    if (!TemplateStore::instance().emptyDatabase(&s, &created))
        ADD_FAILURE() << "cannot create an empty database";
    else
        m_created << created;
    return s;
}

void exportSessionSettings(QProcessEnvironment &env, const platform::ConnectSettings &settings)
{
    env.insert(QStringLiteral("SERIALS_CHILD_DRIVER"), settings.driver);
    env.insert(QStringLiteral("SERIALS_CHILD_DATABASE"), settings.database);
    env.insert(QStringLiteral("SERIALS_CHILD_HOST"), settings.host);
    env.insert(QStringLiteral("SERIALS_CHILD_PORT"), QString::number(settings.port));
    env.insert(QStringLiteral("SERIALS_CHILD_USER"), settings.user);
}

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
