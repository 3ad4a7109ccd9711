#pragma once
// A secret store of the tests: the secrets in a table the test holds, or no service at all.

#include "shell/SecretStore.h"

#include <QHash>

class FakeSecrets : public SecretStore
{
public:
    explicit FakeSecrets(QHash<QString, QString> *kept, bool running)
        : m_kept(kept)
        , m_running(running)
    {
    }
    bool available() override { return m_running; }
    bool write(const QString &key, const QString &secret) override
    {
        if (!m_running)
            return false;
        m_kept->insert(key, secret);
        return true;
    }
    std::optional<QString> read(const QString &key) override
    {
        if (!m_running || !m_kept->contains(key))
            return std::nullopt;
        return m_kept->value(key);
    }
    bool remove(const QString &key) override
    {
        m_kept->remove(key);
        return m_running;
    }

private:
    QHash<QString, QString> *m_kept;
    bool m_running;
};
