/*
 * Two tests run one shared helper that first expects start values from the store and its log and
 * then changes them, so whichever runs second meets what the first left behind. The tests use no
 * fixture and reset nothing themselves: the state has to be put back between them. Run alone,
 * either test proves just the starting values.
 */
#include "store/IOCellar.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarWinery.h"
#include "store/TransactionLog.h"

#include <gtest/gtest.h>

namespace
{

// Checks that every store module is at its start, then leaves each one changed. Run twice, in either
// order, it fails when a module is not put back before the next test.
void expectStartThenChangeEverything()
{
    EXPECT_TRUE(IOCellarRecordLines().isEmpty());
    EXPECT_TRUE(IOCellarClipboardRecordLines().isEmpty());
    EXPECT_TRUE(IOCellarSectionLists().Racks.isEmpty());
    EXPECT_TRUE(IOCellarFileName().isEmpty());
    EXPECT_FALSE(IOCellarIsOpen());
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_FALSE(IOCellarClipboardSelected());
    EXPECT_FALSE(IOCellarForcedReadOnly());
    EXPECT_EQ(IOCellarNestingDepth(), 0);
    EXPECT_FALSE(IOCellarWineryDetailsChanged());
    // Compared with a freshly built TIOCellarWaits rather than a number, so the check follows the
    // default; the 1 stored below must differ from it to be noticed.
    EXPECT_EQ(IOCellarWaits().closePasses, TIOCellarWaits().closePasses);
    EXPECT_FALSE(IOCellarHoldsLock());
    EXPECT_TRUE(IOCellarDropdownList(TDropdownList::Winery).isEmpty());
    EXPECT_FALSE(LogHasPending());

    IOCellarCellarLines() << QStringLiteral("titles") << QStringLiteral("1,,,Alpha");
    IOCellarClipboardLines() << QStringLiteral("titles");
    IOCellarSections().Racks << QStringLiteral("Main");
    IOCellarSetFileName(QStringLiteral("/cellars/Left Over.clr"));
    IOCellarSetOpen(true);
    IOCellarSetDirty();
    IOCellarUseWineClipboard();
    IOCellarSetForcedReadOnly(true);
    IOCellarSetWineryDetailsChanged(true);
    IOCellarWaits().closePasses = 1;
    IOCellarDropdownList(TDropdownList::Winery) << QStringLiteral("Alpha");
    TCellar record;
    record.WineData.Text.sWinery = QStringLiteral("Alpha");
    // These two records are what would trip the LogHasPending check in the second run.
    LogSetBeforeRecord(record);
    LogSetAfterRecord(QString(), record, QStringLiteral("05 Jun 2021"));
}

TEST(StoreModuleState, AFirstTestLeavesEveryModuleChanged)
{
    expectStartThenChangeEverything();
}

TEST(StoreModuleState, ASecondTestStillStartsFromTheStart)
{
    expectStartThenChangeEverything();
}

} // namespace
