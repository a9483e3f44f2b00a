/*
 * Checks that a window frame ends up inside a screen's free area, first as plain arithmetic and
 * then on the real form. The first test passes rectangles to MainFitToScreen and needs no window.
 * The second writes a saved place to IniProgram, builds a TMainForm and reads back its frame. The
 * place must be set before the form is built, because the test does nothing afterwards to move it.
 */
#include "WindowWithCellarFixture.h"

#include "mainwindow/MainWindowState.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{

TEST(MainFitToScreenTest, AWindowIsMovedAndShrunkIntoTheFreeArea)
{
    const QRect screen(0, 0, 1440, 870);
    // Each frame is given as x, y, width, height. A frame that fits keeps its size and only its
    // origin moves: 900 x 600 at (5000, 3000) lands at 1440 - 900 = 540 and 870 - 600 = 270. Only
    // a frame larger than the area shrinks.
    struct Case {
        const char *what;
        QRect frame;
        QRect fitted;
    } cases[] = {
        {"inside stays", {100, 50, 900, 600}, {100, 50, 900, 600}},
        {"title bar above the screen", {0, -24, 932, 600}, {0, 0, 932, 600}},
        {"off to the right and below", {5000, 3000, 900, 600}, {540, 270, 900, 600}},
        {"off to the left and above", {-3000, -2000, 900, 600}, {0, 0, 900, 600}},
        {"larger than the screen", {-10, -10, 2000, 1200}, {0, 0, 1440, 870}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainFitToScreen(c.frame, screen), c.fitted) << c.what;
    EXPECT_EQ(MainFitToScreen({0, 0, 400, 300}, {1440, 0, 1024, 768}), QRect(1440, 0, 400, 300))
        << "a second screen keeps its own origin";
}

} // namespace

// A window saved where no screen is now (another monitor, another resolution) opens on the screen.
class MainWindowPlaceTest : public WindowWithCellarTest
{
protected:
    // Doesn't call the fixture's own SetUp and builds no form, so the test can choose the saved
    // place first.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
    }
};

TEST_F(MainWindowPlaceTest, ASavedPlaceOffTheScreenLandsOnIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QRect saved : {QRect(5000, 4000, 500, 400), QRect(-3000, -2000, 500, 400), QRect(0, -40, 500, 400)}) {
        IniProgram().FormLeft = saved.left();
        IniProgram().FormTop = saved.top();
        IniProgram().FormWidth = saved.width();
        IniProgram().FormHeight = saved.height();
        form = std::make_unique<TMainForm>();
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(available.contains(frame.topLeft())) << saved.left() << "," << saved.top();
        // Only a window whose least size is larger than the screen may reach past it.
        const QSize least = form->minimumSizeHint().expandedTo(available.size());
        // QRect::right() is left + width - 1, hence the -1: an area 1440 wide starting at 0 allows
        // a right edge of at most 1439.
        EXPECT_LE(frame.right(), available.left() + least.width() - 1) << saved.left();
        EXPECT_LE(frame.bottom(), available.top() + least.height() - 1) << saved.top();
        // The form goes before DoMainFinalization runs, and both happen before the next pass
        // builds another form.
        form.reset();
        DoMainFinalization();
    }
}
