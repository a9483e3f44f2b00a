#include "forms/DoStartup.h"
#include "forms/fStartup.h"
#include "support/TraceCapture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace
{

class DoStartupTest : public ::testing::Test
{
protected:
    void TearDown() override { StartupCloseSplashScreen(); }
    TraceCapture trace;
};

TEST_F(DoStartupTest, TheUpdateStepIsWrittenOnTheOpenBoxAndGivenBack)
{
    EXPECT_EQ(StartupShowUpdateStep(2, 4), QString()) << "no box, no text";
    StartupShowSplashScreen();
    ASSERT_NE(StartupSplashScreen(), nullptr);
    QLabel *line = StartupSplashScreen()->LabelCompletingInstall();
    EXPECT_FALSE(line->isVisible());
    struct Case {
        int step;
        int total;
        const char *text;
    } cases[] = {{2, 4, "Updating database - Step 2 of 4"}, {0, 4, "Updating database"}, {-1, 4, "Updating database"}};
    for (const Case &c : cases) {
        EXPECT_EQ(StartupShowUpdateStep(c.step, c.total), QString::fromLatin1(c.text));
        EXPECT_EQ(line->text(), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(trace.contains(QStringLiteral("StartupShowSplashScreen - Home Path = [")));

    StartupCloseSplashScreen();
    EXPECT_EQ(StartupSplashScreen(), nullptr);
    EXPECT_EQ(StartupShowUpdateStep(0, 4), QString());
    StartupCloseSplashScreen();
}

TEST_F(DoStartupTest, TheBoxIsBorderlessOnTopAndCentred)
{
    EXPECT_EQ(StartupCentredPosition(1440, 900, 191, 90), QPoint(624, 405));
    StartupShowSplashScreen();
    TFormStartup *box = StartupSplashScreen();
    EXPECT_EQ(box->size(), QSize(191, 90));
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("The Zurodoz Cellar"));
    EXPECT_EQ(box->LabelCompletingInstall()->text(), QStringLiteral("Please wait - updating database"));
}

} // namespace
