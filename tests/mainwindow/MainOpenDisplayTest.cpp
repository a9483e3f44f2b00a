#include "WindowWithCellarFixture.h"

#include "foundation/MainTimer.h"
#include "platform/widgets/StringGrid.h"

#include <QPlainTextEdit>

namespace
{

// A cellar opened from the menu reaches the grid on the main timer's ticks.
class MainOpenDisplayTest : public WindowWithCellarTest
{
protected:
    int gridRows() const
    {
        return child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"))->Buffer().RowCount() - 1;
    }
    // The ticks the timer would run, until the request is served or a generous number have passed.
    void runTicks()
    {
        MainState().MainStartupCountdown = 0;
        MainState().MainUIReady = true;
        for (int tick = 0; tick < 30 && MainState().MainPageDisplayCountdown > 0; ++tick)
            MainTimer1Tick();
    }
};

// The open asks for its own display, also when the Cellar page was shown before: the grid does not wait on
// a change signal of a page field the clear happened to empty.
TEST_F(MainOpenDisplayTest, ACellarOpenedAfterAnotherIsDisplayedWhateverThePageMemosSignal)
{
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    openFromMenu(QStringLiteral("First.clr"), 7);
    runTicks();
    ASSERT_EQ(gridRows(), 7);

    for (const char *memo : {"CellarWineryDetailsMemo", "CellarWinemakerNotesMemo"})
        child<QPlainTextEdit>(QString::fromLatin1(memo))->blockSignals(true);
    openFromMenu(QStringLiteral("Second.clr"), 5);
    runTicks();
    EXPECT_EQ(gridRows(), 5);
    EXPECT_EQ(MainState().MainPageDisplayCountdown, 0);
}

} // namespace
