/*
 * Builds the settings rows for valuation, user fields, cellar files, backups, display choices,
 * sorting and columns. Each function returns a table whose rows point into the shared settings
 * objects; apart from padding a short list of defaults, building a table changes no setting, and
 * values move only when the pass runs the rows. A repair acts right after its own key and a step
 * after the rows above it, so the order within a table carries meaning. Tables also meet through
 * shared values: the last-cellar repair here may overwrite the Cellar setting that a row of the
 * program start table fills.
 */
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniKeys.h"
#include "foundation/Logger.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/RtlText.h"

#include <QFileInfo>

namespace
{

// Compared with the file name alone, so the clipboard cellar is recognised in whatever folder it
// lies.
const QString kClipboardCellar = QStringLiteral("Wine Clipboard.clr");
constexpr double kDefaultValueRange = 0.2;

// Brings two spellings of a folder to one form: "/data/wine//" becomes "/data/wine". The size test
// keeps a lone "/" from shrinking to an empty path, and an empty path comes back empty.
QString withoutTrailingSlash(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

// The auto-calculate flag is a 16-bit unsigned field that no row builder takes by reference, so
// its row carries its own conversion both ways.
TIniKeyTable IniValuationKeys()
{
    TIniCellar &c = IniCellar();
    TWineValueFactors &f = c.ValueFactors;
    const QString &s = kIniSectionCellar;
    return {
        {s, QStringLiteral("Calculate"), [&f] { return IntToStrSafe(f.wAutoCalculate); },
         [&f](const QString &text) { f.wAutoCalculate = quint16(StrToSmallIntSafe(text)); }, QString(), nullptr},
        IniRealKey(s, QStringLiteral("Factor Rating"), f.rVRfactor),
        IniRealKey(s, QStringLiteral("Factor Inflation"), f.rInflation),
        IniRealKey(s, QStringLiteral("Factor Young"), f.rYoung),
        IniRealKey(s, QStringLiteral("Factor Improve"), f.rImproving),
        IniRealKey(s, QStringLiteral("Factor Mature"), f.rMature),
        IniRealKey(s, QStringLiteral("Factor Aged"), f.rAged),
        // A range of 0 would make the in-range test an equality test.
        IniWithRepair(IniRealKey(s, QStringLiteral("Value Range"), c.ValueRange),
                      [&c] {
                          // Zero and negative ranges are both replaced: -0.5 becomes 0.2, while a
                          // small positive 0.05 stays.
                          if (c.ValueRange <= 0.0) c.ValueRange = kDefaultValueRange;
                      }),
    };
}

// "Label n" and "Label n Default" for each user field caption.
TIniKeyTable IniUserFieldKeys()
{
    QStringList &captions = IniCellar().UserFieldCaptions;
    QStringList &defaults = IniCellar().UserFieldDefaults;
    // The rows below index both lists with the same i, so each caption needs a default beside it.
    // Three captions and one default get two empty strings added; surplus defaults stay but get no
    // row.
    while (defaults.size() < captions.size())
        defaults << QString();
    TIniKeyTable keys;
    // The captions present when the table is built fix the number of rows, and the rows keep their
    // index, so neither list may shrink before the pass is over.
    for (int i = 0; i < captions.size(); ++i) {
        // Keys count from 1 and the lists from 0: captions[0] is kept under "Label 1", its default
        // under "Label 1 Default".
        const QString label = QStringLiteral("Label ") + QString::number(i + 1);
        // The index is captured by value because the lambdas run after this loop has ended.
        keys.push_back({kIniSectionCellar, label, [&captions, i] { return captions.at(i); },
                        [&captions, i](const QString &text) { captions[i] = text; }, QString(), nullptr});
        keys.push_back(
            {kIniSectionCellar, label + QStringLiteral(" Default"), [&defaults, i] { return defaults.at(i); },
             [&defaults, i](const QString &text) { defaults[i] = text; }, QString(),
             [&captions, &defaults, i, label] {
                 // Hung on the second row of the pair, so both texts have been taken before they
                 // are traced.
                 LogTrace(label + QStringLiteral(": ") + captions.at(i));
                 LogTrace(QStringLiteral("Default ") + QString::number(i + 1) + QStringLiteral(": ") + defaults.at(i));
             }});
    }
    return keys;
}

TIniKeyTable IniCellarFileKeys()
{
    TIniProgram &p = IniProgram();
    TIniCellar &c = IniCellar();
    return {
        // Read, the cellar open at the last save is the one the start reopens, whatever an older build
        // left in "Cellar"; the clipboard cellar is never remembered as the last cellar.
        IniWithRepair(IniTextKey(kIniSectionProgram, QStringLiteral("Active Cellar"), p.ActiveCellar),
                      [&p, &c] {
                          // In a read, a stored active cellar wins outright. In a write, Cellar
                          // gives way only when it is empty or the clipboard: "/tmp/Wine
                          // Clipboard.clr" is replaced by the active cellar, "/c/home.clr" stays.
                          // An empty active cellar read leaves an ordinary Cellar alone.
                          if ((!IniPassWrites() && !p.ActiveCellar.isEmpty()) || c.Cellar.isEmpty() ||
                              platform::SameTextAscii(QFileInfo(c.Cellar).fileName(), kClipboardCellar))
                              c.Cellar = p.ActiveCellar;
                      }),
        IniListKey(kIniSectionProgram, QStringLiteral("Recent Cellars"), p.RecentCellars),
    };
}

TIniKeyTable IniBackupKeys()
{
    TIniCellar &c = IniCellar();
    const QString &s = kIniSectionCellar;
    return {
        IniTextKey(s, QStringLiteral("Automatically Backup Cellar"), c.AutomaticallyBackupCellar),
        IniTextKey(s, QStringLiteral("Automatically Backup Cellar On Close"), c.AutomaticallyBackupCellarOnClose),
        IniTextKey(s, QStringLiteral("Backup New File Daily"), c.BackupNewFileDaily),
        IniWithRepair(IniTextKey(s, QStringLiteral("Backup Directory"), c.BackupDirectory),
                      [&c] {
                          // Must come before the next test, which then finds the cleared path
                          // empty and puts the standard backup folder in its place.
                          if (c.BackupDirectory.contains(QLatin1String("Program Files"))) c.BackupDirectory.clear();
                          // Backups are kept out of the data folder itself. With a data folder
                          // "/d/wine/", the setting "/d/wine" still matches because both sides
                          // lose their trailing slashes first.
                          if (c.BackupDirectory.isEmpty() ||
                              platform::SameTextAscii(withoutTrailingSlash(c.BackupDirectory),
                                                      withoutTrailingSlash(UtilFolders().DataDir)))
                              c.BackupDirectory = UtilFolders().BackupDir;
                      }),
    };
}

TIniKeyTable IniCellarDisplayKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Cellar Hide Zero Stock"), p.CellarHideZeroStock, QStringLiteral("N")),
        IniTextKey(s, QStringLiteral("Cellar Show Value"), p.CellarShowValue),
        IniTextKey(s, QStringLiteral("Select Partially Entered Tags"), p.SelectPartiallyEnteredTags),
        IniTextKey(s, QStringLiteral("Hide Decimals Above"), p.HideDecimalsAbove, QStringLiteral("99999")),
        IniTextKey(s, QStringLiteral("Cellar Autosave Enabled"), p.CellarAutosaveEnabled),
        IniWithRepair(
            IniTextKey(s, QStringLiteral("Cellar Autosave Minutes"), p.CellarAutosaveMinutes, QStringLiteral("5")),
            [&p] {
                // The hook may be unset, hence the test. It takes seconds while the setting is in
                // minutes: an empty text found becomes "5" and gives 300.
                if (IniNeighbours().SetAutosaveCountdown)
                    IniNeighbours().SetAutosaveCountdown(StrToIntSafe(p.CellarAutosaveMinutes) * 60);
            }),
        IniWithRepair(IniTextKey(s, QStringLiteral("www Search"), p.WwwSearch),
                      [&p] {
                          if (p.WwwSearch.contains(QLatin1String("Vantorel"))) p.WwwSearch = QStringLiteral("Google");
                      }),
        IniWithRepair(IniTextKey(s, QStringLiteral("Default Cellar Page"), p.DefaultCellarPage),
                      [&p] {
                          // "5" is the highest page number kept; "6" and above are cleared to an
                          // empty text.
                          if (StrToIntSafe(p.DefaultCellarPage) >= 6) p.DefaultCellarPage.clear();
                      }),
        IniWithRepair(IniTextKey(s, QStringLiteral("Default Add Wine Page"), p.DefaultAddWinePage),
                      [&p] {
                          if (StrToIntSafe(p.DefaultAddWinePage) >= 6) p.DefaultAddWinePage.clear();
                      }),
        IniStep([] {
            InitKeepColoursApart();
            InitKeepColoursApart();
        }),
    };
}

// Only the add-to-list switch names a fallback, "Y"; the lists stay empty when the text found is
// empty.
TIniKeyTable IniSortAndRuleKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniListKey(s, QStringLiteral("ReSort By"), p.ReSortBy),
        IniTextKey(s, QStringLiteral("ReSort Add To List"), p.ReSortAddToList, QStringLiteral("Y")),
        IniListKey(s, QStringLiteral("Sort By"), p.SortBy),
        IniListKey(s, QStringLiteral("Report Templates"), p.ReportTemplates),
        IniListKey(s, QStringLiteral("Rule Table"), p.RuleTable),
    };
}

TIniKeyTable IniColumnKeys()
{
    TIniProgram &p = IniProgram();
    TIniCellar &c = IniCellar();
    TIniReference &r = IniReference();
    return {
        IniWithRepair(IniListKey(kIniSectionCellar, QStringLiteral("Columns"), c.Columns),
                      [&c] { InitListPlainFieldNames(c.Columns); }),
        IniWithRepair(IniListKey(kIniSectionProgram, QStringLiteral("Show Fields"), p.ShowFields),
                      [] {
                          LogTrace(QStringLiteral("Init DefaultOptionalFields"));
                          DefaultOptionalFields();
                      }),
        IniListKey(kIniSectionCellar, QStringLiteral("Column Widths"), c.ColumnWidths),
        IniListKey(kIniSectionReference, QStringLiteral("Column Widths"), r.ColumnWidths),
        IniStep([&c, &r] {
            // This step stands last so that it works on the column lists after their rows have
            // run.
            LogTrace(QStringLiteral("Init DefaultAddWineColumns"));
            DefaultAddWineColumns();
            LogTrace(QStringLiteral("Init DefaultAddWineColumns done"));
            // A list of four columns or fewer counts as no usable layout, and one short list is
            // enough to call in the defaults.
            if (c.Columns.size() <= 4 || r.AddWineColumns.size() <= 4) InitDefaultCellarColumns();
            // Padding has to follow the size test: a list of 3 columns padded first would count 20
            // and never get the defaults. Afterwards both lists have at least 20 entries, the
            // extra ones empty; longer lists are not cut.
            while (c.Columns.size() < 20)
                c.Columns << QString();
            while (r.AddWineColumns.size() < 20)
                r.AddWineColumns << QString();
        }),
    };
}
