/*
 * Checks the texts behind the About box: the support mail's subject and body, the labels that
 * DoAboutFill writes, and the message shown when no support address is set. The mail body is made
 * from the paths passed in, while the other two tests first change the shared settings in
 * IniProgram() and IniState().
 */
#include "forms/DoAbout.h"
#include "forms/About.h"
#include "foundation/Ini.h"
#include "platform/DialogService.h"
#include "platform/UrlOpener.h"
#include "support/RecordingMainWindow.h"
#include "support/TraceCapture.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

TEST(DoAboutTest, TheSupportMailNamesTheFilesWithTheCellarLogBesideTheCellar)
{
    // The doubled ending shows that only the last ".clr" is exchanged: "/D/My.clr.clr" gives the
    // log "/D/My.clr.log".
    const QString body = DoAboutSupportMailBody(QStringLiteral("/L/Brosk 05 Mar 2021.log"),
                                                QStringLiteral("/C/Brosk.ini"), QStringLiteral("/D/My.clr.clr"));
    EXPECT_EQ(body,
              QStringLiteral("\r\n------------------------------------------\r\nFile name information follows"
                             "\r\n------------------------------------------\r\nRun Log file:     /L/Brosk 05 Mar "
                             "2021.log\r\nConfiguration file: /C/Brosk.ini\r\nCellar file: /D/My.clr.clr\r\n"
                             "Cellar log:  /D/My.clr.log"));
    // A cellar name without that ending is used unchanged as the log's name.
    EXPECT_TRUE(DoAboutSupportMailBody(QString(), QString(), QStringLiteral("My.txt")).endsWith("Cellar log:  My.txt"));
    EXPECT_EQ(DoAboutSupportMailSubject(), QStringLiteral("The Zurodoz Cellar configuration file"));
}

TEST(DoAboutTest, TheBoxShowsVersionAndBuildAndHasOnlyItsTwoButtons)
{
    TraceCapture trace;
    IniProgram().CopyrightNotice =
        QStringLiteral("The Zurodoz Cellar settings - changes take effect at the next start");
    TAboutBox box;
    DoAboutFill(box);
    // Labels are looked up by object name, so a label renamed in the form must be renamed here as
    // well.
    auto text = [&box](const char *name) { return box.findChild<QLabel *>(QLatin1String(name))->text(); };
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About The Zurodoz Cellar"));
    EXPECT_EQ(text("Version"), QStringLiteral("Vintage 2021"));
    EXPECT_EQ(text("Build"), QStringLiteral("Build 202108231"));
    EXPECT_EQ(text("ResellerLabel"), QStringLiteral("Downloaded from "));
    EXPECT_EQ(text("LabelTM"), QStringLiteral("®"));
    EXPECT_EQ(text("LabelCopyright"), QStringLiteral("Copyright © 2021 Zurodoz Software. All rights reserved."))
        << "the program's notice, never the settings file's comment line";
    EXPECT_TRUE(box.findChild<QPushButton *>(QStringLiteral("OKButton"))->isDefault());
    QStringList buttons;
    for (QPushButton *button : box.findChildren<QPushButton *>())
        buttons << button->objectName();
    // findChildren follows the object tree, so the names are sorted to make the comparison
    // independent of the layout. An extra button fails the test just as a missing one does.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"ButtonCheckForUpdate", "OKButton"}));
}

// Without a configured support address the mail link tells the user and opens nothing.
TEST(DoAboutTest, TheMailLinkWithoutAConfiguredAddressOpensNothing)
{
    TraceCapture trace;
    // Stands in for real dialogs and records what was asked, so the test doesn't wait for a user.
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped(&dialogs);
    ScopedShownMessages shown;
    IniState().IniSupportMailAddress.clear();
    DoAboutLabelEmailClick();
    // This has to be an ASSERT, because the next line reads entry 0 and needs it to exist.
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked().at(0).text.contains(QStringLiteral("not configured")));
    // An opened link would show in the trace, so the test looks there for a mail address being
    // called.
    EXPECT_FALSE(trace.contains(QStringLiteral("mailto:")));
}

} // namespace
