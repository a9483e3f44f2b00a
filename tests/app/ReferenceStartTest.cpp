/*
 * Compares positions in the trace of a second start to check that the reference wines are read
 * only after the main window is made.
 */
#include "ProgramFixture.h"

#include <QRegularExpression>

class ReferenceStartTest : public ProgramFixture
{
};

// The configured country's wines are read once the window is made, not before it.
TEST_F(ReferenceStartTest, TheReferenceWinesAreReadAfterTheWindowIsMade)
{
    runOnce();
    const QString log = runOnce(QString(), QStringLiteral("******* MainBgndInit Complete ******"));
    const qsizetype windowMade = log.indexOf(QStringLiteral("Timers enabled"));
    // The anchor accepts the text only at the end of a line; the optional \r is needed because $
    // matches just before \n.
    const qsizetype wineRead =
        log.indexOf(QRegularExpression(QStringLiteral("< Ref: RefInitData\\r?$"), QRegularExpression::MultilineOption));
    ASSERT_GE(windowMade, 0);
    ASSERT_GE(wineRead, 0) << "the wines were read in the run";
    EXPECT_GT(wineRead, windowMade);
    EXPECT_LT(log.indexOf(QStringLiteral("Init: USA")), windowMade) << "the country was named before";
}
