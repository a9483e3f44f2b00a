#pragma once

#include "foundation/IniKeys.h"
#include "platform/Seam.h"

#include <QString>

#include <optional>

// Where the web account password is kept: in the desktop's secret store when one answers (Brosk.ini
// then holds only a marker naming it), otherwise in Brosk.ini, which only its user may read. The
// password itself is never traced.

// The desktop's secret store. Every call answers within a bound; "no answer" means no store is there.
class TSecretStore
{
public:
    virtual ~TSecretStore() = default;
    virtual bool Write(const QString &key, const QString &secret) = 0;
    // The secret kept under the key; an empty text when the store keeps none; nullopt without an answer.
    virtual std::optional<QString> Read(const QString &key) = 0;
    // True when the store answered (also when it kept nothing under the key).
    virtual bool Remove(const QString &key) = 0;
};

// No secret store: the password stays in Brosk.ini.
class TNoSecretStore : public TSecretStore
{
public:
    bool Write(const QString &, const QString &) override { return false; }
    std::optional<QString> Read(const QString &) override { return std::nullopt; }
    bool Remove(const QString &) override { return false; }
};

// The program entry installs the desktop's store (web/WebSecretStore); tests install a fake or none.
using TSecretStoreSeam = platform::TSeam<TSecretStore, TNoSecretStore>;
inline TSecretStore &SecretStore()
{
    return TSecretStoreSeam::Get();
}

// The marker values of "Raz Idiriz Account Password Kept".
inline const QString kPasswordKeptInSecretStore = QStringLiteral("Secret Service");
inline const QString kPasswordKeptInIniFile = QStringLiteral("Brosk.ini");

// The entry's name in the secret store: one per configuration file.
QString IniAccountPasswordSecretKey();
// Where the password is kept now (one of the markers, or empty when none is kept).
QString IniAccountPasswordPlace();

// Keeps the account password setting at once where it belongs and marks the place in Brosk.ini. Returns
// the words that tell the user where it is kept when that place is new; empty when it is not.
QString IniAccountPasswordKeep();
// Removes the account password from the secret store and from Brosk.ini (the setting is the caller's).
void IniAccountPasswordForget();

// The rows of the password and its marker for the configuration pass: a read takes the password from
// where the marker says; a write keeps it in the secret store when one answers, else in the file.
TIniKeyTable IniAccountPasswordKeys();
