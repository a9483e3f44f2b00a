#include "RefGen.h"

#include "RefGenCoding.h"
#include "RefGenRandom.h"
#include "RefGenTables.h"
#include "RefGenTransforms.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace refgen
{

namespace
{

// Years are stored in one byte as the distance from 2000, so this one is written as 23. Wine data
// years, the latest vintages and the winery years are counted back from it.
constexpr int kDataYear = 2023;
// The ceiling used when a profile sets no vintage target. buildVintages stops handing out runs
// once fewer than 16 entries are left below it.
constexpr int kMaxVintageEntries = 250000;
// A wine adds at most one barcode line, so this cap also keeps barcode line numbers within the
// 16-bit field of the wine record.
constexpr int kMaxWinesPerCountry = 65499;

// How a country's "type.dat" names its varieties.
enum class TypeMode {
    Own,            // its own list under a heading line
    GenericPointer, // one line "VARIETY.INI": the shared list serves
    WinetypeFirst,  // first line "WINETYPE.DAT", then its own list
};

// The wine count is an aim: buildWines caps it at kMaxWinesPerCountry, and a country gets no fewer
// wines than it has wineries.
struct CountryPlan {
    QString code;
    int wines;
    // When set, the winery names in "winy1.dat" go through ScrambleWineryLine, and usableName
    // drops names whose scrambled form would not survive as a plain list line.
    bool scrambled;
    TypeMode typeMode;
};

struct CountryLine {
    QByteArray line;          // as written to "Country.txt"
    QString name, code, rate; // the entry a reader keeps ("" name: the line is not kept)
};

struct ProfilePlan {
    QVector<CountryPlan> countries;
    QVector<CountryLine> countryLines;
    bool edges = false;    // byte-level special lines that only the unit-test profile carries
    int vintageTarget = 0; // entries aimed at in total (0: no aim)
    int wordsAtLeast = 0;  // word book padded to this size
    int sampleEvery = 1;   // every n-th wine goes into the manifest in full
};

// Country order matters, since the position in the list is part of each country's random seed and
// later countries reuse a barcode of earlier ones. The codes must be known to FindCountry, whose
// result is used without a test.
ProfilePlan PlanFor(Profile profile)
{
    ProfilePlan p;
    switch (profile) {
    case Profile::Tiny:
        p.edges = true;
        p.sampleEvery = 1;
        p.countries = {{"AUS", 300, false, TypeMode::Own},
                       {"USA", 300, true, TypeMode::Own},
                       {"FR", 150, false, TypeMode::GenericPointer},
                       {"IT", 150, true, TypeMode::WinetypeFirst},
                       {"NZ", 100, false, TypeMode::Own},
                       {"CHL", 60, false, TypeMode::Own}};
        // The reader's rules in samples: the rate may stand in the third or fourth field, and a
        // missing, non-numeric or tiny rate such as 0.0005 is expected as 1.0. A second line for
        // AUS, an empty line and a country without data are written but expected to be dropped.
        p.countryLines = {
            {"Australia,AUS,,1.0", "Australia", "AUS", "1.0"},
            {"USA,USA,US Dollar,1.30", "USA", "USA", "1.30"},
            {"France,FR,0.75", "France", "FR", "0.75"},
            {"Italy,IT,0.0005", "Italy", "IT", "1.0"},
            {"New Zealand,NZ", "New Zealand", "NZ", "1.0"},
            {"Australia,AUS,,2.0", "", "", ""},
            {"Chile,CHL,,abc", "Chile", "CHL", "1.0"},
            {"", "", "", ""},
            {"Junkland,JNK,,9.9", "", "", ""},
        };
        break;
    case Profile::Realistic:
        p.sampleEvery = 150;
        p.countries = {{"AUS", 7000, false, TypeMode::Own},
                       {"CAN", 2500, false, TypeMode::Own},
                       {"NZ", 3000, false, TypeMode::Own},
                       {"USA", 9000, true, TypeMode::Own},
                       {"FR", 7000, false, TypeMode::GenericPointer},
                       {"IT", 6000, true, TypeMode::WinetypeFirst},
                       {"ESP", 3000, false, TypeMode::Own},
                       {"ZAF", 2500, false, TypeMode::Own}};
        // The country lines are derived from the plan here, so a country added to this profile
        // gets its line in "Country.txt" without further work.
        for (const CountryPlan &c : p.countries) {
            const QString name = FindCountry(c.code)->name;
            p.countryLines.append({(name + QLatin1Char(',') + c.code + QStringLiteral(",,1.0")).toLatin1(), name,
                                   c.code, QStringLiteral("1.0")});
        }
        break;
    case Profile::Stress:
        p.sampleEvery = 1000;
        // Close below kMaxVintageEntries. Over 62,000 wines it comes to about four entries a wine,
        // which buildVintages keeps steering towards.
        p.vintageTarget = 249000;
        // More than 32,767, the point from which writeNote and writeEdgeNote treat word numbers as
        // long words, so this profile gets notes with such words in them.
        p.wordsAtLeast = 33500;
        p.countries = {{"USA", 62000, true, TypeMode::Own}};
        p.countryLines = {{"USA,USA,,1.0", "USA", "USA", "1.0"}};
        break;
    }
    return p;
}

// The letter a name is indexed under: its first character a to z upper-cased, below "A" as "A",
// above "Z" as "Z".
int LetterOf(const QString &stored)
{
    // "1847 ..." starts with code 49, below "A", and gives 0; a name starting with "É" (201) gives
    // 25, and so does one starting with "[". An empty name counts as "A". The winery sort and the
    // manifest's letter index both use this function and must agree, or the letter ranges would
    // overlap.
    ushort c = stored.isEmpty() ? 'A' : stored.at(0).unicode();
    if (c >= 'a' && c <= 'z') c = ushort(c - 32);
    if (c < 'A') return 0;
    if (c > 'Z') return 25;
    return c - 'A';
}

// Changes a to z only and leaves accented letters alone, so that comparing names does not depend
// on locale or Unicode case rules and agrees with LetterOf on the first letter.
QString UpperAsciiText(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

// Makes the host part of invented web and mail addresses: blanks, punctuation and characters
// beyond ASCII are dropped, so "Château Clos" gives "chteauclos".
QString Slug(const QString &name)
{
    QString out;
    for (QChar c : name)
        if (c.unicode() < 128 && c.isLetterOrNumber()) out += c.toLower();
    return out;
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// ---- barcodes ----

QString WithCheckDigit(const QString &digits)
{
    // EAN-13 weights from the right: the digit next to the check digit weighs 3.
    int sum = 0;
    // For "01234567890" the weighted sum from the right is 0 + 9 + 24 + 7 + 18 + 5 + 12 + 3 + 6 +
    // 1 + 0 = 85, and the check digit is 5. Counting from the right makes the same loop serve 11
    // and 12 digits.
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits.at(digits.size() - 1 - i).digitValue();
        sum += (i % 2 == 0) ? d * 3 : d;
    }
    // The outer remainder turns a 10 into 0 when the sum is already a multiple of ten; without it
    // the code would grow by two digits.
    return digits + QString::number((10 - sum % 10) % 10);
}

// One wine before coding. The label, text, barcode, vrl and consensus fields use 0 for "none", and
// vintages is the index of the first entry of its run, with 0 for no run because entry 0 is the
// header.
struct Wine {
    quint16 winery = 0, label = 0, variety = 0;
    qint32 vintages = 0;
    quint8 nbVintages = 0;
    // The year of the last vintage entry minus 2000; -127 stands for no vintage at all.
    qint8 iVintage = -127;
    quint8 nbRating = 0, colour = 0;
    float value = 0;
    qint32 text = 0;
    quint8 vr = 0;
    qint8 dataYr = 0;
    quint8 myRating = 0, critic1 = 0, critic2 = 0, critic3 = 0;
    quint16 barcode = 0;
    quint32 vrl = 0, consensus = 0, brosk = 0;

    // Lays the fields out by hand as 40 little-endian bytes, independent of struct padding and of
    // the machine's byte order. The offsets are the file format: the last field takes bytes 37 to
    // 39, so nothing may be widened without moving what follows.
    WineBytes bytes() const
    {
        WineBytes b{};
        auto put16 = [&](int at, quint32 v) {
            b[std::size_t(at)] = quint8(v);
            b[std::size_t(at + 1)] = quint8(v >> 8);
        };
        // Built on put16, as put32 is built on this one. For 0x123456 it stores 56 34 12; bits
        // above the 24th are dropped silently, so consensus and brosk must stay below 16,777,216.
        auto put24 = [&](int at, quint32 v) {
            put16(at, v);
            b[std::size_t(at + 2)] = quint8(v >> 16);
        };
        auto put32 = [&](int at, quint32 v) {
            put24(at, v);
            b[std::size_t(at + 3)] = quint8(v >> 24);
        };
        put16(0, winery);
        put16(2, label);
        put16(4, variety);
        put32(6, quint32(vintages));
        b[10] = nbVintages;
        b[11] = quint8(iVintage);
        b[12] = nbRating;
        b[13] = colour;
        quint32 bits;
        // Copies the bit pattern of the float, since a plain conversion to an integer would cut
        // off the cents.
        std::memcpy(&bits, &value, 4);
        put32(14, bits);
        put32(18, quint32(text));
        b[22] = vr;
        b[23] = quint8(dataYr);
        b[24] = myRating;
        b[25] = critic1;
        b[26] = critic2;
        b[27] = critic3;
        put16(28, barcode);
        put32(30, vrl);
        put24(34, consensus);
        put24(37, brosk);
        return b;
    }
};

// The index of a winery in the list is its line in the four "winy" files and the number its wines
// carry, so the list must not be reordered once wines exist.
struct Winery {
    QString name;   // as written (Unicode)
    QString stored; // storage form, as a loaded list holds it
    int region = 0;
    // "0" means there is no detail record; writeWineryRecord replaces it with the position in the
    // text file, which textPos holds as a number.
    QString textLine = QStringLiteral("0"); // the "winy3.dat" line
    int textPos = 0;
    QString year;
    // Bit i says that items[i] is present in the record. Items whose bit is clear are emptied, so
    // the two stay in step.
    quint32 mask = 0;
    std::array<QString, 24> items;
    QVector<int> wines;
};

// Handed by reference from country to country: a barcode used in one is never drawn again in
// another, except for the one that is repeated on purpose.
struct SharedState {
    QSet<QString> usedCodes;
    QString crossCountryCode; // one barcode listed by two countries
    QJsonArray varietalNotes;
};

// The region as a reader shows it without its code: countries with states drop the state token too;
// elsewhere a region holding "Unknown" shows nothing.
QString RegionNameOf(const QString &code, const QString &region)
{
    static const QStringList withStates = {QStringLiteral("AUS"), QStringLiteral("USA"), QStringLiteral("CAN")};
    if (withStates.contains(code)) {
        // A first word of at most three characters counts as the state: "NSW Hunter Valley" gives
        // "Hunter Valley", while "Napa Valley" has its blank at position 4 and stays whole. "San "
        // and "Bay " would pass as state tokens too and are therefore excluded.
        const int blank = int(region.indexOf(QLatin1Char(' ')));
        const bool keepsFirstWord = region.startsWith(QLatin1String("San "), Qt::CaseInsensitive) ||
                                    region.startsWith(QLatin1String("Bay "), Qt::CaseInsensitive);
        return blank >= 0 && blank <= 3 && !keepsFirstWord ? region.mid(blank + 1) : region;
    }
    return region.contains(QLatin1String("unknown"), Qt::CaseInsensitive) ? QString() : region;
}

// The lines of a detail record as the details text shows them, label first, "n/a" and empty left out.
QString WineryDetailsText(const std::array<QString, 24> &it)
{
    // Street and town are joined by a bare comma, as in "12 Main Street,Town"; if one of them is
    // absent the other stands alone without a comma.
    QString address = it[2];
    if (!it[3].isEmpty()) address = address.isEmpty() ? it[3] : address + QLatin1Char(',') + it[3];
    const QList<QPair<QString, QString>> lines = {{QString(), it[0]},
                                                  {QString(), address},
                                                  {QStringLiteral("Phone: "), it[4]},
                                                  {QStringLiteral("Fax: "), it[5]},
                                                  {QStringLiteral("Email: "), it[6]},
                                                  {QString(), it[16]},
                                                  {QStringLiteral("Winemaker: "), it[8]},
                                                  {QStringLiteral("Established "), it[13]},
                                                  {QStringLiteral("Cases/year: "), it[14]},
                                                  {QStringLiteral("Open: "), it[15]}};
    QString text;
    // The label is left out together with its value, so a missing phone number leaves no empty
    // "Phone: " line. The order of the list is the order of the text.
    for (const auto &[label, value] : lines)
        if (!value.isEmpty() && value != QLatin1String("n/a")) text += label + value + QStringLiteral("\r\n");
    return text;
}

QJsonArray ToJson(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

QString DigestOfList(const QStringList &lines)
{
    return DigestText(Digest(lines.join(QLatin1Char('\n')).toUtf8()));
}

// Generates one country. Call build once, then write and manifest, which only read the finished
// lists and may come in either order.
class CountryGen
{
public:
    // The plan is copied, but the profile, the shared state and the country info are kept as
    // references and must outlive this object. The country code has to be known to FindCountry.
    CountryGen(const CountryPlan &plan, const ProfilePlan &profile, SharedState &shared, std::uint64_t seed)
        : plan_(plan), profile_(profile), shared_(shared), info_(*FindCountry(plan.code)), rng_(seed)
    {
    }

    void build();
    bool write(const QString &dir, QString *error) const;
    QJsonObject manifest() const;

private:
    void buildRegions();
    void buildVarieties();
    void buildWineries();
    QString wineryName(int serial);
    bool usableName(const QString &stored) const;
    int labelLine(const QString &label);
    void buildWines();
    void fillWine(Wine &w);
    void buildVintages(Wine &w, bool forceNone, int winesLeft);
    void assignBarcode(Wine &w, int index);
    QString newBarcode();
    void writeTexts();
    int writeNote(QString *expected);
    int writeEdgeNote(QString *expected);
    void writeWineryRecord(Winery &winery);
    void addEdgeLabels();
    void addSpecialWineries();

    QByteArray fileBytesOfList(const QStringList &lines) const;

    const CountryPlan plan_;
    const ProfilePlan &profile_;
    SharedState &shared_;
    const CountryInfo &info_;
    Rng rng_;

    QStringList regions_;          // "regn.dat" lines
    QStringList typeFileLines_;    // "type.dat" lines as written
    QStringList varieties_;        // the variety list a reader ends with (item 0 empty)
    // Positions in varieties_, so never 0. For a country that uses the shared list these are only
    // the entries it grows, while varieties_ holds the whole list.
    QVector<int> usableVarieties_; // variety ids wines may take
    QVector<Winery> wineries_;     // index = line; 0 unused
    QStringList labels_;           // label texts by line (line 0 empty)
    QHash<QString, int> labelIndex_;
    // Keyed by label line. labels_ keeps the readable text for the same line, which the manifest
    // states as the result of decoding these bytes.
    QHash<int, QByteArray> rawLabelLines_; // lines written in a special byte form
    QStringList labelPool_;
    QVector<Wine> wines_; // index = wine number; 0 blank
    // Entry 0 is a header. In the others byte 0 is the year minus 2000 and bit 7 of byte 3 marks
    // the first entry of a run; entries of one wine lie side by side.
    QVector<std::array<quint8, 4>> vintages_;
    QStringList barcodes_;
    QStringList consensus_;
    WordBook words_;
    TextFile hxt_;
    int nextBrosk_ = 1000;
    QSet<quint32> usedVrl_;
    QString ambiguousCode_;
    // Maps the word numbers of a sentence, joined by blanks, to the position and byte length where
    // it was first written, for later back-references within this country's text file.
    QHash<QString, QPair<int, int>> seenSentences_;

    // Manifest facts gathered while building.
    QJsonArray texts_;
    QJsonArray wineryRecords_;
    QJsonArray edgeWines_;
    QJsonArray wineryExists_;
};

// The order is fixed: wineries need the region count, wines need wineries and usable varieties,
// and texts need the wines of each winery and the label pool. writeTexts also fills in the text
// positions of the wines, so nothing may be written before it has run.
void CountryGen::build()
{
    buildRegions();
    buildVarieties();
    buildWineries();
    buildWines();
    writeTexts();
}

void CountryGen::buildRegions()
{
    regions_ << QString();
    for (const QString &r : info_.regions)
        regions_ << plan_.code + QLatin1Char(' ') + r;
}

// Makes both what "type.dat" contains and what a reader ends up with. The heading line of the file
// is matched by a blank item 0, so a variety's id equals its line number in either mode.
void CountryGen::buildVarieties()
{
    const auto &generic = GenericVarieties();
    if (plan_.typeMode == TypeMode::GenericPointer) {
        typeFileLines_ << QStringLiteral("VARIETY.INI");
        varieties_ << QString();
        for (const VarietyInfo &v : generic)
            varieties_ << StorageForm(v.name);
        // Finds each variety of the country in the shared list. The id is i + 1 because of the
        // blank item 0; a name that the shared list does not hold is passed over.
        for (const QString &name : info_.varieties)
            for (int i = 0; i < int(generic.size()); ++i)
                if (generic[std::size_t(i)].name == name) usableVarieties_ << i + 1;
        return;
    }
    typeFileLines_ << (plan_.typeMode == TypeMode::WinetypeFirst ? QStringLiteral("WINETYPE.DAT")
                                                                 : QStringLiteral("Wine Types"));
    varieties_ << QString();
    for (const QString &name : info_.varieties) {
        typeFileLines_ << name;
        varieties_ << StorageForm(name);
        usableVarieties_ << int(varieties_.size()) - 1;
    }
}

// Applies to scrambled countries only. The scrambled name must keep its length, consist of
// printable ASCII and contain no "+", "\" or "&"; a "+", for one, starts an accented letter in a
// list line.
bool CountryGen::usableName(const QString &stored) const
{
    if (!plan_.scrambled) return true;
    const QString s = ScrambleWineryLine(stored);
    if (s == QLatin1String("EOF") || s.size() != stored.size()) return false;
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char('+') || c == QLatin1Char('\\') ||
            c == QLatin1Char('&'))
            return false;
    return true;
}

// Invents a name without checking it: duplicates and unusable names are left to buildWineries. For
// the first 26 serials the letter is set by the serial, afterwards it is random.
QString CountryGen::wineryName(int serial)
{
    const QChar initial = serial < 26 ? QChar('A' + serial) : QChar('A' + rng_.below(26));
    const QString stem = rng_.pick(std::vector<QString>(WineryStems(initial).begin(), WineryStems(initial).end()));
    // The first 26 keep their stem first so that every letter has wineries.
    if (serial < 26 || info_.style == WineryStyle::English || rng_.chance(40)) {
        static const char *const forms[] = {"%1 Estate", "%1 Wines", "%1 Vineyards", "%1 Cellars",
                                            "%1 Winery", "%1",       "%1 Wine Co",   "%1 Family Wines"};
        return QString::fromLatin1(forms[rng_.below(8)]).arg(stem);
    }
    switch (info_.style) {
    case WineryStyle::French: {
        static const char *const forms[] = {"Chateau %1", "Ch\xc3\xa2teau %1", "Domaine de %1",
                                            "Domaine %1", "Clos %1",           "Maison %1"};
        return QString::fromUtf8(forms[rng_.below(6)]).arg(stem);
    }
    case WineryStyle::Italian: {
        static const char *const forms[] = {"Tenuta %1", "Cantina %1", "Fattoria %1", "Podere %1"};
        return QString::fromLatin1(forms[rng_.below(4)]).arg(stem);
    }
    case WineryStyle::Spanish: {
        static const char *const forms[] = {"Bodega %1", "Bodegas %1", "Vina %1", "Adega Cooperativa de %1"};
        return QString::fromLatin1(forms[rng_.below(4)]).arg(stem);
    }
    case WineryStyle::English:
        break;
    }
    return stem;
}

// Adds names with a leading digit, an accented or lower-case first letter, a hyphen, pairs that
// differ by an apostrophe, and the same words in reverse order. In a scrambled country those that
// usableName refuses are missing. The stem lists must be long enough for the fixed positions used
// here.
void CountryGen::addSpecialWineries()
{
    // Names that the indexing and the name rules must cope with.
    const QString a = WineryStems(QLatin1Char('S')).first();
    const QString b = WineryStems(QLatin1Char('M')).at(1);
    const QStringList specials = {
        QStringLiteral("1847 ") + a + QStringLiteral(" Cellars"),
        QString::fromUtf8("Étoile ") + b,
        QStringLiteral("de ") + WineryStems(QLatin1Char('L')).at(2),
        WineryStems(QLatin1Char('H')).first() + QStringLiteral("'s Creek"),
        WineryStems(QLatin1Char('H')).first() + QStringLiteral("s Creek"),
        WineryStems(QLatin1Char('K')).first() + QLatin1Char('-') + WineryStems(QLatin1Char('P')).first(),
        WineryStems(QLatin1Char('W')).first() + QStringLiteral(" Winery and Vineyards"),
        WineryStems(QLatin1Char('Y')).first() + QStringLiteral(" Vineyards and Winery"),
        QStringLiteral("Stone Ridge"),
        QStringLiteral("Ridge Stone"),
    };
    for (const QString &name : specials) {
        Winery w;
        w.name = name;
        w.stored = StorageForm(name);
        if (usableName(w.stored)) wineries_ << w;
    }
}

void CountryGen::buildWineries()
{
    // At least 40, so that after the ten special names there is still room for 26 names, one for
    // each letter. 300 wines give 50 wineries, 62,000 give 10,333.
    const int target = std::max(40, plan_.wines / 6);
    QSet<QString> seen;
    addSpecialWineries();
    for (const Winery &w : std::as_const(wineries_))
        seen.insert(UpperAsciiText(w.stored));
    int serial = 0;
    int attempts = 0;
    // The cap on attempts ends the loop when too few names pass usableName or all variants are
    // taken; the country then simply has fewer wineries than the target.
    while (wineries_.size() < target && attempts < target * 50) {
        ++attempts;
        QString name = wineryName(serial);
        if (seen.contains(UpperAsciiText(StorageForm(name)))) {
            // Stems run out in large countries: a place name or a numeral keeps names apart.
            name = name + QLatin1Char(' ') + rng_.pick(std::vector<QString>(info_.towns.begin(), info_.towns.end()));
            if (seen.contains(UpperAsciiText(StorageForm(name))))
                name = name + QLatin1Char(' ') + QString::number(serial);
        }
        Winery w;
        w.name = name;
        w.stored = StorageForm(name);
        if (seen.contains(UpperAsciiText(w.stored)) || !usableName(w.stored)) continue;
        seen.insert(UpperAsciiText(w.stored));
        wineries_ << w;
        // Counts accepted names only, so a refused name for a letter is tried again with the same
        // letter until one fits.
        ++serial;
    }
    // Letter first, then text: a name starting with a digit goes in front of the "A" names and one
    // starting with "É" behind the "Z" names. Wines are made in this order later, which is what
    // gives every letter one unbroken range in the letter index.
    std::stable_sort(wineries_.begin(), wineries_.end(), [](const Winery &x, const Winery &y) {
        const int lx = LetterOf(x.stored);
        const int ly = LetterOf(y.stored);
        if (lx != ly) return lx < ly;
        return UpperAsciiText(x.stored) < UpperAsciiText(y.stored);
    });
    wineries_.prepend(Winery{});
    wineries_[0].name.clear();
    for (int i = 1; i < wineries_.size(); ++i) {
        Winery &w = wineries_[i];
        // Starts at 1, so no winery points to the blank region line; the blank winery itself keeps
        // region 0.
        w.region = 1 + rng_.below(int(regions_.size()) - 1);
        w.year = QString::number(kDataYear - rng_.below(5));
    }
}

// Gives each distinct text one line and returns the line of a text already present. An empty label
// must not be passed, as it would get a line of its own instead of 0; buildWines tests for that.
int CountryGen::labelLine(const QString &label)
{
    const auto it = labelIndex_.constFind(label);
    if (it != labelIndex_.constEnd()) return it.value();
    labels_ << label;
    const int line = int(labels_.size()) - 1;
    labelIndex_.insert(label, line);
    return line;
}

void CountryGen::addEdgeLabels()
{
    // Lines that exercise the line format: one-character lines, leading "?" and "!", and (unit-test
    // profile only) bytes written with "+", back-references and compressed line ends.
    for (const QString &l :
         {QStringLiteral("X"), QStringLiteral("?"), QStringLiteral("!Bang"), QStringLiteral("Wine"),
          QStringLiteral("Quarrycreek"), QStringLiteral("Mountainblock"), QStringLiteral("White Label"),
          QStringLiteral("Red Label"), QStringLiteral("Sparkling Brut"), QString::fromUtf8("Cuvée Spéciale")})
        labelLine(l);
    if (plan_.code == QLatin1String("IT")) {
        labelLine(QStringLiteral("Toscana Rosso"));
        labelLine(QStringLiteral("Italia Bianco"));
    }
    // What follows is stored in labels_ as readable text and in rawLabelLines_ as the bytes to
    // write for the same line. A reader has to turn the second into the first.
    if (!profile_.edges) return;
    // "Caf" + "+i" reads as "Café".
    rawLabelLines_.insert(labelLine(QString::fromUtf8("Café")), QByteArrayLiteral("Caf+i"));
    rawLabelLines_.insert(labelLine(QString::fromUtf8("Crème Rosé")), QByteArrayLiteral("Cr+hme Ros+i"));
    // A back-reference to the line "Wine": its text and then the rest of this line.
    const int wineLine = labelIndex_.value(QStringLiteral("Wine"));
    // Two bytes: 128 plus the high part of the line number, then the low part. "Wine" is the
    // fourth label, so its reference is 0x80 0x04. Seven bits are left for the high part, which
    // allows lines up to 32,767; adding these labels first keeps the numbers small.
    QByteArray ref;
    ref.append(char(128 + wineLine / 256));
    ref.append(char(wineLine % 256));
    rawLabelLines_.insert(labelLine(QStringLiteral("Wine Society Selection")), ref + " Society Selection");
    const int x = labelIndex_.value(QStringLiteral("Quarrycreek"));
    QByteArray ref2;
    ref2.append(char(128 + x / 256));
    ref2.append(char(x % 256));
    rawLabelLines_.insert(labelLine(QStringLiteral("Quarrycreek Reserve")), ref2 + " Reserve");
    // A compressed line end: the last character carries bit 7 and no CR LF follows.
    QByteArray compressed = "Old Vin";
    compressed.append(char('e' + 128));
    rawLabelLines_.insert(labelLine(QStringLiteral("Old Vine")), compressed);
}

// Decides the labels, varieties and order of the wines first, then fills in the other fields in a
// second pass over the finished list, because vintage runs are spread over the wines still to
// come.
void CountryGen::buildWines()
{
    // A pool of invented labels; each wine draws one.
    const QStringList &first = LabelFirstWords();
    const QStringList &second = LabelSecondWords();
    QStringList pool;
    for (const QString &f : first)
        for (const QString &s : second)
            if (f != s) pool << f + QLatin1Char(' ') + s;
    // Shuffles from the end, each place swapped with itself or an earlier one, so that cutting the
    // pool below takes a random part of the combinations and not just those of the first few
    // words.
    for (int i = int(pool.size()) - 1; i > 0; --i)
        pool.swapItemsAt(i, rng_.below(i + 1));
    // 300 wines draw from 75 invented labels and small countries from 40, so labels repeat across
    // wineries. The pool must hold at least 40 combinations, as the lower bound of clamp may not
    // exceed the upper one.
    const int poolSize = std::clamp(plan_.wines / 4, 40, int(pool.size()));
    pool = pool.mid(0, poolSize);
    pool << LabelStyleWords();
    // Labels that contain a variety name. The remainder lets a country with fewer than six usable
    // varieties go round its list again; the list must not be empty.
    for (int i = 0; i < 6; ++i)
        pool << LabelStyleWords().at(i) + QLatin1Char(' ') +
                    QString(varieties_.at(usableVarieties_.at(i % usableVarieties_.size())));
    labelPool_ = pool;

    labels_ << QString();
    addEdgeLabels();

    // Wines per winery: every winery at least one, the rest spread at random.
    const int count = std::min(plan_.wines, kMaxWinesPerCountry);
    const int nWineries = int(wineries_.size()) - 1;
    // Starts at one wine each, so any winery's first wine exists; only the wines beyond the number
    // of wineries are spread by the loop.
    QVector<int> perWinery(nWineries + 1, 1);
    perWinery[0] = 0;
    for (int i = nWineries; i < count; ++i)
        ++perWinery[1 + std::min(rng_.below(nWineries), rng_.below(nWineries))];

    wines_.resize(1);
    // A copy of the special labels taken before the wines add theirs. They are handed out in turn,
    // each at most once, and those left over still stand in the label file.
    const QStringList edgeLabels = labels_.mid(1);
    int edgeNext = 0;
    for (int wi = 1; wi <= nWineries; ++wi) {
        struct Pick {
            QString label;
            int variety;
        };
        QVector<Pick> picks;
        for (int k = 0; k < perWinery[wi]; ++k) {
            QString label;
            if (edgeNext < edgeLabels.size() && rng_.chance(30))
                label = edgeLabels.at(edgeNext++);
            else
                label = rng_.chance(8) ? QString() : labelPool_.at(rng_.below(int(labelPool_.size())));
            const int v = usableVarieties_.at(
                std::min(rng_.below(int(usableVarieties_.size())), rng_.below(int(usableVarieties_.size()))));
            picks << Pick{label, v};
        }
        // Within a winery, wines go by label and then by variety id, with unlabelled wines first.
        // The label is compared in storage form, as a reader would see it.
        std::sort(picks.begin(), picks.end(), [&](const Pick &a, const Pick &b) {
            const QString la = UpperAsciiText(StorageForm(a.label));
            const QString lb = UpperAsciiText(StorageForm(b.label));
            if (la != lb) return la < lb;
            return a.variety < b.variety;
        });
        for (const Pick &p : picks) {
            Wine w;
            w.winery = quint16(wi);
            // Lines are given only now, after the sort, so new labels are numbered in the order in
            // which the wines use them.
            w.label = p.label.isEmpty() ? 0 : quint16(labelLine(p.label));
            w.variety = quint16(p.variety);
            wines_ << w;
            // The size just after appending, less one, is the number of this wine; the blank wine
            // 0 put in above makes numbering start at 1.
            wineries_[wi].wines << int(wines_.size()) - 1;
        }
    }
    // A label equal to a winery's name, used by that winery only.
    if (nWineries > 3) {
        // Winery 3 has at least one wine, as the counts start from 1. The name is used in its
        // written form; the manifest converts it like any other label.
        Winery &own = wineries_[3];
        wines_[own.wines.first()].label = quint16(labelLine(own.name));
    }

    barcodes_ << QString();
    consensus_ << QString();
    const int consensusLines = std::max(10, count / 5);
    for (int i = 1; i <= consensusLines; ++i)
        consensus_ << QStringLiteral("%1.%2 (%3 reviews)")
                          .arg(84 + rng_.below(14))
                          .arg(rng_.below(10))
                          .arg(2 + rng_.below(40));

    // Takes up entry 0, which makes index 0 free to mean "no vintages"; the first run starts at 1.
    std::array<quint8, 4> header = {quint8(kDataYear - 2000), 0, 1, 0};
    vintages_ << header;
    // One wine, number 5 in any country large enough, is always left without vintages so that this
    // case is certain to occur.
    const int edgeNoVintage = std::min(5, int(wines_.size()) - 1);
    for (int i = 1; i < wines_.size(); ++i) {
        Wine &w = wines_[i];
        fillWine(w);
        // The last argument counts this wine as well as those after it, so it is at least 1 and
        // the average in buildVintages is taken over the wines that still need a share.
        buildVintages(w, i == edgeNoVintage, int(wines_.size()) - i);
        assignBarcode(w, i);
    }
    // Colour bytes outside the one-bit rule, a duplicated rating-service id and a 24-bit own id.
    const int n = int(wines_.size()) - 1;
    if (n > 20) {
        wines_[7].colour = 0;
        wines_[8].colour = 3;
        wines_[9].colour = 31;
        // Two wines get the same id: that of wine 10, or 777777 if it has none. The second
        // assignment matters only in that last case. A look-up is expected to return wine 10, the
        // lower of the two.
        wines_[n - 2].vrl = wines_[10].vrl ? wines_[10].vrl : 777777;
        wines_[10].vrl = wines_[n - 2].vrl;
        // Needs all three bytes of the field and lies above every counted id: those start at 1,000
        // and grow by at most 3 per wine, which stays below 200,000.
        wines_[n].brosk = 0x123456;
        for (int i : {5, 7, 8, 9, 10, n - 2, n})
            edgeWines_.append(i);
    }
}

// Sets the fields that need no table but consensus_, which must already be filled. Draws are made
// in a fixed order, and some only happen when an earlier one succeeds.
void CountryGen::fillWine(Wine &w)
{
    const VarietyInfo *info = nullptr;
    const QString vname = varieties_.at(w.variety);
    // Takes the colour from the shared list where the variety is known there, and otherwise works
    // it out from the name. Both sides are compared in storage form because varieties_ holds that
    // form.
    for (const VarietyInfo &v : GenericVarieties())
        if (StorageForm(v.name) == vname) info = &v;
    w.colour = quint8(info ? info->colour : ColourOfVariety(vname));
    // 40 percent are cheap, 45 percent in the middle range and 15 percent expensive. Half of the
    // cents table is 0, so about half of the prices are whole dollars.
    const int band = rng_.below(100);
    int dollars = band < 40 ? rng_.between(8, 24) : band < 85 ? rng_.between(25, 99) : rng_.between(100, 650);
    static const int cents[] = {0, 0, 50, 99, 95, 0};
    w.value = float(dollars) + float(cents[rng_.below(6)]) / 100.0f;
    const int merit = rng_.below(100);
    // Gives three kinds of value: 20 percent 0, 5 percent small numbers from 7 to 10 and the rest
    // 80 to 99, so a reader meets both small and large numbers.
    w.vr = quint8(merit < 20 ? 0 : merit < 25 ? rng_.between(7, 10) : rng_.between(80, 99));
    w.nbRating = quint8(rng_.chance(70) ? rng_.between(80, 98) : 0);
    w.dataYr = qint8(kDataYear - 2000 - (rng_.chance(70) ? 0 : rng_.between(1, 6)));
    w.myRating = quint8(rng_.chance(10) ? rng_.between(1, 5) : 0);
    w.critic1 = quint8(rng_.chance(50) ? rng_.between(84, 99) : 0);
    w.critic2 = quint8(rng_.chance(30) ? rng_.between(84, 99) : 0);
    w.critic3 = quint8(rng_.chance(15) ? rng_.between(84, 99) : 0);
    if (rng_.chance(80)) {
        quint32 id;
        // Draws again until the id is new, so a shared id occurs only where buildWines plants one.
        // With 1,900,000 ids for at most 65,499 wines this rarely needs a second try.
        do
            id = quint32(100000 + rng_.below(1900000));
        while (usedVrl_.contains(id));
        usedVrl_.insert(id);
        w.vrl = id;
    }
    if (rng_.chance(60)) w.consensus = quint32(1 + rng_.below(int(consensus_.size()) - 1));
    // Steps of 1 to 3 keep these ids unique and rising, with gaps that a look-up must answer with
    // nothing.
    nextBrosk_ += 1 + rng_.below(3);
    w.brosk = quint32(nextBrosk_);
}

// Appends the run of one wine to vintages_ and notes its start. It must be called in wine order,
// once for each wine, because runs are told apart only by their start flag.
void CountryGen::buildVintages(Wine &w, bool forceNone, int winesLeft)
{
    const int used = int(vintages_.size()) - 1;
    const int left = (profile_.vintageTarget ? profile_.vintageTarget : kMaxVintageEntries) - used;
    // A run has at most 14 entries, so stopping below 16 keeps the total under the limit. With a
    // target only 1 percent of the wines are left out at random, otherwise 12 percent.
    if (forceNone || left < 16 || rng_.chance(profile_.vintageTarget ? 1 : 12)) {
        // Without a run the record still says something: half of these wines get -127 and the
        // other half a single year before the data year, without an entry behind it.
        w.iVintage = qint8(rng_.chance(50) ? -127 : kDataYear - 2000 - rng_.between(1, 5));
        return;
    }
    int span = rng_.between(1, 14);
    if (profile_.vintageTarget) {
        // Aim at the target: spread what is left over the wines still to come.
        const int average = std::max(1, left / std::max(1, winesLeft));
        span = std::clamp(rng_.between(average - 1, average + 1), 1, 14);
    }
    const int lastYear = kDataYear - 1 - rng_.below(6);
    const int firstYear = lastYear - span + 1;
    w.vintages = qint32(vintages_.size());
    // The number of years from first to last, not of entries: 2016 to 2020 with 2018 skipped
    // stores 5 here but has four entries. The end of a run must therefore be found from the start
    // flag of the next one.
    w.nbVintages = quint8(span);
    int lastWithEntry = firstYear;
    for (int y = firstYear; y <= lastYear; ++y) {
        // The first year is never skipped, since its entry carries the flag that opens the run.
        // With a target no year is skipped, so that the span equals the number of entries.
        if (y != firstYear && rng_.chance(profile_.vintageTarget ? 0 : 20)) continue; // a run may skip years
        std::array<quint8, 4> e{};
        e[0] = quint8(qint8(y - 2000));
        const int best = rng_.below(100);
        // Byte 1 is a year 3 to 15 years on, again minus 2000, or one of the two special values
        // -127 and -128.
        e[1] = quint8(best < 15 ? qint8(-127) : best < 18 ? qint8(-128) : qint8(y + rng_.between(3, 15) - 2000));
        e[2] = quint8(rng_.chance(15) ? 0 : rng_.between(80, 98));
        // The number from 0 to 99 fits the low seven bits, which leaves bit 7 for the start flag.
        e[3] = quint8(rng_.below(100) | (y == firstYear ? 0x80 : 0));
        vintages_ << e;
        lastWithEntry = y;
    }
    // Follows the last entry written, which is earlier than lastYear when the final years were
    // skipped.
    w.iVintage = qint8(lastWithEntry - 2000);
}

QString CountryGen::newBarcode()
{
    QString code;
    do {
        QString digits = info_.barcodePrefix;
        // Without a prefix the result has 12 digits, otherwise 13, the check digit included. A
        // prefix of two digits is filled up with ten random ones.
        const int length = digits.isEmpty() ? 11 : 12;
        while (digits.size() < length)
            digits += QChar('0' + rng_.below(10));
        code = WithCheckDigit(digits);
        // Codes of six zeros in a row are the reader's "no code"; never hand one out by chance.
    } while (shared_.usedCodes.contains(code) || code.contains(QLatin1String("000000")));
    // Remembered across countries, so that a code on two lines or in two countries is there only
    // because assignBarcode put it there.
    shared_.usedCodes.insert(code);
    return code;
}

// Adds at most one line to barcodes_ per wine; a wine passed over keeps 0. The cases by index come
// after the random ones and replace or extend the line already drawn, so the number of draws does
// not depend on them.
void CountryGen::assignBarcode(Wine &w, int index)
{
    if (index != 2 && rng_.chance(30)) return;
    QString line = newBarcode();
    if (rng_.chance(5)) line += QLatin1Char(',') + newBarcode();
    if (rng_.chance(4)) line = QLatin1Char('0') + line; // stored with a leading zero
    if (index == 2) {
        // One code listed by two countries.
        if (shared_.crossCountryCode.isEmpty())
            shared_.crossCountryCode = line;
        else
            line = shared_.crossCountryCode;
    }
    if (index == 3 || index == 4) {
        // One code on two lines: a look-up by that code is ambiguous.
        if (ambiguousCode_.isEmpty())
            ambiguousCode_ = line.section(QLatin1Char(','), 0, 0);
        else
            line = line.section(QLatin1Char(','), 0, 0) + QLatin1Char(',') + ambiguousCode_;
    }
    if (profile_.edges && index == 11)
        line = QStringLiteral("9300000012349"); // six zeros: rejected by the barcode look-up
    if (profile_.edges && index == 12) line = QStringLiteral("A123456789012"); // a letter first: rejected too
    barcodes_ << line;
    w.barcode = quint16(barcodes_.size() - 1);
}

// Writes one note and builds the text a reader should get from it at the same time; both must be
// changed together. Returns the position where the note starts.
int CountryGen::writeNote(QString *expected)
{
    // Sentences already written once are referred back to (when short enough for a one-byte length).
    const int start = hxt_.pos();
    QString text;
    const int sentences = rng_.between(2, 4);
    QVector<int> order;
    for (int i = 0; i < sentences; ++i)
        order << rng_.below(int(NoteTemplates().size()));
    for (int s : std::as_const(order)) {
        QString sentence = NoteTemplates().at(s);
        for (const QString &slot :
             {QStringLiteral("colour"), QStringLiteral("aroma"), QStringLiteral("flavour"), QStringLiteral("texture"),
              QStringLiteral("finish"), QStringLiteral("years"), QStringLiteral("oak")}) {
            const QString key = QLatin1Char('{') + slot + QLatin1Char('}');
            // Each occurrence of a slot gets its own draw. A choice must not contain its own
            // placeholder, or the loop would not end.
            while (sentence.contains(key)) {
                const QStringList &choices = NoteSlot(slot);
                sentence.replace(sentence.indexOf(key), key.size(), choices.at(rng_.below(int(choices.size()))));
            }
        }
        QVector<int> tokens;
        const QStringList parts = sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Splitting at blanks leaves punctuation attached, so "palate." and "palate" are two words
        // of the book.
        for (const QString &part : parts)
            tokens << words_.add(part);
        // Picks a number from 32,768 up to the last word. The book must already have been padded,
        // which writeTexts does before the first note.
        if (profile_.wordsAtLeast > 32767 && rng_.chance(30))
            tokens << 32767 + rng_.below(words_.count() - 32767) + 1; // a long word
        // The numbers rather than the text identify a sentence, because a repeat needs the same
        // tokens for a back-reference to stand in for it.
        QString key;
        for (int t : std::as_const(tokens))
            key += QString::number(t) + QLatin1Char(' ');
        const auto seen = seenSentences_.constFind(key);
        if (seen != seenSentences_.constEnd() && rng_.chance(70)) {
            const auto [pos, len] = seen.value();
            if (rng_.chance(15) && len > 3) {
                // A back-reference shorter than the text it points at stops after the token that
                // reaches its byte count.
                const int n = len - 2;
                int taken = 0;
                for (int t : std::as_const(tokens)) {
                    text += words_.text(t);
                    taken += TextFile::wordSize(t, false);
                    if (taken >= n) break;
                }
                hxt_.backRef(pos, n, rng_.chance(30));
            } else {
                for (int t : std::as_const(tokens))
                    text += words_.text(t);
                hxt_.backRef(pos, len, rng_.chance(30));
            }
            continue;
        }
        // Measured around the words alone. Only sentences spelled out here are remembered, so a
        // back-reference leads to words and never to another back-reference.
        const int pos = hxt_.pos();
        for (int t : std::as_const(tokens)) {
            hxt_.word(t, false);
            text += words_.text(t);
        }
        const int len = hxt_.pos() - pos;
        // 255 is the longest length one byte can hold. The first place of a sentence is kept when
        // it is spelled out again.
        if (len < 256 && !seenSentences_.contains(key)) seenSentences_.insert(key, {pos, len});
    }
    if (rng_.chance(10)) {
        // The rest in plain bytes.
        const QString tail = QString::fromUtf8(" Cellar door price.");
        // Plain text takes the place of the end mark here: each note finishes with exactly one of
        // the two.
        hxt_.plain(tail.toLatin1());
        text += tail;
    } else {
        hxt_.end(rng_.chance(10));
    }
    *expected = TrimBlanks(text);
    return start;
}

int CountryGen::writeEdgeNote(QString *expected)
{
    // One note per country with every special word form, both token sizes and the plain-byte tail.
    const int start = hxt_.pos();
    QString text;
    // Writes a word and adds its text to the expectation in one step, so the two cannot drift
    // apart.
    auto put = [&](int n, bool twoByteForm = false) {
        hxt_.word(n, twoByteForm);
        text += words_.text(n);
    };
    const int classic = words_.add(QStringLiteral("Classic"));
    put(classic);
    put(words_.add(QStringLiteral("\"estate\"")));
    put(words_.add(QStringLiteral("it's")), true);
    put(words_.add(QString::fromUtf8("café")));
    put(words_.add(QStringLiteral("caf&#233;")));
    put(words_.add(QStringLiteral("@"), true));
    put(words_.add(QStringLiteral("mid-"), true));
    put(words_.add(QStringLiteral("palate.")));
    put(words_.add(QStringLiteral("{")));
    put(words_.add(QStringLiteral("\r\n"), true));
    // A word stored as a reference to "Classic" plus further text. The base needs a low number,
    // which is why writeTexts adds "Classic" before the padding.
    put(words_.addComposite(classic, QStringLiteral(" Reserve")));
    put(1);
    // Long words past the end of the book read as one blank each, in the one- and two-byte token forms.
    hxt_.word(32767 + 65000, false);
    text += QLatin1Char(' ');
    hxt_.word(32767 + 65001, true);
    text += QLatin1Char(' ');
    // The last word of the book, as the upper limit of valid numbers; it is written only when the
    // book is large enough for it to be a long word.
    if (words_.count() > 32767) put(words_.count(), true);
    // The literal is split because the "a" after the escape is a hexadecimal digit and would be
    // read as part of it.
    const QByteArray tail = QByteArrayLiteral("Plain bytes: Espa\xf1"
                                              "a 100%");
    hxt_.plain(tail);
    text += QString::fromLatin1(tail);
    *expected = TrimBlanks(text);
    return start;
}

// Writes the record as an optional note, an end mark, three mask bytes and then the items whose
// bits are set, in the order of the bits. No item number is stored, so a reader depends on this
// order.
void CountryGen::writeWineryRecord(Winery &w)
{
    // The line number is worked out from the address, so the argument must be an element of
    // wineries_ and not a copy.
    const int serial = int(&w - wineries_.data());
    w.textPos = hxt_.pos();
    w.textLine = QString::number(w.textPos);
    if (rng_.chance(70)) {
        const QString sentence = WineryNoteTemplates().at(rng_.below(int(WineryNoteTemplates().size())));
        for (const QString &part : sentence.split(QLatin1Char(' ')))
            hxt_.word(words_.add(part));
    }
    hxt_.end();

    const QString domain = Slug(w.name) + QStringLiteral(".example");
    std::array<QString, 24> &it = w.items;
    it[0] = w.name;
    it[1] = QStringLiteral("PO Box %1").arg(rng_.between(1, 999));
    static const char *const streets[] = {"Vineyard Road", "Winery Lane", "Main Street", "Cellar Drive",
                                          "Old Mill Road"};
    it[2] = QStringLiteral("%1 %2").arg(rng_.between(1, 480)).arg(QLatin1String(streets[rng_.below(5)]));
    it[3] = info_.towns.at(rng_.below(int(info_.towns.size())));
    it[4] = info_.phonePrefix + QStringLiteral("%1 %2").arg(rng_.between(2000, 9899)).arg(rng_.between(1000, 9999));
    it[5] = info_.phonePrefix + QStringLiteral("%1 %2").arg(rng_.between(2000, 9899)).arg(rng_.between(1000, 9999));
    // In 60 percent of cases only the part before the "@" is stored; otherwise it is a full
    // address. The manifest completes the short form with the domain of the web item, as it does
    // for item 12.
    it[6] = rng_.chance(60) ? QStringLiteral("info") : QStringLiteral("cellar@") + domain;
    it[7] = QStringLiteral("N");
    it[8] = FirstNames().at(rng_.below(int(FirstNames().size()))) + QLatin1Char(' ') +
            WineryStems(QChar('A' + rng_.below(26))).first();
    it[9] = QStringLiteral("1");
    it[10] = QStringLiteral("G");
    it[11] = QStringLiteral("CA");
    it[12] = rng_.chance(60) ? QStringLiteral("sales") : QStringLiteral("sales@") + domain;
    it[13] = QString::number(rng_.between(1847, 2015));
    it[14] = QString::number(rng_.between(1, 200) * 500);
    it[15] = QStringLiteral("10am to 5pm daily");
    const int web = rng_.below(10);
    it[16] = web < 6 ? domain : web < 8 ? QStringLiteral("www.") + domain : QStringLiteral("=https://shop.") + domain;
    it[17] = QStringLiteral("Y");
    it[18] = QString::number(rng_.between(2, 300));
    it[19] = labelPool_.at(rng_.below(int(labelPool_.size())));
    it[20] = QStringLiteral("12 Mar 2021");
    it[21] = it[22] = it[23] = QStringLiteral("x");

    // These seven items are present in an ordinary record and those of the loop below in about
    // half. The others turn up only in winery 2, which has all 24.
    quint32 mask = 1u | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 13) | (1u << 15) | (1u << 16);
    for (int i : {1, 5, 6, 8, 12, 14, 17, 18, 19, 20})
        if (rng_.chance(50)) mask |= 1u << i;
    // Bits 0 and 4 alone: a record with just two items. Together with the full mask of winery 2 it
    // covers both extremes, and writeTexts makes sure that both wineries get a record.
    if (serial == 1) mask = 0x000011;
    if (serial == 2) mask = 0xFFFFFF;
    if (serial == 3) {
        // A detail the guide marks as not available: the details text leaves its line out.
        it[5] = QStringLiteral("n/a");
        mask |= 1u << 5;
    }
    w.mask = mask;
    // Lowest byte first, so 0x01A01D is written as 1D A0 01.
    hxt_.byte(quint8(mask));
    hxt_.byte(quint8(mask >> 8));
    hxt_.byte(quint8(mask >> 16));
    for (int i = 0; i < 24; ++i) {
        if (!(mask & (1u << i))) {
            // Cleared as well as skipped, so that the manifest shows the item empty, just as a
            // reader finds it.
            it[std::size_t(i)].clear();
            continue;
        }
        const QString &item = it[std::size_t(i)];
        if (i == 15 || i == 8) {
            // Worded items: each word from the book.
            for (const QString &part : item.split(QLatin1Char(' ')))
                hxt_.word(words_.add(part), rng_.chance(20));
            hxt_.end();
        } else {
            hxt_.plain(item.toLatin1());
        }
    }
}

// Lays the text file out winery by winery, the record first and then the notes of its wines.
// Positions go into wineries_ and wines_ along the way.
void CountryGen::writeTexts()
{
    // A composite word can only name words up to 32,768: its base goes into the book before the filler.
    words_.add(QStringLiteral("Classic"));
    if (profile_.wordsAtLeast) words_.padTo(profile_.wordsAtLeast, rng_);
    int notes = 0;
    for (int wi = 1; wi < wineries_.size(); ++wi) {
        Winery &w = wineries_[wi];
        // The first two always get a record because their masks are the special ones; about one in
        // ten of the others keeps "0".
        if (wi <= 2 || rng_.chance(90)) writeWineryRecord(w);
        // Has to follow the record, which would overwrite both values. Position 0 also keeps this
        // winery out of the records in the manifest.
        if (profile_.edges && wi == 4) {
            // A line that is no number: the winery has no record to show.
            w.textLine = QStringLiteral("n/a");
            w.textPos = 0;
        }
        for (int index : std::as_const(w.wines)) {
            // Wine 6 is left for the edge note at the end. The test comes first, so it costs no
            // random draw.
            if (index == 6 || !rng_.chance(60)) continue;
            QString expected;
            wines_[index].text = writeNote(&expected);
            // The first 25 notes are listed in full whatever the profile; after that only those of
            // every n-th wine, to keep the manifest small.
            if (notes++ < 25 || index % profile_.sampleEvery == 0)
                texts_.append(QJsonObject{{"pos", wines_[index].text}, {"text", expected}});
        }
    }
    if (wines_.size() > 6) {
        QString expected;
        wines_[6].text = writeEdgeNote(&expected);
        texts_.append(QJsonObject{{"pos", wines_[6].text}, {"text", expected}, {"edge", true}});
    }
}

QByteArray CountryGen::fileBytesOfList(const QStringList &lines) const
{
    QByteArray out;
    for (const QString &line : lines)
        out += EncodeListLine(line);
    return out;
}

// Replaces an existing file, and treats a short write as a failure. The error pointer may be null.
bool WriteFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        if (error) *error = QStringLiteral("Cannot write ") + path;
        return false;
    }
    return true;
}

// File names are the country code directly followed by the list name, as in "AUSwine.ref". It
// stops at the first failure and leaves the files already written in place.
bool CountryGen::write(const QString &dir, QString *error) const
{
    const QString base = dir + QLatin1Char('/') + plan_.code;
    QByteArray wineRef;
    for (int i = 1; i < wines_.size(); ++i)
        wineRef += CodeWineRecord(wines_[i].bytes());
    QByteArray vint;
    for (const auto &e : vintages_)
        vint.append(reinterpret_cast<const char *>(e.data()), 4);
    QByteArray labl;
    for (int i = 0; i < labels_.size(); ++i) {
        const auto raw = rawLabelLines_.constFind(i);
        if (raw == rawLabelLines_.constEnd()) {
            labl += EncodeListLine(labels_.at(i));
        } else {
            labl += raw.value();
            // The special bytes are written untouched, so the line end is added here unless the
            // last byte carries bit 7 and ends the line itself.
            if (quint8(raw.value().back()) < 128) labl += "\r\n";
        }
    }
    // Built in one loop so that line i describes the same winery in all four files.
    QByteArray winy1, winy2, winy3, winy4;
    for (int i = 0; i < wineries_.size(); ++i) {
        const Winery &w = wineries_[i];
        QString line = i == 0 ? (plan_.scrambled ? QStringLiteral("-") : QString()) : w.stored;
        if (plan_.scrambled) line = ScrambleWineryLine(line);
        winy1 += EncodeListLine(line);
        winy2 += EncodeListLine(QString::number(w.region));
        winy3 += EncodeListLine(w.textLine);
        winy4 += EncodeListLine(w.year);
    }
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("wine.ref"), wineRef},
        {QStringLiteral("vint.dat"), vint},
        {QStringLiteral("labl.dat"), labl},
        {QStringLiteral("type.dat"), fileBytesOfList(typeFileLines_)},
        {QStringLiteral("winy1.dat"), winy1},
        {QStringLiteral("winy2.dat"), winy2},
        {QStringLiteral("winy3.dat"), winy3},
        {QStringLiteral("winy4.dat"), winy4},
        {QStringLiteral("regn.dat"), fileBytesOfList(regions_)},
        {QStringLiteral("barc.dat"), fileBytesOfList(barcodes_)},
        {QStringLiteral("cons.dat"), fileBytesOfList(consensus_)},
        {QStringLiteral("word.dat"), words_.fileBytes()},
        {QStringLiteral("wine.hxt"), hxt_.bytes()},
    };
    for (const auto &[name, bytes] : files)
        if (!WriteFile(base + name, bytes, error)) return false;
    return true;
}

// States what a reader should hold after loading: decoded values, texts in storage form and
// look-up results. It is worked out from the lists in memory and not from the files, so that
// mistakes in coding show up as differences.
QJsonObject CountryGen::manifest() const
{
    const int n = int(wines_.size()) - 1;
    QJsonObject m;
    m["code"] = plan_.code;
    m["scrambled"] = plan_.scrambled;
    m["typeFirstLine"] = typeFileLines_.first();
    m["varietySource"] = plan_.typeMode == TypeMode::GenericPointer ? "Variety.ini" : "type.dat";
    m["varietyFileName"] = plan_.typeMode == TypeMode::Own ? "type.dat" : "Variety.ini";
    m["dataYear"] = kDataYear;

    QStringList labels, names, regionsOfWineries, textsOfWineries, years;
    for (const QString &l : labels_)
        labels << StorageForm(l);
    for (const Winery &w : wineries_) {
        names << w.stored;
        regionsOfWineries << QString::number(w.region);
        textsOfWineries << w.textLine;
        years << w.year;
    }
    QStringList regions;
    for (const QString &r : regions_)
        regions << StorageForm(r);
    m["counts"] = QJsonObject{{"wines", n},
                              {"vintages", int(vintages_.size())},
                              {"labels", int(labels.size())},
                              {"wineries", int(names.size())},
                              {"varieties", int(varieties_.size())},
                              {"regions", int(regions.size())},
                              {"barcodes", int(barcodes_.size())},
                              {"consensus", int(consensus_.size())},
                              {"words", words_.count()}};

    // The digest covers the 40-byte records before CodeWineRecord is applied, because that is what
    // a reader has after decoding them.
    QByteArray wineBytes, vintBytes;
    for (int i = 1; i <= n; ++i) {
        const WineBytes b = wines_[i].bytes();
        wineBytes.append(reinterpret_cast<const char *>(b.data()), 40);
    }
    for (const auto &e : vintages_)
        vintBytes.append(reinterpret_cast<const char *>(e.data()), 4);
    m["digests"] = QJsonObject{{"wines", DigestText(Digest(wineBytes))},
                               {"vintages", DigestText(Digest(vintBytes))},
                               {"labels", DigestOfList(labels)},
                               {"wineryNames", DigestOfList(names)},
                               {"wineryRegions", DigestOfList(regionsOfWineries)},
                               {"wineryTexts", DigestOfList(textsOfWineries)},
                               {"wineryYears", DigestOfList(years)},
                               {"varieties", DigestOfList(varieties_)},
                               {"regions", DigestOfList(regions)},
                               {"barcodes", DigestOfList(barcodes_)},
                               {"consensus", DigestOfList(consensus_)}};

    // Letter index: first and last wine of each initial; letters without wines keep 0 and n - 1.
    QJsonArray first, last;
    // 0 serves as "not seen yet", which works because wine numbers start at 1. With 300 wines a
    // letter without wines keeps 0 and 299. The last wine is simply overwritten on each hit.
    std::array<int, 26> f{}, l{};
    l.fill(n - 1);
    for (int j = 1; j <= n; ++j) {
        const QString &name = wineries_[wines_[j].winery].stored;
        if (name.isEmpty()) continue;
        const int letter = LetterOf(name);
        if (f[std::size_t(letter)] == 0) f[std::size_t(letter)] = j;
        l[std::size_t(letter)] = j;
    }
    for (int i = 0; i < 26; ++i) {
        first.append(f[std::size_t(i)]);
        last.append(l[std::size_t(i)]);
    }
    m["letterFirst"] = first;
    m["letterLast"] = last;

    QJsonArray labelSample;
    // The specially written lines are always included, as the digest alone would not tell which of
    // them was misread.
    for (int i = 0; i < labels.size(); ++i)
        if (rawLabelLines_.contains(i) || i < 24 || i % profile_.sampleEvery == 0)
            labelSample.append(QJsonObject{{"line", i}, {"text", labels.at(i)}});
    m["labels"] = labelSample;

    QJsonArray winerySample;
    // Besides the regular sample this takes in names that begin with a digit or a lower-case
    // letter, the ones that put the index rules to the test.
    for (int i = 1; i < wineries_.size(); ++i)
        if (i <= 12 || i % profile_.sampleEvery == 0 || !wineries_[i].stored.at(0).isLetter() ||
            wineries_[i].stored.at(0).isLower())
            winerySample.append(QJsonObject{{"line", i},
                                            {"name", names.at(i)},
                                            {"region", wineries_[i].region},
                                            {"text", wineries_[i].textLine},
                                            {"year", wineries_[i].year}});
    m["wineries"] = winerySample;

    QSet<int> sampled;
    for (const QJsonValue &v : edgeWines_)
        sampled.insert(v.toInt());
    for (int i = 1; i <= n; ++i)
        if (i <= 12 || i % profile_.sampleEvery == 0 || i == n) sampled.insert(i);
    // A QSet has no fixed order, so the numbers are sorted to give the same manifest for the same
    // seed.
    QList<int> order = sampled.values();
    std::sort(order.begin(), order.end());
    QJsonArray wineSample;
    for (int i : order) {
        const Wine &w = wines_[i];
        const WineBytes b = w.bytes();
        QJsonArray run;
        // Follows a run until the next start flag. The first entry carries the flag too, hence the
        // test on k; nbVintages cannot be the limit because skipped years make it larger than the
        // number of entries.
        for (int k = w.vintages; k > 0 && k < vintages_.size(); ++k) {
            if (k > w.vintages && (vintages_[k][3] & 0x80)) break;
            run.append(Hex(QByteArray(reinterpret_cast<const char *>(vintages_[k].data()), 4)));
        }
        wineSample.append(QJsonObject{{"index", i},
                                      {"bytes", Hex(QByteArray(reinterpret_cast<const char *>(b.data()), 40))},
                                      {"winery", names.at(w.winery)},
                                      {"label", labels.at(w.label)},
                                      {"variety", varieties_.at(w.variety)},
                                      {"barcodeLine", barcodes_.at(w.barcode)},
                                      {"vintageRun", run}});
    }
    m["sampleWines"] = wineSample;

    // Look-ups: lowest wine index per barcode line, own id and rating-service id.
    QHash<QString, QList<int>> linesOfCode;
    for (int line = 1; line < barcodes_.size(); ++line)
        for (const QString &code : barcodes_.at(line).split(QLatin1Char(',')))
            linesOfCode[code] << line;
    QHash<int, int> wineOfLine, wineOfBrosk, wineOfVrl;
    // Runs from the last wine down, so that the lowest number is written last and stays. For the
    // planted rating-service id this gives wine 10.
    for (int i = n; i >= 1; --i) {
        wineOfLine[wines_[i].barcode] = i;
        wineOfBrosk[int(wines_[i].brosk)] = i;
        if (wines_[i].vrl) wineOfVrl[int(wines_[i].vrl)] = i;
    }
    QJsonArray barcodeFacts, broskFacts, vrlFacts;
    for (int i : order) {
        const Wine &w = wines_[i];
        if (w.barcode) {
            // Takes the last code on the line, so lines with two codes are searched by the second.
            // For the wine that borrowed a code this is the shared one, and both lines are listed.
            const QString code = barcodes_.at(w.barcode).section(QLatin1Char(','), -1);
            QJsonArray lines;
            for (int line : linesOfCode.value(code))
                lines.append(line);
            barcodeFacts.append(QJsonObject{{"code", code}, {"lines", lines}, {"wine", wineOfLine.value(w.barcode)}});
        }
        broskFacts.append(QJsonObject{{"id", int(w.brosk)}, {"wine", wineOfBrosk.value(int(w.brosk))}});
        if (w.vrl) vrlFacts.append(QJsonObject{{"id", int(w.vrl)}, {"wine", wineOfVrl.value(int(w.vrl))}});
    }
    m["barcodes"] = barcodeFacts;
    m["ambiguousCode"] = ambiguousCode_;
    m["crossCountryCode"] = shared_.crossCountryCode;
    m["broskIds"] = broskFacts;
    m["vrlIds"] = vrlFacts;
    m["texts"] = texts_;

    QJsonArray records;
    for (int i = 1; i < wineries_.size(); ++i) {
        const Winery &w = wineries_[i];
        // Wineries without a record have position 0 and are left out. Of the rest the first eight
        // are taken, then every n-th.
        if (!w.textPos || (i > 8 && i % profile_.sampleEvery != 0)) continue;
        QJsonArray items, completed;
        // A copy, so that "items" shows what is stored and "completed" what a reader makes of it.
        std::array<QString, 24> done = w.items;
        QString &webItem = done[16];
        if (!webItem.isEmpty() && !webItem.startsWith(QLatin1String("www."))) {
            if (webItem.startsWith(QLatin1Char('=')))
                webItem.remove(0, 1);
            else
                webItem.prepend(QLatin1String("www."));
        }
        if (webItem.startsWith(QLatin1String("www."))) {
            const QString domain = webItem.mid(4, 99);
            for (int k : {12, 6})
                if (!done[std::size_t(k)].isEmpty() && !done[std::size_t(k)].contains(QLatin1Char('@')))
                    done[std::size_t(k)] += QLatin1Char('@') + domain;
        }
        for (int k = 0; k < 24; ++k) {
            items.append(w.items[std::size_t(k)]);
            completed.append(done[std::size_t(k)]);
        }
        // Less one, because info_.regions has no blank line in front as regions_ has.
        const QString regionName = RegionNameOf(plan_.code, info_.regions.value(w.region - 1));
        QString summary;
        // No summary is expected when the region has no name to show. The year of foundation is
        // put in front only when item 13 is present.
        if (!regionName.isEmpty()) {
            if (!done[13].isEmpty()) summary = QStringLiteral("Established in ") + done[13] + QStringLiteral(", ");
            summary += w.stored + QStringLiteral(" produces wines from ") + regionName + QStringLiteral(".\r\n");
        }
        records.append(QJsonObject{{"line", i},
                                   {"winery", w.stored},
                                   {"pos", w.textPos},
                                   {"mask", int(w.mask)},
                                   {"items", items},
                                   {"completed", completed},
                                   {"region", regions.at(w.region)},
                                   {"details", WineryDetailsText(done)},
                                   {"summary", summary}});
    }
    m["wineryRecords"] = records;

    // Each region as shown without its code, after and before its dash; and regions typed without
    // their code, found as the shortest line of the list that holds them as whole words.
    QJsonArray regionFacts, regionLookups;
    for (int i = 1; i < regions.size(); ++i) {
        const QString name = RegionNameOf(plan_.code, info_.regions.at(i - 1));
        // "Hunter Valley - Upper" gives "Upper" after and "Hunter Valley" before; without a dash
        // both are the whole name.
        const int dash = int(name.indexOf(QLatin1String(" - ")));
        regionFacts.append(QJsonObject{{"stored", regions.at(i)},
                                       {"name", name},
                                       {"after", dash < 0 ? name : name.mid(dash + 3)},
                                       {"before", dash < 0 ? name : name.left(dash).trimmed()}});
        const QString typed = name.section(QLatin1Char(' '), -1);
        if (typed.isEmpty() || i > 12) continue;
        QString found = typed;
        for (int j = 1; j < regions.size(); ++j) {
            const QString &line = regions.at(j);
            // Blanks around both texts make the search match whole words only, also at the start
            // and end of the line.
            const bool holds = (QLatin1Char(' ') + line + QLatin1Char(' '))
                                   .contains(QLatin1Char(' ') + typed + QLatin1Char(' '), Qt::CaseInsensitive);
            // While nothing is found the result still equals the typed word, so the first hit is
            // taken at once. After that only a shorter line replaces it, and of equally long lines
            // the first one stays.
            if (holds && line.startsWith(plan_.code, Qt::CaseInsensitive) &&
                (found == typed || line.size() < found.size()))
                found = line;
        }
        regionLookups.append(QJsonObject{{"typed", typed}, {"line", found}});
    }
    m["regionNames"] = regionFacts;
    m["regionLookups"] = regionLookups;

    QJsonArray exists;
    if (wineries_.size() > 3) {
        // The names are given in another case than stored, since the check for an existing winery
        // is expected to ignore case.
        exists.append(QJsonObject{{"name", wineries_[1].stored.toLower()}, {"exists", true}});
        exists.append(QJsonObject{{"name", wineries_[wineries_.size() - 1].stored.toUpper()}, {"exists", true}});
    }
    exists.append(QJsonObject{{"name", "No Such Winery Anywhere"}, {"exists", false}});
    exists.append(QJsonObject{{"name", ""}, {"exists", false}});
    m["wineryExists"] = exists;
    return m;
}

QByteArray SharedVarietyList()
{
    QByteArray out = EncodeListLine(QStringLiteral("Variety"));
    for (const VarietyInfo &v : GenericVarieties())
        out += EncodeListLine(v.name);
    return out;
}

// The notes use "/n", a slash and a letter, for a line break. They contain no commas, as they form
// the last field of a comma-separated line.
struct VarietalNote {
    const char *variety;
    const char *related;
    const char *notes;
};

const VarietalNote kVarietalNotes[] = {
    {"Shiraz", "Syrah", "Full bodied and spicy with dark plum and pepper./nGood with grilled and roast meats."},
    {"Syrah", "Shiraz", "Savoury and peppery with violet and olive./nGood with lamb and game."},
    {"Cabernet Sauvignon", "Merlot", "Firm tannins with blackcurrant and cedar./nGood with beef and hard cheese."},
    {"Merlot", "Cabernet Sauvignon", "Soft and plummy with a round palate."},
    {"Pinot Noir", "", "Light to medium bodied with cherry and earth./nGood with duck and mushrooms."},
    {"Grenache", "", "Red fruited and warm with soft tannins."},
    {"Zinfandel", "Primitivo", "Ripe and jammy with spice."},
    {"Sangiovese", "", "Cherry and herbs with firm acidity./nGood with tomato based dishes."},
    {"Nebbiolo", "", "Tar and roses with high tannin and acidity."},
    {"Tempranillo", "", "Leather and red fruit with oak."},
    {"Chardonnay", "", "From crisp and mineral to rich and toasty./nGood with chicken and seafood."},
    {"Sauvignon Blanc", "", "Zesty with passionfruit and cut grass./nGood with goat cheese."},
    {"Riesling", "", "Lime and floral with bright acidity; ages well."},
    {"Semillon", "Sauvignon Blanc", "Lemony when young and toasty with age."},
    {"Pinot Gris", "Pinot Grigio", "Pear and spice with a textured palate."},
    {"Gew\xc3\xbcrztraminer", "", "Lychee and rose petal; aromatic and rich."},
    {"Rose", "", "Dry and fresh with red berries."},
};

// Returns the file and adds to facts what a reader should see. The text is put into storage form
// before scrambling, while the facts keep the Unicode text and have "/n" replaced by a real line
// break.
QByteArray VarietalNotesFile(QJsonArray *facts)
{
    QByteArray out = EncodeListLine(ScrambleVarietalNoteLine(QStringLiteral("Variety,,Related,Notes")));
    for (const VarietalNote &n : kVarietalNotes) {
        const QString variety = QString::fromUtf8(n.variety);
        const QString line = variety + QStringLiteral(",,") + QString::fromUtf8(n.related) + QLatin1Char(',') +
                             QString::fromUtf8(n.notes);
        out += EncodeListLine(ScrambleVarietalNoteLine(StorageForm(line)));
        facts->append(
            QJsonObject{{"variety", variety},
                        {"related", QString::fromUtf8(n.related)},
                        {"notes", QString::fromUtf8(n.notes).replace(QLatin1String("/n"), QLatin1String("\r\n"))}});
    }
    return out;
}

} // namespace

// The names are matched exactly, in lower case. On an unknown name the profile is left unchanged
// and false is returned.
bool ParseProfile(const QString &name, Profile &profile)
{
    if (name == QLatin1String("tiny"))
        profile = Profile::Tiny;
    else if (name == QLatin1String("realistic"))
        profile = Profile::Realistic;
    else if (name == QLatin1String("stress"))
        profile = Profile::Stress;
    else
        return false;
    return true;
}

QString ProfileName(Profile profile)
{
    switch (profile) {
    case Profile::Tiny:
        return QStringLiteral("tiny");
    case Profile::Realistic:
        return QStringLiteral("realistic");
    case Profile::Stress:
        return QStringLiteral("stress");
    }
    return QString();
}

// Returns false at the first failure. The manifest is written last, so a run that stops early
// writes none.
bool Generate(const Options &options, QString *error)
{
    const ProfilePlan plan = PlanFor(options.profile);
    if (!QDir().mkpath(options.outDir)) {
        if (error) *error = QStringLiteral("Cannot create ") + options.outDir;
        return false;
    }
    const QString dir = QDir(options.outDir).absolutePath();
    SharedState shared;
    QJsonArray countries;
    for (int i = 0; i < plan.countries.size(); ++i) {
        // The multiplier keeps the streams of neighbouring seeds apart: seed 1 gives 1000003,
        // 1000004 and so on, seed 2 starts at 2000006. A country added at the end leaves the
        // earlier ones as they were.
        CountryGen gen(plan.countries[i], plan, shared, options.seed * 1000003ull + std::uint64_t(i));
        gen.build();
        if (!gen.write(dir, error)) return false;
        countries.append(gen.manifest());
    }

    QByteArray countryFile;
    QJsonArray countryFacts;
    for (const CountryLine &c : plan.countryLines) {
        countryFile += c.line + "\r\n";
        // The line goes into the file either way; an empty name marks one that a reader should not
        // keep, so it is absent from the manifest.
        if (!c.name.isEmpty()) countryFacts.append(QJsonObject{{"name", c.name}, {"code", c.code}, {"rate", c.rate}});
    }
    QJsonArray varietalFacts;
    const QByteArray varietyList = SharedVarietyList();
    // VarietalNotesFile fills varietalFacts while this list is being built, so the manifest below
    // must come after it.
    const QList<QPair<QString, QByteArray>> shared_files = {
        {QStringLiteral("Country.txt"), countryFile},
        {QStringLiteral("Variety.ini"), varietyList},
        {QStringLiteral("Variety.dat"), varietyList},
        {QStringLiteral("VarietalNotes.hxt"), VarietalNotesFile(&varietalFacts)},
        {QStringLiteral("BroskSearchWww.csv"),
         EncodeListLine(QStringLiteral("Google,https://www.google.com/search?q=[TESTWINE]")) +
             EncodeListLine(QStringLiteral("Bing,https://www.bing.com/search?q=[TESTWINE]")) +
             EncodeListLine(QStringLiteral("DuckDuckGo,https://duckduckgo.com/?q=[TESTWINE]"))},
        {QStringLiteral("Reseller.txt"), EncodeListLine(QStringLiteral("The Zurodoz Cellar"))},
    };
    for (const auto &[name, bytes] : shared_files)
        if (!WriteFile(dir + QLatin1Char('/') + name, bytes, error)) return false;

    QStringList generic;
    generic << QString();
    for (const VarietyInfo &v : GenericVarieties())
        generic << StorageForm(v.name);
    const QJsonObject manifest{{"profile", ProfileName(options.profile)},
                               {"seed", QString::number(options.seed)},
                               {"dataYear", kDataYear},
                               {"countryList", countryFacts},
                               {"genericVarieties", ToJson(generic)},
                               {"varietalNotes", varietalFacts},
                               {"countries", countries}};
    const QString manifestPath =
        options.manifestPath.isEmpty() ? dir + QStringLiteral("/manifest.json") : options.manifestPath;
    return WriteFile(manifestPath, QJsonDocument(manifest).toJson(QJsonDocument::Indented), error);
}

} // namespace refgen
