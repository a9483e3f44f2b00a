/*
 * Supplies the rows for program-wide settings: version marks, prompts, passwords and accounts,
 * update state and search choices. Several rows are more than a plain binding: some write a value
 * of the running program while their setter stores what was found, and local passwords are
 * converted on the way in. The direction of the pass matters for those passwords, since only a
 * read notes a key whose text must be replaced in the file. Work owned by other subsystems is
 * reached through hooks that are tested before each call.
 */
#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/IniAccountPassword.h"
#include "foundation/IniKeys.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"

namespace
{

// The getter hands out this constant, so a notice edited in the file lasts only until the next
// write.
const QString kCopyrightNotice = QStringLiteral("The Zurodoz Cellar settings - changes take effect at the next start");
constexpr int kMinPromptLetters = 101;

// The three local passwords: the file holds only their stored form. A text that is not in the stored
// form (typed into the file by hand, or left by an older program) is taken as the password itself.
TIniKey localPasswordKey(const QString &name, QString &stored)
{
    // The name is captured by value because the row outlives this call and its argument; the
    // password is captured by reference, so it must outlive the row.
    return {kIniSectionProgram,
            name,
            [&stored] { return stored; },
            [&stored, name](const QString &text) {
                stored = text;
                // An empty text means no password and is left empty. A text already in stored form
                // passes unchanged, which keeps a password from being converted a second time on
                // the next start.
                if (!stored.isEmpty() && !IniPasswordIsStoredForm(stored)) {
                    stored = IniPasswordToStored(stored);
                    // In a read the file still holds the typed text, so the key is noted for
                    // replacement. A write needs no note.
                    if (!IniPassWrites()) IniPassNotePlainPassword(name);
                }
            },
            QString(),
            nullptr};
}

} // namespace

// The version and build getters ignore the fields their setters fill, so assigning p.Version does
// not change what is written. Page and Cellar, by contrast, go both ways through the same
// variable.
TIniKeyTable IniProgramStartKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    // Read: the last run's version and build, the running ones when the file has none; written: the running ones.
    return {
        {s, QStringLiteral("Version"), [] { return QString::fromLatin1(kProgramVersion); },
         [&p](const QString &text) { p.Version = text; }, QString(), nullptr},
        {s, QStringLiteral("Build"), [] { return QString::fromLatin1(kProgramBuild); },
         [&p](const QString &text) { p.Build = text; }, QString(), nullptr},
        {s, QStringLiteral("Zipped Database"), [] { return UtilDataDownloadAddress(); },
         [&p](const QString &text) { p.ZippedDatabase = text; }, QString(), nullptr},
        {s, QStringLiteral("A Copyright Notice"), [] { return kCopyrightNotice; },
         [&p](const QString &text) { p.CopyrightNotice = text; }, QString(), nullptr},
        IniIntKey(s, QStringLiteral("Page"), p.Page),
        IniWithRepair(IniTextKey(kIniSectionCellar, QStringLiteral("Cellar"), IniCellar().Cellar),
                      [] { LogTrace(QStringLiteral(">Init:Cellar = ") + IniCellar().Cellar); }),
    };
}

TIniKeyTable IniPromptKeys()
{
    TIniProgram &p = IniProgram();
    // The reminder flags belong to the confirmation state, not to the program settings; the row
    // binds to them directly, so prompts use the text found without a further copy.
    QString &flags = ConfirmState().ReminderFlags;
    return {
        IniTextKey(kIniSectionProgram, QStringLiteral("Create Sample Cellar"), p.CreateSampleCellar),
        IniWithRepair(IniTextKey(kIniSectionProgram, QStringLiteral("Prompts"), flags),
                      [&flags] {
                          // Afterwards indexes 0 to 100 can be used without a length check. A
                          // stored text of 60 letters keeps them and gains 41 times "Y"; a longer
                          // text is not cut.
                          if (flags.size() < kMinPromptLetters)
                              flags += QString(kMinPromptLetters - flags.size(), QLatin1Char('Y'));
                      }),
    };
}

TIniKeyTable IniAccountKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    // The table is put together in three parts because the middle rows come from another function,
    // and the keys must still reach the file in this order.
    TIniKeyTable table{
        // Contribution is the user's choice: off until the user ticks it.
        IniTextKey(s, QStringLiteral("Contribute Wine Names"), p.ContributeWineNames, QStringLiteral("N")),
        localPasswordKey(QStringLiteral("Password"), p.Password),
        localPasswordKey(QStringLiteral("Access Password"), p.AccessPassword),
        localPasswordKey(QStringLiteral("Record Deletion Password"), p.RecordDeletionPassword),
    };
    // Kept exactly as typed (the service compares it as it is), in the secret store when one answers.
    for (TIniKey &key : IniAccountPasswordKeys())
        table.push_back(std::move(key));
    // Appended at the end, so the account names and web addresses follow the account password
    // rows.
    table.insert(table.end(), {
                                  IniTextKey(s, QStringLiteral("Raz Idiriz Account Name"), p.RazIdirizAccountName),
                                  IniTextKey(s, QStringLiteral("Raz Idiriz Account Email"), p.RazIdirizAccountEmail),
                                  IniTextKey(s, QStringLiteral("Web Service Address"), p.WebServiceAddress),
                                  IniTextKey(s, QStringLiteral("Web Reset Address"), p.WebResetAddress),
                                  IniTextKey(s, QStringLiteral("Web Reset Password"), p.WebResetPassword),
                                  IniTextKey(s, QStringLiteral("Web Authority File"), p.WebAuthorityFile),
                              });
    return table;
}

// The last row takes whatever text is found, but its repair then sets the value to "N", so a
// stored "Y" does not stay in force after the pass.
TIniKeyTable IniUpdateKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Date Checked For Update"), p.DateCheckedForUpdate),
        IniTextKey(s, QStringLiteral("Date Checked For Contribute"), p.DateCheckedForContribute),
        IniWithRepair(IniTextKey(s, QStringLiteral("Update State"), p.UpdateState),
                      [&p] {
                          // Both texts describe a passing moment of an earlier run and would
                          // mislead if shown again. The comparison is exact, so every other state
                          // is kept.
                          if (p.UpdateState == QLatin1String("This is the latest version") ||
                              p.UpdateState == QLatin1String("Installing New Version"))
                              p.UpdateState.clear();
                      }),
        // The maker's web site (also its update and information pages) and support mail address: empty
        // unless configured, and then the features that use them say they are unavailable.
        IniTextKey(s, QStringLiteral("Maker Web Address"), p.MakerWebAddress),
        IniTextKey(s, QStringLiteral("Support Mail Address"), p.SupportMailAddress),
        IniStep([] {
            // Either hook may be unset and is then skipped. The report templates are completed
            // before the rule for previous wines is created.
            if (IniNeighbours().CompleteReportTemplates) IniNeighbours().CompleteReportTemplates();
            LogTrace(QStringLiteral("Init InitRules "));
            if (IniNeighbours().CreatePreviousWinesRule) IniNeighbours().CreatePreviousWinesRule();
            LogTrace(QStringLiteral("Init InitRules Done"));
        }),
        IniWithRepair(IniTextKey(s, QStringLiteral("Restore Plus Coded Cellar"), p.RestorePlusCodedCellar),
                      [&p] { p.RestorePlusCodedCellar = QStringLiteral("N"); }),
    };
}

TIniKeyTable IniSearchAndMiscKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    // Fallbacks are given in the form a stored text would have, because they go through the same
    // setter: the search field names are one quoted, comma-separated text whose fifth entry is
    // empty.
    return {
        IniTextKey(kIniSectionCellar, QStringLiteral("Region Format"), IniCellar().RegionFormat),
        IniTextKey(s, QStringLiteral("Speed Barcode"), p.SpeedBarcode),
        IniTextKey(s, QStringLiteral("Multi Cellars"), p.MultiCellars),
        IniTextKey(s, QStringLiteral("Multi Cellar Enabled"), p.MultiCellarEnabled),
        IniIntKey(kIniSectionCellar, QStringLiteral("Months of Transactions"), IniCellar().MonthsOfTransactions),
        IniTextKey(s, QStringLiteral("VRL Rating or Merit"), p.VRLRatingOrMerit, QStringLiteral("Merit")),
        IniTextKey(s, QStringLiteral("Custom Search URL"), p.CustomSearchURL),
        IniTextKey(s, QStringLiteral("Custom Search Name"), p.CustomSearchName),
        IniStep([&p] {
            // Runs before its key, so with custom folders in use "Y" is what gets written, or kept
            // when the file has none. Without them the setting is left as it was, not turned to
            // "N", and a text found in a read still replaces it.
            if (UtilFolders().CustomFolders) p.CustomInstallFolder = QStringLiteral("Y");
        }),
        IniTextKey(s, QStringLiteral("Custom Install Folder"), p.CustomInstallFolder),
        IniListKey(s, QStringLiteral("Custom Search Field Names"), p.CustomSearchFieldNames,
                   QStringLiteral("\"Vintage\",\"Winery\",\"Label\",\"Variety\",\"\"")),
        IniTextKey(s, QStringLiteral("Map Search Address"), p.MapSearchAddress,
                   QStringLiteral("https://www.openstreetmap.org/search?query=")),
    };
}
