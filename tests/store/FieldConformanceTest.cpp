/*
 * Sets or seeds single fields of a wine record and checks the text other fields give back for
 * them. The country and note fields read from lists shared through RefData(), and the consensus
 * test follows a text into the list behind RefConsensus() and back out. Each table row starts from
 * a new copy of the same wine, so no row sees what another has set.
 */
#include "StoreFixture.h"

#include "reference/RefInit.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

namespace
{

class FieldConformance : public StoreTest
{
protected:
    static TCellar alpha()
    {
        return Wine(QStringLiteral("Alpha"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"));
    }
};

} // namespace

TEST_F(FieldConformance, CountryNamesOnlyForListedCodes)
{
    // Field 272 keeps its trailing blank without a country, so its empty result is " " and not "".
    // Code "aus" is found in spite of its case, while "USAX" gives no name.
    struct {
        const char *code;
        int field;
        const char *expected;
    } rows[] = {
        {"AUS", 35, "Australia"},
        {"aus", 174, "Australia"},
        {"", 35, ""},
        {"", 174, ""},
        {"XYZ", 35, ""},
        {"XYZ", 174, ""},
        {"USAX", 35, ""},
        {"NZ", 272, "New Zealand "},
        {"XYZ", 272, " "},
        {"", 272, " "},
    };
    for (const auto &row : rows) {
        TCellar r = alpha();
        Set(r, 238, QString::fromLatin1(row.code));
        EXPECT_EQ(Get(r, row.field), QString::fromLatin1(row.expected)) << row.code << " field " << row.field;
    }
}

TEST_F(FieldConformance, OwnNotesStandInOnlyWithoutAReferencePosition)
{
    // Winery 1 has text position 7, whose text comes out empty (no text file here).
    RefData().siWineryILText() = {QStringLiteral("0"), QStringLiteral("7")};
    // The list has entries for 0 and 1, so winery 2 lies past its end and counts as having no
    // text. An expected "" means the own notes are held back even though the reference text is
    // empty.
    struct {
        const char *shows;
        qint32 winery;
        qint32 textPosition;
        int field;
        const char *expected;
    } rows[] = {
        {"winery with a text index", 1, 0, 52, ""},
        {"no winery", 0, 0, 52, "own winery notes"},
        {"winery without a text index", 2, 0, 52, "own winery notes"},
        {"wine with a text position", 0, 5, 73, ""},
        {"wine without a text position", 0, 0, 73, "own wine notes"},
    };
    for (const auto &row : rows) {
        TCellar r = alpha();
        r.WineData.Wine.wIDWinery = row.winery;
        r.WineData.Wine.ilText = row.textPosition;
        r.sWineryNotes = QStringLiteral("own winery notes");
        r.sWinemakerNotes = QStringLiteral("own wine notes");
        EXPECT_EQ(Get(r, row.field), QString::fromLatin1(row.expected)) << row.shows;
    }
}

TEST_F(FieldConformance, AConsensusTextIsFoundWhateverItsCase)
{
    // A reference, not a copy: the size check after the second Set sees whatever that call did to
    // the shared list.
    QStringList &list = RefConsensus().StringList();
    TCellar first = alpha();
    Set(first, 244, QStringLiteral("Drink now"));
    const qsizetype size = list.size();
    TCellar second = alpha();
    Set(second, 244, QStringLiteral("DRINK NOW"));
    EXPECT_EQ(list.size(), size) << "not appended again";
    EXPECT_EQ(Get(second, 244), QStringLiteral("Drink now"));
}
