/*
 * Loads the country list into three parallel lists, builds the reference file paths of a country
 * and translates between country names and codes. All of it works on the one shared CountryState,
 * together with the reference country kept in the settings. Loading first settles that country and
 * the paths, because the path of the list file is among them. Lookups ignore letter case and take
 * the first match; an unknown code falls back to the reference country, so the lookups depend on
 * both the loaded lists and that setting.
 */
#include "foundation/Country.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <QFile>

TCountryState &CountryState()
{
    static platform::TModuleState<TCountryState> state("Country");
    return state.get();
}

namespace
{

const QString kDefaultRate = QStringLiteral("1.0");
constexpr double kSmallestRate = 0.001;

QString testCode()
{
    return QString::fromLatin1(kTestCountryCode);
}

int indexOfNoCase(const QStringList &list, const QString &text)
{
    for (int i = 0; i < list.size(); ++i)
        if (platform::SameTextAscii(list.at(i), text)) return i;
    return -1;
}

// Reference files are found whatever the letter case of their names on disk.
QString refPath(const QString &name)
{
    return platform::ResolvePathNoCase(UtilFolders().RefDir + name);
}

// A rate is kept when it is a number above 0.001; anything else stands for 1.
QString rateOf(const QStringList &items)
{
    QString rate = kDefaultRate;
    // The rate is the fourth field when there are at least four, the third when there are exactly
    // three. A line with the fields name, code and 0.75 gives "0.75"; with 0 in that place it
    // gives "1.0".
    if (items.size() >= 4)
        rate = items.at(3);
    else if (items.size() == 3)
        rate = items.at(2);
    return StrToFloatSafe(rate) > kSmallestRate ? rate : kDefaultRate;
}

QString codeOf(const QString &text, bool emptyWhenUnknown)
{
    if (platform::SameTextAscii(text, testCode())) return text;
    QString s = platform::Trim(text);
    // Up to three characters are read as a code and turned into a name first, so both kinds of
    // input share the name search below. With USA listed, "usa" becomes that country's name, and
    // its index then leads to "USA".
    if (s.size() <= 3) s = InitCountryNameOfCode(s);
    const int i = indexOfNoCase(CountryState().InitCountryNames, s);
    if (i < 0 && emptyWhenUnknown) return QString();
    s = i >= 0 ? CountryState().InitCountryCodes.value(i) : IniReference().Country;
    return InitCountryCodeCheck(s);
}

} // namespace

void InitResetCountries()
{
    CountryState() = TCountryState{};
}

void InitRefCountryDefault()
{
    QString &country = IniReference().Country;
    // The default is written into the setting itself, so later lookups that fall back to the
    // reference country see it too.
    if (country.isEmpty() || country == QLatin1String("?")) country = QStringLiteral("USA");
    InitRefFileNames(country);
}

void InitRefFileNames(const QString &code)
{
    // The country files carry the code as prefix, so "USA" gives "USAwine.ref"; the last five
    // names are shared and have none.
    TRefFileNames &f = CountryState().InitRefFiles;
    f.Ref = refPath(code + QStringLiteral("wine.ref"));
    f.Hxt = refPath(code + QStringLiteral("wine.hxt"));
    f.Vint = refPath(code + QStringLiteral("vint.dat"));
    f.Labl = refPath(code + QStringLiteral("labl.dat"));
    f.Type = refPath(code + QStringLiteral("type.dat"));
    f.Winy1 = refPath(code + QStringLiteral("winy1.dat"));
    f.Winy2 = refPath(code + QStringLiteral("winy2.dat"));
    f.Winy3 = refPath(code + QStringLiteral("winy3.dat"));
    f.Winy4 = refPath(code + QStringLiteral("winy4.dat"));
    f.Regn = refPath(code + QStringLiteral("regn.dat"));
    f.Barc = refPath(code + QStringLiteral("barc.dat"));
    f.Cons = refPath(code + QStringLiteral("cons.dat"));
    f.Word = refPath(code + QStringLiteral("word.dat"));
    f.Country = refPath(QStringLiteral("Country.txt"));
    f.Variety = refPath(QStringLiteral("Variety.dat"));
    f.VarietyIni = refPath(QStringLiteral("Variety.ini"));
    f.Reseller = refPath(QStringLiteral("Reseller.txt"));
    f.SearchWww = refPath(QStringLiteral("BroskSearchWww.csv"));

    // The rate comes from the lists as they stand at this call. An unlisted code, or a rate not
    // above 0.001, leaves 1.0.
    CountryState().InitExchangeRate = 1.0;
    const int i = indexOfNoCase(CountryState().InitCountryCodes, code);
    if (i >= 0) CountryState().InitExchangeRate = StrToFloatSafe(CountryState().InitCountryRates.value(i));
    if (CountryState().InitExchangeRate <= kSmallestRate) CountryState().InitExchangeRate = 1.0;
}

void InitLoadCountryList()
{
    // Must come first: it fills the path of the list file that is opened below.
    InitRefCountryDefault();
    const TRefFileNames &f = CountryState().InitRefFiles;
    const std::pair<const char *, const QString *> traced[] = {
        {">Init:Ref file=", &f.Ref},     {">Init:Hxt file=", &f.Hxt},     {">Init:Vint file=", &f.Vint},
        {">Init:Labl file=", &f.Labl},   {">Init:Type file=", &f.Type},   {">Init:Winy1 file=", &f.Winy1},
        {">Init:Winy2 file=", &f.Winy2}, {">Init:Winy3 file=", &f.Winy3}, {">Init:Winy4 file=", &f.Winy4},
        {">Init:Regn file=", &f.Regn},   {">Init:Barc file=", &f.Barc},   {">Init:Cons file=", &f.Cons},
    };
    for (const auto &[text, path] : traced)
        LogTrace(QString::fromLatin1(text) + *path);

    // A missing file is passed over silently and an unreadable one is reported; both leave the
    // lists as they were, since they are cleared only after the file is open.
    if (!QFile::exists(f.Country)) return;
    QFile file(f.Country);
    if (!file.open(QIODevice::ReadOnly)) {
        IOResultOK(kErrorCannotFind, QStringLiteral("Cannot find ") + f.Country);
        return;
    }
    CountryState().InitCountryNames.clear();
    CountryState().InitCountryCodes.clear();
    CountryState().InitCountryRates.clear();
    // An 8-bit text file: every byte is one character; the CSV split decodes "&#" references.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // The first empty line ends the list, whether it is the piece after the final line break
        // or a gap in the middle; lines after it are not read.
        if (line.isEmpty()) break;
        QStringList items;
        StrListFromCSV(line, items);
        const QString name = items.value(0);
        // The first line with a name wins. The three lists grow together, and a missing code is
        // stored as empty text, so an index means the same country in each.
        if (indexOfNoCase(CountryState().InitCountryNames, name) >= 0) continue;
        CountryState().InitCountryNames << name;
        CountryState().InitCountryCodes << items.value(1);
        CountryState().InitCountryRates << rateOf(items);
    }
}

void InitRefSelectCountry(const QString &nameOrCode)
{
    const QString code = InitCountryCodeOf(nameOrCode);
    // This comparison minds letter case, which works because the lookup returns a listed code in
    // the list's own spelling. A fallback code that is not listed loads nothing.
    if (code != IniReference().Country && CountryState().InitCountryCodes.contains(code)) InitLoadReferenceData(code);
}

QString InitCountryCodeCheck(const QString &text)
{
    if (text == testCode()) return text;
    // Only the first three characters count, so "usa1" is looked up as "usa" and gives "USA" if
    // that is listed.
    const QString c = platform::Trim(text.left(3));
    // The list's own spelling is returned, so a code typed in lower case is stored as listed.
    const int i = c.isEmpty() ? -1 : indexOfNoCase(CountryState().InitCountryCodes, c);
    if (i >= 0) return CountryState().InitCountryCodes.at(i);
    // The reference country is the fallback only while it is listed; otherwise the fixed code is
    // returned, listed or not.
    if (indexOfNoCase(CountryState().InitCountryCodes, IniReference().Country) >= 0) return IniReference().Country;
    return QStringLiteral("AUS");
}

QString InitCountryNameOfCode(const QString &code)
{
    if (platform::SameTextAscii(code, testCode())) return code;
    int i = indexOfNoCase(CountryState().InitCountryCodes, code);
    // An unknown code takes the name of the fallback country; the name is empty only if that code
    // is not listed either, as with empty lists.
    if (i < 0) i = indexOfNoCase(CountryState().InitCountryCodes, InitCountryCodeCheck(code));
    return i < 0 ? QString() : CountryState().InitCountryNames.value(i);
}

QString InitCountryCodeOf(const QString &nameOrCode)
{
    // An unlisted name gives the reference country's code, after the same check as other codes.
    return codeOf(nameOrCode, false);
}

QString InitCountryCodeOfName(const QString &nameOrCode)
{
    // A text longer than three characters that is not a listed name gives an empty code, so the
    // caller can tell it was not found.
    return codeOf(nameOrCode, true);
}
