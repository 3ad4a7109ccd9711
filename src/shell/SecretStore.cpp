/*
 * Keeps secrets through QtKeychain where SERIALS_HAVE_KEYCHAIN is defined, and otherwise uses a
 * store whose operations all report failure. Callers reach the one shared store through
 * LIB_SecretStore, which creates it on first use.
 */
#include "shell/SecretStore.h"

#include <QCoreApplication>

#ifdef SERIALS_HAVE_KEYCHAIN
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#endif

namespace {

QString serviceName()
{
    // Secrets are filed under this name, so one written under another application name is not
    // found again.
    const QString app = QCoreApplication::applicationName();
    return app.isEmpty() ? QStringLiteral("serials") : app;
}

#ifdef SERIALS_HAVE_KEYCHAIN
// Runs one job of the secret service to its end.
template <typename Job> bool runJob(Job &job)
{
    // The job lives on the caller's stack and must not delete itself; its error and text are also
    // read after it finishes. The local loop keeps handling other events while it waits.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

class DesktopSecretStore : public SecretStore
{
public:
    bool available() override
    {
        QKeychain::ReadPasswordJob job(serviceName());
        job.setKey(QStringLiteral("probe"));
        runJob(job);
        // A missing "probe" entry still proves that the service answered.
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
    bool write(const QString &key, const QString &secret) override
    {
        QKeychain::WritePasswordJob job(serviceName());
        job.setKey(key);
        job.setTextData(secret);
        return runJob(job);
    }
    std::optional<QString> read(const QString &key) override
    {
        QKeychain::ReadPasswordJob job(serviceName());
        job.setKey(key);
        if (!runJob(job))
            return std::nullopt;
        return job.textData();
    }
    bool remove(const QString &key) override
    {
        QKeychain::DeletePasswordJob job(serviceName());
        job.setKey(key);
        // A key that was already absent counts as removed.
        return runJob(job) || job.error() == QKeychain::EntryNotFound;
    }
};
#else
class DesktopSecretStore : public SecretStore
{
public:
    bool available() override { return false; }
    bool write(const QString &, const QString &) override { return false; }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    bool remove(const QString &) override { return false; }
};
#endif

std::unique_ptr<SecretStore> &current()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

} // namespace

SecretStore &LIB_SecretStore()
{
    // After LIB_SetSecretStore(nullptr) this creates a new desktop store. Replacing the store
    // invalidates references handed out earlier.
    if (!current())
        current() = std::make_unique<DesktopSecretStore>();
    return *current();
}

void LIB_SetSecretStore(std::unique_ptr<SecretStore> store)
{
    current() = std::move(store);
}
