#include "foundation/Ini.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/DoPref.h"
#include "foundation/FieldNames.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/IniFile.h"
#include "platform/RtlText.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>

TIniProgram IniProgram;
TIniCellar IniCellar;
TIniReference IniReference;

bool IniFileExists = false;
bool IniFirstRun = false;
bool IniBusy = false;
QString IniConfigPath;
QString IniEnteredPassword;
int IniCellarPrintOption26 = 0;
QString IniSoundBrosk;
QString IniSoundAdd;
QStringList IniSearchWwwList;
QString IniMakerWebAddress;
QString IniSupportMailAddress;
QString IniResellerName;
QString IniResellerAddress;
TIniNeighbours IniNeighbours;

namespace
{

const QString kProgram = QStringLiteral("Program");
const QString kCellar = QStringLiteral("Cellar");
const QString kReference = QStringLiteral("Reference");
const QString kDelete = QStringLiteral("DELETE");
const QString kTemplateMarker = QStringLiteral("supplied with The Zurodoz Cellar.");
const QString kCopyrightNotice = QStringLiteral("The Zurodoz Cellar settings - changes take effect at the next start");
const QString kClipboardCellar = QStringLiteral("Wine Clipboard.clr");
constexpr int kMaxRun = 30000;
constexpr int kUserFieldCount = 12;
constexpr int kMinPromptLetters = 101;
constexpr quint32 kColourStep = 0x010101;
constexpr quint32 kOpaque = 0xFF000000u;
constexpr double kDefaultValueRange = 0.2;

// Stored password form: "pbkdf2$<iterations>$<salt, hex>$<hash, hex>".
const QString kPasswordScheme = QStringLiteral("pbkdf2");
constexpr int kPasswordIterations = 600000;
constexpr int kPasswordSaltBytes = 16;
constexpr int kPasswordHashBytes = 32;

// The document and mode of the pass that is running.
struct IniPassState {
    bool writeMode = false;
    std::optional<platform::IniFile> doc;
    QStringList plainPasswordKeys; // local passwords a read found as text
};

IniPassState &pass()
{
    static IniPassState s;
    return s;
}

// The per-key rule: what is read, whether the key is written, and "DELETE".
QString IniFileString(const QString &section, const QString &key, const QString &value)
{
    IniPassState &s = pass();
    QString result = value;
    if (!s.doc) return platform::Trim(result);
    platform::IniFile &doc = *s.doc;
    const bool present = doc.ValueExists(section, key);
    if (IniFileExists) result = present ? doc.ReadString(section, key) : value;
    // An unchanged key keeps its stored line as it is, except on the first run.
    const bool unchanged = !IniFirstRun && present && platform::Trim(result) == platform::Trim(value);
    if (s.writeMode && !unchanged) {
        if (value != kDelete) {
            doc.WriteString(section, key, platform::Trim(value));
            result = value;
        } else {
            doc.DeleteKey(section, key);
            result.clear();
        }
    }
    return platform::Trim(result);
}

void text(const QString &section, const QString &key, QString &value)
{
    value = IniFileString(section, key, value);
}

void textOr(const QString &section, const QString &key, QString &value, const QString &whenEmpty)
{
    text(section, key, value);
    if (value.isEmpty()) value = whenEmpty;
}

void integer(const QString &section, const QString &key, int &value)
{
    value = StrToIntSafe(IniFileString(section, key, IntToStrSafe(value)));
}

void real(const QString &section, const QString &key, double &value)
{
    value = StrToFloatSafe(IniFileString(section, key, platform::Trim(FloatToStr2(value))));
}

// Colours are read as 64-bit numbers and keep their low 32 bits, so that every alpha survives the
// signed decimal form they are written in.
quint32 colourOfText(const QString &text)
{
    bool ok = false;
    const qint64 n = platform::Trim(text).toLongLong(&ok, 10);
    return ok ? quint32(quint64(n) & 0xFFFFFFFFu) : 0u;
}

void colour(const QString &section, const QString &key, quint32 &value)
{
    value = colourOfText(IniFileString(section, key, IntToStrSafe(qint32(value))));
}

void list(const QString &section, const QString &key, QStringList &value)
{
    const QString result = IniFileString(section, key, StrListToCSV(value));
    StrListFromCSV(result, value);
}

void remove(const QString &section, const QString &key)
{
    IniFileString(section, key, kDelete);
}

QString printOptionsText(const TPrintOptions &set)
{
    QString s;
    for (int k = 0; k < 32; ++k)
        s += set[k] != 0 ? QLatin1Char('Y') : QLatin1Char('N');
    return s;
}

// "Print Options": 32 letters, "Y" for a set flag; a short value leaves the missing flags off.
void printOptions(const QString &section, TPrintOptions &set, int &savedCount, bool cellarSet)
{
    savedCount = set[kPrintVintagesIndex];
    if (cellarSet) IniCellarPrintOption26 = set[26];
    const QString value =
        platform::UpperAscii(IniFileString(section, QStringLiteral("Print Options"), printOptionsText(set))) +
        QStringLiteral("012345678901234567890123456789012");
    for (int k = 0; k < 32; ++k)
        set[k] = value.at(k) == QLatin1Char('Y') ? 1 : 0;
    if (cellarSet) {
        IniCellarPrintOption26 = set[26];
        set[22] = 1;
    }
}

void printVintages(const QString &section, TPrintOptions &set, int savedCount)
{
    const int count = savedCount == 0 ? 1 : savedCount;
    set[kPrintVintagesIndex] =
        quint8(StrToIntSafe(IniFileString(section, QStringLiteral("Print Vintages"), IntToStrSafe(count))));
}

QString withoutTrailingSlash(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString passwordNormalised(const QString &a, const QString &b)
{
    return IniJoinPair(platform::UpperAscii(StrAlphaNumOnly(a)), platform::UpperAscii(StrAlphaNumOnly(b)));
}

QByteArray pbkdf2(const QByteArray &text, const QByteArray &salt, int iterations)
{
    QByteArray hash(kPasswordHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(hash.size()),
                          reinterpret_cast<unsigned char *>(hash.data())) != 1)
        return QByteArray();
    return hash;
}

// The three local passwords: the file holds only their stored form. A text that is not in the stored
// form (typed into the file by hand, or left by an older program) is taken as the password itself.
void localPassword(const QString &key, QString &stored)
{
    stored = IniFileString(kProgram, key, stored);
    if (!stored.isEmpty() && !IniPasswordIsStoredForm(stored)) {
        stored = IniPasswordToStored(stored);
        if (!pass().writeMode) pass().plainPasswordKeys << key;
    }
}

// A local password found as text in the file is replaced there by its stored form at once, and
// nothing else of the file is touched.
void replacePlainPasswords(const QString &path)
{
    QStringList &keys = pass().plainPasswordKeys;
    if (keys.isEmpty() || path.isEmpty()) return;
    platform::IniFile ini;
    if (ini.Load(path)) {
        const std::pair<const char *, const QString *> passwords[] = {
            {"Password", &IniProgram.Password},
            {"Access Password", &IniProgram.AccessPassword},
            {"Record Deletion Password", &IniProgram.RecordDeletionPassword},
        };
        for (const auto &[key, stored] : passwords)
            if (keys.contains(QString::fromLatin1(key))) ini.WriteString(kProgram, QString::fromLatin1(key), *stored);
        ini.Save(path, true);
    }
    keys.clear();
}

void labelKeys()
{
    QStringList &captions = IniCellar.UserFieldCaptions;
    QStringList &defaults = IniCellar.UserFieldDefaults;
    for (int n = 1; n <= captions.size(); ++n) {
        const QString label = QStringLiteral("Label ") + QString::number(n);
        while (defaults.size() < n)
            defaults << QString();
        text(kCellar, label, captions[n - 1]);
        text(kCellar, label + QStringLiteral(" Default"), defaults[n - 1]);
        LogTrace(label + QStringLiteral(": ") + captions.at(n - 1));
        LogTrace(QStringLiteral("Default ") + QString::number(n) + QStringLiteral(": ") + defaults.at(n - 1));
    }
}

void moveColour(quint32 &colour, quint32 step)
{
    colour = colour < step ? colour + step : colour - step;
}

void windowGeometryDefaults()
{
    TIniProgram &p = IniProgram;
    TIniMainFormGeometry g;
    if (IniNeighbours.MainFormGeometry && IniNeighbours.MainFormGeometry(g)) {
        LogTrace(QStringLiteral("Init Mainform not nil"));
        p.FormState = 0;
        p.FormTop = g.top;
        p.FormLeft = g.left;
        p.FormWidth = g.width;
        p.FormHeight = g.height;
        LogTrace(QStringLiteral("Init Main Top,left,width,height=") + QString::number(g.top) + QLatin1Char(' ') +
                 QString::number(g.left) + QLatin1Char(' ') + QString::number(g.width) + QLatin1Char(' ') +
                 QString::number(g.height));
        p.CellarDetailsHeight = g.cellarDetailsHeight;
        p.WineDetailsHeight = g.wineDetailsHeight;
    } else {
        LogTrace(QStringLiteral("Init Mainform is nil"));
        p.FormState = 0;
        p.FormTop = 0;
        p.FormLeft = 0;
        p.FormWidth = 800;
        p.FormHeight = 400;
        p.CellarDetailsHeight = 258;
        p.WineDetailsHeight = 258;
    }
    IniCellar.NotesPageIndex = 0;
    IniReference.NotesPageIndex = 0;
}

// The key list, in its order, with the repairs that follow each key.
void processKeys()
{
    TIniProgram &p = IniProgram;
    TIniCellar &c = IniCellar;
    TIniReference &r = IniReference;

    // Read: the last run's version and build, the running ones when the file has none; written: the running ones.
    p.Version = IniFileString(kProgram, QStringLiteral("Version"), QString::fromLatin1(kProgramVersion));
    p.Build = IniFileString(kProgram, QStringLiteral("Build"), QString::fromLatin1(kProgramBuild));
    p.ZippedDatabase = IniFileString(kProgram, QStringLiteral("Zipped Database"), UtilDataDownloadAddress());
    p.CopyrightNotice = IniFileString(kProgram, QStringLiteral("A Copyright Notice"), kCopyrightNotice);
    integer(kProgram, QStringLiteral("Page"), p.Page);
    text(kCellar, QStringLiteral("Cellar"), c.Cellar);
    LogTrace(QStringLiteral(">Init:Cellar = ") + c.Cellar);

    int cellarCount = 0;
    printOptions(kCellar, c.PrintOptions, cellarCount, true);
    printVintages(kCellar, c.PrintOptions, cellarCount);

    TWineValueFactors &f = c.ValueFactors;
    f.wAutoCalculate =
        quint16(StrToSmallIntSafe(IniFileString(kCellar, QStringLiteral("Calculate"), IntToStrSafe(f.wAutoCalculate))));
    real(kCellar, QStringLiteral("Factor Rating"), f.rVRfactor);
    real(kCellar, QStringLiteral("Factor Inflation"), f.rInflation);
    real(kCellar, QStringLiteral("Factor Young"), f.rYoung);
    real(kCellar, QStringLiteral("Factor Improve"), f.rImproving);
    real(kCellar, QStringLiteral("Factor Mature"), f.rMature);
    real(kCellar, QStringLiteral("Factor Aged"), f.rAged);
    real(kCellar, QStringLiteral("Value Range"), c.ValueRange);
    // A range of 0 would make the in-range test an equality test.
    if (c.ValueRange <= 0.0) c.ValueRange = kDefaultValueRange;

    labelKeys();

    text(kReference, QStringLiteral("Country"), r.Country);
    real(kReference, QStringLiteral("Inflation Factor"), r.InflationFactor);
    real(kReference, QStringLiteral("Improve Factor"), r.ImproveFactor);
    integer(kReference, QStringLiteral("Run"), r.Run);
    integer(kReference, QStringLiteral("MaxWines"), r.MaxWines);
    integer(kReference, QStringLiteral("Max Vintages"), r.MaxVintages);

    text(kProgram, QStringLiteral("Active Cellar"), p.ActiveCellar);
    // The clipboard cellar is never remembered as the last cellar.
    if (c.Cellar.isEmpty() || platform::SameTextAscii(QFileInfo(c.Cellar).fileName(), kClipboardCellar))
        c.Cellar = p.ActiveCellar;
    list(kProgram, QStringLiteral("Recent Cellars"), p.RecentCellars);

    int referenceCount = 0;
    printOptions(kReference, r.PrintOptions, referenceCount, false);
    c.PrintOptions[25] = 1;
    r.PrintOptions[25] = 1;
    printVintages(kReference, r.PrintOptions, referenceCount);

    text(kProgram, QStringLiteral("Printer"), p.Printer);
    text(kProgram, QStringLiteral("Tag Page Orientation"), p.TagPageOrientation);
    text(kProgram, QStringLiteral("Tag Page Size"), p.TagPageSize);
    integer(kProgram, QStringLiteral("Printer Orientation"), p.PrinterOrientation);
    text(kProgram, QStringLiteral("Printer Page Size"), p.PrinterPageSize);
    text(kProgram, QStringLiteral("Printer mm or Inches"), p.PrinterMmOrInches);
    text(kProgram, QStringLiteral("Printer Custom Width(mm)"), p.PrinterCustomWidthMm);
    text(kProgram, QStringLiteral("Printer Custom Height(mm)"), p.PrinterCustomHeightMm);
    text(kProgram, QStringLiteral("Printer Custom Top Margin(mm)"), p.PrinterCustomTopMarginMm);
    text(kProgram, QStringLiteral("Printer Custom Bottom Margin(mm)"), p.PrinterCustomBottomMarginMm);
    text(kProgram, QStringLiteral("Printer Custom Left Margin(mm)"), p.PrinterCustomLeftMarginMm);
    text(kProgram, QStringLiteral("Printer Custom Right Margin(mm)"), p.PrinterCustomRightMarginMm);
    text(kProgram, QStringLiteral("Printer Top Margin(mm)"), p.PrinterTopMarginMm);
    text(kProgram, QStringLiteral("Printer Bottom Margin(mm)"), p.PrinterBottomMarginMm);
    text(kProgram, QStringLiteral("Printer Left Margin(mm)"), p.PrinterLeftMarginMm);
    text(kProgram, QStringLiteral("Printer Right Margin(mm)"), p.PrinterRightMarginMm);
    text(kProgram, QStringLiteral("Printer Left Indent(mm)"), p.PrinterLeftIndentMm);
    text(kProgram, QStringLiteral("Printer Right Indent(mm)"), p.PrinterRightIndentMm);
    if (p.PrinterLeftIndentMm.isEmpty()) InitPrinterMarginDefaults();
    if (p.PrinterCustomWidthMm.isEmpty()) InitCustomPageDefaults();
    // Tested before the header keys, so at start the defaults come first and stored values replace them.
    if (p.ReportHeaderFontSize.isEmpty()) PrefDefaultReportHeader();

    text(kProgram, QStringLiteral("Report Header Top Centre"), p.ReportHeaderTopCentre);
    text(kProgram, QStringLiteral("Report Header Top Right"), p.ReportHeaderTopRight);
    text(kProgram, QStringLiteral("Report Header Mid Centre"), p.ReportHeaderMidCentre);
    text(kProgram, QStringLiteral("Report Header Mid Right"), p.ReportHeaderMidRight);
    text(kProgram, QStringLiteral("Report Header Bottom Left"), p.ReportHeaderBottomLeft);
    text(kProgram, QStringLiteral("Report Header Bottom Centre"), p.ReportHeaderBottomCentre);
    text(kProgram, QStringLiteral("Report Header Bottom Right"), p.ReportHeaderBottomRight);
    text(kProgram, QStringLiteral("Report Header Font Name"), p.ReportHeaderFontName);
    text(kProgram, QStringLiteral("Report Header Font Size"), p.ReportHeaderFontSize);
    colour(kProgram, QStringLiteral("Report Header Font Color"), p.ReportHeaderFontColor);
    text(kProgram, QStringLiteral("Report Header Font Bold"), p.ReportHeaderFontBold);
    text(kProgram, QStringLiteral("Report Header Font Italic"), p.ReportHeaderFontItalic);
    text(kProgram, QStringLiteral("Report Name"), p.ReportName);
    if (p.ReportMenuGroupBy.isEmpty()) p.ReportMenuGroupBy = QStringLiteral("Varietal");
    if (p.ReportHeaderText.isEmpty()) p.ReportHeaderText = QStringLiteral("Brosk");
    if (p.ReportLogo == QLatin1String("Brosk")) p.ReportLogo.clear();
    if (p.ReportLogo.isEmpty()) p.ReportLogo = UtilFolders().ImgDir + QStringLiteral("zurodoz.jpg");

    text(kProgram, QStringLiteral("Report Menu Group By"), p.ReportMenuGroupBy);
    text(kProgram, QStringLiteral("Report Header Text"), p.ReportHeaderText);
    // The footer is one line in the file: its line breaks are kept as the two characters "\n".
    p.ReportFooterText.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    p.ReportFooterText.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    p.ReportFooterText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    p.ReportFooterText.replace(QLatin1String("\\n\\n"), QLatin1String("\\n"));
    text(kProgram, QStringLiteral("Report Footer Text"), p.ReportFooterText);
    text(kProgram, QStringLiteral("Report Logo"), p.ReportLogo);

    text(kProgram, QStringLiteral("Html Wine Template"), p.HtmlWineTemplate);
    text(kProgram, QStringLiteral("Html Winelist Header"), p.HtmlWinelistHeader);
    text(kProgram, QStringLiteral("Html Winelist Body"), p.HtmlWinelistBody);
    text(kProgram, QStringLiteral("Html Winelist Footer"), p.HtmlWinelistFooter);
    HtmlDefaultTemplateFiles();
    IniSoundBrosk.clear();
    IniSoundAdd.clear();

    for (int i = 0; i < InitCountryCodes.size(); ++i) {
        while (InitCountryRates.size() <= i)
            InitCountryRates << QStringLiteral("1.0");
        text(kProgram, QStringLiteral("Exchange Rate (") + InitCountryCodes.at(i) + QLatin1Char(')'),
             InitCountryRates[i]);
    }

    if (r.MaxVintages == 0) {
        r.MaxVintages = 1;
        if (r.MaxWines == 0) r.MaxWines = 2000;
        InitValuationDefaults();
    }

    text(kProgram, QStringLiteral("Create Sample Cellar"), p.CreateSampleCellar);
    text(kProgram, QStringLiteral("Prompts"), ReminderFlags);
    if (ReminderFlags.size() < kMinPromptLetters)
        ReminderFlags += QString(kMinPromptLetters - ReminderFlags.size(), QLatin1Char('Y'));

    if (p.TagPageTopOffsetPrintable.isEmpty()) p.TagPageTopOffsetPrintable = QStringLiteral("0.00");
    if (p.TagPageLeftOffsetPrintable.isEmpty()) p.TagPageLeftOffsetPrintable = QStringLiteral("24.50");
    if (p.TagPageTopOffsetAdhesive.isEmpty()) p.TagPageTopOffsetAdhesive = QStringLiteral("5.00");
    if (p.TagPageLeftOffsetAdhesive.isEmpty()) p.TagPageLeftOffsetAdhesive = QStringLiteral("2.00");
    text(kProgram, QStringLiteral("Tag Default Fields Printable"), p.TagDefaultFieldsPrintable);
    text(kProgram, QStringLiteral("Tag Default Fields Adhesive"), p.TagDefaultFieldsAdhesive);
    LogTrace(QStringLiteral(">Previous Printed Tag=") + p.PreviousPrintedTag);
    text(kProgram, QStringLiteral("Previous Printed Tag"), p.PreviousPrintedTag);
    LogTrace(QStringLiteral("<Previous Printed Tag=") + p.PreviousPrintedTag);
    textOr(kProgram, QStringLiteral("Print Tags By Default"), p.PrintTagsByDefault, QStringLiteral("Y"));
    text(kProgram, QStringLiteral("Tag Page Top Offset Printable"), p.TagPageTopOffsetPrintable);
    text(kProgram, QStringLiteral("Tag Page Left Offset Printable"), p.TagPageLeftOffsetPrintable);
    text(kProgram, QStringLiteral("Tag Page Top Offset Adhesive"), p.TagPageTopOffsetAdhesive);
    text(kProgram, QStringLiteral("Tag Page Left Offset Adhesive"), p.TagPageLeftOffsetAdhesive);

    text(kCellar, QStringLiteral("Automatically Backup Cellar"), c.AutomaticallyBackupCellar);
    text(kCellar, QStringLiteral("Automatically Backup Cellar On Close"), c.AutomaticallyBackupCellarOnClose);
    text(kCellar, QStringLiteral("Backup New File Daily"), c.BackupNewFileDaily);
    text(kCellar, QStringLiteral("Backup Directory"), c.BackupDirectory);
    if (c.BackupDirectory.contains(QLatin1String("Program Files"))) c.BackupDirectory.clear();
    if (c.BackupDirectory.isEmpty() ||
        platform::SameTextAscii(withoutTrailingSlash(c.BackupDirectory), withoutTrailingSlash(UtilFolders().DataDir)))
        c.BackupDirectory = UtilFolders().BackupDir;

    colour(kProgram, QStringLiteral("Cellar Color"), p.CellarColor);
    colour(kProgram, QStringLiteral("Alternate Cellar Color"), p.AlternateCellarColor);
    colour(kProgram, QStringLiteral("Reference Color"), p.ReferenceColor);

    text(kProgram, QStringLiteral("Rack"), p.Rack);
    text(kProgram, QStringLiteral("Rack Allocation Name"), p.RackAllocationName);
    text(kProgram, QStringLiteral("Rack Allocation"), p.RackAllocation);
    colour(kProgram, QStringLiteral("Rack Location Color"), p.RackLocationColor);
    colour(kProgram, QStringLiteral("Rack Unavailable Color"), p.RackUnavailableColor);
    colour(kProgram, QStringLiteral("Rack Highlit Color"), p.RackHighlitColor);
    if (p.RackHighlitColor == 0xFF00F000u) p.RackHighlitColor = 0xFFFFD801u;
    text(kProgram, QStringLiteral("Rack Show Hint"), p.RackShowHint);
    text(kProgram, QStringLiteral("Rack Show Wine Names"), p.RackShowWineNames);
    text(kProgram, QStringLiteral("Rack Dual View"), p.RackDualView);
    text(kProgram, QStringLiteral("Rack Right Rack"), p.RackRightRack);
    text(kProgram, QStringLiteral("Rack Left Rack"), p.RackLeftRack);
    text(kProgram, QStringLiteral("Rack Show Maturity"), p.RackShowMaturity);

    text(kProgram, QStringLiteral("Alternate Cellar"), p.AlternateCellar);
    text(kProgram, QStringLiteral("Alternate Cellar Enabled"), p.AlternateCellarEnabled);
    text(kProgram, QStringLiteral("Copy Barcode To SKU"), p.CopyBarcodeToSKU);
    text(kProgram, QStringLiteral("Auto Clear All Add Wine Fields"), p.AutoClearAllAddWineFields);
    text(kProgram, QStringLiteral("Auto Clear All Add Wine Fields After Add"), p.AutoClearAllAddWineFieldsAfterAdd);
    text(kProgram, QStringLiteral("Auto Clear All Cellar Fields"), p.AutoClearAllCellarFields);
    text(kProgram, QStringLiteral("Auto Clear All Cellar Fields After Brosk"), p.AutoClearAllCellarFieldsAfterBrosk);
    text(kProgram, QStringLiteral("Auto Clear All Cellar Fields After Modify"), p.AutoClearAllCellarFieldsAfterModify);
    text(kProgram, QStringLiteral("Autosize Addwine Columns"), p.AutosizeAddwineColumns);
    text(kProgram, QStringLiteral("Autosize AddWine Columns On Startup"), p.AutosizeAddWineColumnsOnStartup);
    text(kProgram, QStringLiteral("Autosize Cellar Columns"), p.AutosizeCellarColumns);
    text(kProgram, QStringLiteral("Autosize Cellar Columns On Startup"), p.AutosizeCellarColumnsOnStartup);
    textOr(kProgram, QStringLiteral("Add Varietal Notes to Winemaker Notes"), p.AddVarietalNotesToWinemakerNotes,
           QStringLiteral("Y"));
    text(kProgram, QStringLiteral("Start Page"), p.StartPage);
    text(kProgram, QStringLiteral("Brosk Append Note To"), p.BroskAppendNoteTo);
    text(kProgram, QStringLiteral("Brosk Append Note Text"), p.BroskAppendNoteText);
    if (p.BroskAppendNoteTo.isEmpty())
        p.BroskAppendNoteTo = InitFieldNameOfIndex(196_fn).remove(QStringLiteral("2005"));
    if (p.AutoClearAllCellarFieldsAfterModify.isEmpty()) p.AutoClearAllCellarFieldsAfterModify = QStringLiteral("Y");
    if (p.AutosizeAddwineColumns.isEmpty()) p.AutosizeAddwineColumns = QStringLiteral("N");
    if (p.AutosizeCellarColumns.isEmpty()) p.AutosizeCellarColumns = QStringLiteral("N");
    if (p.AutosizeCellarColumnsOnStartup.isEmpty()) p.AutosizeCellarColumnsOnStartup = QStringLiteral("Y");
    if (p.AutosizeAddWineColumnsOnStartup.isEmpty()) p.AutosizeAddWineColumnsOnStartup = QStringLiteral("Y");
    if (p.AutosizeAddWineColumnsOnStartup != QLatin1String("N")) {
        if (p.AutosizeAddwineColumns == QLatin1String("N"))
            p.AutosizeAddwineColumns = QStringLiteral("N1");
        else if (p.AutosizeAddwineColumns == QLatin1String("Y"))
            p.AutosizeAddwineColumns = QStringLiteral("Y1");
    }
    if (p.AutosizeCellarColumnsOnStartup != QLatin1String("N") && p.AutosizeCellarColumns == QLatin1String("N"))
        p.AutosizeCellarColumns = QStringLiteral("N1");
    if (p.StartPage.isEmpty()) p.StartPage = QStringLiteral("Search");

    text(kProgram, QStringLiteral("Contribute Wine Names"), p.ContributeWineNames);

    localPassword(QStringLiteral("Password"), p.Password);
    localPassword(QStringLiteral("Access Password"), p.AccessPassword);
    localPassword(QStringLiteral("Record Deletion Password"), p.RecordDeletionPassword);
    // Kept exactly as typed: the service compares it as it is.
    text(kProgram, QStringLiteral("Raz Idiriz Account Password"), p.RazIdirizAccountPassword);
    text(kProgram, QStringLiteral("Raz Idiriz Account Name"), p.RazIdirizAccountName);
    text(kProgram, QStringLiteral("Raz Idiriz Account Email"), p.RazIdirizAccountEmail);

    textOr(kProgram, QStringLiteral("Cellar Hide Zero Stock"), p.CellarHideZeroStock, QStringLiteral("N"));
    text(kProgram, QStringLiteral("Cellar Show Value"), p.CellarShowValue);
    text(kProgram, QStringLiteral("Select Partially Entered Tags"), p.SelectPartiallyEnteredTags);
    textOr(kProgram, QStringLiteral("Hide Decimals Above"), p.HideDecimalsAbove, QStringLiteral("99999"));
    text(kProgram, QStringLiteral("Cellar Autosave Enabled"), p.CellarAutosaveEnabled);
    textOr(kProgram, QStringLiteral("Cellar Autosave Minutes"), p.CellarAutosaveMinutes, QStringLiteral("5"));
    if (IniNeighbours.SetAutosaveCountdown)
        IniNeighbours.SetAutosaveCountdown(StrToIntSafe(p.CellarAutosaveMinutes) * 60);
    text(kProgram, QStringLiteral("www Search"), p.WwwSearch);
    if (p.WwwSearch.contains(QLatin1String("Vantorel"))) p.WwwSearch = QStringLiteral("Google");
    text(kProgram, QStringLiteral("Default Cellar Page"), p.DefaultCellarPage);
    if (StrToIntSafe(p.DefaultCellarPage) >= 6) p.DefaultCellarPage.clear();
    text(kProgram, QStringLiteral("Default Add Wine Page"), p.DefaultAddWinePage);
    if (StrToIntSafe(p.DefaultAddWinePage) >= 6) p.DefaultAddWinePage.clear();

    InitKeepColoursApart();
    InitKeepColoursApart();

    remove(kProgram, QStringLiteral("Rack Columns Alpha"));
    remove(kProgram, QStringLiteral("Rack Rows Alpha"));
    remove(kProgram, QStringLiteral("Rack Dual Columns"));
    remove(kProgram, QStringLiteral("Rack Dual Rows"));

    text(kProgram, QStringLiteral("Rack Custom Mouseover"), p.RackCustomMouseover);
    text(kProgram, QStringLiteral("Rack Custom Mouseover Exists"), p.RackCustomMouseoverExists);
    if (p.RackCustomMouseoverExists.isEmpty()) {
        p.RackCustomMouseover = QStringLiteral("Maturity");
        p.RackCustomMouseoverExists = QStringLiteral("Y");
    }

    textOr(kProgram, QStringLiteral("Tag Enable"), p.TagEnable, QStringLiteral("N"));
    text(kProgram, QStringLiteral("Tag Next"), p.TagNext);
    text(kProgram, QStringLiteral("Tag Last"), p.TagLast);
    text(kProgram, QStringLiteral("Tag Per Bottle"), p.TagPerBottle);

    list(kProgram, QStringLiteral("ReSort By"), p.ReSortBy);
    textOr(kProgram, QStringLiteral("ReSort Add To List"), p.ReSortAddToList, QStringLiteral("Y"));
    list(kProgram, QStringLiteral("Sort By"), p.SortBy);
    list(kProgram, QStringLiteral("Report Templates"), p.ReportTemplates);
    list(kProgram, QStringLiteral("Rule Table"), p.RuleTable);

    text(kProgram, QStringLiteral("Date Checked For Update"), p.DateCheckedForUpdate);
    text(kProgram, QStringLiteral("Date Checked For Contribute"), p.DateCheckedForContribute);
    text(kProgram, QStringLiteral("Update State"), p.UpdateState);
    if (p.UpdateState == QLatin1String("This is the latest version") ||
        p.UpdateState == QLatin1String("Installing New Version"))
        p.UpdateState.clear();

    if (IniNeighbours.CompleteReportTemplates) IniNeighbours.CompleteReportTemplates();
    LogTrace(QStringLiteral("Init InitRules "));
    if (IniNeighbours.CreatePreviousWinesRule) IniNeighbours.CreatePreviousWinesRule();
    LogTrace(QStringLiteral("Init InitRules Done"));

    text(kProgram, QStringLiteral("Restore Plus Coded Cellar"), p.RestorePlusCodedCellar);
    p.RestorePlusCodedCellar = QStringLiteral("N");

    list(kCellar, QStringLiteral("Columns"), c.Columns);
    InitListPlainFieldNames(c.Columns);
    list(kProgram, QStringLiteral("Show Fields"), p.ShowFields);
    LogTrace(QStringLiteral("Init DefaultOptionalFields"));
    DefaultOptionalFields();
    list(kCellar, QStringLiteral("Column Widths"), c.ColumnWidths);
    list(kReference, QStringLiteral("Column Widths"), r.ColumnWidths);

    LogTrace(QStringLiteral("Init DefaultAddWineColumns"));
    DefaultAddWineColumns();
    LogTrace(QStringLiteral("Init DefaultAddWineColumns done"));
    if (c.Columns.size() <= 4 || r.AddWineColumns.size() <= 4) InitDefaultCellarColumns();
    while (c.Columns.size() < 20)
        c.Columns << QString();
    while (r.AddWineColumns.size() < 20)
        r.AddWineColumns << QString();

    windowGeometryDefaults();
    integer(kProgram, QStringLiteral("Form State"), p.FormState);
    integer(kProgram, QStringLiteral("Form Top"), p.FormTop);
    integer(kProgram, QStringLiteral("Form Left"), p.FormLeft);
    integer(kProgram, QStringLiteral("Form Width"), p.FormWidth);
    integer(kProgram, QStringLiteral("Form Height"), p.FormHeight);
    integer(kProgram, QStringLiteral("ScanForm Top"), p.ScanFormTop);
    integer(kProgram, QStringLiteral("ScanForm Left"), p.ScanFormLeft);
    text(kProgram, QStringLiteral("Graph TopLeftHeightWidth"), p.GraphTopLeftHeightWidth);
    integer(kProgram, QStringLiteral("Cellar Details Height"), p.CellarDetailsHeight);
    integer(kProgram, QStringLiteral("Wine Details Height"), p.WineDetailsHeight);
    integer(kCellar, QStringLiteral("Notes Page Index"), c.NotesPageIndex);
    integer(kReference, QStringLiteral("Notes Page Index"), r.NotesPageIndex);
    integer(kProgram, QStringLiteral("Rack Wizard State"), p.RackWizardState);
    integer(kProgram, QStringLiteral("Rack Wizard Top"), p.RackWizardTop);
    integer(kProgram, QStringLiteral("Rack Wizard Left"), p.RackWizardLeft);
    integer(kProgram, QStringLiteral("Rack Wizard Width"), p.RackWizardWidth);
    integer(kProgram, QStringLiteral("Rack Wizard Height"), p.RackWizardHeight);

    text(kCellar, QStringLiteral("Region Format"), c.RegionFormat);
    text(kProgram, QStringLiteral("Speed Barcode"), p.SpeedBarcode);
    text(kProgram, QStringLiteral("Multi Cellars"), p.MultiCellars);
    text(kProgram, QStringLiteral("Multi Cellar Enabled"), p.MultiCellarEnabled);
    integer(kCellar, QStringLiteral("Months of Transactions"), c.MonthsOfTransactions);

    textOr(kProgram, QStringLiteral("VRL Rating or Merit"), p.VRLRatingOrMerit, QStringLiteral("Merit"));

    text(kProgram, QStringLiteral("Custom Search URL"), p.CustomSearchURL);
    text(kProgram, QStringLiteral("Custom Search Name"), p.CustomSearchName);
    if (UtilFolders().CustomFolders) p.CustomInstallFolder = QStringLiteral("Y");
    text(kProgram, QStringLiteral("Custom Install Folder"), p.CustomInstallFolder);
    QString searchFields =
        IniFileString(kProgram, QStringLiteral("Custom Search Field Names"), StrListToCSV(p.CustomSearchFieldNames));
    if (searchFields.isEmpty()) searchFields = QStringLiteral("\"Vintage\",\"Winery\",\"Label\",\"Variety\",\"\"");
    StrListFromCSV(searchFields, p.CustomSearchFieldNames);
}

bool fileHasTemplateMarker(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (QString::fromLatin1(line) == kTemplateMarker) return true;
    }
    return false;
}

// Clears the re-entry guard on every way out of a pass.
struct BusyScope {
    BusyScope() { IniBusy = true; }
    ~BusyScope()
    {
        IniBusy = false;
        pass().doc.reset();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace

void IniReadWriteIniFile(const QString &readKey, const QString &fileName)
{
    if (IniBusy) {
        LogTrace(QStringLiteral(">Init: RECURSION DETECTED"));
        IniBusy = false;
        return;
    }
    BusyScope busy;
    IniPassState &s = pass();
    s.writeMode = readKey.isEmpty();

    QString name = fileName;
    QString openPath;
    if (!s.writeMode) {
        InitLoadCountryList();
        // With no configuration file nothing is read from anywhere else.
        name = IniFileExists ? IniConfigPath : readKey;
        openPath = IniFileExists ? IniConfigPath : QString();
        LogTrace(QStringLiteral(">Init:sIniFile=") + name);
        InitRefCountryDefault();
        InitUserFieldLabels();
    } else {
        openPath = fileName;
        if (fileHasTemplateMarker(fileName)) QFile::remove(fileName);
    }

    LogTraceAndFlush(QStringLiteral(">Init: IniReadWriteIniFile (") + readKey + QStringLiteral(") ") + name +
                     QStringLiteral(" -> ") + fileName);
    const bool exists = !openPath.isEmpty() && QFileInfo::exists(openPath);
    if (!exists) LogTraceAndFlush(QStringLiteral(">Init: No ") + name);

    s.doc.emplace();
    LogTrace(QStringLiteral(">Init:tMemIniFile created "));
    if (exists && !s.doc->Load(openPath))
        s.doc.reset(); // unreadable: every setting keeps its value and nothing is saved

    if (s.writeMode) {
        if (IniReference.Run < kMaxRun) ++IniReference.Run;
        IniFileString(kProgram, QStringLiteral("Name"), QString::fromLatin1(kProgramTitle));
    }

    s.plainPasswordKeys.clear();
    processKeys();
    if (!s.writeMode) replacePlainPasswords(openPath);

    if (s.writeMode) remove(kReference, QStringLiteral("Sequence"));

    LogTrace(QStringLiteral("WebCheckIfUpdateToday"));
    if (IniNeighbours.WebUpdateCheckDue) IniNeighbours.WebUpdateCheckDue();

    if (s.writeMode && !fileName.isEmpty()) {
        if (s.doc) {
            LogTrace(QStringLiteral("Save ") + fileName);
            // Only its user may read the file: it holds the web account password.
            if (s.doc->Save(fileName, true))
                LogTrace(QStringLiteral("<Init: IniReadWriteIniFile ") + name + QStringLiteral(" saved"));
            else
                ErrorShowMessage(kErrorCannotCreate, QStringLiteral("Cannot Create ") + fileName);
        } else {
            LogTraceAndFlush(QStringLiteral("No fIniIniFile to save"));
        }
    }
    LogTrace(QStringLiteral("End IniReadWriteIniFile"));
}

void IniWrite()
{
    LogTrace(QStringLiteral(">Init: Write INI"));
    IniReadWriteIniFile(QString(), IniConfigPath);
    LogTrace(QStringLiteral("<Init: Write INI"));
}

void IniInitRegVariables()
{
    TIniProgram &p = IniProgram;
    TIniCellar &c = IniCellar;
    TIniReference &r = IniReference;

    // ClearRegVariables
    c.Cellar.clear();
    c.ValueFactors = TWineValueFactors{};
    c.ValueRange = 0.0;
    r.InflationFactor = 0.0;
    r.ImproveFactor = 0.0;
    p.Page = 0;
    r.MaxWines = 0;
    r.MaxVintages = 0;
    c.PrintOptions.fill(0);
    r.PrintOptions.fill(0);
    r.Run = 0;
    r.Country.clear();

    p.CreateSampleCellar = QStringLiteral("Y");
    c.AutomaticallyBackupCellar = QStringLiteral("Y");
    c.AutomaticallyBackupCellarOnClose = QStringLiteral("Y");

    // IniInitRegDefaults
    p.CellarColor = 0xFFFFFFFFu;
    p.ReferenceColor = 0xFFFFFFFFu;
    p.RackUnavailableColor = 0xFF87CEEBu;
    p.AlternateCellarColor = 0x7F80FFFFu;
    p.RackLocationColor = 0x7FA0A0A0u;
    p.RackHighlitColor = 0xFFFFD801u;
    InitKeepColoursApart();
    p.TagNext = QStringLiteral("1000001");
    p.TagLast.clear();
    p.TagPerBottle = QStringLiteral("Y");
    p.TagEnable = QStringLiteral("Y");
    p.RackAllocation = QStringLiteral("NL");
    p.RackAllocationName.clear();
    p.AlternateCellar.clear();
    p.AlternateCellarEnabled.clear();
    p.AutoClearAllAddWineFieldsAfterAdd = QStringLiteral("Y");
    p.CopyBarcodeToSKU.clear();
    p.RuleTable.clear();
    p.ReportTemplates.clear();
    p.ReSortBy.clear();
    p.SortBy.clear();
    p.RecentCellars.clear();
}

QString IniJoinPair(const QString &a, const QString &b)
{
    if (b.isEmpty()) return a;
    return StrListToCSV(QStringList{a, b});
}

bool IniPasswordIsStoredForm(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kPasswordScheme) return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    return ok && iterations > 0 && !parts.at(2).isEmpty() &&
           QByteArray::fromHex(parts.at(3).toLatin1()).size() == kPasswordHashBytes;
}

QString IniPasswordToStored(const QString &a, const QString &b)
{
    const QString normalised = passwordNormalised(a, b);
    if (normalised.isEmpty()) return QString();
    QByteArray salt(kPasswordSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1) return QString();
    const QByteArray hash = pbkdf2(normalised.toUtf8(), salt, kPasswordIterations);
    if (hash.isEmpty()) return QString();
    return kPasswordScheme + QLatin1Char('$') + QString::number(kPasswordIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool IniPasswordMatches(const QString &stored, const QString &a, const QString &b)
{
    const QString normalised = passwordNormalised(a, b);
    if (stored.isEmpty()) return normalised.isEmpty();
    if (!IniPasswordIsStoredForm(stored)) return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    const QByteArray hash = pbkdf2(normalised.toUtf8(), salt, parts.at(1).toInt());
    return hash.size() == expected.size() && CRYPTO_memcmp(hash.constData(), expected.constData(), hash.size()) == 0;
}

void InitKeepColoursApart()
{
    TIniProgram &p = IniProgram;
    for (quint32 *colour : {&p.ReferenceColor, &p.AlternateCellarColor, &p.CellarColor, &p.RackLocationColor,
                            &p.RackUnavailableColor, &p.ReportHeaderFontColor, &p.RackHighlitColor})
        if (*colour <= 0x00FFFFFFu) *colour |= kOpaque;
    if (p.AlternateCellarColor == p.ReferenceColor) moveColour(p.AlternateCellarColor, kColourStep);
    if (p.RackUnavailableColor == p.RackLocationColor) moveColour(p.RackUnavailableColor, kColourStep);
    if (p.RackUnavailableColor == p.RackHighlitColor || p.RackUnavailableColor == p.RackHighlitColor - kColourStep ||
        p.RackUnavailableColor == p.RackHighlitColor - 2 * kColourStep)
        moveColour(p.RackHighlitColor, 2 * kColourStep);
}

void InitValuationDefaults()
{
    TWineValueFactors &f = IniCellar.ValueFactors;
    f.wAutoCalculate = 1;
    f.rVRfactor = 0.07;
    f.rInflation = 0.03;
    f.rYoung = 0.01;
    f.rImproving = 0.01;
    f.rMature = -0.05;
    f.rAged = -0.07;
}

void InitUserFieldLabels()
{
    QStringList &captions = IniCellar.UserFieldCaptions;
    QStringList &defaults = IniCellar.UserFieldDefaults;
    captions.clear();
    defaults.clear();
    for (int i = 1; i <= 10; ++i)
        captions << QStringLiteral("User Field ") + QString::number(i);
    captions << QStringLiteral("User Notes 1") << QStringLiteral("User Notes 2");
    for (int i = 0; i < kUserFieldCount; ++i)
        defaults << QString();
    captions[0] = QStringLiteral("Location");
    captions[1] = QStringLiteral("Bottle Size");
    defaults[1] = QStringLiteral("750 ml");
}

void InitCustomPageDefaults()
{
    TIniProgram &p = IniProgram;
    p.PrinterCustomWidthMm = QStringLiteral("150");
    p.PrinterCustomHeightMm = QStringLiteral("250");
    p.PrinterCustomTopMarginMm = QStringLiteral("10.0");
    p.PrinterCustomBottomMarginMm = QStringLiteral("10.0");
    p.PrinterCustomLeftMarginMm = QStringLiteral("20.0");
    p.PrinterCustomRightMarginMm = QStringLiteral("10.0");
}

void InitPrinterMarginDefaults()
{
    TIniProgram &p = IniProgram;
    p.PrinterTopMarginMm = QStringLiteral("10.0");
    p.PrinterBottomMarginMm = QStringLiteral("10.0");
    p.PrinterLeftMarginMm = QStringLiteral("10.0");
    p.PrinterRightMarginMm = QStringLiteral("10.0");
    p.PrinterLeftIndentMm = QStringLiteral("0.1");
    p.PrinterRightIndentMm = QStringLiteral("0.1");
}

void InitBackupDefaults()
{
    InitUserFieldLabels();
    TIniCellar &c = IniCellar;
    c.AutomaticallyBackupCellar = QStringLiteral("Y");
    c.AutomaticallyBackupCellarOnClose = QStringLiteral("Y");
    c.BackupNewFileDaily = QStringLiteral("Y,5");
    c.BackupDirectory.clear();
}

void InitDefaultCellarColumns()
{
    QStringList &columns = IniCellar.Columns;
    StrListFromCSV(InitFieldLists().DefaultCellarColumns, columns);
    InitListPlainFieldNames(columns);

    static const int kCellarWidths[] = {48, 32, 32, 48, 160, 160, 120, 160, 40};
    QStringList &cellarWidths = IniCellar.ColumnWidths;
    QStringList &addWineWidths = IniReference.ColumnWidths;
    cellarWidths = QStringList(20, QStringLiteral("40"));
    for (int i = 0; i < int(std::size(kCellarWidths)); ++i)
        cellarWidths[i] = QString::number(kCellarWidths[i]);
    addWineWidths = cellarWidths;
    addWineWidths[8] = QString::number(2 * kCellarWidths[8]);
}

void DefaultAddWineColumns()
{
    StrListFromCSV(InitFieldLists().DefaultAddWineColumns, IniReference.AddWineColumns);
}

void DefaultOptionalFields()
{
    static const TFieldNumber kDefaults[] = {16_fn, 18_fn, 13_fn, 24_fn,  77_fn,  82_fn, 80_fn,
                                             81_fn, 31_fn, 79_fn, 189_fn, 190_fn, 191_fn};
    QStringList &fields = IniProgram.ShowFields;
    while (fields.size() < 40)
        fields << QString();
    for (int first : {0, 20}) {
        for (int i = 0; i < int(std::size(kDefaults)); ++i)
            if (fields.at(first + i).isEmpty()) fields[first + i] = InitFieldNameOfIndex(kDefaults[i]);
    }
}

void HtmlDefaultTemplateFiles()
{
    TIniProgram &p = IniProgram;
    const QString folder = UtilFolders().TemplateDir;
    const std::pair<QString *, const char *> templates[] = {
        {&p.HtmlWineTemplate, "Sample Wine Template.html"},
        {&p.HtmlWinelistHeader, "Sample Winelist Header.txt"},
        {&p.HtmlWinelistBody, "Sample Winelist Body.txt"},
        {&p.HtmlWinelistFooter, "Sample Winelist Footer.txt"},
    };
    for (const auto &[setting, file] : templates)
        if (setting->isEmpty()) *setting = folder + QString::fromLatin1(file);
}

void IniReadReseller()
{
    // There is no maker's service: the addresses stay empty and the features that use them say so.
    IniMakerWebAddress.clear();
    IniSupportMailAddress.clear();
    IniResellerName.clear();
    IniResellerAddress.clear();
}

void IniResetForTests()
{
    IniProgram = TIniProgram{};
    IniCellar = TIniCellar{};
    IniReference = TIniReference{};
    IniFileExists = false;
    IniFirstRun = false;
    IniBusy = false;
    IniConfigPath.clear();
    IniEnteredPassword.clear();
    IniCellarPrintOption26 = 0;
    IniSearchWwwList.clear();
    IniSoundBrosk.clear();
    IniSoundAdd.clear();
    IniReadReseller();
    ReminderFlags.clear();
    pass() = IniPassState{};
}
