/*
 * Matches foods with grape varieties in both directions from fixed tables. FoodTable flattens the
 * food groups into comma texts, four per group, which the methods reach by group and row, and
 * CodeTable links the short codes in those texts with varietal names. From food to wine, the group
 * is found first and the codes of its row are expanded. From wine to food, the varietal is turned
 * into a code that is searched for in the unexpanded rows. The notes methods build readable lines
 * from the second direction, and NotesWithHeading falls back on the wine's colour when the
 * varietal yields nothing.
 */
#include "reference/TFood.h"

#include "foundation/CellarRecord.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"

#include <array>
#include <vector>

namespace
{

const QString kFoodLineBreak = QStringLiteral("\r\n");

// One way of preparing a group's foods, with the codes of its best and its second-choice wines. A
// code starts with "-", and a cell may join several parts behind one dash. None of the three texts
// may contain a comma, because FoodTable joins them with commas.
struct TPreparation {
    const char *name;
    const char *best;
    const char *alternate;
};

struct TFoodGroup {
    const char *foods;
    std::vector<TPreparation> preparations; // "Any" first, with no codes
};

const std::array<TFoodGroup, 5> &FoodGroups()
{
    // The order of the groups and of the foods inside them is fixed by kFoodIndex, which maps a
    // food's place in the unsorted list to its group. Adding or moving a food means changing that
    // array as well.
    static const std::array<TFoodGroup, 5> groups = {{
        {"Beef,Lamb,Veal",
         {{"Any", "", ""},
          {"Bar-B-Que", "-WZMCSA", "-SzZL"},
          {"Garlic", "-ZL", "-Se"},
          {"Herbs", "-AuAoMt", "-Sz"},
          {"Horseradish", "-CS", "-Mt"},
          {"Mushroom", "-SzNo", "-CS"},
          {"Mustard", "-CS", "-ZL"},
          {"Onion", "-CS", "-ZL"},
          {"Pepper", "-ZL", "-CS"},
          {"Roast or Grilled", "-CSBM", "-MtMbGe"},
          {"Tomato", "-ZL", "-Se"},
          {"Wine Sauce", "-CS", "-Mt"}}},
        {"Pasta,Vegetarian",
         {{"Any", "", ""},
          {"Basil or Pesto", "-Mt", "-Cy"},
          {"Clam Sauce", "-Cy", "-PG"},
          {"Cream Sauce", "-PN", "-Cy"},
          {"Garlic", "-Mt", "-PN"},
          {"Hot and Spicy", "-WZA", "-SB"},
          {"Italian Dressing", "-SB", "-PG"},
          {"Stir Fry or Ginger", "-Cy", "-Rg"},
          {"Parmesan", "-Mt", "-Cy"},
          {"Tomato or Marinara", "-ZL", "-Se"},
          {"Tomato or Oragano", "-Se", "-Mt"}}},
        {"Fish,Seafood",
         {{"Any", "", ""},
          {"Butter", "-SBWBBc", "-PG"},
          {"Cocktail Sauce", "-WZ", "-SB"},
          {"Garlic", "-Cy", "-PG"},
          {"Grilled Dark Fish", "-Cy", "-PNMt"},
          {"Grilled Light Fish", "-SBWBBc", "-PG"},
          {"Herbs", "-SB", "-PG"},
          {"Hot and Spicy", "-PG", "-SB"},
          {"Lemon", "-SBWBBc", "-PGCy"},
          {"Pepper", "-Cy", "-CyPN"}}},
        {"Chicken,Turkey,Pork",
         {{"Any", "", ""},
          {"Baked or Grilled", "-WZ", "-SBVG"},
          {"Bar-B-Que", "-WZ", "-SzMtGe"},
          {"Cream Sauce", "-PN", "-Mt"},
          {"Garlic", "-Cy", "-Mt"},
          {"Herbs", "-Cy", "-PNMtGeSW"},
          {"Hot and Spicy", "-WZA", "-Rg"},
          {"Lemon", "-SB", "-PG"},
          {"Mustard", "-SB", "-CyMt"},
          {"Onion", "-Cy", "-WZ"},
          {"Parmesan", "-Cy", "-PGMt"},
          {"Pepper", "-Cy", "-Rg"},
          {"Tomato", "-Mt", "-Cy"},
          {"Wine Sauce", "-Cy", "-PG"}}},
        {"Pizza",
         {{"Any", "", ""},
          {"Bar-B-Que", "-WZMCSA", "-SzMtGe"},
          {"Garlic", "-Cy", "-Mt"},
          {"Herbs", "-Cy", "-PNMt"},
          {"Hot and Spicy", "-WZA", "-Rg"},
          {"Onion", "-Cy", "-WZ"},
          {"Tomato", "-Mt", "-Cy"}}},
    }};
    return groups;
}

// In the order they are applied: a code that begins like a longer one comes after it. "-PGCy" and
// "-CyPN" join two codes; they are listed so that their cells name every varietal of both parts.
const std::vector<std::pair<const char *, const char *>> &CodeTable()
{
    // Varietals are separated by ";" because the comma already separates cells. If "-Sz" were
    // replaced before "-SzMtGe", that cell would turn into "Shiraz;Syrah;HermitageMtGe". The names
    // hold no "-", so text already expanded is not matched again by a later code.
    static const std::vector<std::pair<const char *, const char *>> codes = {
        {"-AuAoMt", "Abouriou;Agiorgitiko;Merlot"},
        {"-CSBM", "Cabernet Sauvignon;Bordeaux;Meritage;Red Blend"},
        {"-CyMt", "Chardonnay;Merlot"},
        {"-CyPN", "Chardonnay;Pinot Noir"},
        {"-MtMbGe", "Merlot;Malbec;Grenache;Petite Sirah;Durif"},
        {"-PGMt", "Pinot Gris;Pinot Grigio;Pinot Blanc;Merlot"},
        {"-PGCy", "Pinot Gris;Pinot Grigio;Pinot Blanc;Chardonnay"},
        {"-PNMtGeSW", "Pinot Noir;Merlot;White Zinfandel;Rose;Grenache;Sparkling;Sparkling White;Champagne;Brut;"
                      "Blanc de Blanc;Blanc de Noir"},
        {"-PNMt", "Pinot Noir;Merlot;White Zinfandel;Rose"},
        {"-SBVG", "Sauvignon Blanc;White Blend;Blanc;Viognier;Gewurztraminer;Grenache"},
        {"-SBWBBc", "Sauvignon Blanc;White Blend;Blanc;Airen;Albarino"},
        {"-SzMtGe", "Shiraz;Syrah;Hermitage;Merlot;Grenache"},
        {"-SzZl", "Shiraz;Syrah;Hermitage;Merlot;Zinfandel"},
        {"-SzNo", "Shiraz;Syrah;Hermitage;Nebbiolo"},
        {"-WZMCSA", "White Zinfandel;Rose;Merlot;Cabernet Sauvignon;Aglianico"},
        {"-WZA", "White Zinfandel;Rose;Aglianico"},
        {"-CS", "Cabernet Sauvignon"},
        {"-Cy", "Chardonnay"},
        {"-Mt", "Merlot"},
        {"-PG", "Pinot Gris;Pinot Grigio;Pinot Blanc"},
        {"-PN", "Pinot Noir"},
        {"-Rg", "Riesling;White Riesling"},
        {"-SB", "Sauvignon Blanc"},
        {"-Se", "Sangiovese"},
        {"-Sz", "Shiraz;Syrah;Hermitage"},
        {"-WZ", "White Zinfandel;Rose"},
        {"-ZL", "Zinfandel"},
    };
    return codes;
}

// The twenty items: foods, preparations, best codes and alternate codes of each group, each a comma text.
const QStringList &FoodTable()
{
    static const QStringList table = [] {
        QStringList items;
        for (const TFoodGroup &group : FoodGroups()) {
            QStringList names, best, alternate;
            // Cell k of the names, best and alternate texts belongs to the same preparation. "Any"
            // has no codes, so both code texts begin with a comma, and that empty first cell keeps
            // the others in step.
            for (const TPreparation &p : group.preparations) {
                names << QString::fromLatin1(p.name);
                best << QString::fromLatin1(p.best);
                alternate << QString::fromLatin1(p.alternate);
            }
            items << QString::fromLatin1(group.foods) << names.join(QLatin1Char(',')) << best.join(QLatin1Char(','))
                  << alternate.join(QLatin1Char(','));
        }
        return items;
    }();
    return table;
}

// The group of each food in the order of the unsorted food list.
constexpr int kFoodIndex[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 4};
// Bounds the loops over the groups, so it must equal the size of FoodGroups. kFoodIndex needs one
// entry per food, here 3 + 2 + 2 + 3 + 1 = 11.
constexpr int kGroups = 5;
// The four row numbers are offsets within a group and must follow the order in which FoodTable
// appends its items.
constexpr int kFoodsRow = 0;
constexpr int kPreparationsRow = 1;
constexpr int kBestRow = 2;
constexpr int kAlternateRow = 3;

// Keeps empty parts, which the alignment of the rows depends on. An empty text gives one empty
// cell, not an empty list.
QStringList cells(const QString &commaText)
{
    return commaText.split(QLatin1Char(','));
}

// The varietals of a text ("Shiraz, Viognier"), accents folded to plain letters.
QStringList varietalsOf(const QString &text)
{
    QStringList list;
    StrListFromCSV(StrFoldAccents(text), list);
    return list;
}

// Adapts a preparation's name to stand before a food: "Herbs" gives "Herb Chicken", and "Grilled
// Dark Fish" loses its last word so that the line reads "Grilled Dark Fish or Seafood" and not
// "Fish Fish".
QString preparationLabel(QString name)
{
    name.replace(QLatin1String("Herbs"), QLatin1String("Herb"));
    name.remove(QLatin1String(" Fish"));
    return name;
}

} // namespace

// Goes through the whole table without stopping, so the last code that lists the varietal wins.
// Merlot occurs in many joined codes but ends as "-Mt", which the substring search in
// _StyleAndFoodList can then find inside the longer ones. A varietal the table does not list comes
// back as it was given.
QString TFood::MatchVarietalAbbr(const QString &sVarietal) const
{
    const QString varietal = StrProperCase(sVarietal);
    QString code = sVarietal;
    for (const auto &[abbr, list] : CodeTable())
        for (const QString &name : QString::fromLatin1(list).split(QLatin1Char(';')))
            if (name.compare(varietal, Qt::CaseInsensitive) == 0) code = QString::fromLatin1(abbr);
    return code;
}

QString TFood::MatchAbreviatedStringCSV(int iFoodGroup, int icsv) const
{
    // Group 4 with row 3 gives item 19, the last one. An index outside the table yields an empty
    // text, not an error.
    return FoodTable().value(4 * iFoodGroup + icsv);
}

QString TFood::MatchStringCSV(int iFoodGroup, int icsv) const
{
    QString item = MatchAbreviatedStringCSV(iFoodGroup, icsv);
    // Just the two code rows are expanded; foods and preparations are returned as they stand.
    // Ignoring case matters here: the cell "-SzZL" is written "-SzZl" in the code table.
    // Afterwards commas still separate the cells and ";" the varietals within one.
    if (icsv == kBestRow || icsv == kAlternateRow)
        for (const auto &[abbr, list] : CodeTable())
            item.replace(QLatin1String(abbr), QLatin1String(list), Qt::CaseInsensitive);
    return item;
}

QString TFood::MatchFoodCSV(bool fSorted) const
{
    QStringList foods;
    for (int g = 0; g < kGroups; ++g)
        foods << cells(MatchAbreviatedStringCSV(g, kFoodsRow));
    // Sorting is for display. MatchFoodGroup needs the unsorted order, since kFoodIndex follows
    // it.
    if (fSorted) platform::ListSort(foods);
    return foods.join(QLatin1Char(','));
}

// "Turkey" is at place 8 of the unsorted list, and kFoodIndex[8] gives group 3. An unknown food
// falls into group 0, that of Beef, Lamb and Veal.
int TFood::MatchFoodGroup(const QString &sFood) const
{
    const qsizetype i = platform::ListIndexOf(cells(MatchFoodCSV(false)), sFood);
    return i < 0 ? 0 : kFoodIndex[i];
}

QString TFood::MatchFoodStyleCSV(const QString &sFood) const
{
    return MatchStringCSV(MatchFoodGroup(sFood), kPreparationsRow);
}

// For "Pizza" and "Garlic" the group is 4 and the preparation's place is 2, so the best row gives
// "-Cy", already expanded to "Chardonnay". A cell with several varietals is returned with ";"
// between them.
QString TFood::ToVarietalGroupCSV(const QString &sFood, const QString &sFoodStyle, int iBestOrAltRow) const
{
    const int group = MatchFoodGroup(sFood);
    const QStringList preparations = cells(MatchStringCSV(group, kPreparationsRow));
    QString rows = MatchStringCSV(group, iBestOrAltRow);
    const qsizetype k = platform::ListIndexOf(preparations, sFoodStyle);
    const QStringList rowCells = cells(rows);
    if (k >= 0 && k < rowCells.size() && !rowCells.at(k).isEmpty()) return rowCells.at(k);
    // Reached for "Any", whose cell is empty, and for an unknown style: the whole row is returned
    // as one comma list. It keeps the empty first cell and repeats varietals that occur in several
    // cells.
    return rows.replace(QLatin1Char(';'), QLatin1Char(','));
}

QString TFood::MatchBestVarietalCSV(const QString &sFood, const QString &sFoodStyle) const
{
    return ToVarietalGroupCSV(sFood, sFoodStyle, kBestRow);
}

QString TFood::MatchAlternateVarietalCSV(const QString &sFood, const QString &sFoodStyle) const
{
    return ToVarietalGroupCSV(sFood, sFoodStyle, kAlternateRow);
}

// Compares whole cells, unlike _StyleAndFoodList: "-Mt" matches a cell "-Mt" but not "-SzMtGe".
// Riesling becomes "-Rg", which occurs in the pasta, chicken and pizza groups, so the foods of
// these three are returned, sorted.
QString TFood::VarietalToFoodGroupCSV(const QString &sVarietal) const
{
    QStringList foods;
    for (const QString &varietal : varietalsOf(sVarietal)) {
        const QString code = MatchVarietalAbbr(varietal);
        for (int g = 0; g < kGroups; ++g) {
            const QStringList codes =
                cells(MatchAbreviatedStringCSV(g, kBestRow)) + cells(MatchAbreviatedStringCSV(g, kAlternateRow));
            if (platform::ListIndexOf(codes, code) < 0) continue;
            const QStringList groupFoods = cells(MatchAbreviatedStringCSV(g, kFoodsRow));
            // Foods are added by whole groups, so finding the group's first food is enough to know
            // that all of them are in the list.
            if (platform::ListIndexOf(foods, groupFoods.first()) < 0) foods << groupFoods;
        }
    }
    platform::ListSort(foods);
    return foods.join(QLatin1Char(','));
}

QString TFood::MatchBestFoodCSV(const QString &sVarietal, bool fIncludeBlends) const
{
    // A comma means more than one varietal; such a text gets an answer only if the caller accepts
    // blends.
    if (sVarietal.contains(QLatin1Char(',')) && !fIncludeBlends) return QString();
    return VarietalToFoodGroupCSV(sVarietal);
}

// Collects preparations and their foods in two parallel lists, where entry r of one belongs to
// entry r of the other. It adds to what the lists hold, so the caller has to pass them empty. The
// two best lists are used together or not at all; they keep an alternate from repeating a best
// match.
void TFood::_StyleAndFoodList(QStringList &ResultStyleList, QStringList &ResultFoodCSVList,
                              const QStringList *BestStyleList, const QStringList *BestFoodCSVList,
                              const QString &sVarietal, bool IsAlternate) const
{
    const int row = IsAlternate ? kAlternateRow : kBestRow;
    for (const QString &varietal : varietalsOf(sVarietal)) {
        // The dash is dropped because inside a joined cell it stands only at the front: "Mt" is
        // found in "-SzMtGe", while "-Mt" would not be.
        const QString code = QString(MatchVarietalAbbr(varietal)).remove(QLatin1Char('-'));
        // An empty code would be found in every cell.
        if (platform::Trim(code).isEmpty()) continue;
        for (int g = 0; g < kGroups; ++g) {
            const QString rowText = MatchAbreviatedStringCSV(g, row);
            // Passes over groups without the code before their rows are split; the cells are
            // tested one by one below.
            if (!rowText.contains(code)) continue;
            const QStringList preparations = cells(MatchAbreviatedStringCSV(g, kPreparationsRow));
            const QStringList codeCells = cells(rowText);
            const QStringList groupFoods = cells(MatchAbreviatedStringCSV(g, kFoodsRow));
            for (qsizetype k = 0; k < codeCells.size() && k < preparations.size(); ++k) {
                if (!codeCells.at(k).contains(code)) continue;
                const QString style = preparationLabel(preparations.at(k));
                // Leaves out an alternate when the best list already has this preparation with a
                // food of the group. For Chardonnay, "Pepper" with fish is a best match through
                // "-Cy", so the alternate cell "-CyPN" is skipped.
                if (BestStyleList && BestFoodCSVList) {
                    const qsizetype j = platform::ListIndexOf(*BestStyleList, style);
                    if (j >= 0) {
                        const QStringList bestFoods = cells(BestFoodCSVList->value(j));
                        bool given = false;
                        for (const QString &food : groupFoods)
                            given = given || platform::ListIndexOf(bestFoods, food) >= 0;
                        if (given) continue;
                    }
                }
                // Groups that share a preparation are merged into one entry. Chardonnay with
                // "Garlic" is a best match in the fish, chicken and pizza groups, so one "Garlic"
                // entry carries the foods of all three.
                qsizetype r = platform::ListIndexOf(ResultStyleList, style);
                if (r < 0) {
                    ResultStyleList << style;
                    ResultFoodCSVList << QString();
                    r = ResultStyleList.size() - 1;
                }
                // A new entry starts with an empty text, which cells would turn into one empty
                // food and so into a leading comma.
                QStringList itemFoods =
                    ResultFoodCSVList.at(r).isEmpty() ? QStringList() : cells(ResultFoodCSVList.at(r));
                for (const QString &food : groupFoods)
                    if (platform::ListIndexOf(itemFoods, food) < 0) itemFoods << food;
                ResultFoodCSVList[r] = itemFoods.join(QLatin1Char(','));
            }
        }
    }
}

void TFood::StyleAndFoodList(QStringList &ResultStyleList, QStringList &ResultFoodCSVList, const QString &sVarietal,
                             bool IsAlternate) const
{
    ResultStyleList.clear();
    ResultFoodCSVList.clear();
    if (!IsAlternate) {
        _StyleAndFoodList(ResultStyleList, ResultFoodCSVList, nullptr, nullptr, sVarietal, false);
        return;
    }
    // The best matches are gathered first, into lists of their own, because the alternate pass
    // needs them complete to leave out repeats.
    QStringList bestStyles, bestFoods;
    _StyleAndFoodList(bestStyles, bestFoods, nullptr, nullptr, sVarietal, false);
    _StyleAndFoodList(ResultStyleList, ResultFoodCSVList, &bestStyles, &bestFoods, sVarietal, true);
}

void TFood::NotesList(QStringList &sResultList, const QString &sVarietal, bool IsAlternate) const
{
    sResultList.clear();
    QStringList styles, foods;
    StyleAndFoodList(styles, foods, sVarietal, IsAlternate);
    for (qsizetype i = 0; i < styles.size(); ++i) {
        // The foods are sorted before joining so that the last comma, replaced by " or ", stands
        // before the last food in order: "Garlic Chicken,Fish,Pizza,Pork,Seafood or Turkey". A
        // single food has no comma and stays as it is.
        QStringList names = cells(foods.at(i));
        platform::ListSort(names);
        QString joined = names.join(QLatin1Char(','));
        const qsizetype last = joined.lastIndexOf(QLatin1Char(','));
        if (last >= 0) joined.replace(last, 1, QStringLiteral(" or "));
        const QString line = styles.at(i) + QLatin1Char(' ') + joined;
        if (platform::ListIndexOf(sResultList, line) < 0) sResultList << line;
    }
    platform::ListSort(sResultList);
}

// Without lines the text is empty, with no line break, and NotesWithHeading relies on that to tell
// whether anything was found.
QString TFood::NotesText(const QString &sVarietal, bool IsAlternate) const
{
    QStringList lines;
    NotesList(lines, sVarietal, IsAlternate);
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + kFoodLineBreak;
    return text;
}

QString TFood::NotesCsv(const QString &sVarietal, bool IsAlternate) const
{
    QStringList lines;
    NotesList(lines, sVarietal, IsAlternate);
    return StrListToCSV(lines);
}

QString TFood::NotesWithHeading(const QString &sVarietal, int bRedOrWhite) const
{
    const QString best = NotesText(sVarietal, false);
    const QString alternate = NotesText(sVarietal, true);
    if (!best.isEmpty() || !alternate.isEmpty()) {
        // When there are alternates alone, they take the main heading, so "Alternative Food:" does
        // not appear without suggestions above it.
        if (best.isEmpty()) return QStringLiteral("Suggested Food:") + kFoodLineBreak + alternate + kFoodLineBreak;
        QString text = QStringLiteral("Suggested Food:") + kFoodLineBreak + best;
        if (!alternate.isEmpty())
            text += kFoodLineBreak + QStringLiteral("Alternative Food:") + kFoodLineBreak + alternate;
        return text;
    }
    // Nothing was found for the varietal, so a general one for the colour takes its place. For
    // red, "Red Blend" leads to the code "-CSBM" and the line "Roast or Grilled Beef,Lamb or
    // Veal". Colours not listed here get no suggestion.
    QString substitute;
    switch (bRedOrWhite) {
    case kColourRed:
        substitute = QStringLiteral("Red Blend");
        break;
    case kColourWhite:
        substitute = QStringLiteral("White Blend");
        break;
    case kColourSparkling:
        substitute = QStringLiteral("Sparkling");
        break;
    case kColourBlush:
        substitute = QStringLiteral("Rose");
        break;
    default:
        return QString();
    }
    QString notes = NotesText(substitute, false);
    // Some substitutes have no best match: "Sparkling" leads to "-PNMtGeSW", which stands in an
    // alternate cell of the chicken group, so the second try supplies its line.
    if (notes.isEmpty()) notes = NotesText(substitute, true);
    if (notes.isEmpty()) return QString();
    return QStringLiteral("Suggested Food ") + kFoodLineBreak + notes + kFoodLineBreak;
}

// This function and the three after it work on a temporary TFood, which is enough because the
// methods they call read the static tables and keep nothing between calls.
QString RefFoodStylesOfFood(const QString &food)
{
    return TFood().MatchFoodStyleCSV(food);
}

// Goes past the blend test of MatchBestFoodCSV, so a comma list of varietals is accepted and the
// foods of its members are combined.
QString RefFoodGroupsOfVarietal(const QString &varietal)
{
    return TFood().VarietalToFoodGroupCSV(varietal);
}

QString RefBestVarietalsForFood(const QString &food, const QString &style)
{
    return TFood().MatchBestVarietalCSV(food, style);
}

QString RefAlternateVarietalsForFood(const QString &food, const QString &style)
{
    return TFood().MatchAlternateVarietalCSV(food, style);
}
