/*
 * Reads the settings from the configuration file, writes them back, and supplies their defaults
 * and the hashed form of the local passwords. Both directions share one pass: IniReadWriteIniFile
 * loads the document into memory, and runKeyTables sends each named row's current value through
 * IniFileString and hands the answer back to the setting. The mode, the document and the noted
 * plain passwords sit in one pass state, which row callbacks reach through IniPassWrites and
 * IniPassNotePlainPassword. Defaults have to be in place before a read, because a key absent from
 * the file returns the value the setting already had.
 */
#include "foundation/Ini.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniKeys.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/IniFile.h"
#include "platform/LateLibrary.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>

namespace
{

const QString kTemplateMarker = QStringLiteral("supplied with The Zurodoz Cellar.");
constexpr int kMaxRun = 30000;
// Ten numbered fields and two notes; it sizes the defaults list, so it must agree with the
// captions built in InitUserFieldLabels.
constexpr int kUserFieldCount = 12;
// One unit in each of the red, green and blue bytes; the alpha byte has no share in the step.
constexpr quint32 kColourStep = 0x010101;
constexpr quint32 kOpaque = 0xFF000000u;

// Stored password form: "pbkdf2$<iterations>$<salt, hex>$<hash, hex>".
const QString kPasswordScheme = QStringLiteral("pbkdf2");
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz builds search the readers, not the hash: a full count under the sanitizers takes seconds per text.
constexpr int kPasswordIterations = 1000;
#else
constexpr int kPasswordIterations = 600000;
#endif
constexpr int kPasswordSaltBytes = 16;
constexpr int kPasswordHashBytes = 32;

// The document and mode of the pass that is running.
struct IniPassState {
    bool writeMode = false;
    // Holds no value between passes and after a failed load; IniFileString then returns the given
    // value trimmed and touches no file.
    std::optional<platform::IniFile> doc;
    QStringList plainPasswordKeys; // local passwords a read found as text
};

IniPassState &pass()
{
    static platform::TModuleState<IniPassState> state("Ini");
    return state.get();
}

// The per-key rule: what is read, whether the key is written, and "DELETE".
QString IniFileString(const QString &section, const QString &key, const QString &value)
{
    IniPassState &s = pass();
    QString result = value;
    if (!s.doc) return platform::Trim(result);
    platform::IniFile &doc = *s.doc;
    const bool present = doc.ValueExists(section, key);
    if (IniState().IniFileExists) result = present ? doc.ReadString(section, key) : value;
    // An unchanged key keeps its stored line as it is, except on the first run.
    const bool unchanged = !IniState().IniFirstRun && present && platform::Trim(result) == platform::Trim(value);
    if (s.writeMode && !unchanged) {
        if (value != kIniDeleteValue) {
            doc.WriteString(section, key, platform::Trim(value));
            result = value;
        } else {
            doc.DeleteKey(section, key);
            result.clear();
        }
    }
    return platform::Trim(result);
}

// Has an effect only in a write pass, since IniFileString deletes keys in that mode alone.
void remove(const QString &section, const QString &key)
{
    IniFileString(section, key, kIniDeleteValue);
}

// Hashing and checking both go through here, so a change to this form would make the stored
// passwords stop matching. Case and punctuation do not count: "ab-12" and "AB12" both become
// "AB12".
QString passwordNormalised(const QString &a, const QString &b)
{
    return IniJoinPair(platform::UpperAscii(StrAlphaNumOnly(a)), platform::UpperAscii(StrAlphaNumOnly(b)));
}

// The crypto library is loaded when a password is first stored or checked: most starts do neither.
constexpr char kIniCryptoLibrary[] = "libcrypto.so.3";

// The pointer types come from OpenSSL's own declarations through decltype, which names the
// functions without creating a link-time reference to them.
struct TIniCrypto {
    bool loaded = false;
    decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::RAND_bytes) randBytes = nullptr;
    decltype(&::CRYPTO_memcmp) memcmp = nullptr;
};

const TIniCrypto &iniCrypto()
{
    return platform::LateLibraryTable<TIniCrypto>(kIniCryptoLibrary, [](QLibrary &library, TIniCrypto &c) {
        // The chain stops at the first symbol that cannot be resolved, so success means that all
        // four pointers are set.
        return platform::LateLibraryResolve(library, "PKCS5_PBKDF2_HMAC", c.pbkdf2) &&
               platform::LateLibraryResolve(library, "EVP_sha256", c.sha256) &&
               platform::LateLibraryResolve(library, "RAND_bytes", c.randBytes) &&
               platform::LateLibraryResolve(library, "CRYPTO_memcmp", c.memcmp);
    });
}

// Returns an empty array when the library is not loaded or the derivation fails, so callers must
// test for empty before they use the hash. The 32 bytes asked for are exactly one SHA-256 output.
QByteArray pbkdf2(const QByteArray &text, const QByteArray &salt, int iterations)
{
    const TIniCrypto &crypto = iniCrypto();
    QByteArray hash(kPasswordHashBytes, '\0');
    // This has to come before the call below, because the function pointers are null until the
    // library is loaded.
    if (!crypto.loaded) return QByteArray();
    if (crypto.pbkdf2(text.constData(), int(text.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                      int(salt.size()), iterations, crypto.sha256(), int(hash.size()),
                      reinterpret_cast<unsigned char *>(hash.data())) != 1)
        return QByteArray();
    return hash;
}

// A local password found as text in the file is replaced there by its stored form at once, and
// nothing else of the file is touched.
void replacePlainPasswords(const QString &path)
{
    QStringList &keys = pass().plainPasswordKeys;
    if (keys.isEmpty() || path.isEmpty()) return;
    // A fresh copy is loaded instead of using the document of the pass, so that only the password
    // lines differ when it is saved.
    platform::IniFile ini;
    if (ini.Load(path)) {
        const std::pair<const char *, const QString *> passwords[] = {
            {"Password", &IniProgram().Password},
            {"Access Password", &IniProgram().AccessPassword},
            {"Record Deletion Password", &IniProgram().RecordDeletionPassword},
        };
        // The settings are written as they stand, so they must already hold the stored form when
        // this runs, after the key tables. A noted key that is not one of these three names is
        // ignored.
        for (const auto &[key, stored] : passwords)
            if (keys.contains(QString::fromLatin1(key)))
                ini.WriteString(kIniSectionProgram, QString::fromLatin1(key), *stored);
        ini.Save(path, true);
    }
    keys.clear();
}

// Steps downwards unless that would wrap below zero: 0xFF87CEEB less 0x010101 gives 0xFF86CDEA,
// while 0x000005 is raised to 0x010106.
void moveColour(quint32 &colour, quint32 step)
{
    colour = colour < step ? colour + step : colour - step;
}

// Each table is made when its turn comes, so its rows see what the tables before it set.
void runKeyTables()
{
    for (TIniKeyTableFunction table : IniKeyTables()) {
        for (const TIniKey &key : table()) {
            if (!key.name.isEmpty()) {
                // A named row must have both get and set. The setter also runs in a write pass, so
                // it receives the trimmed text there too.
                QString text = IniFileString(key.section, key.name, key.get());
                // The fallback reaches the setting only: in a write pass IniFileString has already
                // dealt with the empty text.
                if (text.isEmpty() && !key.whenEmpty.isEmpty()) text = key.whenEmpty;
                key.set(text);
            }
            // Runs after the row's own setter, so a repair sees the new value; a row without a
            // name consists of this step alone.
            if (key.repair) key.repair();
        }
    }
}

// The marker must fill a whole line, with either LF or CRLF endings. A file that cannot be opened
// counts as having no marker.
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
    BusyScope() { IniState().IniBusy = true; }
    ~BusyScope()
    {
        IniState().IniBusy = false;
        pass().doc.reset();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace

// Meaningful only while a pass runs: the mode is not reset at the end, so afterwards this still
// reports the last one.
bool IniPassWrites()
{
    return pass().writeMode;
}

// Called while the key tables run; the list is emptied before they start and used right after them
// in a read pass. The name must equal the key's name in the file exactly.
void IniPassNotePlainPassword(const QString &key)
{
    pass().plainPasswordKeys << key;
}

void IniReadWriteIniFile(const QString &readKey, const QString &fileName)
{
    // The check comes before BusyScope is built, so a nested call returns without running that
    // destructor, which would discard the outer pass's document.
    if (IniState().IniBusy) {
        LogTrace(QStringLiteral(">Init: RECURSION DETECTED"));
        IniState().IniBusy = false;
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
        name = IniState().IniFileExists ? IniState().IniConfigPath : readKey;
        openPath = IniState().IniFileExists ? IniState().IniConfigPath : QString();
        LogTrace(QStringLiteral(">Init:sIniFile=") + name);
        // These defaults must precede the key tables; set afterwards, they would overwrite what
        // was just read.
        InitRefCountryDefault();
        InitUserFieldLabels();
    } else {
        openPath = fileName;
        // Removed before the existence test below, so the write starts from an empty document and
        // stores its keys anew instead of comparing them with the template's lines.
        if (fileHasTemplateMarker(fileName)) QFile::remove(fileName);
    }

    LogTraceAndFlush(QStringLiteral(">Init: IniReadWriteIniFile (") + readKey + QStringLiteral(") ") + name +
                     QStringLiteral(" -> ") + fileName);
    const bool exists = !openPath.isEmpty() && QFileInfo::exists(openPath);
    if (!exists) LogTraceAndFlush(QStringLiteral(">Init: No ") + name);

    // An empty document is made even when there is no file, so that a first write has something to
    // fill.
    s.doc.emplace();
    LogTrace(QStringLiteral(">Init:tMemIniFile created "));
    if (exists && !s.doc->Load(openPath))
        s.doc.reset(); // unreadable: every setting keeps its value and nothing is saved

    if (s.writeMode) {
        // Counted before the tables run, so a row that stores the count takes the new number. It
        // stops rising at 30000.
        if (IniReference().Run < kMaxRun) ++IniReference().Run;
        IniFileString(kIniSectionProgram, QStringLiteral("Name"), QString::fromLatin1(kProgramTitle));
    }

    // Names left from an earlier pass would otherwise cause password lines to be rewritten again.
    s.plainPasswordKeys.clear();
    runKeyTables();
    if (!s.writeMode) replacePlainPasswords(openPath);

    if (s.writeMode) remove(kIniSectionReference, QStringLiteral("Sequence"));

    LogTrace(QStringLiteral("WebCheckIfUpdateToday"));
    if (IniNeighbours().WebUpdateCheckDue) IniNeighbours().WebUpdateCheckDue();

    // With an empty file name a write pass still runs the tables and their repairs but saves
    // nothing.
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
    // The empty first argument is what selects write mode.
    IniReadWriteIniFile(QString(), IniState().IniConfigPath);
    LogTrace(QStringLiteral("<Init: Write INI"));
}

void IniInitRegVariables()
{
    TIniProgram &p = IniProgram();
    TIniCellar &c = IniCellar();
    TIniReference &r = IniReference();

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
    // None of the defaults above clash, so no colour is moved here. ReportHeaderFontColor is not
    // set in this function, but it still gains full alpha if its alpha byte is zero.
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

// With an empty second part the first is returned as it is, without going through the CSV writer.
QString IniJoinPair(const QString &a, const QString &b)
{
    if (b.isEmpty()) return a;
    return StrListToCSV(QStringList{a, b});
}

// Tests the shape only: four parts, the scheme name, a positive count that fits an int, some salt,
// and a hash that decodes to 32 bytes, normally 64 hex digits. A count other than the program's
// own passes here and is refused later by IniPasswordMatches.
bool IniPasswordIsStoredForm(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kPasswordScheme) return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    return ok && iterations > 0 && !parts.at(2).isEmpty() &&
           QByteArray::fromHex(parts.at(3).toLatin1()).size() == kPasswordHashBytes;
}

// For example, "pbkdf2$600000$ab" has three parts instead of four and counts as damaged, while
// "pbkdf2" without a dollar sign does not.
bool IniPasswordIsDamagedStoredForm(const QString &text)
{
    return text.startsWith(kPasswordScheme + QLatin1Char('$')) && !IniPasswordIsStoredForm(text);
}

// An empty result can mean an empty password, one with no letters or digits such as "--", or a
// failure of the crypto library; a caller that must tell them apart has to check the input itself.
// The salt is random, so storing the same password twice gives different texts, and only
// IniPasswordMatches can compare them. With a count of 600000 the text is 111 characters long.
QString IniPasswordToStored(const QString &a, const QString &b)
{
    const QString normalised = passwordNormalised(a, b);
    if (normalised.isEmpty()) return QString();
    QByteArray salt(kPasswordSaltBytes, '\0');
    const TIniCrypto &crypto = iniCrypto();
    if (!crypto.loaded || crypto.randBytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        return QString();
    const QByteArray hash = pbkdf2(normalised.toUtf8(), salt, kPasswordIterations);
    if (hash.isEmpty()) return QString();
    return kPasswordScheme + QLatin1Char('$') + QString::number(kPasswordIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool IniPasswordMatches(const QString &stored, const QString &a, const QString &b)
{
    const QString normalised = passwordNormalised(a, b);
    // No password set: text that normalises to nothing, such as blanks or punctuation, matches as
    // well.
    if (stored.isEmpty()) return normalised.isEmpty();
    if (!IniPasswordIsStoredForm(stored)) return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    // The count comes from the file: any other than our own could hold the program for hours.
    if (parts.at(1) != QString::number(kPasswordIterations)) {
        LogTrace(QStringLiteral("IniPasswordMatches: refused a stored password of ") + parts.at(1) +
                 QStringLiteral(" iterations"));
        return false;
    }
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    // The stored salt must be used here, since a new one would give another hash. Sizes are
    // compared before CRYPTO_memcmp because it reads the same length from both buffers; its
    // running time does not depend on where they differ.
    const QByteArray hash = pbkdf2(normalised.toUtf8(), salt, kPasswordIterations);
    // No hash (the crypto library could not be loaded) matches nothing; a hash made means it is loaded.
    return !hash.isEmpty() && hash.size() == expected.size() &&
           iniCrypto().memcmp(hash.constData(), expected.constData(), size_t(hash.size())) == 0;
}

void InitKeepColoursApart()
{
    TIniProgram &p = IniProgram();
    // A zero alpha byte is taken as missing, so 0x0087CEEB becomes 0xFF87CEEB and a plain 0
    // becomes opaque black. This comes first because the comparisons below cover all 32 bits,
    // alpha included.
    for (quint32 *colour : {&p.ReferenceColor, &p.AlternateCellarColor, &p.CellarColor, &p.RackLocationColor,
                            &p.RackUnavailableColor, &p.ReportHeaderFontColor, &p.RackHighlitColor})
        if (*colour <= 0x00FFFFFFu) *colour |= kOpaque;
    // The reference colour stays and the alternate one moves: if both are 0xFFFFFFFF, the
    // alternate becomes 0xFFFEFEFE.
    if (p.AlternateCellarColor == p.ReferenceColor) moveColour(p.AlternateCellarColor, kColourStep);
    if (p.RackUnavailableColor == p.RackLocationColor) moveColour(p.RackUnavailableColor, kColourStep);
    if (p.RackUnavailableColor == p.RackHighlitColor || p.RackUnavailableColor == p.RackHighlitColor - kColourStep ||
        p.RackUnavailableColor == p.RackHighlitColor - 2 * kColourStep)
        moveColour(p.RackHighlitColor, 2 * kColourStep);
}

void InitValuationDefaults()
{
    // The rates are fractions, so 0.07 means 7 %; the mature and aged ones are negative.
    TWineValueFactors &f = IniCellar().ValueFactors;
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
    QStringList &captions = IniCellar().UserFieldCaptions;
    QStringList &defaults = IniCellar().UserFieldDefaults;
    // Both lists are emptied first because this runs more than once, at each read pass and from
    // InitBackupDefaults; appending alone would make them grow.
    captions.clear();
    defaults.clear();
    for (int i = 1; i <= 10; ++i)
        captions << QStringLiteral("User Field ") + QString::number(i);
    captions << QStringLiteral("User Notes 1") << QStringLiteral("User Notes 2");
    for (int i = 0; i < kUserFieldCount; ++i)
        defaults << QString();
    // Index 0 is field 1, so these two replace "User Field 1" and "User Field 2"; captions and
    // defaults share their indexes.
    captions[0] = QStringLiteral("Location");
    captions[1] = QStringLiteral("Bottle Size");
    defaults[1] = QStringLiteral("750 ml");
}

void InitCustomPageDefaults()
{
    TIniProgram &p = IniProgram();
    p.PrinterCustomWidthMm = QStringLiteral("150");
    p.PrinterCustomHeightMm = QStringLiteral("250");
    p.PrinterCustomTopMarginMm = QStringLiteral("10.0");
    p.PrinterCustomBottomMarginMm = QStringLiteral("10.0");
    p.PrinterCustomLeftMarginMm = QStringLiteral("20.0");
    p.PrinterCustomRightMarginMm = QStringLiteral("10.0");
}

void InitPrinterMarginDefaults()
{
    TIniProgram &p = IniProgram();
    p.PrinterTopMarginMm = QStringLiteral("10.0");
    p.PrinterBottomMarginMm = QStringLiteral("10.0");
    p.PrinterLeftMarginMm = QStringLiteral("10.0");
    p.PrinterRightMarginMm = QStringLiteral("10.0");
    p.PrinterLeftIndentMm = QStringLiteral("0.1");
    p.PrinterRightIndentMm = QStringLiteral("0.1");
}

void InitBackupDefaults()
{
    // Resetting the backup settings also puts the user field captions and defaults back, so
    // captions changed by the user are lost here.
    InitUserFieldLabels();
    TIniCellar &c = IniCellar();
    c.AutomaticallyBackupCellar = QStringLiteral("Y");
    c.AutomaticallyBackupCellarOnClose = QStringLiteral("Y");
    c.BackupNewFileDaily = QStringLiteral("Y,5");
    c.BackupDirectory.clear();
}

void InitDefaultCellarColumns()
{
    QStringList &columns = IniCellar().Columns;
    StrListFromCSV(InitFieldLists().DefaultCellarColumns, columns);
    InitListPlainFieldNames(columns);

    static const int kCellarWidths[] = {48, 32, 32, 48, 160, 160, 120, 160, 40};
    QStringList &cellarWidths = IniCellar().ColumnWidths;
    QStringList &addWineWidths = IniReference().ColumnWidths;
    // Twenty columns start at 40 and the first nine then take their own widths; the table above
    // must not grow beyond twenty entries.
    cellarWidths = QStringList(20, QStringLiteral("40"));
    for (int i = 0; i < int(std::size(kCellarWidths)); ++i)
        cellarWidths[i] = QString::number(kCellarWidths[i]);
    addWineWidths = cellarWidths;
    // The add-wine page differs from the cellar page in this one column, 80 instead of 40.
    addWineWidths[8] = QString::number(2 * kCellarWidths[8]);
}

void DefaultAddWineColumns()
{
    StrListFromCSV(InitFieldLists().DefaultAddWineColumns, IniReference().AddWineColumns);
}

void DefaultOptionalFields()
{
    static const TFieldNumber kDefaults[] = {16_fn, 18_fn, 13_fn, 24_fn,  77_fn,  82_fn, 80_fn,
                                             81_fn, 31_fn, 79_fn, 189_fn, 190_fn, 191_fn};
    QStringList &fields = IniProgram().ShowFields;
    // Padding to 40 makes the indexes below valid: two groups of 20, of which the thirteen
    // defaults fill slots 0 to 12 and 20 to 32. Slots that already hold a name are kept, and the
    // rest of each group is left as it is.
    while (fields.size() < 40)
        fields << QString();
    for (int first : {0, 20}) {
        for (int i = 0; i < int(std::size(kDefaults)); ++i)
            if (fields.at(first + i).isEmpty()) fields[first + i] = InitFieldNameOfIndex(kDefaults[i]);
    }
}

void HtmlDefaultTemplateFiles()
{
    TIniProgram &p = IniProgram();
    const QString folder = UtilFolders().TemplateDir;
    const std::pair<QString *, const char *> templates[] = {
        {&p.HtmlWineTemplate, "Sample Wine Template.html"},
        {&p.HtmlWinelistHeader, "Sample Winelist Header.txt"},
        {&p.HtmlWinelistBody, "Sample Winelist Body.txt"},
        {&p.HtmlWinelistFooter, "Sample Winelist Footer.txt"},
    };
    // The names are joined without a separator, so TemplateDir has to end with one.
    for (const auto &[setting, file] : templates)
        if (setting->isEmpty()) *setting = folder + QString::fromLatin1(file);
}

// Copies the addresses, so it has to run after the settings are read and again whenever they
// change.
void IniReadReseller()
{
    // The maker's addresses are settings, empty unless configured: the features that use them say so.
    IniState().IniMakerWebAddress = platform::Trim(IniProgram().MakerWebAddress);
    IniState().IniSupportMailAddress = platform::Trim(IniProgram().SupportMailAddress);
    IniState().IniResellerName.clear();
    IniState().IniResellerAddress.clear();
}
