/*
 * Tests the preferences dialog through its model, with no widgets involved. PrefOpenModel turns
 * the settings into control states, a test may change a control, and PrefSaveIniStrings turns the
 * states back into settings. Opening and saving without a change is not neutral: empty or
 * irregular settings come back in a regular form. The settings are global objects, so each test
 * assigns the ones it relies on before opening the model.
 */
#include "foundation/DoPref.h"
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniKeys.h"
#include "foundation/IniSettings.h"
#include "platform/DialogService.h"

#include <gtest/gtest.h>

namespace
{

// What the dialog shows for a setting, and what it stores back when nothing is touched.
TEST(PrefValues, ControlsShowTheSettingsByTheirConversions)
{
    // The values are irregular on purpose. Only the first letter of "Y1" counts, and the two
    // cleared settings show that an empty value can mean on or off depending on the setting. The
    // daily backup setting combines a switch and a number in one string.
    IniProgram().CopyBarcodeToSKU = QStringLiteral("Y1");
    IniProgram().CellarHideZeroStock.clear();
    IniProgram().SelectPartiallyEnteredTags.clear();
    IniCellar().BackupNewFileDaily = QStringLiteral("Y,0");
    IniCellar().ValueFactors.rInflation = 0.035;
    IniProgram().StartPage = QStringLiteral("Racks");
    CountryState().InitCountryNames = QStringList{"Australia", "USA"};
    CountryState().InitCountryCodes = QStringList{"AUS", "USA"};
    CountryState().InitCountryRates = QStringList{"0.75", ""};

    TPrefModel m = PrefOpenModel(0);
    struct Shown {
        const char *control;
        bool checked;
        QString text;
    };
    for (const Shown &s : {Shown{"ChkPrefCopyBarcodeToSKU", true, QString()},
                           Shown{"ChkPrefCellarHideZeroStockAfterClear", true, QString()},
                           Shown{"ChkPrefCellarSelectPartialTagNumber", false, QString()},
                           Shown{"ChkPrefNewFileEveryDay", true, QString()}}) {
        EXPECT_EQ(m[s.control].checked, s.checked) << s.control;
    }
    // The stored count of 0 is replaced by 5 when the dialog opens, so saving below turns "Y,0"
    // into "Y,5".
    EXPECT_EQ(m["SpinKeepDailyBackups"].text, QStringLiteral("5"));
    for (const char *hidden : {"ChkPrefRefWineNotes", "ChkPrefRefWineryDetails", "ChkPrefCellarShowValueAfterClear",
                               "PrefAddWineBGColor", "PrefAltCellarBGColor", "PrefCellarBGColor",
                               "ChkPrefShowGridColors", "PrefEditSoundAdd", "SpeedButtonBroskSound"})
        EXPECT_FALSE(m[hidden].visible) << hidden;
    EXPECT_FALSE(m.pageVisible[kPrefPageWebSetup]);
    // Factors are stored as fractions and shown as percentages: 0.035 appears as 3.5 and must
    // return as 0.035 after saving.
    EXPECT_EQ(m["sPrefInflation"].text, QStringLiteral("3.5"));
    EXPECT_EQ(m["PrefStartupPage"].text, QStringLiteral("Racks"));
    EXPECT_EQ(m["PrefStartupPage"].items.last(), QStringLiteral("Racks"));
    // The first row of the grid is the heading, so country number i is in row i + 1. The missing
    // rate of the second country is shown as 1.0, and saving then writes that 1.0 into the list.
    EXPECT_EQ(m["PrefGridExchangeRates"].cells,
              (QVector<QStringList>{{"Country", "Multiply by"}, {"Australia", "0.75"}, {"USA", "1.0"}}));

    // Nothing was touched since the model was opened, so every difference from the values set at
    // the top comes from the conversions alone.
    PrefSaveIniStrings(m);
    EXPECT_EQ(IniProgram().CopyBarcodeToSKU, QStringLiteral("Y"));
    EXPECT_EQ(IniProgram().CellarHideZeroStock, QStringLiteral("Y"));
    EXPECT_EQ(IniProgram().SelectPartiallyEnteredTags, QStringLiteral("N"));
    EXPECT_EQ(IniCellar().BackupNewFileDaily, QStringLiteral("Y,5"));
    EXPECT_DOUBLE_EQ(IniCellar().ValueFactors.rInflation, 0.035);
    EXPECT_EQ(CountryState().InitCountryRates, (QStringList{"0.75", "1.0"}));
}

TEST(PrefValues, ContributionIsOnOnlyWhenTheSettingSaysSo)
{
    // An empty setting must read as off, since taking part needs a clear choice by the user.
    // Saving then writes "N", after which the setting is no longer empty.
    struct Row {
        const char *shows;
        const char *setting;
        bool checked;
        const char *stored;
    };
    const Row rows[] = {
        {"a configuration without the setting leaves it off", "", false, "N"},
        {"a user who chose it keeps it", "Y", true, "Y"},
        {"a user who refused it keeps that", "N", false, "N"},
    };
    for (const Row &row : rows) {
        IniProgram().ContributeWineNames = QString::fromLatin1(row.setting);
        TPrefModel m = PrefOpenModel(0);
        EXPECT_EQ(m["ChkPrefCellarSendWineInfo"].checked, row.checked) << row.shows;
        PrefSaveIniStrings(m);
        EXPECT_EQ(IniProgram().ContributeWineNames, QLatin1String(row.stored)) << row.shows;
    }
}

TEST(PrefValues, ACustomSearchNameTypedForTheFirstTimeBecomesTheLastAndChosenSite)
{
    IniState().IniSearchWwwList =
        QStringList{"Google,https://www.google.com/search?q=", "Wines,https://wines.example/"};
    TPrefModel m = PrefOpenModel(0);
    // In the real dialog the handler follows a change of the text, so the text is set first and
    // the handler is called by hand. Two sites are listed, so the new name becomes the third entry
    // and is selected as the default search.
    m["EditCustomSearchName"].text = QStringLiteral("Mine");
    DoTPrefDialogEditCustomSearchNameChange(m);
    EXPECT_EQ(m["EditCustomSearchDefault"].items, (QStringList{"Google", "Wines", "Mine"}));
    EXPECT_EQ(m["EditCustomSearchDefault"].text, QStringLiteral("Mine"));
}

TEST(PrefValues, PrintOptionDefaultsSetAndClearTheirPositions)
{
    // The opposite starting values make a change visible in both directions: zeros in the cellar
    // options must have been written by the call, and so must ones in the reference options. They
    // also show which positions are left alone, such as 10 in one set and 9 in the other.
    IniCellar().PrintOptions.fill(1);
    IniReference().PrintOptions.fill(0);
    PrefDefaultPrintAndReport();
    const TPrintOptions &c = IniCellar().PrintOptions;
    const TPrintOptions &r = IniReference().PrintOptions;
    // Positions are counted from 1 while the array starts at 0, hence the subtraction.
    // kPrintVintagesIndex further down is already an array index and is used without it.
    for (int position : {1, 2, 3, 4, 5, 6, 7, 9, 26})
        EXPECT_EQ(c[std::size_t(position - 1)], 1) << position;
    for (int position : {8, 14, 15, 16, 17, 18, 19, 24, 25, 27, 28})
        EXPECT_EQ(c[std::size_t(position - 1)], 0) << position;
    EXPECT_EQ(c[9], 1) << "position 10 left as it was";
    for (int position : {1, 2, 3, 4, 5, 6, 7, 26})
        EXPECT_EQ(r[std::size_t(position - 1)], 1) << position;
    EXPECT_EQ(r[8], 0) << "position 9 left as it was";
    EXPECT_EQ(c[kPrintVintagesIndex], 1);
    EXPECT_EQ(r[kPrintVintagesIndex], 1);
    EXPECT_EQ(IniProgram().ReportHeaderFontSize, QStringLiteral("18"));
}

// A real setting keeps two decimals unless they would lose its value.
TEST(PrefValues, FactorsKeepTheirTenthsOfAPercentInTheConfigurationFile)
{
    struct Case {
        double value;
        const char *stored;
    };
    // 0.035 needs a third decimal, because with two it would no longer be the same number. 0.03
    // and -0.07 fit into two, and zero is still written with both decimals as "0.00".
    for (const Case c : {Case{0.035, "0.035"}, Case{-0.07, "-0.07"}, Case{0.03, "0.03"}, Case{0.0, "0.00"}}) {
        double value = c.value;
        const TIniKey key = IniRealKey(kIniSectionCellar, QStringLiteral("Factor Inflation"), value);
        EXPECT_EQ(key.get(), QLatin1String(c.stored)) << c.value;
        double back = 0;
        // The key works on the variable it is given, so set() on this temporary key changes back
        // directly. That is also why the loop copies c.value into a variable that can be modified.
        IniRealKey(kIniSectionCellar, QStringLiteral("Factor Inflation"), back).set(key.get());
        EXPECT_DOUBLE_EQ(back, c.value);
    }
}

} // namespace
