/*
 * Checks how the country list file is read and how countries are looked up from it. Most tests
 * write a small list into the reference folder, load it, and read the parallel lists of names,
 * codes and rates in the shared country state. The lookups also depend on the reference country in
 * the settings, which serves as the fallback, so tests set it before calling them. Other tests
 * cover finding reference files on disk and when a change of country triggers a load.
 */
#include "StartUpFixture.h"

#include "foundation/Country.h"

namespace
{

class CountryTest : public StartUpFixture
{
protected:
    // Overriding SetUp replaces the inherited one, so the base version is called explicitly,
    // before the default folders are set on top of it.
    void SetUp() override
    {
        StartUpFixture::SetUp();
        UtilSetDefaultFolders();
    }
    // The file must be on disk before the list is loaded; every call rebuilds the lists from what
    // was just written.
    void load(const QByteArray &countries)
    {
        writeCountries(countries);
        InitLoadCountryList();
    }
};

} // namespace

TEST_F(CountryTest, RatesFollowTheItemCount)
{
    // The rate is the third item of a three-item line and the fourth of a four-item line, so "New
    // Zealand,NZ,x,1.30" gives 1.30 and skips the x. "australia" is dropped because names are
    // compared without regard to case and the first entry wins. The blank line ends the list, so
    // "After Blank" is not read. Seven entries remain in each of the three lists.
    load("Australia,AUS\r\n"
         "Canada,CAN,0.75\r\n"
         "New Zealand,NZ,x,1.30\r\n"
         "Tiny,TNY,0.007\r\n"
         "Nil,NIL,0.0005\r\n"
         "Words,WRD,,lots\r\n"
         "Half,HLF,0.5\r\n"
         "australia,AU2,2.0\r\n"
         "\r\n"
         "After Blank,ABL,1.0\r\n");
    EXPECT_EQ(CountryState().InitCountryNames,
              (QStringList{"Australia", "Canada", "New Zealand", "Tiny", "Nil", "Words", "Half"}));
    EXPECT_EQ(CountryState().InitCountryCodes, (QStringList{"AUS", "CAN", "NZ", "TNY", "NIL", "WRD", "HLF"}));
    // Any number above 0.001 is kept as written; anything else stands for 1.
    EXPECT_EQ(CountryState().InitCountryRates, (QStringList{"1.0", "0.75", "1.30", "0.007", "1.0", "1.0", "0.5"}));
}

TEST_F(CountryTest, ExchangeRateOfTheReferenceCountry)
{
    load("Canada,CAN,0.75\r\nUSA,USA,,1.0\r\n");
    InitRefFileNames(QStringLiteral("CAN"));
    EXPECT_DOUBLE_EQ(CountryState().InitExchangeRate, 0.75);
    // An unlisted code must put the rate back to 1.0; keeping the 0.75 of the previous country
    // would silently convert prices.
    InitRefFileNames(QStringLiteral("XYZ"));
    EXPECT_DOUBLE_EQ(CountryState().InitExchangeRate, 1.0);
}

TEST_F(CountryTest, LookupsFallBackToTheReferenceCountryThenAus)
{
    load("Australia,AUS,1.0\r\nCanada,CAN,1.0\r\nUSA,USA,1.0\r\n");
    IniReference().Country = QStringLiteral("CAN");
    // The three lookups differ in tolerance. " AUS " with blanks is accepted as a code, but the
    // name lookup does not trim it and falls back to the reference country, Canada. "Narnia" falls
    // back for the code and the name, yet gives an empty code when looked up strictly by name.
    // "TST" is passed through unchanged, in the case it was given, although it is not listed.
    const struct {
        const char *text, *code, *codeOfName, *name;
    } rows[] = {
        {"aus", "AUS", "AUS", "Australia"},
        {"Australia", "AUS", "AUS", "Australia"}, // its first three letters are a
                                                  // listed code
        {" AUS ", "AUS", "AUS", "Canada"},
        {"Narnia", "CAN", "", "Canada"},
        {"TST", "TST", "TST", "TST"},
        {"tst", "tst", "tst", "tst"},
    };
    for (const auto &r : rows) {
        const QString t = QString::fromLatin1(r.text);
        EXPECT_EQ(InitCountryCodeOf(t), QString::fromLatin1(r.code)) << r.text;
        EXPECT_EQ(InitCountryCodeOfName(t), QString::fromLatin1(r.codeOfName)) << r.text;
        EXPECT_EQ(InitCountryNameOfCode(t), QString::fromLatin1(r.name)) << r.text;
    }
    EXPECT_EQ(InitCountryCodeCheck(QStringLiteral("USA Oregon")), QStringLiteral("USA"));
    EXPECT_EQ(InitCountryCodeCheck(QStringLiteral("usa")), QStringLiteral("USA"));

    // With a reference country that is not listed either, the last resort is AUS.
    IniReference().Country = QStringLiteral("XYZ");
    EXPECT_EQ(InitCountryCodeCheck(QStringLiteral("Narnia")), QStringLiteral("AUS"));
    EXPECT_EQ(InitCountryNameOfCode(QStringLiteral("QQ")), QStringLiteral("Australia"));
    // Once the lists are empty even that last resort has no name to offer, so the result is empty.
    InitResetCountries();
    EXPECT_EQ(InitCountryNameOfCode(QStringLiteral("QQ")), QString());
}

TEST_F(CountryTest, UnsetOrUnknownReferenceCountryBecomesUsa)
{
    for (const char *country : {"", "?"}) {
        IniReference().Country = QString::fromLatin1(country);
        InitRefCountryDefault();
        EXPECT_EQ(IniReference().Country, QStringLiteral("USA")) << country;
    }
}

TEST_F(CountryTest, ReferenceFilesAreFoundWhateverTheirLetterCase)
{
    // The names differ in case from the ones the program asks for. The stored path must use the
    // spelling found on disk, or opening it would fail on a file system that distinguishes case.
    writeFile(refDir() + QStringLiteral("/usaWINE.ref"), "x");
    writeFile(refDir() + QStringLiteral("/country.TXT"), "USA,USA,1.0\r\n");
    InitLoadCountryList();
    EXPECT_EQ(CountryState().InitRefFiles.Ref, refDir() + QStringLiteral("/usaWINE.ref"));
    EXPECT_EQ(CountryState().InitRefFiles.Country, refDir() + QStringLiteral("/country.TXT"));
    EXPECT_EQ(CountryState().InitCountryCodes, QStringList{QStringLiteral("USA")});
    // A file that is not there keeps the name it was asked for.
    EXPECT_EQ(CountryState().InitRefFiles.Barc, refDir() + QStringLiteral("/USAbarc.dat"));
    const QStringList lines = LogPendingLines();
    EXPECT_TRUE(lines.filter(QStringLiteral(">Init:Ref file=") + refDir() + QStringLiteral("/usaWINE.ref")).size() ==
                1);
}

TEST_F(CountryTest, MissingListIsQuietAndUnreadableListIsReported)
{
    // No list at all is a normal state and opens no dialog; one that exists but cannot be read is
    // reported once.
    InitLoadCountryList();
    EXPECT_TRUE(CountryState().InitCountryNames.isEmpty());
    EXPECT_TRUE(script_.asked().isEmpty());

    // A folder in the file's place cannot be read as a file.
    QDir().mkpath(refDir() + QStringLiteral("/Country.txt"));
    InitLoadCountryList();
    ASSERT_EQ(script_.asked().size(), 1);
    EXPECT_TRUE(script_.asked().first().text.contains(QStringLiteral("Cannot find ")));
}

TEST_F(CountryTest, SelectingAnotherListedCountryLoadsItsReferenceData)
{
    load("Canada,CAN,1.0\r\nUSA,USA,1.0\r\n");
    IniReference().Country = QStringLiteral("USA");
    // Just this call causes a load, recorded under the code CAN and not the name passed in. "usa"
    // matches the country set above in another letter case, and "Narnia" is not in the list.
    InitRefSelectCountry(QStringLiteral("Canada"));
    InitRefSelectCountry(QStringLiteral("usa"));
    InitRefSelectCountry(QStringLiteral("Narnia"));
    EXPECT_EQ(refLoads, QStringList{QStringLiteral("CAN")});
}
