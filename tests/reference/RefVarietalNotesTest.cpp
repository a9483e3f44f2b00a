// Varietal notes from the shared notes file with their food part, and the reference's own wine id.
#include "RefDataTest.h"

#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"
#include "reference/RefIds.h"
#include "reference/RefVarietalNotes.h"
#include "reference/TFood.h"

namespace
{

// Checks the text built from a list of grape varieties, its addition to and removal from a wine's
// notes, and the conversion between a wine's own id and its text. The fixture loads the expected
// notes from the generated manifest, and Entry lays them out as the text should show them. Food
// notes are taken from TFood itself, so only their place in the text is tested. The switch for
// adding notes is a program-wide setting, which the fixture saves and puts back; the id test has
// no fixture and clears the country it sets.
class RefVarietalNotes : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        useGenerated(RefGenerated(refgen::Profile::Tiny));
        // Keyed by the file's spelling of the variety, which is also the spelling the finished
        // text shows, whatever case was typed.
        for (const QJsonValue &v : RefGenerated(refgen::Profile::Tiny).manifest["varietalNotes"].toArray())
            notes[v["variety"].toString()] = v["notes"].toString();
        savedSetting = IniProgram().AddVarietalNotesToWinemakerNotes;
    }
    void TearDown() override
    {
        // The setting outlives the test, so leaving it at Y or N would change how later tests
        // append notes.
        IniProgram().AddVarietalNotesToWinemakerNotes = savedSetting;
        RefDataTest::TearDown();
    }

    // One entry is the variety with a colon, a line break, the notes and another line break. A
    // variety that is not in the map gives the heading with no notes under it, so a mistyped name
    // here fails a comparison instead of raising an error.
    QString Entry(const QString &variety) const
    {
        return variety + QLatin1Char(':') + kCrLf + notes.value(variety) + kCrLf;
    }

    QHash<QString, QString> notes;
    QString savedSetting;
};

// Each name in the list adds its entry and then one line break, and the food part ends the text.
// An unknown name adds the line break alone, which is why the list starting with Nosuchgrape
// begins with an empty line and the file's heading word yields a single break.
TEST_F(RefVarietalNotes, NotesOfEachVarietyThenTheFood)
{
    // Entry would quietly build an empty entry if the generated file had no Shiraz, so its
    // presence is settled first.
    ASSERT_TRUE(notes.contains(QStringLiteral("Shiraz")));
    const TFood food;
    // Shiraz brings its related Syrah along.
    EXPECT_EQ(RefVarietalNotesText(QStringLiteral("shiraz"), kColourRed),
              Entry("Shiraz") + kCrLf + Entry("Syrah") + kCrLf + food.NotesWithHeading("shiraz", kColourRed));
    EXPECT_EQ(RefVarietalNotesText(QStringLiteral("Pinot Noir, Chardonnay"), kColourRed),
              Entry("Pinot Noir") + kCrLf + Entry("Chardonnay") + kCrLf +
                  food.NotesWithHeading("Pinot Noir, Chardonnay", kColourRed));
    // Unknown varieties are skipped; a related one already listed is not repeated.
    EXPECT_EQ(RefVarietalNotesText(QStringLiteral("Nosuchgrape, Merlot, Cabernet Sauvignon"), kColourRed),
              kCrLf + Entry("Merlot") + kCrLf + Entry("Cabernet Sauvignon") + kCrLf +
                  food.NotesWithHeading("Nosuchgrape, Merlot, Cabernet Sauvignon", kColourRed));
    // The semicolon and digits of the stored accent must not be read as part of the list, so
    // decoding has to come first. The food part is asked for with the name as stored.
    EXPECT_EQ(RefVarietalNotesText(QStringLiteral("Gew&#252;rztraminer"), kColourWhite),
              Entry(QString::fromUtf8("Gewürztraminer")) + kCrLf +
                  food.NotesWithHeading("Gew&#252;rztraminer", kColourWhite))
        << "a stored name is decoded before the list is split";
    // The heading line of the file is never a variety.
    EXPECT_EQ(RefVarietalNotesText(QStringLiteral("Variety"), 0), kCrLf);
}

// Runs through the manifest with colour 0 and compares only the start and the related entry,
// leaving the food part open.
TEST_F(RefVarietalNotes, EveryVarietyOfTheFile)
{
    const QJsonArray facts = RefGenerated(refgen::Profile::Tiny).manifest["varietalNotes"].toArray();
    // An empty manifest would make the loop pass without checking anything.
    ASSERT_GT(facts.size(), 10);
    for (const QJsonValue &f : facts) {
        const QString variety = f["variety"].toString();
        const QString text = RefVarietalNotesText(variety, 0);
        EXPECT_TRUE(text.startsWith(Entry(variety))) << variety.toStdString();
        const QString related = f["related"].toString();
        // A related variety can be expected only if one is named, the file has notes for it and it
        // is not the variety itself, which would not be listed twice.
        if (!related.isEmpty() && notes.contains(related) && related != variety) {
            EXPECT_TRUE(text.contains(kCrLf + Entry(related))) << variety.toStdString();
        }
    }
}

// The single variety still leaves its line break before the food part, as an unknown name does.
// The block puts a heading around that text, but if neither notes nor food exist it is empty, so
// no lone heading appears.
TEST_F(RefVarietalNotes, WithoutTheFileOnlyTheFoodPart)
{
    QTemporaryDir empty;
    // The temporary folder has no notes file in it, and it must stay alive until the last lookup
    // because its destructor deletes it.
    RefTestEnv::useRefFolder(empty.path());
    const QString food = TFood().NotesWithHeading("Merlot", kColourRed);
    EXPECT_EQ(RefVarietalNotesText(QStringLiteral("Merlot"), kColourRed), kCrLf + food);
    EXPECT_EQ(RefVarietalNotesBlock(QStringLiteral("Merlot"), kColourRed),
              kCrLf + kCrLf + QStringLiteral("Varietal Notes:") + kCrLf + kCrLf + kCrLf + food);
    EXPECT_EQ(RefVarietalNotesBlock(QStringLiteral("Tempranillo"), kColourFortified), QString()) << "nothing at all";
}

// Appending must be repeatable and removal complete, whichever form the notes are held in. The
// block is built once and used as the measure for both directions.
TEST_F(RefVarietalNotes, AppendedToNewNotesAndRemovedAgain)
{
    TCellar record = Record(QStringLiteral("Any"), QStringLiteral("AUS"));
    record.WineData.Text.sVariety = QStringLiteral("Merlot");
    record.WineData.Wine.bRedOrWhite = kColourRed;
    const QString block = RefVarietalNotesBlock(QStringLiteral("Merlot"), kColourRed);
    // The block brings its own blank lines to set it off from the user's text; with no text before
    // it they are trimmed away, as the second append below expects.
    ASSERT_TRUE(block.startsWith(kCrLf + kCrLf + QStringLiteral("Varietal Notes:") + kCrLf + kCrLf + Entry("Merlot")));

    IniProgram().AddVarietalNotesToWinemakerNotes = QStringLiteral("Y");
    EXPECT_EQ(RefAppendVarietalNotes(QStringLiteral("Mine"), record), QStringLiteral("Mine") + block);
    EXPECT_EQ(RefAppendVarietalNotes(QString(), record), platform::Trim(block));
    // Notes that already hold the block, as a page shows them or as the file keeps them, take it once.
    const QString once = QStringLiteral("Mine") + block;
    // From here each call gets notes that already contain the block, with line breaks as CR LF, as
    // LF, as the two characters /n, and in the stored form. The search has to see through all of
    // them, and the notes must come back unchanged, not converted.
    EXPECT_EQ(RefAppendVarietalNotes(once, record), once);
    QString shown = once;
    shown.replace(kCrLf, QStringLiteral("\n"));
    EXPECT_EQ(RefAppendVarietalNotes(shown, record), shown);
    QString filed = once;
    filed.replace(kCrLf, QStringLiteral("/n"));
    EXPECT_EQ(RefAppendVarietalNotes(filed, record), filed);
    const QString stored = StrEscapeIfNeeded(once + QStringLiteral(", with a comma"));
    EXPECT_EQ(RefAppendVarietalNotes(stored, record), stored) << "a record's notes in their stored form";
    IniProgram().AddVarietalNotesToWinemakerNotes = QStringLiteral("N");
    EXPECT_EQ(RefAppendVarietalNotes(QStringLiteral("Mine"), record), QStringLiteral("Mine"));

    // The block is in the notes twice, so removal has to go on until no copy is left.
    QString ownNotes = QStringLiteral("Mine") + block + block;
    RefRemoveVarietalNotes(ownNotes, QStringLiteral("Merlot"), kColourRed);
    EXPECT_EQ(ownNotes, QStringLiteral("Mine"));
    // Trimmed, escaped and in capitals, the block must still be found. The blank after Mine goes
    // too, so the remaining notes are trimmed.
    ownNotes = QStringLiteral("Mine ") + StrEscapeIfNeeded(platform::Trim(block)).toUpper();
    RefRemoveVarietalNotes(ownNotes, QStringLiteral("Merlot"), kColourRed);
    EXPECT_EQ(ownNotes, QStringLiteral("Mine")) << "the stored form, in any case";
}

// The text of an id is the first two letters of the country in capitals, followed by the number.
// When text is read the letters are optional, but if present they must fit the record's country,
// ignoring case: AU5123 in a USA record gives 0.
TEST(RefIds, OwnWineIdAsText)
{
    IniReference().Country = QStringLiteral("USA");
    const struct {
        const char *name;
        const char *country;
        const char *text;
        quint32 id;
        const char *countryAfter;
    } cases[] = {
        {"a short number", "USA", "12", 12, "USA"},
        {"a number", "USA", "5123", 5123, "USA"},
        {"the record's country", "USA", "US5123", 5123, "USA"},
        {"letters ignoring case", "usa", "us5123", 5123, "usa"},
        {"another country's letters", "USA", "AU5123", 0, "USA"},
        {"no country: the reference country", "", "US5123", 5123, "USA"},
        {"no number", "USA", "abc", 0, "USA"},
    };
    for (const auto &c : cases) {
        TCellar record;
        record.CellarData.sCountry = QString::fromLatin1(c.country);
        RefSetBroskIDFromText(record, QString::fromLatin1(c.text));
        EXPECT_EQ(RefWineGetBroskID(record.WineData.Wine), c.id) << c.name;
        // A record without a country takes the reference's; one that has a country keeps it as
        // written, small letters included.
        EXPECT_EQ(record.CellarData.sCountry, QString::fromLatin1(c.countryAfter)) << c.name;
    }
    TCellar record;
    record.CellarData.sCountry = QStringLiteral("usa");
    RefWineSetBroskID(record.WineData.Wine, 5123);
    EXPECT_EQ(RefBroskIDText(record), QStringLiteral("US5123"));
    // The id is kept in 24 bits, so the top digit of 0x1234567 is dropped without any error.
    RefWineSetBroskID(record.WineData.Wine, 0x1234567);
    EXPECT_EQ(RefWineGetBroskID(record.WineData.Wine), 0x234567u) << "the low 24 bits";
    RefWineSetBroskID(record.WineData.Wine, 0);
    EXPECT_EQ(RefBroskIDText(record), QString());
    RefWineSetBroskID(record.WineData.Wine, 7);
    // One letter is too short for the two-letter prefix, so even a valid id has no text.
    record.CellarData.sCountry = QStringLiteral("U");
    EXPECT_EQ(RefBroskIDText(record), QString());
    // Always reached, since EXPECT failures do not leave the test; an ASSERT above this line could
    // leave USA set for later tests.
    IniReference().Country.clear();
}

} // namespace
