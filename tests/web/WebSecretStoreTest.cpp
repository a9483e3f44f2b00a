/*
 * Checks that the account password is kept in the desktop's keyring and stays out of the settings
 * file. The test starts a private session bus with its own keyring daemon, points this process at
 * it and then installs the secret store. It saves the password, looks it up with a separate
 * keyring client, reads it back as a next run would and finally forgets it. The order matters: the
 * test home and the folders come before the settings, and the session before the install.
 */
#include "support/TestHome.h"

#include "foundation/Ini.h"
#include "foundation/IniAccountPassword.h"
#include "foundation/IniSettings.h"
#include "foundation/Util.h"
#include "web/WebSecretStore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A Secret Service of the test's own: a session bus from dbus-run-session with gnome-keyring-daemon
// unlocked in a folder of its own. The bus ends when the test closes the session's input.
class SecretServiceSession
{
public:
    SecretServiceSession()
    {
        // Saved before the first early return, because the destructor restores it even when the
        // session never came up.
        oldAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The home, data and runtime folders all lie in the temporary folder, which keeps the
        // test's keyring apart from the user's.
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.remove(QStringLiteral("DISPLAY"));
        session_.setProcessEnvironment(env);
        session_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The shell unlocks the daemon, prints the bus address as one line and then becomes cat.
        // Since cat waits for the end of its input, the bus lives until the write channel is
        // closed.
        session_.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("printf %s unlock-me | gnome-keyring-daemon --unlock --components=secrets "
                                       ">/dev/null && echo \"BUS $DBUS_SESSION_BUS_ADDRESS\" && exec cat")});
        if (!session_.waitForStarted(10000)) return;
        // Output can arrive in pieces, so this waits for a whole line, up to 20 seconds for each
        // piece. Giving up leaves the address empty and running() false.
        while (!session_.canReadLine())
            if (!session_.waitForReadyRead(20000)) return;
        const QByteArray line = session_.readLine().trimmed();
        if (!line.startsWith("BUS ")) return;
        address_ = line.mid(4);
        env_ = env;
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address_));
        // The program's own keyring access takes the bus from the process environment, so the
        // address is set here too and not just for the tools.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    ~SecretServiceSession()
    {
        // qgetenv gives an empty text for an unset variable as well, so an empty old address means
        // that the variable is removed.
        if (oldAddress_.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_);
        session_.closeWriteChannel();
        if (!session_.waitForFinished(10000)) session_.kill();
    }
    bool running() const { return !address_.isEmpty(); }

    // What another client of the keyring finds under the program's entry.
    QString lookup(const QString &key) const
    {
        // A missing entry and a tool that cannot start both give an empty text. An empty answer
        // therefore proves something only after an earlier lookup has found the password.
        QProcess tool;
        tool.setProcessEnvironment(env_);
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                                   QStringLiteral("Brosk"), QStringLiteral("user"), key});
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

private:
    // Declared first and so destroyed last: the folder outlasts the process that works in it.
    QTemporaryDir dir_;
    QProcess session_;
    QByteArray address_;
    QByteArray oldAddress_;
    QProcessEnvironment env_;
};

} // namespace

TEST(WebSecretStoreTest, ThePasswordIsFoundInTheKeyringAndNotInTheSettingsFile)
{
    const QString password = QStringLiteral("Keyring-Test-5521");
    TestHome home;
    UtilSetDefaultFolders();
    QDir().mkpath(UtilFolders().ConfigDir);
    IniState().IniConfigPath = UtilFolders().ConfigDir + QStringLiteral("Brosk.ini");
    IniWrite();

    SecretServiceSession session;
    ASSERT_TRUE(session.running()) << "needs dbus-run-session and gnome-keyring-daemon (scripts/install-deps)";
    WebSecretStoreInstall();

    IniProgram().RazIdirizAccountPassword = password;
    EXPECT_TRUE(IniAccountPasswordKeep().contains(QStringLiteral("secret store")));
    EXPECT_EQ(IniAccountPasswordPlace(), kPasswordKeptInSecretStore);
    EXPECT_EQ(session.lookup(IniAccountPasswordSecretKey()), password);
    IniWrite();
    EXPECT_FALSE(ReadFileBytes(IniState().IniConfigPath).contains(password.toUtf8()));

    // The next run reads it back from the keyring.
    IniProgram().RazIdirizAccountPassword.clear();
    IniState().IniFileExists = true;
    IniReadWriteIniFile(QString::fromLatin1(kIniReadKey), QString());
    EXPECT_EQ(IniProgram().RazIdirizAccountPassword, password);

    IniAccountPasswordForget();
    EXPECT_TRUE(session.lookup(IniAccountPasswordSecretKey()).isEmpty()) << "a logout leaves nothing in the keyring";
}
