/*
 * Checks where the account password is kept between runs: in a secret store when one answers,
 * otherwise as text in the settings file, with a second key recording which. The tests set the
 * password in memory, keep or save it, then look at the file on disk and at the fake store
 * directly. A restart clears the memory first, so what comes back was read from one of the two
 * places. The fake takes part while a scoped seam points at it, and its answers flag makes it fall
 * silent.
 */
#include "StartUpFixture.h"

#include "FakeSecretStore.h"
#include "foundation/IniAccountPassword.h"
#include "platform/IniFile.h"

#include <QFileDevice>

#include <map>

namespace
{

// The percent sign and the blank show that the text passes through both places unchanged.
const QString kPassword = QStringLiteral("Cork%Screw 77");
const QString kPasswordKey = QStringLiteral("Raz Idiriz Account Password");
const QString kPlaceKey = QStringLiteral("Raz Idiriz Account Password Kept");

class IniAccountPasswordTest : public StartUpFixture
{
protected:
    void SetUp() override
    {
        StartUpFixture::SetUp();
        start();
        IniWrite();
    }
    // The next run: nothing in memory but what the file and the store give.
    void restart()
    {
        // Without this the old value could still be standing after start(), and a test would pass
        // with nothing read.
        IniProgram().RazIdirizAccountPassword.clear();
        start();
    }
    QString fileValue(const QString &key) const
    {
        platform::IniFile ini;
        ini.Load(configPath());
        return ini.ReadString(QStringLiteral("Program"), key);
    }
    QString stored()
    {
        // Asks count first: [] on a missing key would add an empty entry, and the check for an
        // empty store would then fail.
        return store.entries.count(IniAccountPasswordSecretKey()) ? store.entries[IniAccountPasswordSecretKey()]
                                                                  : QString();
    }

    // A member, so it outlives the scoped seam that holds its address inside a test.
    FakeSecretStore store;
};

} // namespace

TEST_F(IniAccountPasswordTest, KeptInTheSecretStoreWhenOneAnswers)
{
    TSecretStoreSeam::Scoped scoped{&store};
    IniProgram().RazIdirizAccountPassword = kPassword;
    const QString words = IniAccountPasswordKeep();
    EXPECT_TRUE(words.contains(QStringLiteral("secret store"))) << words.toStdString();
    EXPECT_EQ(stored(), kPassword) << "kept at once, before any settings write";
    EXPECT_FALSE(readFile(configPath()).contains(kPassword.toUtf8()));
    EXPECT_EQ(fileValue(kPlaceKey), kPasswordKeptInSecretStore);

    // An ordinary save must not bring the password back into the file while the store has it.
    IniWrite();
    EXPECT_FALSE(readFile(configPath()).contains(kPassword.toUtf8()));
    restart();
    EXPECT_EQ(IniProgram().RazIdirizAccountPassword, kPassword) << "read back from the secret store, \"%\" kept";
    EXPECT_TRUE(IniAccountPasswordKeep().isEmpty()) << "the place is told once";
}

TEST_F(IniAccountPasswordTest, KeptInTheSettingsFileWhenNoneAnswers)
{
    IniProgram().RazIdirizAccountPassword = kPassword;
    const QString words = IniAccountPasswordKeep();
    EXPECT_TRUE(words.contains(configPath())) << words.toStdString();
    EXPECT_EQ(fileValue(kPasswordKey), kPassword);
    EXPECT_EQ(fileValue(kPlaceKey), kPasswordKeptInIniFile);
    // Qt reports the owner's rights and the current user's separately, so both are masked out; any
    // group, other or execute bit that remains fails the test.
    EXPECT_EQ(QFile(configPath()).permissions() &
                  ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions{})
        << "only its user may read the file";
    EXPECT_TRUE(IniAccountPasswordKeep().isEmpty()) << "the place is told once";
    restart();
    EXPECT_EQ(IniProgram().RazIdirizAccountPassword, kPassword);
}

TEST_F(IniAccountPasswordTest, MovingBetweenTheTwoKeepsThePassword)
{
    IniProgram().RazIdirizAccountPassword = kPassword;
    IniAccountPasswordKeep();
    ASSERT_EQ(fileValue(kPasswordKey), kPassword);
    {
        // A secret store answers from now on: the password moves there and leaves the file.
        TSecretStoreSeam::Scoped scoped{&store};
        // The password is still in the file alone; this start reads it there, and the save after
        // it makes the move.
        restart();
        EXPECT_EQ(IniProgram().RazIdirizAccountPassword, kPassword);
        IniWrite();
        EXPECT_EQ(stored(), kPassword);
        EXPECT_FALSE(readFile(configPath()).contains(kPassword.toUtf8()));
        restart();
        EXPECT_EQ(IniProgram().RazIdirizAccountPassword, kPassword);
        // The store goes away during the run: the password comes back into the file.
        store.answers = false;
        // The move back works because the password is still in memory; the silent store could not
        // supply it.
        IniWrite();
        EXPECT_EQ(fileValue(kPasswordKey), kPassword);
        EXPECT_EQ(fileValue(kPlaceKey), kPasswordKeptInIniFile);
    }
    restart();
    EXPECT_EQ(IniProgram().RazIdirizAccountPassword, kPassword);
}

// The marker names the store, which does not answer this run: the password there is left alone.
TEST_F(IniAccountPasswordTest, ASilentSecretStoreKeepsItsPasswordForTheNextRun)
{
    TSecretStoreSeam::Scoped scoped{&store};
    IniProgram().RazIdirizAccountPassword = kPassword;
    IniAccountPasswordKeep();
    store.answers = false;
    restart();
    EXPECT_TRUE(IniProgram().RazIdirizAccountPassword.isEmpty());
    // Memory is empty now. If this save took that for no password, it would clear the marker and
    // the next run would not look in the store.
    IniWrite();
    EXPECT_EQ(fileValue(kPlaceKey), kPasswordKeptInSecretStore);
    store.answers = true;
    EXPECT_EQ(stored(), kPassword);
    restart();
    EXPECT_EQ(IniProgram().RazIdirizAccountPassword, kPassword);
}

TEST_F(IniAccountPasswordTest, ForgettingRemovesItFromBoth)
{
    TSecretStoreSeam::Scoped scoped{&store};
    for (const bool answers : {true, false}) {
        store.answers = answers;
        IniProgram().RazIdirizAccountPassword = kPassword;
        IniAccountPasswordKeep();
        // The second round kept the password in the file; the store answers again here so that
        // forgetting can reach both places.
        store.answers = true;
        IniProgram().RazIdirizAccountPassword.clear();
        IniAccountPasswordForget();
        EXPECT_TRUE(store.entries.empty()) << answers;
        EXPECT_FALSE(readFile(configPath()).contains(kPassword.toUtf8())) << answers;
        EXPECT_TRUE(fileValue(kPlaceKey).isEmpty()) << answers;
        // A save and a new start show that no leftover brings the password back.
        IniWrite();
        restart();
        EXPECT_TRUE(IniProgram().RazIdirizAccountPassword.isEmpty()) << answers;
    }
}
