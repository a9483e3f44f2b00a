/*
 * Checks the start-up box: its step text, its place on the screen and how it is painted. There is
 * one box at a time, reached through StartupSplashScreen(), which is null while none is open.
 * StartupShowUpdateStep writes to that box and returns the text it wrote, or an empty text without
 * a box, so the tests open the box first.
 */
#include "forms/DoStartup.h"
#include "forms/fStartup.h"
#include "support/TraceCapture.h"

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

#include <utility>

namespace
{

class DoStartupTest : public ::testing::Test
{
protected:
    // Runs even when an assertion ends a test early, so no box is carried into the next one. A
    // test may already have closed the box itself, as closing twice is allowed.
    void TearDown() override { StartupCloseSplashScreen(); }
    TraceCapture trace;
};

TEST_F(DoStartupTest, TheUpdateStepIsWrittenOnTheOpenBoxAndGivenBack)
{
    EXPECT_EQ(StartupShowUpdateStep(2, 4), QString()) << "no box, no text";
    StartupShowSplashScreen();
    ASSERT_NE(StartupSplashScreen(), nullptr);
    QLabel *line = StartupSplashScreen()->LabelCompletingInstall();
    // The line stays hidden until a first step is written, and is visible after the loop.
    EXPECT_FALSE(line->isVisible());
    // The counter appears only for a step above zero: 2 of 4 is spelled out, while 0 and -1 leave
    // it off although the total is 4.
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
    // On an open box step 0 would give "Updating database", so the empty text shows that the
    // closed box is no longer used.
    EXPECT_EQ(StartupShowUpdateStep(0, 4), QString());
    StartupCloseSplashScreen();
}

TEST_F(DoStartupTest, TheBoxIsBorderlessOnTopAndCentred)
{
    // Half of the free room on each axis, rounded down: (1440 - 191) / 2 is 624.5 and gives 624,
    // and (900 - 90) / 2 gives 405.
    EXPECT_EQ(StartupCentredPosition(1440, 900, 191, 90), QPoint(624, 405));
    StartupShowSplashScreen();
    TFormStartup *box = StartupSplashScreen();
    EXPECT_EQ(box->size(), QSize(191, 90));
    EXPECT_EQ(box->pos(),
              StartupCentredPosition(box->screen()->size().width(), box->screen()->size().height(), 191, 90));
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("The Zurodoz Cellar"));
    EXPECT_EQ(box->LabelCompletingInstall()->text(), QStringLiteral("Please wait - updating database"));
}

// Without a compositor a see-through box is black: it fills itself with the window colour, and grows
// so that each step of a refresh can be read whole.
TEST_F(DoStartupTest, TheBoxIsPaintedAndFitsEachStepOfTheRefresh)
{
    StartupShowSplashScreen();
    TFormStartup *box = StartupSplashScreen();
    EXPECT_FALSE(box->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(box->autoFillBackground());
    // Draws the box into an image and samples one point in the middle of its width, two pixels
    // below the top edge, where the plain background is expected.
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.pixelColor(box->width() / 2, 2), box->palette().color(QPalette::Window));

    QLabel *line = box->LabelCompletingInstall();
    // The steps run on one box from the shortest text to the longest, "Updating database" to "Step
    // 12 of 12", so it has to go on fitting as the text grows.
    for (const auto &[step, total] : {std::pair{0, 4}, std::pair{2, 4}, std::pair{12, 12}}) {
        const QString text = StartupShowUpdateStep(step, total);
        EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        EXPECT_TRUE(box->rect().contains(line->geometry())) << text.toStdString();
        EXPECT_FALSE(line->geometry().intersects(box->ProgramIcon()->geometry())) << "the line is under the logo";
        // 191 is the box's starting width and its lower limit, so a short text must not shrink it.
        EXPECT_GE(box->width(), 191);
        EXPECT_EQ(box->pos(), StartupCentredPosition(box->screen()->size().width(), box->screen()->size().height(),
                                                     box->width(), box->height()))
            << "centred again at its new size";
    }
}

} // namespace
