/*
 * Checks the settings file as a whole: what a first start writes, how odd values are repaired on
 * reading, and what a save changes or leaves alone. Most tests put a file in place, call start()
 * to read it into the shared settings objects and look at those; several then save with IniWrite
 * and load the file afresh to see what reached the disk. The settings objects are global, so a
 * value set by one step stands until a later step replaces it. Two smaller groups call the
 * password and colour helpers directly, without a settings file.
 */
#include "StartUpFixture.h"

#include "platform/IniFile.h"

#include <QFileDevice>

namespace
{

// The order is part of the check: the whole list is compared for equality, so a key that is
// missing, added or moved fails the test. A new setting has to be entered here at the place where
// the program writes it. "@RATES@" is not a key; expectedKeys replaces it with one exchange rate
// key for each country code.
const char *const kProgramKeys[] = {
    "Name",
    "Version",
    "Build",
    "Zipped Database",
    "A Copyright Notice",
    "Page",
    "Active Cellar",
    "Recent Cellars",
    "Printer",
    "Tag Page Orientation",
    "Tag Page Size",
    "Printer Orientation",
    "Printer Page Size",
    "Printer mm or Inches",
    "Printer Custom Width(mm)",
    "Printer Custom Height(mm)",
    "Printer Custom Top Margin(mm)",
    "Printer Custom Bottom Margin(mm)",
    "Printer Custom Left Margin(mm)",
    "Printer Custom Right Margin(mm)",
    "Printer Top Margin(mm)",
    "Printer Bottom Margin(mm)",
    "Printer Left Margin(mm)",
    "Printer Right Margin(mm)",
    "Printer Left Indent(mm)",
    "Printer Right Indent(mm)",
    "Report Header Top Centre",
    "Report Header Top Right",
    "Report Header Mid Centre",
    "Report Header Mid Right",
    "Report Header Bottom Left",
    "Report Header Bottom Centre",
    "Report Header Bottom Right",
    "Report Header Font Name",
    "Report Header Font Size",
    "Report Header Font Color",
    "Report Header Font Bold",
    "Report Header Font Italic",
    "Report Name",
    "Report Menu Group By",
    "Report Header Text",
    "Report Footer Text",
    "Report Logo",
    "Html Wine Template",
    "Html Winelist Header",
    "Html Winelist Body",
    "Html Winelist Footer",
    "@RATES@",
    "Create Sample Cellar",
    "Prompts",
    "Tag Default Fields Printable",
    "Tag Default Fields Adhesive",
    "Previous Printed Tag",
    "Print Tags By Default",
    "Tag Page Top Offset Printable",
    "Tag Page Left Offset Printable",
    "Tag Page Top Offset Adhesive",
    "Tag Page Left Offset Adhesive",
    "Tag Shop Address",
    "Cellar Color",
    "Alternate Cellar Color",
    "Reference Color",
    "Rack",
    "Rack Allocation Name",
    "Rack Allocation",
    "Rack Location Color",
    "Rack Unavailable Color",
    "Rack Highlit Color",
    "Rack Show Hint",
    "Rack Show Wine Names",
    "Rack Dual View",
    "Rack Right Rack",
    "Rack Left Rack",
    "Rack Show Maturity",
    "Alternate Cellar",
    "Alternate Cellar Enabled",
    "Copy Barcode To SKU",
    "Auto Clear All Add Wine Fields",
    "Auto Clear All Add Wine Fields After Add",
    "Auto Clear All Cellar Fields",
    "Auto Clear All Cellar Fields After Brosk",
    "Auto Clear All Cellar Fields After Modify",
    "Autosize Addwine Columns",
    "Autosize AddWine Columns On Startup",
    "Autosize Cellar Columns",
    "Autosize Cellar Columns On Startup",
    "Add Varietal Notes to Winemaker Notes",
    "Start Page",
    "Brosk Append Note To",
    "Brosk Append Note Text",
    "Contribute Wine Names",
    "Password",
    "Access Password",
    "Record Deletion Password",
    "Raz Idiriz Account Password",
    "Raz Idiriz Account Password Kept",
    "Raz Idiriz Account Name",
    "Raz Idiriz Account Email",
    "Web Service Address",
    "Web Reset Address",
    "Web Reset Password",
    "Web Authority File",
    "Cellar Hide Zero Stock",
    "Cellar Show Value",
    "Select Partially Entered Tags",
    "Hide Decimals Above",
    "Cellar Autosave Enabled",
    "Cellar Autosave Minutes",
    "www Search",
    "Default Cellar Page",
    "Default Add Wine Page",
    "Rack Custom Mouseover",
    "Rack Custom Mouseover Exists",
    "Tag Enable",
    "Tag Next",
    "Tag Last",
    "Tag Per Bottle",
    "ReSort By",
    "ReSort Add To List",
    "Sort By",
    "Report Templates",
    "Rule Table",
    "Date Checked For Update",
    "Date Checked For Contribute",
    "Update State",
    "Maker Web Address",
    "Support Mail Address",
    "Restore Plus Coded Cellar",
    "Show Fields",
    "Form State",
    "Form Top",
    "Form Left",
    "Form Width",
    "Form Height",
    "ScanForm Top",
    "ScanForm Left",
    "Graph TopLeftHeightWidth",
    "Cellar Details Height",
    "Wine Details Height",
    "Rack Wizard State",
    "Rack Wizard Top",
    "Rack Wizard Left",
    "Rack Wizard Width",
    "Rack Wizard Height",
    "Speed Barcode",
    "Multi Cellars",
    "Multi Cellar Enabled",
    "VRL Rating or Merit",
    "Custom Search URL",
    "Custom Search Name",
    "Custom Install Folder",
    "Custom Search Field Names",
    "Map Search Address",
};
// "@LABELS@" stands for twelve pairs, 24 keys in all. Some names, such as "Print Options" and
// "Column Widths", are also in the Reference section, so a key is identified only together with
// its section.
const char *const kCellarKeys[] = {
    "Cellar",
    "Print Options",
    "Print Vintages",
    "Calculate",
    "Factor Rating",
    "Factor Inflation",
    "Factor Young",
    "Factor Improve",
    "Factor Mature",
    "Factor Aged",
    "Value Range",
    "@LABELS@",
    "Automatically Backup Cellar",
    "Automatically Backup Cellar On Close",
    "Backup New File Daily",
    "Backup Directory",
    "Columns",
    "Column Widths",
    "Notes Page Index",
    "Region Format",
    "Months of Transactions",
};
// Has no placeholder, so the country codes passed to expectedKeys make no difference to this list.
const char *const kReferenceKeys[] = {
    "Country",      "Inflation Factor", "Improve Factor", "Run",           "MaxWines",
    "Max Vintages", "Print Options",    "Print Vintages", "Column Widths", "Notes Page Index",
};

// The keys of a section in the order a fresh installation writes them.
QStringList expectedKeys(const char *const *keys, size_t count, const QStringList &countryCodes)
{
    QStringList result;
    for (size_t i = 0; i < count; ++i) {
        const QString key = QString::fromLatin1(keys[i]);
        // With AUS, CAN and USA this one entry becomes three keys, in the order of the codes
        // given.
        if (key == QLatin1String("@RATES@")) {
            for (const QString &code : countryCodes)
                result << QStringLiteral("Exchange Rate (") + code + QLatin1Char(')');
        } else if (key == QLatin1String("@LABELS@")) {
            // The pairs are interleaved: Label 1, Label 1 Default, Label 2 and so on, not all the
            // labels followed by all the defaults.
            for (int n = 1; n <= 12; ++n)
                result << QStringLiteral("Label %1").arg(n) << QStringLiteral("Label %1 Default").arg(n);
        } else {
            result << key;
        }
    }
    return result;
}

class IniTest : public StartUpFixture
{
protected:
    // Stops short of start(), because each test first decides what settings file the start will
    // find.
    void SetUp() override
    {
        StartUpFixture::SetUp();
        // The exchange rate keys come from this list, so it has to exist before the start: the
        // line for CAN with 0.75 turns up as "Exchange Rate (CAN)" with the value 0.75.
        writeCountries("Australia,AUS,,1.0\r\nCanada,CAN,,0.75\r\nUSA,USA,,1.0\r\n");
    }

    platform::IniFile savedIni() const
    {
        // A fresh object loaded from disk, so a test compares what was really saved and not what
        // the program still holds in memory.
        platform::IniFile ini;
        ini.Load(configPath());
        return ini;
    }

    // A start with this configuration file, the sample cellar already made (no first-run write).
    void startWith(const QByteArray &ini)
    {
        // The file has to be in place before start() reads it. A test may call this again: the
        // file is overwritten whole and read anew.
        writeFile(configPath(), ini);
        start();
    }
};

} // namespace

// No settings file is supplied and IniWrite is not called, so the start itself has to create the
// file.
TEST_F(IniTest, FreshInstallationWritesEveryKeyInOrder)
{
    start();
    ASSERT_TRUE(QFile::exists(configPath()));
    const platform::IniFile ini = savedIni();
    const QStringList codes{QStringLiteral("AUS"), QStringLiteral("CAN"), QStringLiteral("USA")};
    EXPECT_EQ(ini.Sections(),
              (QStringList{QStringLiteral("Program"), QStringLiteral("Cellar"), QStringLiteral("Reference")}));
    EXPECT_EQ(ini.Keys(QStringLiteral("Program")), expectedKeys(kProgramKeys, std::size(kProgramKeys), codes));
    EXPECT_EQ(ini.Keys(QStringLiteral("Cellar")), expectedKeys(kCellarKeys, std::size(kCellarKeys), codes));
    EXPECT_EQ(ini.Keys(QStringLiteral("Reference")), expectedKeys(kReferenceKeys, std::size(kReferenceKeys), codes));

    // A sample of the defaults. Colours are stored as signed 32-bit decimals of alpha, red, green
    // and blue: -1 is 0xFFFFFFFF, -8388608 is 0xFF800000, and 2139160575 is 0x7F80FFFF, positive
    // because its top bit is clear.
    const struct {
        const char *section, *key, *value;
    } values[] = {
        {"Program", "Name", "The Zurodoz Cellar"},
        {"Program", "Version", "Vintage 2021"},
        {"Program", "Build", "202108231"},
        {"Program", "Create Sample Cellar", "Y"},
        {"Program", "Tag Next", "1000001"},
        {"Program", "Tag Enable", "Y"},
        {"Program", "Rack Allocation", "NL"},
        {"Program", "Cellar Autosave Minutes", "5"},
        {"Program", "Start Page", "Search"},
        {"Program", "Hide Decimals Above", "99999"},
        {"Program", "Autosize Addwine Columns", "N1"},
        {"Program", "Autosize Cellar Columns", "N1"},
        {"Program", "Brosk Append Note To", "User Notes 1"},
        {"Program", "VRL Rating or Merit", "Merit"},
        {"Program", "Map Search Address", "https://www.openstreetmap.org/search?query="},
        {"Program", "Cellar Color", "-1"},
        {"Program", "Alternate Cellar Color", "2139160575"},
        {"Program", "Rack Highlit Color", "-10239"},
        {"Program", "Report Header Font Color", "-8388608"},
        {"Program", "Exchange Rate (CAN)", "0.75"},
        {"Program", "Restore Plus Coded Cellar", "N"},
        {"Program", "Contribute Wine Names", "N"},
        {"Program", "Password", ""},
        {"Cellar", "Factor Rating", "0.07"},
        {"Cellar", "Factor Aged", "-0.07"},
        {"Cellar", "Calculate", "1"},
        {"Cellar", "Value Range", "0.20"},
        {"Cellar", "Label 1", "Location"},
        {"Cellar", "Label 2 Default", "750 ml"},
        {"Cellar", "Automatically Backup Cellar", "Y"},
        {"Cellar", "Print Vintages", "1"},
        {"Reference", "Country", "USA"},
        {"Reference", "Run", "1"},
        {"Reference", "MaxWines", "2000"},
        {"Reference", "Max Vintages", "1"},
    };
    // An empty expected value, as for Password, does not prove by itself that the key was written;
    // the key lists compared above do that.
    for (const auto &v : values)
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(v.section), QString::fromLatin1(v.key)),
                  QString::fromLatin1(v.value))
            << v.section << " / " << v.key;
    // One character for each of 101 prompts; the next test gives a shorter text and expects it to
    // be filled up to this length.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Prompts")), QString(101, QLatin1Char('Y')));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Cellar"), QStringLiteral("Backup Directory")),
              userDir() + QStringLiteral("/Backups/"));
    // The file can hold a password as text, so neither group nor others may have any right to it.
    EXPECT_EQ(QFile::permissions(configPath()) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(IniTest, OddValuesReadToTheirRepairsAndWriteBackWithoutLoss)
{
    // Put into capitals and given a final slash below, this becomes a backup folder that names the
    // cellars folder in another spelling.
    const QString cellars = userDir() + QStringLiteral("/Cellars");
    // Section and key names are in mixed case because the lookup ignores case. The odd values are
    // matched by the expectations on the settings in memory; the unknown key, the two keys that
    // are to disappear and the run counter matter at the save.
    startWith("[program]\n"
              "name=Something Else\n"
              "create sample cellar=N\n"
              "CELLAR COLOR=-2130706433\n"
              "Alternate Cellar Color=\n"
              "Reference Color=16777215\n"
              "Rack Location Color=4282400832\n"
              "Rack Highlit Color=-16715776\n"
              "Rack Columns Alpha=Y\n"
              "Raz Idiriz Account Password=p%ss w0rd\n"
              "Hide Decimals Above=\n"
              "www Search=Vantorel Search\n"
              "Default Cellar Page=7\n"
              "Default Add Wine Page=5\n"
              "Update State=This is the latest version\n"
              "Prompts=NNy\n"
              "Tag Enable=\n"
              "Print Tags By Default=\n"
              "Active Cellar=/wines/My Cellar.clr\n"
              "Autosize Cellar Columns=Y\n"
              "Report Logo=Brosk\n"
              "My Own Key=keep me\n"
              "[CELLAR]\n"
              "Cellar=/wines/Wine Clipboard.clr\n"
              "Print Options=yyN\n"
              "Value Range=\n"
              "Factor Rating=0,5\n"
              "Backup Directory=" +
              cellars.toUpper().toUtf8() +
              "/\n"
              "Label 3=Cost\n"
              "[Reference]\n"
              "Country=CAN\n"
              "Run=30000\n"
              "Max Vintages=0\n"
              "MaxWines=0\n"
              "Sequence=7\n");

    const TIniProgram &p = IniProgram();
    // The file's -2130706433 is 0x80FFFFFF read as a signed number, so the negative value has to
    // carry over bit for bit.
    EXPECT_EQ(p.CellarColor, 0x80FFFFFFu) << "an alpha of 0x80 survives";
    EXPECT_EQ(p.AlternateCellarColor, 0xFF000000u) << "an empty colour is opaque black";
    // 16777215 is 0x00FFFFFF, white with no alpha, which would be fully transparent; the alpha
    // becomes FF and the other channels stay.
    EXPECT_EQ(p.ReferenceColor, 0xFFFFFFFFu) << "a colour without alpha is made opaque";
    // 4282400832 is 0xFF404040, more than a signed 32-bit number can hold, so a plain int
    // conversion would fail on it.
    EXPECT_EQ(p.RackLocationColor, 0xFF404040u) << "a colour above 32 bits keeps its low 32 bits";
    // The file has -16715776, which is 0xFF00F000. That value is not kept but exchanged for the
    // default of a fresh file, -10239 or 0xFFFFD801.
    EXPECT_EQ(p.RackHighlitColor, 0xFFFFD801u);
    EXPECT_EQ(p.RazIdirizAccountPassword, QStringLiteral("p%ss w0rd"));
    // A blank value has no single meaning. Here it gives the default, 99999; further down a blank
    // Tag Enable gives N, although a fresh file has Y, and a blank Print Tags By Default gives Y.
    EXPECT_EQ(p.HideDecimalsAbove, QStringLiteral("99999"));
    EXPECT_EQ(p.WwwSearch, QStringLiteral("Google"));
    // 7 is refused for the cellar page and leaves an empty text, while the 5 given for the add
    // wine page is kept.
    EXPECT_EQ(p.DefaultCellarPage, QString());
    EXPECT_EQ(p.DefaultAddWinePage, QStringLiteral("5"));
    EXPECT_EQ(p.UpdateState, QString());
    // The three characters given stay as they are, the small y included, and 98 more make up the
    // 101.
    EXPECT_EQ(ConfirmState().ReminderFlags, QStringLiteral("NNy") + QString(98, QLatin1Char('Y')));
    EXPECT_EQ(p.TagEnable, QStringLiteral("N"));
    EXPECT_EQ(p.PrintTagsByDefault, QStringLiteral("Y"));
    EXPECT_EQ(p.AutosizeCellarColumns, QStringLiteral("Y"));
    EXPECT_EQ(p.ReportLogo, QStringLiteral("Brosk")) << "its repair runs before the key, at the next pass";
    // Cellar names the clipboard, and Active Cellar names a real file; the second one wins.
    EXPECT_EQ(IniCellar().Cellar, QStringLiteral("/wines/My Cellar.clr"));
    // The text "yyN" covers the first three options: a small y counts as yes and gives 1, N gives
    // 0. Options past its end, such as 22 and 25, come out as 1.
    EXPECT_EQ(IniCellar().PrintOptions[0], 1);
    EXPECT_EQ(IniCellar().PrintOptions[1], 1);
    EXPECT_EQ(IniCellar().PrintOptions[2], 0);
    EXPECT_EQ(IniCellar().PrintOptions[22], 1);
    EXPECT_EQ(IniCellar().PrintOptions[25], 1);
    EXPECT_EQ(IniCellar().PrintOptions[kPrintVintagesIndex], 1);
    EXPECT_DOUBLE_EQ(IniCellar().ValueRange, 0.2);
    // The file's 0,5 has no effect in this case, so this line says nothing about how a decimal
    // comma is read.
    EXPECT_DOUBLE_EQ(IniCellar().ValueFactors.rVRfactor, 0.07) << "Max Vintages 0 sets the valuation defaults";
    // The folder is recognised as the cellars folder in spite of its capitals and final slash, and
    // backups are sent to their own folder.
    EXPECT_EQ(IniCellar().BackupDirectory, userDir() + QStringLiteral("/Backups/"));
    // Captions count from 0 and the keys from 1, so Label 3 is at index 2.
    EXPECT_EQ(IniCellar().UserFieldCaptions.value(2), QStringLiteral("Cost"));
    // Zero is not accepted as a limit: Max Vintages goes back to 1 and MaxWines to 2000, the
    // values of a fresh file.
    EXPECT_EQ(IniReference().MaxVintages, 1);
    EXPECT_EQ(IniReference().MaxWines, 2000);
    EXPECT_FALSE(InitState().NewVersionInstalled) << "a file without a version counts as the running one";

    // From here the file is checked instead of the memory, to show that the repairs are saved and
    // the sound values survive.
    IniWrite();
    const platform::IniFile ini = savedIni();
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Cellar Color")), QStringLiteral("-2130706433"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Raz Idiriz Account Password")),
              QStringLiteral("p%ss w0rd"));
    // The "Something Else" in the file is lost: the program writes its own name here whatever it
    // has read.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Name")), QStringLiteral("The Zurodoz Cellar"));
    // A key the program does not know is left alone. Rack Columns Alpha and Sequence, checked
    // below, are removed instead, so an unknown key and a dropped one are treated differently.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("My Own Key")), QStringLiteral("keep me"));
    // The save is the next pass spoken of above. By now "Brosk" is in memory, where the repair
    // finds it and puts the path of the image in its place.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Report Logo")),
              userDir() + QStringLiteral("/Config/Images/zurodoz.jpg"));
    // The counter rises in ordinary use, as SecondStartRewritesOnlyWhatChanged shows, but 30000 is
    // written back unchanged.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Reference"), QStringLiteral("Run")), QStringLiteral("30000"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Program"), QStringLiteral("Rack Columns Alpha")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Reference"), QStringLiteral("Sequence")));
    // Keys stay where they were, in the spelling they had.
    EXPECT_TRUE(ini.Keys(QStringLiteral("Program")).contains(QStringLiteral("CELLAR COLOR")));
    // The section keeps its small p. If the save had not recognised it, a second section with a
    // capital P would split the settings in two.
    EXPECT_EQ(ini.Sections().first(), QStringLiteral("program"));

    // Read again, the written file gives the same settings.
    const TIniProgram before = IniProgram();
    // Guards against a repair or conversion that alters its own result on each round, such as an
    // alpha that gets lost or a percent sign that is doubled.
    start();
    EXPECT_EQ(IniProgram().CellarColor, before.CellarColor);
    EXPECT_EQ(IniProgram().RazIdirizAccountPassword, before.RazIdirizAccountPassword);
    EXPECT_EQ(ConfirmState().ReminderFlags, QStringLiteral("NNy") + QString(98, QLatin1Char('Y')));
}

TEST_F(IniTest, TheCellarOpenAtTheLastSaveIsTheOneTheStartOpens)
{
    // Active Cellar comes first, and Cellar counts when that one is blank. The clipboard is not
    // opened even when nothing else is named; the result is then an empty name.
    struct Row {
        const char *what;
        const char *cellar;
        const char *active;
        const char *opened;
    } rows[] = {
        {"an older build's cellar gives way", "/wines/Sample Cellar.clr", "/wines/Mine.clr", "/wines/Mine.clr"},
        {"an empty cellar takes the last one", "", "/wines/Mine.clr", "/wines/Mine.clr"},
        {"without a last one the cellar stays", "/wines/Named.clr", "", "/wines/Named.clr"},
        {"never the clipboard", "/wines/Wine Clipboard.clr", "", ""},
    };
    for (const Row &row : rows) {
        // Each row writes a complete new file and starts again, so a row must not depend on the
        // cellar opened by the row before it.
        startWith(QByteArray("[Program]\nCreate Sample Cellar=N\nActive Cellar=") + row.active +
                  "\n[Cellar]\nCellar=" + row.cellar + "\n");
        EXPECT_EQ(IniCellar().Cellar, QString::fromLatin1(row.opened)) << row.what;
    }
}

TEST_F(IniTest, AChosenContributionIsKeptAndAnEmptyOneIsOff)
{
    startWith("[Program]\nCreate Sample Cellar=N\nContribute Wine Names=Y\n");
    EXPECT_EQ(IniProgram().ContributeWineNames, QStringLiteral("Y"));
    // The first start left Y in memory, so the blank value has to displace it actively; merely
    // skipping the blank would leave Y standing.
    startWith("[Program]\nCreate Sample Cellar=N\nContribute Wine Names=\n");
    EXPECT_EQ(IniProgram().ContributeWineNames, QStringLiteral("N"));
}

// The maker's addresses come only from the settings: empty unless configured.
TEST_F(IniTest, TheMakersAddressesAreSettingsEmptyByDefault)
{
    startWith("[Program]\nCreate Sample Cellar=N\n");
    EXPECT_EQ(IniState().IniMakerWebAddress, QString());
    EXPECT_EQ(IniState().IniSupportMailAddress, QString());
    // The blank after the equals sign is deliberate: it has to be trimmed, as the expected address
    // shows.
    startWith("[Program]\nCreate Sample Cellar=N\nMaker Web Address= https://maker.example/\n"
              "Support Mail Address=help@maker.example\n");
    EXPECT_EQ(IniState().IniMakerWebAddress, QStringLiteral("https://maker.example/"));
    EXPECT_EQ(IniState().IniSupportMailAddress, QStringLiteral("help@maker.example"));
}

TEST_F(IniTest, SecondStartRewritesOnlyWhatChanged)
{
    start();
    // Ends the first run by hand and saves that, because a first run writes the file during the
    // start and would spoil the comparison further down.
    IniProgram().CreateSampleCellar = QStringLiteral("N");
    IniState().IniFirstRun = false;
    IniWrite();
    QByteArray first = readFile(configPath());
    // A key in another spelling, with blanks around its value, is read and left as it is.
    first.replace("Tag Per Bottle=Y", "tag per bottle= Y ");
    // The file now differs from what a save would produce, so a write during the start cannot go
    // unnoticed.
    writeFile(configPath(), first);

    start();
    EXPECT_FALSE(IniState().IniFirstRun);
    EXPECT_EQ(IniProgram().TagPerBottle, QStringLiteral("Y"));
    EXPECT_EQ(readFile(configPath()), first) << "a start without a first run writes nothing";
    // One setting is changed, so any other line that differs after the save was altered by the
    // save itself.
    IniProgram().TagNext = QStringLiteral("1000050");
    IniWrite();

    const QStringList before = QString::fromUtf8(first).split(QLatin1Char('\n'));
    const QStringList after = QString::fromUtf8(readFile(configPath())).split(QLatin1Char('\n'));
    // Lines are compared by index, which makes sense only if none was added or removed; hence an
    // assertion that stops the test.
    ASSERT_EQ(before.size(), after.size());
    QStringList changed;
    for (int i = 0; i < before.size(); ++i)
        if (before.at(i) != after.at(i)) changed << after.at(i);
    // Three lines in file order: the setting changed above, the key whose value loses its blanks
    // while its odd spelling stays, and the run counter, which moves without being asked.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Tag Next=1000050"), QStringLiteral("tag per bottle=Y"),
                                    QStringLiteral("Run=3")}));
}

TEST_F(IniTest, LocalPasswordsAreStoredOnlyAsSaltedHashes)
{
    // Two kinds of password in one file. The first is only ever compared, so a hash is enough; the
    // account password has to be read back as text, which a hash would not allow.
    startWith("[Program]\nCreate Sample Cellar=N\nPassword=Se-cret 1\nRaz Idiriz Account Password=Web%Pass\n");
    // A password left as text in the file is replaced by its stored form at the start.
    EXPECT_FALSE(readFile(configPath()).contains("cret"));
    EXPECT_TRUE(readFile(configPath()).contains("Raz Idiriz Account Password=Web%Pass"));
    // A local password is converted before it goes into the settings; the test does not rely on
    // IniWrite to find plain text in memory and hash it.
    IniProgram().RecordDeletionPassword = IniPasswordToStored(QStringLiteral("delete9"));
    IniProgram().AccessPassword = IniPasswordToStored(QStringLiteral("Open Sesame"));
    IniWrite();

    const platform::IniFile ini = savedIni();
    const QString stored = ini.ReadString(QStringLiteral("Program"), QStringLiteral("Password"));
    EXPECT_TRUE(IniPasswordIsStoredForm(stored)) << stored.toStdString();
    // Case, blanks and hyphens do not count, so "Se-cret 1", "SECRET1" and "se cret-1" are one
    // password. A different digit, as in "secret2", is refused.
    EXPECT_TRUE(IniPasswordMatches(stored, QStringLiteral("SECRET1")));
    EXPECT_TRUE(IniPasswordMatches(stored, QStringLiteral("se cret-1")));
    EXPECT_FALSE(IniPasswordMatches(stored, QStringLiteral("secret2")));
    EXPECT_TRUE(
        IniPasswordMatches(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Record Deletion Password")),
                           QStringLiteral("DELETE9")));
    EXPECT_TRUE(IniPasswordMatches(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Access Password")),
                                   QStringLiteral("opensesame")));

    const QString file = QString::fromUtf8(readFile(configPath()));
    const QString logs = logLines().join(QLatin1Char('\n'));
    // Fragments catch more than whole words: "cret" is part of "Se-cret 1" as well as of
    // "secret1", and "esame" is found with or without the blank of "Open Sesame". The capitals
    // catch a text that was put into upper case before it was hashed or logged.
    for (const char *secret : {"cret", "CRET", "delete9", "DELETE9", "esame", "ESAME"}) {
        EXPECT_FALSE(file.contains(QString::fromLatin1(secret))) << secret;
        EXPECT_FALSE(logs.contains(QString::fromLatin1(secret))) << secret;
    }
    // This password may stand in the file, but it must not reach the log.
    EXPECT_FALSE(logs.contains(QStringLiteral("Web%Pass")));
    EXPECT_TRUE(file.contains(QStringLiteral("Raz Idiriz Account Password=Web%Pass")));
}

TEST(IniPasswords, StoredFormsAreSaltedAndCompareLettersAndDigitsOnly)
{
    // Both texts count as the same password, so the difference between the two results comes from
    // the salt. Two stored forms can therefore not be compared with each other; a typed text has
    // to go through IniPasswordMatches.
    const QString a = IniPasswordToStored(QStringLiteral("abc1"));
    const QString b = IniPasswordToStored(QStringLiteral("ABC1"));
    EXPECT_NE(a, b) << "every stored form has its own salt";
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2$")));
    EXPECT_TRUE(IniPasswordMatches(a, QStringLiteral("A.B.C.1")));
    EXPECT_TRUE(IniPasswordMatches(b, QStringLiteral("abc1")));
    EXPECT_FALSE(IniPasswordMatches(a, QStringLiteral("abc")));
    EXPECT_EQ(IniPasswordToStored(QStringLiteral("--")), QString()) << "no letters or digits: no password";
    // An empty stored form means that no password is set: it is met by an empty entry, and a typed
    // "x" is refused.
    EXPECT_TRUE(IniPasswordMatches(QString(), QString()));
    EXPECT_FALSE(IniPasswordMatches(QString(), QStringLiteral("x")));
    EXPECT_FALSE(IniPasswordMatches(QStringLiteral("abc1"), QStringLiteral("abc1"))) << "a text is no stored form";
    // The optional second text is part of what is hashed, so it has to be given again for the
    // match; case does not count in it either.
    EXPECT_TRUE(IniPasswordMatches(IniPasswordToStored(QStringLiteral("ro"), QStringLiteral("acc")),
                                   QStringLiteral("RO"), QStringLiteral("ACC")));
    // An empty second part adds no comma, and a part with a comma inside is quoted, so that "b,c"
    // stays one item.
    EXPECT_EQ(IniJoinPair(QStringLiteral("a"), QString()), QStringLiteral("a"));
    EXPECT_EQ(IniJoinPair(QStringLiteral("a"), QStringLiteral("b,c")), QStringLiteral("a,\"b,c\""));
}

TEST_F(IniTest, SecondPassWhileOneRunsIsRefused)
{
    start();
    const QByteArray before = readFile(configPath());
    // Pretends that a pass is already under way. The changed Tag Next then gives the save
    // something it would have written, so an unchanged file shows that it was refused.
    IniState().IniBusy = true;
    IniProgram().TagNext = QStringLiteral("42");
    IniWrite();
    // If the guard stayed set, one refused save would block the later ones as well.
    EXPECT_FALSE(IniState().IniBusy) << "the refusal clears the guard";
    EXPECT_EQ(readFile(configPath()), before);
    // Flushed so that the message can be read from the log; the count of 1 also shows that it is
    // not repeated.
    LogTraceAndFlush(QString());
    EXPECT_EQ(logLines().filter(QStringLiteral(">Init: RECURSION DETECTED")).size(), 1);
}

TEST_F(IniTest, ShippedTemplateFileIsReplacedByACompleteOne)
{
    start();
    // The words in the last two lines mark the template. Odd Key goes when the file is replaced,
    // whereas My Own Key, in an ordinary file, was kept.
    writeFile(configPath(), "[Program]\nOdd Key=1\n; This file is\nsupplied with The Zurodoz Cellar.\n");
    IniWrite();
    const platform::IniFile ini = savedIni();
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Program"), QStringLiteral("Odd Key")));
    // The value comes from the settings that start() left in memory, since the template holds none
    // for it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program"), QStringLiteral("Tag Next")), QStringLiteral("1000001"));
}

TEST_F(IniTest, UnreadableFileKeepsTheSettingsAndSavesNothing)
{
    start();
    // Not the default, so a failed read that reset the settings would show.
    IniProgram().TagNext = QStringLiteral("77");
    const QString folder = home_.path() + QStringLiteral("/a-folder");
    // A folder cannot be read as a file whatever rights the test runs with; removing the read
    // permission would not stop an administrator.
    QDir().mkpath(folder);
    IniReadWriteIniFile(QString(), folder);
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("77"));
    // The failed pass must not have put a file in the folder's place.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    LogTraceAndFlush(QString());
    EXPECT_EQ(logLines().filter(QStringLiteral("No fIniIniFile to save")).size(), 1);
}

TEST(IniColours, KeptApart)
{
    // When the alternate colour equals the reference, or the unavailable colour equals the
    // location, the first of the pair gives way: red, green and blue each go down by one and the
    // alpha stays, so 0xFF202020 becomes 0xFF1F1F1F. The last row shows why the alpha is set
    // first: 0x00202020 equals the reference only once it is opaque.
    const struct {
        const char *name;
        quint32 alternate, reference, location, unavailable, highlit;
        quint32 alternateOut, unavailableOut, highlitOut;
    } rows[] = {
        {"all distinct", 0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050, 0xFF101010, 0xFF404040,
         0xFF505050},
        {"alternate equals reference: one step down", 0xFF202020, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050,
         0xFF1F1F1F, 0xFF404040, 0xFF505050},
        {"unavailable equals location", 0xFF101010, 0xFF202020, 0xFF404040, 0xFF404040, 0xFF505050, 0xFF101010,
         0xFF3F3F3F, 0xFF505050},
        {"unavailable a shade below the highlight", 0xFF101010, 0xFF202020, 0xFF303030, 0xFF4E4E4E, 0xFF505050,
         0xFF101010, 0xFF4E4E4E, 0xFF4E4E4E},
        {"without alpha: made opaque first", 0x00202020, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050, 0xFF1F1F1F,
         0xFF404040, 0xFF505050},
    };
    for (const auto &r : rows) {
        TIniProgram &p = IniProgram();
        // Every colour is set again for each row, because the settings are shared and the call
        // changes them in place; otherwise a row would start from the results of the one before.
        p.AlternateCellarColor = r.alternate;
        p.ReferenceColor = r.reference;
        p.RackLocationColor = r.location;
        p.RackUnavailableColor = r.unavailable;
        p.RackHighlitColor = r.highlit;
        // Zero is black with no alpha; the call has to set the alpha and leave the rest, which
        // gives 0xFF000000 in each row.
        p.CellarColor = 0;
        InitKeepColoursApart();
        EXPECT_EQ(p.AlternateCellarColor, r.alternateOut) << r.name;
        EXPECT_EQ(p.RackUnavailableColor, r.unavailableOut) << r.name;
        EXPECT_EQ(p.RackHighlitColor, r.highlitOut) << r.name;
        EXPECT_EQ(p.CellarColor, 0xFF000000u) << r.name;
    }
}
