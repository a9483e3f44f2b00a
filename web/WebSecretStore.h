#pragma once

#include "foundation/IniAccountPassword.h"

// The desktop's secret store through QtKeychain (the Secret Service on Linux desktops). Every call
// waits for its answer within a bound; without an answer the password stays in the settings file.
class TKeychainSecretStore : public TSecretStore
{
public:
    bool Write(const QString &key, const QString &secret) override;
    std::optional<QString> Read(const QString &key) override;
    bool Remove(const QString &key) override;
};

// How long one call waits for the secret store.
struct TSecretStoreWaits {
    int answerMs = 10000;
};
TSecretStoreWaits &SecretStoreWaits();

// Makes the desktop's secret store the one the settings use (the program's start).
void WebSecretStoreInstall();
