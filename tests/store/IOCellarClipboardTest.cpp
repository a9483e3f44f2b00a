/*
 * Copies wines into the wine clipboard and checks the result in two places: the line list held in
 * memory and the file written beside it. One test covers merging and what a copy drops, one covers
 * clearing, and one covers a write that fails. The line list is reached through a free function
 * and outlives each test object, so the fixture has to empty it.
 */
#include "CellarLifeFixture.h"

#include "store/IOCellarClipboard.h"
#include "store/IOCellarInternal.h"

namespace
{

class IOCellarClipboardTest : public CellarLifeTest
{
protected:
    void TearDown() override
    {
        // Without this, wines copied in one test would still be counted by the size checks of the
        // next.
        IOCellarClipboardLines().clear();
        CellarLifeTest::TearDown();
    }
    static TCellar clipboardRecord(int row)
    {
        // Record reads go to the clipboard's lines only between this call and the leave below; a
        // missing leave would send later reads there too.
        IOCellarUseWineClipboard();
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        IOCellarLeaveWineClipboard();
        return r;
    }
};

TEST_F(IOCellarClipboardTest, CopiesOfOneWineMergeAndCarryNoBottlePlaces)
{
    TCellar tagged = wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2);
    IOCellarSetFieldText(QString(), tagged, 203_fn, 0, QStringLiteral("T1;T2"));
    IOCellarSetFieldText(QString(), tagged, 204_fn, 0, QStringLiteral("Main;Main"));
    tagged.CellarData.sWineLog = QStringLiteral("05 Mar 2021 - 2 Bottles added");

    IOCellarCopyToWineClipboard(tagged);
    EXPECT_FALSE(IOCellarClipboardSelected());
    // The names differ from the first wine's only in case, so this copy adds to row 1 (2 + 3 = 5
    // bottles) and Beta takes row 2, which with the title line makes 3 lines.
    IOCellarCopyToWineClipboard(wine(QStringLiteral("ALPHA"), QStringLiteral("reserve"), QStringLiteral("Shiraz"), 3));
    IOCellarCopyToWineClipboard(wine(QStringLiteral("Beta"), QStringLiteral("Estate"), QStringLiteral("Merlot"), 1));
    EXPECT_FALSE(IOCellarClipboardSelected());
    EXPECT_EQ(IOCellarClipboardLines().size(), 3);

    const TCellar alpha = clipboardRecord(1);
    EXPECT_EQ(alpha.CellarData.nwQty, 5);
    EXPECT_TRUE(alpha.CellarData.sTagCSV.isEmpty());
    EXPECT_TRUE(alpha.CellarData.sRackNameCSV.isEmpty());
    EXPECT_TRUE(alpha.CellarData.sWineLog.isEmpty());

    TCellarFile file;
    // No flush comes before this read, so the copies themselves must have written the file.
    ASSERT_EQ(IOCellarReadCellarFile(IOCellarWineClipboardFileName(), file), TCellarFileStatus::Ok);
    EXPECT_TRUE(file.header.markerOnly);
    EXPECT_EQ(file.recordLines, IOCellarClipboardLines());
    EXPECT_FALSE(file.withConfig);
    EXPECT_TRUE(file.racks.isEmpty() && file.backups.isEmpty());
}

TEST_F(IOCellarClipboardTest, ClearingDeletesTheFileAndKeepsATitleLine)
{
    IOCellarCopyToWineClipboard(wine(QStringLiteral("Alpha"), QStringLiteral("L"), QStringLiteral("V")));
    ASSERT_TRUE(QFile::exists(IOCellarWineClipboardFileName()));
    IOCellarClearWineClipboard();
    EXPECT_FALSE(QFile::exists(IOCellarWineClipboardFileName()));
    EXPECT_EQ(IOCellarClipboardLines().size(), 1);
    EXPECT_FALSE(IOCellarClipboardLines().constFirst().isEmpty());
    EXPECT_FALSE(IOCellarClipboardSelected());

    // A flush with nothing left to save must not bring the deleted file back.
    IOCellarFlushWineClipboard();
    EXPECT_FALSE(QFile::exists(IOCellarWineClipboardFileName()));
    EXPECT_FALSE(IOCellarClipboardSelected());
}

TEST_F(IOCellarClipboardTest, AnUnwritableClipboardStaysMarkedChanged)
{
    {
        // The limit ends with this block, so only the copy runs under it and the checks below do
        // not.
        FileSizeLimit full(100);
        IOCellarCopyToWineClipboard(wine(QStringLiteral("Alpha"), QStringLiteral("L"), QStringLiteral("V")));
    }
    EXPECT_FALSE(QFile::exists(IOCellarWineClipboardFileName()));
    EXPECT_TRUE(IOCellarClipboardChanged());
    // The title line and Alpha: the failed write loses nothing held in memory.
    EXPECT_EQ(IOCellarClipboardLines().size(), 2);
}

} // namespace
