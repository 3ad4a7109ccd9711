#pragma once
// Secrets of the current user kept by the desktop's secret service, never in the settings
// store. Where no secret service runs, nothing is stored.

#include <QString>

#include <memory>
#include <optional>

class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // Whether a secret service answers for this user.
    virtual bool available() = 0;
    // False when the secret could not be kept.
    virtual bool write(const QString &key, const QString &secret) = 0;
    // Nothing when the key holds no secret or the service cannot be reached.
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual bool remove(const QString &key) = 0;
};

// The store in use: the desktop's secret service where the program was built with it.
SecretStore &LIB_SecretStore();
// Replaces the store in use (tests); nullptr brings back the desktop's.
void LIB_SetSecretStore(std::unique_ptr<SecretStore> store);
