/*
 * Rewrites the variety text of a record in place so that different spellings of a grape or blend
 * end up alike. RefNormaliseVariety strips edge commas, decodes and proper-cases the text, names
 * blends by colour, and then runs the synonym table over it. Each table entry works on the result
 * of the entries before it, so the order of the pairs is part of the rules. The table leaves
 * doubled blanks and stray commas behind, which the last steps clean up.
 */
#include "reference/RefVariety.h"

#include "foundation/Ini.h"
#include "foundation/StrCase.h"
#include "foundation/StrListFile.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"

namespace
{

// Applied in dropFirstComma alone, so a text is cut to this length just when it begins with a
// comma.
constexpr int kMaxVarietyLength = 99;

// Pattern, replacement. Every replacement ignores case, so a lower-case pattern such as "blend" also
// splits a word glued to a grape name ("Shirazblend"); the clean-up afterwards folds the extra blanks.
constexpr const char *kSynonyms[][2] = {
    {",", ", "},
    {"Carinyena, =carignan", "Carignan"},
    {"Grenache, =grenache", "Grenache"},
    {" 1er Cru, ", ", "},
    {" 1st Cru, ", ", "},
    {" And ", ", "},
    {" & ", ", "},
    {"+", ", "},
    {"(", ", "},
    {")", ", "},
    {":", ", "},
    {";", ", "},
    {"-", ", "},
    {"/", ", "},
    {"*", " "},
    {"%", " "},
    {".", " "},
    {"?", " "},
    {" and ", " "},
    {" amd ", " "},
    {"Cuvee Of ", " "},
    {"Estate ", " "},
    {"Grown ", " "},
    {"Magnums ", " "},
    {"Magnum ", " "},
    {"Proprietory", " "},
    {" wine ", " "},
    {" and, ", " "},
    {"&#241;", "n"},
    {"&#252;", "u"},
    {"&#233;", "e"},
    {"&#226;", "a"},
    {"blanc", " Blanc"},
    {"blend", " Blend"},
    {"bland", " Blend"},
    {"Blend of ", " Blend "},
    {"Cab Sav,", "Cabernet Sauvignon,"},
    {"Cabsav,", "Cabernet Sauvignon,"},
    {" Cs,", " Cabernet Sauvignon,"},
    {" Cf,", " Cabernet Franc,"},
    {"Cab ,", "Cabernet ,"},
    {"Cab,", "Cabernet ,"},
    {"Cab. ,", "Cabernet "},
    {"Cab. ", "Cabernet "},
    {"Cab ", "Cabernet "},
    {"Cabarnet ", "Cabernet "},
    {"Cabernt ", "Cabernet "},
    {"Caberent ", "Cabernet "},
    {"Cabermet ", "Cabernet "},
    {"Cabernet Grenache", "Cabernet, Grenache"},
    {"Cabernet Merlot", "Cabernet, Merlot"},
    {"Cabernet Shiraz", "Cabernet, Shiraz"},
    {"Cabernet, Sauvignon", "Cabernet Sauvignon"},
    {"Cabernet Durif", "Cabernet, Durif"},
    {"Carignane", "Carignan"},
    {"Chamburcin", "Chambourcin"},
    {"Chadonnay", "Chardonnay"},
    {"Chadonnays", "Chardonnay"},
    {"Chard ", "Chardonnay "},
    {"Chardonay", "Chardonnay"},
    {"Cinsault", "Cinsaut"},
    {"cuvee", " Cuvee"},
    {"Dechaunac", " De Chaunac"},
    {"durif", " Durif"},
    {"franc", " Franc"},
    {"fume", " Fume"},
    {"Garnacha", "Grenache"},
    {"Gewurtztraminer", "Gewurztraminer"},
    {"Gew\xc3\xbcrztraminer", "Gewurztraminer"},
    {"Gewurz Traminer", " Gewurztraminer"},
    {"Gewurz, Traminer", " Gewurztraminer"},
    {"gris", " Gris"},
    {"icewine", " Ice Wine"},
    {"Ice wine", "Ice Wine"},
    {"Lacrescent", "LaCrescent"},
    {"Lacrosse", "LaCrosse"},
    {"malbec", " Malbec"},
    {"meunier", " Meunier"},
    {"merlot", " Merlot"},
    {"mourvedre", " Mourvedre"},
    {"noir", " Noir"},
    {"noirs", " Noir"},
    {"Pino Noir", "Pinot Noir"},
    {"Pinots", "Pinot"},
    {"Porto", "Port"},
    {"Port Wine", "Port"},
    {" Pv", " Petit Verdot"},
    {"Red Table Wine", "Red Blend"},
    {"Red Wine", "Red Blend"},
    {"Reisling", "Riesling"},
    {"reserv", " Reserv"},
    {"riesling", " Riesling"},
    {"semillon", " Semillon"},
    {" S.,", "Sauvignon,"},
    {" S,", "Sauvignon,"},
    {"Sav,", "Sauvignon,"},
    {"Sav.", "Sauvignon"},
    {"Sauv.", "Sauvignon"},
    {"Sauv,", "Sauvignon,"},
    {"sauvingnon", "Sauvignon"},
    {"savingnon", "Sauvignon"},
    {"sauvingon", "Sauvignon"},
    {"sauvigon", "Sauvignon"},
    {"savignon", "Sauvignon"},
    {"Sav B,", "Sauvignon Blanc,"},
    {"Sav Blanc,", "Sauvignon Blanc,"},
    {"Sav ", "Sauvignon "},
    {"sauvignon", " Sauvignon"},
    {"Sauv Blanc", "Sauvignon Blanc"},
    {"Shiraz Cabernet", "Shiraz, Cabernet"},
    {"Shiraz Merlot", "Shiraz, Merlot"},
    {"Semilon", "Semillon"},
    {"Semillon Sauvignon", "Semillon, Sauvignon"},
    {"tablewine", " Table Wine"},
    {"table", " Table"},
    {"Verdello", "Verdelho"},
    {"Verdehlo", "Verdelho"},
    {"verdot", " Verdot"},
    {"Vintageport", " Vintage Port"},
    {"viognier", " Viognier"},
    {"Viongier", " Viognier"},
    {"white", " White"},
    {"White Table Wine", "White Blend"},
    {"White Wine", "White Blend"},
    {"Zin,", "Zinfandel, "},
    {"1.5L", " "},
    {"1.5 L ", " "},
    {"3.0L", " "},
    {"3.0 L", " "},
    {",,", ","},
    {"0", " "},
    {"1", " "},
    {"2", " "},
    {"3", " "},
    {"4", " "},
    {"5", " "},
    {"6", " "},
    {"7", " "},
    {"8", " "},
    {"9", " "},
    {", Berry", "berry"},
    {", Blend", " Blend"},
    {"Zin ", "Zinfandel "},
};

// Matches anywhere in the text, not at word borders. The pair "merlot" and " Merlot" therefore
// also hits a correctly spaced name and leaves two blanks in front of it, which varietyFoldBlanks
// removes later.
void replaceNoCase(QString &text, const QString &pattern, const QString &replacement)
{
    text.replace(pattern, replacement, Qt::CaseInsensitive);
}

QString varietyFoldBlanks(QString text)
{
    // One replacement halves a run of blanks rather than ending it: four become two, then one. The
    // loop goes on until no pair is left.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

void dropFirstComma(QString &v)
{
    if (v.startsWith(QLatin1Char(','))) v = v.mid(1, kMaxVarietyLength);
}

void dropLastComma(QString &v)
{
    if (v.endsWith(QLatin1Char(','))) v.chop(1);
}

// Restores the inner capital that proper-casing takes away, so it has to follow each call of
// StrProperCase.
void capitalisePrefixedGrapes(QString &v)
{
    v.replace(QLatin1String("Lacrosse"), QLatin1String("LaCrosse"));
    v.replace(QLatin1String("Lacrescent"), QLatin1String("LaCrescent"));
}

} // namespace

const QStringList &RefVarietySynonyms()
{
    // Built once as a flat list: the pattern of pair k is at 2k and its replacement at 2k + 1. The
    // literals are read as UTF-8 because one pattern holds an accented letter.
    static const QStringList pairs = [] {
        QStringList list;
        for (const auto &pair : kSynonyms)
            list << QString::fromUtf8(pair[0]) << QString::fromUtf8(pair[1]);
        return list;
    }();
    return pairs;
}

void RefNormaliseVariety(TCellar &record)
{
    TIOCellarBracket bracket(1001);
    QString v = record.WineData.Text.sVariety;
    dropFirstComma(v);
    dropLastComma(v);
    // Entities must be decoded before the table runs, since its ";" and digit entries would tear a
    // text such as "&#252;" apart.
    v = StrProperCase(StrDecodeIfAny(v));
    capitalisePrefixedGrapes(v);

    // The blank put in front lets a text that starts with "Blend" match too. For these three
    // colours the whole text is replaced, grape names included: a red "Shiraz Blend" becomes "Red
    // Blend". Other colours keep their text. A glued "Shirazblend" has no blank before the word,
    // passes by here and is split by the table into "Shiraz Blend".
    if ((QLatin1Char(' ') + v).contains(QLatin1String(" Blend"), Qt::CaseInsensitive)) {
        switch (record.WineData.Wine.bRedOrWhite) {
        case kColourRed:
            v = QStringLiteral("Red Blend");
            break;
        case kColourWhite:
            v = QStringLiteral("White Blend");
            break;
        case kColourSparkling:
            v = QStringLiteral("Sparkling Blend");
            break;
        default:
            break;
        }
    }
    if (v == QLatin1String("Red"))
        v = QStringLiteral("Red Blend");
    else if (v == QLatin1String("White"))
        v = QStringLiteral("White Blend");

    // Follows the steps that name the blends, because it translates their results: a red "Blend"
    // is "Red Blend" by now and becomes "Rouge". Either the reference's country or the record's
    // own is enough.
    if (IniReference().Country == QLatin1String("FR") || record.CellarData.sCountry == QLatin1String("FR")) {
        v.replace(QLatin1String("White Blend"), QLatin1String("Blanc"));
        v.replace(QLatin1String("Red Blend"), QLatin1String("Rouge"));
    }

    const QStringList &synonyms = RefVarietySynonyms();
    // For example, "Cabernet Merlot" first becomes "Cabernet, Merlot"; the later "merlot" entry
    // adds a second blank after the comma, and the final folding gives "Cabernet, Merlot" again. A
    // new pair has to be placed with such follow-up matches in mind.
    for (qsizetype i = 0; i + 1 < synonyms.size(); i += 2)
        replaceNoCase(v, synonyms.at(i), synonyms.at(i + 1));

    // Escaping waits until the table is done, for the same reason that decoding comes before it.
    v = StrEscapeIfNeeded(v);
    v.replace(QLatin1String(",,"), QLatin1String(", "));
    dropFirstComma(v);
    v = platform::Trim(v);
    // Two passes clear two trailing commas with a blank between them: "Merlot, ," becomes
    // "Merlot," and then "Merlot".
    for (int pass = 0; pass < 2; ++pass) {
        dropLastComma(v);
        v = platform::Trim(v);
    }

    // In a list the word "Blend" acts as one more separator, and the next line merges the ", ,"
    // this can leave. Without a comma the word stays, so "Shiraz Blend" is kept whole.
    if (v.contains(QLatin1Char(','))) v.replace(QLatin1String("Blend"), QLatin1String(", "));
    v.replace(QLatin1String(", ,"), QLatin1String(", "));
    v = StrProperCase(platform::Trim(varietyFoldBlanks(v)));
    capitalisePrefixedGrapes(v);
    record.WineData.Text.sVariety = v;
}
