/*
 * Supplies fixed vocabulary for generated data: grape varieties with their colours, facts per
 * country, stems for winery names, label words, and note templates with the words that fill them.
 * The tables are built on first use in function-local statics and handed out by reference or
 * pointer, so results stay valid until the program ends and must not be freed. Lookups compare
 * exact text, and a miss gives null, an empty list or kRed instead of an error. Names tie the
 * tables together: slots in NoteTemplates are keys of NoteSlot, and varieties in the country rows
 * are what ColourOfVariety looks up.
 */
#include "RefGenTables.h"

#include <QHash>

namespace refgen
{

namespace
{

// The bar is the separator because entries contain commas and blanks: "Shiraz, Viognier|Durif"
// gives two entries. Empty parts are kept, so a bar at the end of a table, or two in a row, would
// add an empty string. A bar left out where a table continues on the next line would fuse two
// names.
QStringList split(const char *text)
{
    // Bytes are read as UTF-8, so an escaped pair such as \xc3\xa9 becomes the single character é.
    // The accented letters in these tables all have codes below 256, the range plainWordLine can
    // write with "!"; it asserts on anything higher.
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

} // namespace

// Grouped by colour, from red to blush. A name should stand here once, because ColourOfVariety
// stops at the first match and a second entry with another colour would have no effect there.
const std::vector<VarietyInfo> &GenericVarieties()
{
    // Gewürztraminer and Rosé are listed with and without their accents, since the French row
    // below uses the accented forms and an unlisted name counts as red. Rng::pick selects by index
    // and size, so adding or moving an entry changes what a given seed draws from this list.
    static const std::vector<VarietyInfo> list = {
        {QStringLiteral("Shiraz"), kRed},
        {QStringLiteral("Syrah"), kRed},
        {QStringLiteral("Cabernet Sauvignon"), kRed},
        {QStringLiteral("Merlot"), kRed},
        {QStringLiteral("Pinot Noir"), kRed},
        {QStringLiteral("Grenache"), kRed},
        {QStringLiteral("Mourvedre"), kRed},
        {QStringLiteral("Malbec"), kRed},
        {QStringLiteral("Zinfandel"), kRed},
        {QStringLiteral("Sangiovese"), kRed},
        {QStringLiteral("Nebbiolo"), kRed},
        {QStringLiteral("Aglianico"), kRed},
        {QStringLiteral("Tempranillo"), kRed},
        {QStringLiteral("Barbera"), kRed},
        {QStringLiteral("Cabernet Franc"), kRed},
        {QStringLiteral("Petit Verdot"), kRed},
        {QStringLiteral("Pinotage"), kRed},
        {QStringLiteral("Carmenere"), kRed},
        {QStringLiteral("Durif"), kRed},
        {QStringLiteral("Nero d'Avola"), kRed},
        {QStringLiteral("Primitivo"), kRed},
        {QStringLiteral("Montepulciano"), kRed},
        {QStringLiteral("Gamay"), kRed},
        {QStringLiteral("Dolcetto"), kRed},
        {QStringLiteral("Corvina"), kRed},
        {QStringLiteral("Garnacha"), kRed},
        {QStringLiteral("Baco Noir"), kRed},
        {QStringLiteral("Hermitage"), kRed},
        {QStringLiteral("Red Blend"), kRed},
        {QStringLiteral("Cabernet Sauvignon, Merlot"), kRed},
        {QStringLiteral("Shiraz, Viognier"), kRed},
        {QStringLiteral("Grenache, Shiraz, Mourvedre"), kRed},
        {QStringLiteral("Rouge"), kRed},
        {QStringLiteral("Chardonnay"), kWhite},
        {QStringLiteral("Sauvignon Blanc"), kWhite},
        {QStringLiteral("Riesling"), kWhite},
        {QStringLiteral("Semillon"), kWhite},
        {QStringLiteral("Pinot Gris"), kWhite},
        {QStringLiteral("Pinot Grigio"), kWhite},
        {QStringLiteral("Pinot Blanc"), kWhite},
        {QStringLiteral("Viognier"), kWhite},
        {QStringLiteral("Gewurztraminer"), kWhite},
        {QString::fromUtf8("Gewürztraminer"), kWhite},
        {QStringLiteral("Chenin Blanc"), kWhite},
        {QStringLiteral("Gruner Veltliner"), kWhite},
        {QStringLiteral("Albarino"), kWhite},
        {QStringLiteral("Verdelho"), kWhite},
        {QStringLiteral("Marsanne"), kWhite},
        {QStringLiteral("Vermentino"), kWhite},
        {QStringLiteral("Garganega"), kWhite},
        {QStringLiteral("Fiano"), kWhite},
        {QStringLiteral("Verdejo"), kWhite},
        {QStringLiteral("Trebbiano"), kWhite},
        {QStringLiteral("Vidal"), kWhite},
        {QStringLiteral("Muscat"), kWhite},
        {QStringLiteral("White Blend"), kWhite},
        {QStringLiteral("Semillon, Sauvignon Blanc"), kWhite},
        {QStringLiteral("Late Harvest Riesling"), kWhite},
        {QStringLiteral("Blanc"), kWhite},
        {QStringLiteral("Sparkling"), kSparkling},
        {QStringLiteral("Champagne"), kSparkling},
        {QStringLiteral("Prosecco"), kSparkling},
        {QStringLiteral("Cava"), kSparkling},
        {QStringLiteral("Sparkling Shiraz"), kSparkling},
        {QStringLiteral("Port"), kFortified},
        {QStringLiteral("Tawny"), kFortified},
        {QStringLiteral("Sherry"), kFortified},
        {QStringLiteral("Rose"), kBlush},
        {QString::fromUtf8("Rosé"), kBlush},
    };
    return list;
}

// Whole names are compared, with case: "Sparkling Shiraz" is an entry of its own and gives
// kSparkling, not the colour of "Shiraz".
int ColourOfVariety(const QString &name)
{
    for (const VarietyInfo &v : GenericVarieties())
        if (v.name == name) return v.colour;
    // Names in the country rows need not be in the list: Monastrell and Mencia from the Spanish
    // row get their colour here. A new variety that is not red needs a list entry of its own.
    return kRed;
}

// Callers must test for null: "aus" and "Australia" both miss, since only the code is compared and
// case counts. The pointer leads into a const table that does not grow, so it can be kept.
const CountryInfo *FindCountry(const QString &code)
{
    // Values fill CountryInfo by position. Three neighbouring ones are string lists (regions,
    // towns, varieties), so swapping two compiles and silently mixes them up. Codes have two or
    // three letters, as NZ and AUS show, so a reader cannot cut them off at a fixed width. Every
    // region list ends with "Unknown". Some regions begin others: "CA Napa" begins both "CA Napa
    // Valley" and "CA Napanook", and "Rioja" begins "Rioja - Alta", so a prefix match finds
    // several. The last string of each row ends in a blank, so text can follow it directly.
    static const std::vector<CountryInfo> countries = {
        {QStringLiteral("AUS"), QStringLiteral("Australia"),
         split("SA Barossa Valley|SA Barossa - Eden Valley|SA McLaren Vale|SA Clare Valley|SA Coonawarra|"
               "SA Adelaide Hills|SA Langhorne Creek|SA Padthaway|VIC Yarra Valley|VIC Heathcote|VIC Rutherglen|"
               "VIC Mornington Peninsula|VIC Grampians|VIC Geelong|NSW Hunter Valley|NSW Mudgee|NSW Orange|"
               "NSW Riverina|WA Margaret River|WA Great Southern|WA Swan Valley|TAS Tamar Valley|"
               "TAS Coal River Valley|QLD Granite Belt|Unknown"),
         split("Tanunda|Nuriootpa|Angaston|McLaren Vale|Clare|Penola|Healesville|Rutherglen|Pokolbin|"
               "Mudgee|Margaret River|Denmark|Launceston|Stanthorpe"),
         split("Shiraz|Cabernet Sauvignon|Chardonnay|Riesling|Semillon|Grenache|Merlot|Pinot Noir|"
               "Sauvignon Blanc|Shiraz, Viognier|Grenache, Shiraz, Mourvedre|Durif|Verdelho|Tawny|Muscat|"
               "Sparkling Shiraz|Sparkling|Viognier|Pinot Gris|Semillon, Sauvignon Blanc|Cabernet Sauvignon, "
               "Merlot|Rose|Tempranillo|Petit Verdot|Marsanne|Late Harvest Riesling|Red Blend|White Blend"),
         WineryStyle::English, QStringLiteral("93"), QStringLiteral("(08) ")},
        {QStringLiteral("CAN"), QStringLiteral("Canada"),
         split("ON Niagara Peninsula|ON Niagara - Beamsville Bench|ON Prince Edward County|ON Lake Erie North Shore|"
               "BC Okanagan Valley|BC Okanagan - Naramata Bench|BC Similkameen Valley|BC Fraser Valley|"
               "NS Annapolis Valley|QC Eastern Townships|Unknown"),
         split("Niagara-on-the-Lake|Beamsville|Vineland|Picton|Kelowna|Penticton|Oliver|Osoyoos|Wolfville|Dunham"),
         split("Riesling|Chardonnay|Pinot Noir|Cabernet Franc|Merlot|Vidal|Gamay|Baco Noir|Pinot Gris|"
               "Sauvignon Blanc|Gewurztraminer|Sparkling|Red Blend|White Blend|Syrah|Rose"),
         WineryStyle::English, QStringLiteral("06"), QStringLiteral("(905) ")},
        {QStringLiteral("NZ"), QStringLiteral("New Zealand"),
         split("Marlborough|Marlborough - Awatere Valley|Central Otago|Central Otago - Bannockburn|Hawkes Bay|"
               "Hawkes Bay - Gimblett Gravels|Martinborough|Nelson|Waipara|Gisborne|Auckland - Waiheke Island|"
               "Unknown"),
         split("Blenheim|Renwick|Cromwell|Alexandra|Havelock North|Napier|Martinborough|Nelson|Waipara|Gisborne"),
         split("Sauvignon Blanc|Pinot Noir|Chardonnay|Pinot Gris|Riesling|Syrah|Merlot|Cabernet Sauvignon, Merlot|"
               "Gewurztraminer|Sparkling|Rose|Viognier|Gruner Veltliner|Albarino"),
         WineryStyle::English, QStringLiteral("94"), QStringLiteral("(03) ")},
        {QStringLiteral("USA"), QStringLiteral("USA"),
         split("CA Napa Valley|CA Napa|CA Napanook|CA Sonoma Coast|CA Russian River Valley|CA Alexander Valley|"
               "CA San Luis Obispo|CA Paso Robles|CA Santa Barbara County|CA Santa Rita Hills|CA Lodi|CA Mendocino|"
               "CA Napa Valley - Rutherford|CA Napa Valley - Oakville|CA Napa Valley - Stags Leap District|"
               "CA San Francisco Bay|OR Willamette Valley|OR Willamette - Dundee Hills|WA Columbia Valley|"
               "WA Walla Walla Valley|WA Red Mountain|NY Finger Lakes|NY Long Island|VA Monticello|Unknown"),
         split("Napa|St. Helena|Healdsburg|Sonoma|Paso Robles|Lompoc|Lodi|Ukiah|Dundee|McMinnville|Walla Walla|"
               "Prosser|Hammondsport|Charlottesville"),
         split("Cabernet Sauvignon|Chardonnay|Pinot Noir|Zinfandel|Merlot|Sauvignon Blanc|Syrah|Red Blend|"
               "Riesling|Petit Verdot|Cabernet Franc|Pinot Gris|Viognier|Sparkling|Rose|Malbec|Grenache|"
               "Late Harvest Riesling|Port|White Blend|Cabernet Sauvignon, Merlot|Sangiovese|Tempranillo"),
         WineryStyle::English, QString(), QStringLiteral("(707) ")},
        {QStringLiteral("FR"), QStringLiteral("France"),
         split("Bordeaux - Pauillac|Bordeaux - Margaux|Bordeaux - Saint-Julien|Bordeaux - Saint-Emilion|"
               "Bordeaux - Pomerol|Bordeaux - Pessac-Leognan|Bordeaux - Sauternes|Bourgogne - Chablis|"
               "Bourgogne - Cote de Nuits|Bourgogne - Cote de Beaune|Beaujolais|Rhone - Hermitage|"
               "Rhone - Chateauneuf-du-Pape|Rhone - Cote-Rotie|Loire - Sancerre|Loire - Vouvray|Alsace|Champagne|"
               "Languedoc|Provence|Unknown"),
         split("Pauillac|Margaux|Saint-Emilion|Pomerol|Chablis|Beaune|Nuits-Saint-Georges|Tain-l'Hermitage|"
               "Ch\xc3\xa2teauneuf-du-Pape|Sancerre|Vouvray|Colmar|Epernay|Reims|B\xc3\xa9ziers"),
         split("Cabernet Sauvignon, Merlot|Merlot|Cabernet Franc|Pinot Noir|Chardonnay|Syrah|Grenache|Gamay|"
               "Sauvignon Blanc|Chenin Blanc|Riesling|Gew\xc3\xbcrztraminer|Pinot Blanc|Champagne|Semillon|Rouge|"
               "Blanc|Ros\xc3\xa9|Viognier|Marsanne|Muscat|Hermitage"),
         WineryStyle::French, QStringLiteral("3"), QStringLiteral("05 ")},
        {QStringLiteral("IT"), QStringLiteral("Italy"),
         split("Toscana - Chianti Classico|Toscana - Montalcino|Toscana - Bolgheri|Toscana - Montepulciano|"
               "Piemonte - Barolo|Piemonte - Barbaresco|Piemonte - Asti|Veneto - Valpolicella|Veneto - Soave|"
               "Veneto - Prosecco|Sicilia - Etna|Campania - Taurasi|Friuli|Puglia|Alto Adige|Sardegna|Unknown"),
         split("Greve in Chianti|Montalcino|Bolgheri|Montepulciano|Barolo|Barbaresco|Alba|Asti|Verona|Soave|"
               "Valdobbiadene|Randazzo|Avellino|Cormons|Manduria|Bolzano"),
         split("Sangiovese|Nebbiolo|Barbera|Dolcetto|Aglianico|Corvina|Primitivo|Montepulciano|Nero d'Avola|"
               "Pinot Grigio|Garganega|Vermentino|Fiano|Trebbiano|Prosecco|Red Blend|Cabernet Sauvignon, Merlot|"
               "Chardonnay|Moscato"),
         WineryStyle::Italian, QStringLiteral("80"), QStringLiteral("0577 ")},
        {QStringLiteral("ESP"), QStringLiteral("Spain"),
         split("Rioja|Rioja - Alta|Ribera del Duero|Priorat|Rias Baixas|Jerez|Penedes|Toro|Rueda|Navarra|Unknown"),
         split("Haro|Logro\xc3\xb1o|Pe\xc3\xb1\x61\x66iel|Gratallops|Cambados|Jerez de la "
               "Frontera|Vilafranca|Toro|Rueda|Olite"),
         split("Tempranillo|Garnacha|Albarino|Verdejo|Cava|Sherry|Red Blend|Monastrell|Mencia|Macabeo"),
         WineryStyle::Spanish, QStringLiteral("84"), QStringLiteral("941 ")},
        {QStringLiteral("ZAF"), QStringLiteral("South Africa"),
         split("Stellenbosch|Paarl|Swartland|Constantia|Franschhoek|Walker Bay|Elgin|Robertson|Unknown"),
         split("Stellenbosch|Paarl|Malmesbury|Constantia|Franschhoek|Hermanus|Elgin|Robertson"),
         split("Pinotage|Chenin Blanc|Cabernet Sauvignon|Shiraz|Sauvignon Blanc|Chardonnay|Merlot|Red Blend|"
               "White Blend|Sparkling|Port|Semillon"),
         WineryStyle::English, QStringLiteral("600"), QStringLiteral("021 ")},
        {QStringLiteral("CHL"), QStringLiteral("Chile"),
         split("Maipo Valley|Colchagua Valley|Casablanca Valley|Aconcagua Valley|Maule Valley|Unknown"),
         split("Santiago|Santa Cruz|Casablanca|Curico|Talca"),
         split("Carmenere|Cabernet Sauvignon|Sauvignon Blanc|Chardonnay|Merlot|Syrah|Pinot Noir|Red Blend"),
         WineryStyle::Spanish, QStringLiteral("780"), QStringLiteral("2 ")},
    };
    // The codes are unique, so the first match is the only one. Binding by reference matters here:
    // the address of a copied row would be invalid after the return.
    for (const CountryInfo &c : countries)
        if (c.code == code) return &c;
    return nullptr;
}

// The letter must be a capital A to Z; a lower-case letter, a digit or an accented letter gives an
// empty list. Test for that before drawing, because Rng::below(0) takes a remainder by zero. Rows
// hold from three stems (X) to seven (A), so the range of a draw must come from the returned list.
const QStringList &WineryStems(QChar initial)
{
    // The lambda runs once, on the first call, and later calls only search. The hash is const from
    // then on, which keeps references to its lists valid.
    static const QHash<QChar, QStringList> stems = [] {
        // The order of the rows is their key: no row names its letter, and the loop below gives
        // the first to A and the last to Z. A row moved or inserted in the middle would file stems
        // under the wrong initial.
        const char *const table[] = {
            "Ashgrove|Alderley|Ambleside|Arrowfield|Ashwell|Avonmore|Aldermoor",
            "Blackwattle|Brindlemere|Bellhaven|Birchmount|Bramblewood|Boulderfield|Bracken Hill",
            "Calloway|Copperleaf|Carramar|Crofton|Cobblestone|Chalkridge|Cindermoor",
            "Dunmore|Driftwood Bay|Dallowfield|Dovecote|Durrant|Dingley Dell|Dunsford",
            "Elderbrook|Eastmere|Emberly|Eskdale|Evanwood|Eddington",
            "Fernhill|Foxcroft|Fallowmere|Finchley Park|Fairhaven|Flintlock",
            "Glenbarra|Greystone|Gallowmere|Goldthorpe|Gumleaf|Granitevale",
            "Hartwell|Hollowbrook|Heathermoor|Hawksmere|Highgate Ridge|Hazelbury",
            "Ironbark|Islington Vale|Ivybridge|Inglewood|Ironstone Hill",
            "Jarrahdale|Juniper Ridge|Jessamine|Jolimont|Jarvis Creek",
            "Kilbride|Kestrel Rise|Kingsmere|Kurrajong|Kelso",
            "Langmere|Longford|Larkhill|Lowther|Lyndhurst|Lindenvale",
            "Moorcroft|Marrowbone|Millbrook|Mossvale|Meadowbank|Mountford",
            "Northcote|Nettlefield|Norwood Grange|Nightingale|Newhaven",
            "Oakhurst|Old Quarry|Orchard Hill|Ottery|Overdale",
            "Pembridge|Peppertree Hill|Pinegrove|Penrose|Pollard|Parkhurst",
            "Quarrybank|Quillfield|Quinlan|Quartzhill",
            "Redgum Flat|Ravenscourt|Rosemount Park|Rookwood|Ridgeback|Rothwell",
            "Stonewall|Saltbush|Silverwood|Shelford|Sandalwood|Starling Hill",
            "Thornbury|Tallowood|Tamberley|Thistledown|Two Creeks|Tinderbox",
            "Underwood|Upland Vale|Ullswater|Ulverston",
            "Valemont|Vickery Hill|Verdant Creek|Vinegrove",
            "Wattlebank|Willowmere|Westbury|Woodlark|Windermere Flat|Wyndham Lane",
            "Xanadu Creek|Xavier Hill|Xenia",
            "Yarrabee|Yellowbox|Yewtree|Yandoit",
            "Zephyr Ridge|Zimmerman|Zelda Creek|Zanthorpe",
        };
        QHash<QChar, QStringList> out;
        // The bound repeats the number of rows as a literal: with a row deleted the loop would
        // read past the table, and an extra row would be ignored. For i = 2 the key is 'A' + 2, so
        // C gets the row that starts with Calloway.
        for (int i = 0; i < 26; ++i)
            out.insert(QChar('A' + i), split(table[i]));
        return out;
    }();
    // Static because a reference to it is returned; an ordinary local would be gone before the
    // caller could read it.
    static const QStringList none;
    // An iterator is used because QHash::value returns a copy, and a reference to that copy would
    // dangle after the return.
    const auto it = stems.constFind(initial);
    // Both branches are lvalues of the same type, so the result is a reference to the stored list
    // and no temporary is made.
    return it == stems.constEnd() ? none : it.value();
}

// Creek, Hill and Spring also stand in LabelSecondWords, so a caller that joins one word from each
// list can get a pair such as "Creek Creek".
const QStringList &LabelFirstWords()
{
    // The entries are single words, some with an apostrophe. Added to a WordBook, "Founder's"
    // becomes the file line "Founder;s", because plainWordLine stores the apostrophe as a
    // semicolon.
    static const QStringList words =
        split("Black|White|Red|Old|High|Low|Upper|Long|Hidden|Silver|Golden|Iron|Stone|Quarry|Mountain|River|Creek|"
              "Hill|Valley|Ridge|Windy|Sandy|Dry|Wild|Lone|Twin|Blue|Green|Copper|Granite|Limestone|Slate|Cellar|"
              "Founder's|Grandfather's|Family|Heritage|Pioneer|Reserve|Signature|Estate|Single|Triple|First|Last|"
              "North|South|East|West|Morning|Evening|Winter|Summer|Autumn|Spring|Eagle|Magpie|Kestrel|Fox|Hare");
    return words;
}

// "Cuvee" has no accent here, while the style list writes "Cuvée". They are different strings, so
// WordBook::add would give them different numbers.
const QStringList &LabelSecondWords()
{
    static const QStringList words =
        split("Block|Paddock|Road|Track|Gate|Fence|Hill|Rock|Oak|Creek|Vine|Vines|Row|Terrace|Slope|Bench|Gully|"
              "Flat|Field|Crossing|Bend|Run|Spur|Well|Spring|Mill|Barn|Shed|Press|Barrel|Cask|Bottle|Label|Selection|"
              "Cuvee|Series|Collection|Release|Edition|Lot|Parcel");
    return words;
}

// Entries can hold several words, as "Single Vineyard" does, so code that works word by word has
// to cut them at the blanks. Reserve and Estate are first words too, and a label built from both
// lists may repeat them.
const QStringList &LabelStyleWords()
{
    // In the last entry the e and the c that follow é are written as \x65 and \x63. A hex escape
    // takes in every hex digit after it, so a plain letter from a to f there would be read as part
    // of the escape. Peñafiel in the Spanish row needs the same care, while the z in Béziers does
    // not.
    static const QStringList words =
        split("Reserve|Late Harvest|Old Vine|Single Vineyard|Estate|Barrel Select|Cellar Release|Brut|"
              "Extra Dry|Museum Release|Limited Release|Vintage|Cuv\xc3\xa9\x65 Sp\xc3\xa9\x63iale");
    return words;
}

// The names are plain 7-bit letters, so StorageForm returns them unchanged and their coded size
// equals their length.
const QStringList &FirstNames()
{
    static const QStringList names = split("Anna|Ben|Clara|David|Elena|Felix|Grace|Hugo|Isla|James|Kate|Liam|"
                                           "Maria|Nick|Olivia|Paul|Rosa|Sam|Tom|Vera|Will|Zoe|Marco|Claire");
    return names;
}

// A name in braces is a key of NoteSlot, to be replaced by one of its entries. A slot can occur
// twice in a template, as {aroma} does in the first, and separate draws may then pick the same
// word twice. "Best with food." has no slot, so code that fills templates must accept that.
const QStringList &NoteTemplates()
{
    // With ruby, plum and spice the first template reads "Deep ruby colour with plum and spice
    // aromas." The sentences may use commas and semicolons but no bar, since split would cut them
    // there.
    static const QStringList templates = split("Deep {colour} colour with {aroma} and {aroma} aromas.|"
                                               "The nose shows {aroma} with hints of {aroma}.|"
                                               "A {texture} palate of {flavour} and {flavour} with {oak} oak.|"
                                               "Flavours of {flavour} and {flavour} lead to a {finish} finish.|"
                                               "Fine {texture} tannins and bright acidity.|"
                                               "{colour} in the glass; {aroma} on the nose.|"
                                               "Drink now or cellar for {years} years.|"
                                               "Best with food.|"
                                               "Medium bodied and {texture}.|"
                                               "Full bodied with {flavour} and {oak} oak.|"
                                               "The finish is {finish} and clean.");
    return templates;
}

// Takes the name without its braces: NoteSlot("oak") gives six entries, NoteSlot("{oak}") an empty
// list. As with WineryStems, test for an empty result before drawing from it.
const QStringList &NoteSlot(const QString &slot)
{
    // Each slot used in NoteTemplates has its row here, and a template with a new slot needs a row
    // added in the same change. Entries may be two words, as "dark fruit" is, so a filled note can
    // be longer than its template suggests. The colours are in lower case, so the template that
    // starts with {colour} begins with a small letter unless the caller raises it.
    static const QHash<QString, QStringList> fills = {
        {QStringLiteral("colour"), split("ruby|purple|crimson|garnet|straw|gold|pale|brick|salmon|amber")},
        {QStringLiteral("aroma"),
         split("blackberry|plum|cherry|violet|pepper|spice|citrus|lime|peach|apricot|honeysuckle|"
               "cedar|tobacco|leather|earth|vanilla|rose|mint|eucalypt|toast|brioche|lemon|pear|fig")},
        {QStringLiteral("flavour"),
         split("dark fruit|red berries|blackcurrant|mulberry|stone fruit|grapefruit|quince|liquorice|"
               "mocha|dark chocolate|olive|herbs|spiced plum|candied citrus|nougat|toffee|raisin")},
        {QStringLiteral("texture"), split("supple|firm|silky|generous|taut|elegant|plush|savoury|fresh|rich")},
        {QStringLiteral("finish"), split("long|persistent|dry|mineral|lingering|crisp|warm|juicy")},
        {QStringLiteral("years"), split("two|three|five|eight|ten|fifteen")},
        {QStringLiteral("oak"), split("French|American|old|new|subtle|toasty")},
    };
    // One shared empty list serves every miss, so callers can read its size without a null test.
    static const QStringList none;
    const auto it = fills.constFind(slot);
    return it == fills.constEnd() ? none : it.value();
}

// Finished sentences without slots, so they need no pass through NoteSlot.
const QStringList &WineryNoteTemplates()
{
    // Each sentence ends with its own full stop. A caller that joins several has to add the blank
    // between them, because split leaves none at the ends.
    static const QStringList templates =
        split("A family winery with estate vineyards.|Small batch wines from old vines.|"
              "Cellar door open daily.|Grapes from cool climate vineyards.|Organic and dry grown.");
    return templates;
}

} // namespace refgen
