/*
 * Turns a stored region text into the wording to show. RefRegionName strips the leading country
 * code and, where the country has one, the state token; the dash functions then cut that result at
 * its first " - ". The overloads taking a record hand its region to the text versions.
 * RefRegionFromRegnDat works the other way and looks for a fuller line, code included, in the
 * country's file. RefRegionDisplayName chooses between these by the format setting.
 */
#include "reference/RefRegion.h"

#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/StrListFile.h"
#include "platform/RtlText.h"
#include "reference/RefFileCache.h"
#include "store/IOCellar.h"

#include <QStringList>

namespace
{

// The blanks belong to the mark, so a hyphen inside a name, as in "Alto-Adige", does not split it.
const QString kDash = QStringLiteral(" - ");
constexpr int kMaxRegionLength = 99;

QString foldBlanks(QString text)
{
    // One pass only halves a run of blanks (four become two), so it repeats until no pair is left.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

// Countries whose regions carry a state token after the code.
bool hasStates(const QString &code)
{
    static const QStringList codes = {QStringLiteral("AUS"), QStringLiteral("USA"), QStringLiteral("CAN"),
                                      QStringLiteral("AU"),  QStringLiteral("US"),  QStringLiteral("CA"),
                                      QStringLiteral("TST")};
    return codes.contains(code);
}

} // namespace

QString RefRegionName(const QString &region)
{
    TIOCellarBracket bracket(1007);
    const QString t = foldBlanks(region);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    QString u = platform::Trim(blank < 0 ? t : t.mid(blank, kMaxRegionLength));
    // The state token is at most three letters; "San Luis Obispo" and "Bay of Plenty" keep their first word.
    QString v = u;
    const qsizetype state = u.indexOf(QLatin1Char(' '));
    // "USA CA Napa Valley" leaves u as "CA Napa Valley" with its blank at 2, so v becomes "Napa
    // Valley". When u is a single word the index is -1, which also passes the test, and mid(0)
    // keeps the word whole.
    if (state <= 3 && !u.startsWith(QLatin1String("San "), Qt::CaseInsensitive) &&
        !u.startsWith(QLatin1String("Bay "), Qt::CaseInsensitive))
        v = platform::Trim(u.mid(state + 1));
    // Trimming the three characters lets two-letter codes match as well: "US Napa" gives "US " and
    // then "US".
    const QString code = platform::Trim(platform::UpperAscii(region.left(3)));
    if (platform::UpperAscii(u).contains(QLatin1String("UNKNOWN"))) u.clear();
    // A listed code anywhere in the country list counts, the first entry included.
    const bool listed = CountryState().InitCountryCodes.contains(code);
    if (listed) return hasStates(code) ? v : u;
    // Without a listed code nothing is stripped; the text keeps its first word and only has its
    // blanks folded.
    return t;
}

QString RefRegionAfterDash(const QString &region)
{
    TIOCellarBracket bracket(1008);
    const QString name = RefRegionName(region);
    const qsizetype dash = name.indexOf(kDash);
    return dash < 0 ? name : name.mid(dash + kDash.size(), kMaxRegionLength);
}

QString RefRegionBeforeDash(const QString &region)
{
    TIOCellarBracket bracket(1009);
    const QString name = RefRegionName(region);
    const qsizetype dash = name.indexOf(kDash);
    return dash < 0 ? name : platform::Trim(name.left(dash));
}

QString RefRegionFull(const TCellar &record)
{
    TIOCellarBracket bracket(1000);
    return RefRegionName(record.WineData.Text.sRegion);
}

QString RefRegionAfterDash(const TCellar &record)
{
    TIOCellarBracket bracket(1001);
    return RefRegionAfterDash(record.WineData.Text.sRegion);
}

QString RefRegionBeforeDash(const TCellar &record)
{
    TIOCellarBracket bracket(1002);
    return RefRegionBeforeDash(record.WineData.Text.sRegion);
}

QString RefRegionFromRegnDat(const TCellar &record)
{
    TIOCellarBracket bracket(1003);
    QString country = record.CellarData.sCountry;
    if (country.isEmpty()) country = IniReference().Country;
    const QString code = InitCountryCodeCheck(country);
    const QString &region = record.WineData.Text.sRegion;
    if (region.isEmpty()) return country + QStringLiteral(" Unknown");

    const qsizetype blank = region.indexOf(QLatin1Char(' '));
    const QString firstWord = platform::Trim(blank < 0 ? region : region.left(blank));
    // A first word that the code check hands back unchanged counts as a country code, so the
    // region is already complete and the file is not read.
    if (InitCountryCodeCheck(firstWord) == firstWord) return platform::Trim(region);

    QStringList lines;
    RefCachedList(RefCountryFilePath(code, QStringLiteral("regn.dat")), lines);
    StrListEscapeLines(lines);
    // The blanks around both the region and the line restrict the match to whole words, also at
    // either end of a line: "Napa" is found in "USA CA Napa Valley" but not in "USA CA Napanee".
    const QString word = QLatin1Char(' ') + region + QLatin1Char(' ');
    const QString *best = nullptr;
    for (const QString &line : std::as_const(lines)) {
        if (!line.startsWith(code, Qt::CaseInsensitive)) continue;
        if (!(QLatin1Char(' ') + line + QLatin1Char(' ')).contains(word, Qt::CaseInsensitive)) continue;
        // The strict comparison keeps the first of equally short lines. The pointer stays valid
        // only while the list is left unchanged.
        if (!best || line.size() < best->size()) best = &line;
    }
    return best ? *best : platform::Trim(region);
}

QString RefRegionDisplayName(const TCellar &record)
{
    TIOCellarBracket bracket(1004);
    // This has to come before the format is looked at, since RefRegionFromRegnDat would answer an
    // empty region with "<country> Unknown".
    if (record.WineData.Text.sRegion.isEmpty()) return QString();
    const QString &format = IniCellar().RegionFormat;
    if (format == QLatin1String("C")) return RefRegionFromRegnDat(record);
    if (format == QLatin1String("S")) return RefRegionAfterDash(record);
    if (format == QLatin1String("R")) return RefRegionBeforeDash(record);
    return RefRegionFull(record);
}
