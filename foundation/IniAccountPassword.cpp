#include "foundation/IniAccountPassword.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "platform/IniFile.h"
#include "platform/ModuleState.h"

#include <QFileInfo>

namespace
{

const QString kPasswordKey = QStringLiteral("Raz Idiriz Account Password");
const QString kPlaceKey = QStringLiteral("Raz Idiriz Account Password Kept");

struct TAccountPasswordState {
    QString place;       // the marker: where the password is kept now
    QString fileText;    // the password key's text as the last read found it
    bool unread = false; // the marker names the secret store, which did not answer: its entry stays as it is
};

TAccountPasswordState &accountPasswordState()
{
    static platform::TModuleState<TAccountPasswordState> s("IniAccountPassword");
    return s.get();
}

QString placeWords(const QString &place)
{
    if (place == kPasswordKeptInSecretStore)
        return QStringLiteral("Your Raz Idiriz password is kept in the desktop's secret store (keyring); the "
                              "settings file only notes that it is there.");
    return QStringLiteral("No secret store (keyring) answers on this desktop, so your Raz Idiriz password is kept "
                          "in the settings file ") +
           IniState().IniConfigPath + QStringLiteral(", which only you can read.");
}

// The two keys written into the existing file at once, nothing else of it touched.
void writeFileNow(const QString &passwordText, const QString &place)
{
    const QString path = IniState().IniConfigPath;
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    platform::IniFile ini;
    if (!ini.Load(path)) return;
    if (passwordText.isEmpty())
        ini.DeleteKey(kIniSectionProgram, kPasswordKey);
    else
        ini.WriteString(kIniSectionProgram, kPasswordKey, passwordText);
    if (place.isEmpty())
        ini.DeleteKey(kIniSectionProgram, kPlaceKey);
    else
        ini.WriteString(kIniSectionProgram, kPlaceKey, place);
    if (!ini.Save(path, true)) LogTrace(QStringLiteral("IniAccountPassword: the settings file could not be written"));
}

// Where the password goes now: the secret store when it takes it, else the file. Gives the file's text.
QString keep(const QString &password)
{
    TAccountPasswordState &s = accountPasswordState();
    // Asked every time: a store that went away since must not be taken to hold the password.
    if (SecretStore().Write(IniAccountPasswordSecretKey(), password)) {
        s.place = kPasswordKeptInSecretStore;
        s.unread = false;
        return QString();
    }
    LogTrace(QStringLiteral("IniAccountPassword: no secret store answered; kept in the settings file"));
    s.place = kPasswordKeptInIniFile;
    s.unread = false;
    return password;
}

// The file's text of the password key when the settings are written.
QString passwordTextToWrite()
{
    TAccountPasswordState &s = accountPasswordState();
    const QString &password = IniProgram().RazIdirizAccountPassword;
    if (!password.isEmpty()) return keep(password);
    // A password the secret store did not give this run is left where it is.
    if (s.unread) return QString();
    if (s.place == kPasswordKeptInSecretStore) SecretStore().Remove(IniAccountPasswordSecretKey());
    s.place.clear();
    return QString();
}

// After a read: the marker decides where the password comes from.
void resolveRead()
{
    TAccountPasswordState &s = accountPasswordState();
    QString &password = IniProgram().RazIdirizAccountPassword;
    s.unread = false;
    if (s.place != kPasswordKeptInSecretStore) {
        password = s.fileText;
        return;
    }
    const std::optional<QString> secret = SecretStore().Read(IniAccountPasswordSecretKey());
    if (!secret) {
        LogTrace(QStringLiteral("IniAccountPassword: the secret store did not answer"));
        s.unread = true;
        password = s.fileText;
    } else if (secret->isEmpty()) {
        password = s.fileText;
    } else {
        password = *secret;
    }
}

} // namespace

QString IniAccountPasswordSecretKey()
{
    return kPasswordKey + QStringLiteral(" for ") + IniState().IniConfigPath;
}

QString IniAccountPasswordPlace()
{
    return accountPasswordState().place;
}

QString IniAccountPasswordKeep()
{
    const QString password = IniProgram().RazIdirizAccountPassword;
    if (password.isEmpty()) {
        IniAccountPasswordForget();
        return QString();
    }
    const QString before = accountPasswordState().place;
    const QString fileText = keep(password);
    writeFileNow(fileText, accountPasswordState().place);
    return accountPasswordState().place == before ? QString() : placeWords(accountPasswordState().place);
}

void IniAccountPasswordForget()
{
    TAccountPasswordState &s = accountPasswordState();
    SecretStore().Remove(IniAccountPasswordSecretKey());
    s.place.clear();
    s.fileText.clear();
    s.unread = false;
    // The marker goes too: the next password's place is told again.
    writeFileNow(QString(), QString());
}

TIniKeyTable IniAccountPasswordKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        {s, kPasswordKey, [&p] { return IniPassWrites() ? passwordTextToWrite() : p.RazIdirizAccountPassword; },
         [](const QString &text) {
             if (!IniPassWrites()) accountPasswordState().fileText = text;
         },
         QString(), nullptr},
        {s, kPlaceKey, [] { return accountPasswordState().place; },
         [](const QString &text) {
             if (!IniPassWrites()) accountPasswordState().place = text;
         },
         QString(),
         [] {
             if (!IniPassWrites()) resolveRead();
         }},
    };
}
