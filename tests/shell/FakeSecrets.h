#pragma once
// A secret store of the tests: the secrets in a table the test holds, or no service at all;
// a running one refuses to write or remove while *refusing is set.

#include "shell/SecretStore.h"

#include <QHash>

class FakeSecrets : public SecretStore
{
public:
    explicit FakeSecrets(QHash<QString, QString> *kept, bool running, const bool *refusing = nullptr)
        : m_kept(kept)
        , m_running(running)
        , m_refusing(refusing)
    {
    }
    bool available() override { return m_running; }
    bool write(const QString &key, const QString &secret) override
    {
        if (!m_running || refusing())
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
        if (refusing())
            return false;
        m_kept->remove(key);
        return m_running;
    }

private:
    bool refusing() const { return m_refusing && *m_refusing; }

    QHash<QString, QString> *m_kept;
    bool m_running;
    const bool *m_refusing;
};
