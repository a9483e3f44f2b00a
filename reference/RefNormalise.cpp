/*
 * Turns the winery, label and variety typed for a wine into the spellings the loaded reference
 * country uses, so that a later look-up can match them. The winery is settled first, because the
 * label steps remove winery words from the label and the label and variety look-ups ask for wines
 * of that winery. The label comes next and the variety after it, and an empty label may then be
 * filled from style or region words found in the variety. The three names of the last result are
 * kept between calls, and a record that already carries them is left alone at once.
 */
#include "reference/RefNormalise.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCase.h"
#include "foundation/StrListFile.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefRegion.h"
#include "reference/RefVariety.h"
#include "reference/RefWinery.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"
#include "store/TListRecord.h"

#include <QRegularExpression>
#include <QVector>

namespace
{

// The names the last call produced, and the list forms the rewrites walk, made once per loaded country.
struct TNormaliseState {
    // Results of the last call, not its input. They also spare single steps: a winery or variety
    // equal to the one kept here is not looked up or reworked again.
    QString lastWinery, lastLabel, lastVariety;
    // The load count the lists below were built from; -1 stands for not built yet.
    int listsLoadCount = -1;
    QStringList varietyNames;   // the variety list as stored
    QStringList varietiesLower; // the same in lower case
    QStringList regionNames;    // the region list from its second line, without codes
};

// One state is shared by all calls, so the names kept by one call are seen by the next, whichever
// record it is for.
TNormaliseState &NormaliseState()
{
    static platform::TModuleState<TNormaliseState> state("RefNormalise");
    return state.get();
}

// The state with its lists brought up to date. A change of the reference's load count triggers the
// rebuild; the last names are not touched by it.
TNormaliseState &Lists()
{
    TNormaliseState &s = NormaliseState();
    if (s.listsLoadCount == RefDb().iLoadCount) return s;
    s.listsLoadCount = RefDb().iLoadCount;
    s.varietyNames = RefVarieties().StringList();
    // Without the clearing, a second load would append to the old entries. varietyStep reads this
    // list and varietyNames with the same index, so both must keep the same length and order.
    s.varietiesLower.clear();
    for (const QString &v : std::as_const(s.varietyNames))
        s.varietiesLower << v.toLower();
    s.regionNames.clear();
    const QStringList &regions = RefRegions().StringList();
    for (qsizetype i = 1; i < regions.size(); ++i)
        s.regionNames << RefRegionName(regions.at(i));
    return s;
}

// Letter case is ignored. An empty pattern is contained in every text, so a caller that may pass
// one has to test for it separately, as RefWineryVariant does.
bool has(const QString &text, const QString &pattern)
{
    return text.contains(pattern, Qt::CaseInsensitive);
}

bool hasAny(const QString &text, const QStringList &patterns)
{
    for (const QString &p : patterns)
        if (has(text, p)) return true;
    return false;
}

// One pass only halves a run of blanks, four becoming two, so the replacement repeats until no
// pair is left.
void foldBlanks(QString &text)
{
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
}

// Characters outside ASCII in their stored "&#nnn;" form; a backslash stays one backslash.
QString escaped(const QString &text)
{
    // The text is escaped piece by piece between the backslashes, so StrEscapeIfNeeded never
    // receives one and cannot change it.
    if (!text.contains(QLatin1Char('\\'))) return StrEscapeIfNeeded(text);
    QStringList parts = text.split(QLatin1Char('\\'));
    for (QString &part : parts)
        part = StrEscapeIfNeeded(part);
    return parts.join(QLatin1Char('\\'));
}

// Empty parts are skipped, so leading, trailing and doubled blanks never count as words.
QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Applies each pair as written and, when it differs, in its stored (escaped) form.
void replacePairs(QString &text, const QStringList &pairs)
{
    // Pairs work in list order on the result of the pairs before them. The escaped form matters
    // because the names arrive escaped: an accented "Château" stands in the text as
    // "Ch&#226;teau", which the pair as written would miss.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        StrReplaceAllInPlace(text, pairs.at(i), pairs.at(i + 1));
        const QString p = escaped(pairs.at(i)), r = escaped(pairs.at(i + 1));
        if (p != pairs.at(i)) StrReplaceAllInPlace(text, p, r);
    }
}

// A label beginning with this name keeps its "Dom " (the prefix table stops before it).
const QString kDomLabel = QStringLiteral("Dom Pierrot");

// Alternating search text and replacement, applied at the start of a name only. "Dom " has to stay
// behind the first pair, because wineryRewrites leaves the loop after one pair for a label that
// must keep it.
const QStringList kPrefixPairs{QStringLiteral("Ad."),        QStringLiteral("Adega "),
                               QStringLiteral("Bodegas "),   QStringLiteral("Bodega "),
                               QStringLiteral("Ch "),        QStringLiteral("Chateau "),
                               QStringLiteral("Coop. Agr."), QStringLiteral("Adega Cooperativa "),
                               QStringLiteral("Dom "),       QStringLiteral("Domaine ")};

// A comma followed by one of these introduces a company form and not an inverted name, so the
// parts around the comma are not exchanged.
const QStringList kCompanySuffixes{QStringLiteral(", CRL"), QStringLiteral(", INC"), QStringLiteral(", LLC"),
                                   QStringLiteral(", LDA"), QStringLiteral(", SA"),  QStringLiteral(", S."),
                                   QStringLiteral(", LTD")};

// Wineries whose names contain these keep their wording. The word-form table would otherwise turn
// "Pere Et Fils" into "Pere and Fils".
const QStringList kWordFormGuards{QStringLiteral("Pere Et Fils"), QStringLiteral("Freres Et Soeurs"),
                                  QStringLiteral("Et Fille"), QStringLiteral("Et Cetera")};

// Builds the word-form table as alternating search text and replacement. Order counts: "Hill ,
// Green" first gets a second blank after the comma, then loses the one before it, and the blank
// pairs at the end reduce what is left to "Hill, Green".
QStringList wordFormPairs()
{
    QStringList p{QStringLiteral(","),
                  QStringLiteral(", "),
                  QStringLiteral(" ,"),
                  QStringLiteral(","),
                  QStringLiteral("/N"),
                  QStringLiteral(", N"),
                  QStringLiteral(" Et "),
                  QStringLiteral(" and "),
                  QStringLiteral(" Et "),
                  QStringLiteral(" and "),
                  QStringLiteral("Ch."),
                  QStringLiteral("Chateau "),
                  QString::fromUtf8("Ch\xc3\xa2teau"),
                  QStringLiteral("Chateau"),
                  QStringLiteral("Chateauneuf Du Pape"),
                  QStringLiteral("Chateauneuf-Du-Pape"),
                  QStringLiteral("Coop."),
                  QStringLiteral("Cooperativa "),
                  QStringLiteral("Dom."),
                  QStringLiteral("Domaine "),
                  QStringLiteral("D' "),
                  QStringLiteral("D'"),
                  QStringLiteral(" Vally "),
                  QStringLiteral(" Valley "),
                  QStringLiteral("Vienyard"),
                  QStringLiteral("Vineyard ")};
    // The blanks on both sides restrict these to whole words. They match at the ends of a name
    // only because wineryRewrites pads the text with a blank on each side.
    for (const char *w : {" Azienda ", " Agricola ", " Agricole ", " Bodegas y Vinedos ", " Bodegas "})
        p << QString::fromLatin1(w) << QStringLiteral(" ");
    for (const char *w : {" Fattoria De ", " Fattoria Des ", " Fattoria Di ", " Fattoria La ", " Fattoria Le "})
        p << QString::fromLatin1(w) << QStringLiteral("Fattoria ");
    for (const char *w :
         {" Igt ",       " LDA ",        " lgt ",     " LLC ",       " Pty. Ltd. ", " Pty Ltd ",      " S.A.R.L. ",
          " S.A. ",      " S.P.A. ",     " S.R.L. ",  " SPA ",       " srl ",       " Standard ",     " Soc. Agr ",
          " Tenuta De ", " Tenuta Del ", " Tennuta ", " Vignobles ", " Vinicola ",  " Vitivinicola ", " Weingut "})
        p << QString::fromLatin1(w) << QStringLiteral(" ");
    p << QStringLiteral("Brunello de Montalcino") << QStringLiteral("Brunello di Montalcino");
    // Stays last and runs from the longest run to the shortest, since the pairs above leave extra
    // blanks behind.
    p << QStringLiteral("    ") << QStringLiteral(" ") << QStringLiteral("   ") << QStringLiteral(" ")
      << QStringLiteral("  ") << QStringLiteral(" ");
    return p;
}

// Removed from the winery name only. The "Growth" forms stand before the "Gr" forms because
// removing " 1st Gr" first would leave "owth" behind.
const QStringList kClassWords{
    QStringLiteral(" Gr Cru"),     QStringLiteral(" 1Er Cru"),    QStringLiteral(" 5Er Cru"),
    QStringLiteral(" 1st Growth"), QStringLiteral(" 2nd Growth"), QStringLiteral(" 5th Growth"),
    QStringLiteral(" 1st Gr"),     QStringLiteral(" 2nd Gr"),     QStringLiteral(" 5th Gr")};

// Each name has its own pair of tildes, so searching for "~" + label + "~" finds whole labels
// only: "South" alone does not match. An empty label would match the "~~" between two names, so
// labelSteps must not be called with one.
const QString kRegionLabels = QStringLiteral("~Cellared In Canada~~South Eastern Australia~~South East Australian~~"
                                             "South Australia~~West Australia~~West Australian~~Western Australia~");

// A label containing one of these keeps the winery's name inside it, because the words around it
// would make no sense alone.
const QStringList kWineryStaysWords{QStringLiteral("The "),      QStringLiteral(" Of "),    QStringLiteral(" De "),
                                    QStringLiteral(" Di "),      QStringLiteral("Napa "),   QStringLiteral("Personal"),
                                    QStringLiteral("Signature"), QStringLiteral("Saint"),   QStringLiteral("Cuvee Ada"),
                                    QStringLiteral("Merlotte"),  QStringLiteral("Hommage"), QStringLiteral("Old Tom "),
                                    QStringLiteral("Vin Gris"),  QStringLiteral("Sister ")};

// Words that contain a variety name without meaning it, as "Malbecco" contains "malbec". They stop
// labelSteps from removing or splitting off varieties in the label.
const QStringList kLookAlikeWords{
    QStringLiteral("Berry"),     QStringLiteral("Blanches"), QStringLiteral("Newport"),  QStringLiteral("Peachy"),
    QStringLiteral("Prosecco"),  QStringLiteral("-Petit"),   QStringLiteral("Malbecco"), QStringLiteral("Shirazzle"),
    QStringLiteral("Noirette"),  QStringLiteral("Syrahna"),  QStringLiteral("Gamayo"),   QStringLiteral("Moscatella"),
    QStringLiteral("Tempranova")};

// A label containing one of these is guarded: the winery, the variety and the word "Wine" are not
// removed from it and glued words are not split.
const QStringList kLabelGuardWords{QStringLiteral("The "),      QStringLiteral(" Of "),     QStringLiteral(" Di "),
                                   QStringLiteral(" De "),      QStringLiteral("Hill Of "), QStringLiteral("Lakeview "),
                                   QStringLiteral("Two Hands"), QStringLiteral("Marlo "),   QStringLiteral("St Clair"),
                                   QStringLiteral("Boxer "),    QStringLiteral("Henry's "), QStringLiteral("Orvale"),
                                   QStringLiteral("Gravel Pit")};

// A label made of this name keeps its word "Wine".
const QString kWineLabel = QStringLiteral("Barrel Wine");

// First words of a winery that are too general to be removed from a label on their own; labelSteps
// then tries the second word. The comparison is exact in letter case, so entries need the capitals
// of a proper-cased name.
const QStringList kWineryFirstWordsKept{QStringLiteral("The"),     QStringLiteral("Bear"),   QStringLiteral("Cedar"),
                                        QStringLiteral("Chateau"), QStringLiteral("Cooper"), QStringLiteral("Domaine"),
                                        QStringLiteral("Fort"),    QStringLiteral("Giant"),  QStringLiteral("Luce"),
                                        QStringLiteral("Mezza"),   QStringLiteral("Rocca"),  QStringLiteral("Li")};

// Words and word stems that get a blank before them when they are glued to the preceding text:
// "Rivercreek" becomes "River Creek". A stem such as "reserv" serves "reserve" and "reserva"
// alike.
const QStringList kGluedWords{
    QStringLiteral("blend"),     QStringLiteral("block"),     QStringLiteral("brut"),     QStringLiteral("creek"),
    QStringLiteral("cru"),       QStringLiteral("clone"),     QStringLiteral("cuvee"),    QStringLiteral("coast"),
    QStringLiteral("collect"),   QStringLiteral("county"),    QStringLiteral("cabernet"), QStringLiteral("chateau"),
    QStringLiteral("district"),  QStringLiteral("domaine"),   QStringLiteral("estate"),   QStringLiteral("grower"),
    QStringLiteral("harvest"),   QStringLiteral("label"),     QStringLiteral("lable"),    QStringLiteral("limited"),
    QStringLiteral("mountain"),  QStringLiteral("method"),    QStringLiteral("private"),  QStringLiteral("ranch"),
    QStringLiteral("reserv"),    QStringLiteral("release"),   QStringLiteral("select"),   QStringLiteral("series"),
    QStringLiteral("sparkling"), QStringLiteral("tradition"), QStringLiteral("tawny"),    QStringLiteral("valley"),
    QStringLiteral("wine")};

// Taken out of a label only where they stand between blanks, whatever the country of the record.
// The entries with dots rely on labelSteps removing dots later than these tokens.
const QStringList kItalianTokens{QStringLiteral("I.G.T."),
                                 QStringLiteral("I.G.T"),
                                 QStringLiteral("Super Tuscans"),
                                 QStringLiteral("Super Tuscan"),
                                 QStringLiteral("Italian"),
                                 QStringLiteral("Itilie"),
                                 QStringLiteral("Italia"),
                                 QStringLiteral("D'Italia"),
                                 QStringLiteral("Italy"),
                                 QStringLiteral("Italy,"),
                                 QStringLiteral("Di Toscana"),
                                 QStringLiteral("Toscana"),
                                 QStringLiteral("Tuscany"),
                                 QStringLiteral("Tuscan"),
                                 QStringLiteral("WA"),
                                 QStringLiteral("()")};

// Alternating wrong and right forms that undo splits which cut a word in two. "Preservative"
// contains "reserv", so the glued-word step makes it "P Reservative", and the pair here joins it
// again. A new glued word may need a repair here.
const QStringList kSplitRepairs{
    QStringLiteral(" S Cru"),       QStringLiteral(" Scru"),           QStringLiteral(" Me Doc"),
    QStringLiteral(" Medoc"),       QStringLiteral(" B ridge"),        QStringLiteral(" Bridge"),
    QStringLiteral(" D rive"),      QStringLiteral(" Drive"),          QStringLiteral(" Oak Ridge"),
    QStringLiteral(" Oakridge"),    QStringLiteral(" P Reservative"),  QStringLiteral(" Preservative"),
    QStringLiteral(" P Rrosecco"),  QStringLiteral(" Prosecco"),       QStringLiteral(" Collec Table"),
    QStringLiteral(" Collectable"), QStringLiteral(" Ange Vine"),      QStringLiteral(" Angevine"),
    QStringLiteral(" D' Vine"),     QStringLiteral(" Vine"),           QStringLiteral(" Di Vine"),
    QStringLiteral(" Divine"),      QStringLiteral(" OrangeVineyard"), QStringLiteral(" Orange Vineyard"),
    QStringLiteral(" Timber Vine"), QStringLiteral(" Timbervine"),     QStringLiteral(" Nur Series"),
    QStringLiteral(" Nurseries"),   QStringLiteral(" S Tables"),       QStringLiteral(" Stables")};

// The first hit wins, so a longer phrase must stand before a shorter one it contains. With "Cellar
// Select" first, "Shiraz Cellar Selection" would be cut inside the last word and leave "ion".
const QStringList kStyleWords{QStringLiteral("Autumn Harvest"),
                              QStringLiteral("Barrel Aged"),
                              QStringLiteral("Barrel Reserve"),
                              QStringLiteral("Barrel Select"),
                              QStringLiteral("Cellar Selection"),
                              QStringLiteral("Cellar Select"),
                              QStringLiteral("Family Reserve"),
                              QStringLiteral("Family Selection"),
                              QStringLiteral("Family Select"),
                              QStringLiteral("Family Reserve"),
                              QStringLiteral("Late Harvest"),
                              QStringLiteral("Late Picked"),
                              QStringLiteral("Lightly Oaked"),
                              QStringLiteral("Limited Release"),
                              QStringLiteral("Low Oaked"),
                              QStringLiteral("Low Preservative"),
                              QStringLiteral("Noble Harvest"),
                              QStringLiteral("Non Vintage Sparkling"),
                              QStringLiteral("Non-Vintage Sparkling"),
                              QStringLiteral("Non Vintage"),
                              QStringLiteral("Non-Vintage"),
                              QStringLiteral("NV Sparkling"),
                              QStringLiteral("Oak Aged"),
                              QStringLiteral("Old Vine"),
                              QStringLiteral("Premium Sparkling"),
                              QStringLiteral("Premium Vintage"),
                              QStringLiteral("Premium Wooded"),
                              QStringLiteral("Preservative Free"),
                              QStringLiteral("Single Vineyard"),
                              QStringLiteral("Special Release"),
                              QStringLiteral("Special Reserve"),
                              QStringLiteral("Private Reserve"),
                              QStringLiteral("Show Reserve"),
                              QStringLiteral("Autumn"),
                              QStringLiteral("Botrytis"),
                              QStringLiteral("Cellar"),
                              QStringLiteral("Classic"),
                              QStringLiteral("Harvest"),
                              QStringLiteral("Liqueur"),
                              QStringLiteral("Noble"),
                              QStringLiteral("NV"),
                              QStringLiteral("Oaked"),
                              QStringLiteral("Organic"),
                              QStringLiteral("Premium"),
                              QStringLiteral("Reserve"),
                              QStringLiteral("Riserva"),
                              QStringLiteral("Select"),
                              QStringLiteral("Signature"),
                              QStringLiteral("Unoaked"),
                              QStringLiteral("Unwooded"),
                              QStringLiteral("Wooded")};

// Each plural stands before its singular; the other way round, removing "vineyard" from
// "vineyards" would leave a stray "s".
const QStringList kWineryWordsInLabel{
    QStringLiteral("chateau"),  QStringLiteral("cantine"), QStringLiteral("domaine"), QStringLiteral("estates"),
    QStringLiteral("estate"),   QStringLiteral("ranch"),   QStringLiteral("valley"),  QStringLiteral("vineyards"),
    QStringLiteral("vineyard"), QStringLiteral("winery"),  QStringLiteral("wines"),   QStringLiteral("wine")};

// Most entries start with a blank, so they match a word that follows another one: "Black Cat" is
// protected, "Cat" alone is not. The end is open, so " Hill" also matches "Hillside" after a
// blank.
const QStringList kProtectedWords{QStringLiteral(" Ant"),
                                  QStringLiteral(" Barn"),
                                  QStringLiteral(" Belly"),
                                  QStringLiteral(" Block"),
                                  QStringLiteral(" Bluff"),
                                  QStringLiteral(" Cat"),
                                  QStringLiteral(" Claw"),
                                  QStringLiteral(" Clay"),
                                  QStringLiteral(" Earth"),
                                  QStringLiteral(" Mountain"),
                                  QStringLiteral(" Hawk"),
                                  QStringLiteral(" Hill"),
                                  QStringLiteral(" Horse"),
                                  QStringLiteral(" House"),
                                  QStringLiteral(" Knight"),
                                  QStringLiteral(" Knot"),
                                  QStringLiteral(" Label"),
                                  QStringLiteral(" Mud"),
                                  QStringLiteral(" Night"),
                                  QStringLiteral(" Oak"),
                                  QStringLiteral(" Port"),
                                  QStringLiteral(" Rabbit"),
                                  QStringLiteral(" Rain"),
                                  QStringLiteral(" Robin"),
                                  QStringLiteral(" Rock"),
                                  QStringLiteral(" Roof"),
                                  QStringLiteral(" Rose"),
                                  QStringLiteral(" Sofa"),
                                  QStringLiteral(" Truck"),
                                  QStringLiteral(" Velvet"),
                                  QStringLiteral("Redbank Long Paddock")};

// Pattern and alternatives of the swap table; each pattern's list ends with the empty alternative.
const QVector<QPair<QString, QStringList>> &swapTable()
{
    static const QVector<QPair<QString, QStringList>> table = [] {
        // The alternatives are tried in this order. "Green Vineyards and Winery" is tested as
        // "Green Winery", then "Green Vineyards", and so on; the first one the reference knows is
        // taken.
        const QStringList six{QStringLiteral("Winery"),
                              QStringLiteral("Vineyards"),
                              QStringLiteral("Vineyard"),
                              QStringLiteral("Winery and Vineyards"),
                              QStringLiteral("Winery and Vineyard"),
                              QString()};
        const QStringList sixBack{QStringLiteral("Winery"),
                                  QStringLiteral("Vineyards"),
                                  QStringLiteral("Vineyard"),
                                  QStringLiteral("Vineyards and Winery"),
                                  QStringLiteral("Vineyard and Winery"),
                                  QString()};
        return QVector<QPair<QString, QStringList>>{
            {QStringLiteral("Vineyards and Winery"), six},
            {QStringLiteral("Vineyard and Winery"), six},
            {QStringLiteral("Wine Cellars"), {QStringLiteral("Cellars"), QStringLiteral("Winery"), QString()}},
            {QStringLiteral("Winery and Vineyards"), sixBack},
            {QStringLiteral("Winery and Vineyard"), sixBack}};
    }();
    return table;
}

// Wineries of the USA whose capitals proper-casing would lose.
const QStringList kUsaCapitals{QStringLiteral("JC Cellars"), QStringLiteral("DeLorme")};

bool known(const QString &winery)
{
    return RefData().RefWineryExists(winery);
}

// Every occurrence of the word (letter case aside) becomes a blank and the word in proper case.
void splitGlued(QString &text, const QString &word)
{
    const QString proper = QLatin1Char(' ') + StrProperCase(word).trimmed();
    text.replace(word, proper, Qt::CaseInsensitive);
}

// The name with its first two words swapped; empty for a name of fewer than three words.
QString firstTwoSwapped(const QString &name)
{
    // For example "Hill Green Estate" gives "Green Hill Estate". Because the words are split and
    // joined again, the result has single blanks only.
    const QStringList parts = words(name);
    if (parts.size() <= 2) return QString();
    return parts.at(1) + QLatin1Char(' ') + parts.at(0) + QLatin1Char(' ') + parts.mid(2).join(QLatin1Char(' '));
}

// The winery steps: prefixes, company forms, the Italian rule and the look-ups in the reference.
struct TNames {
    // Working copies in escaped form. The record gets its final names at the end of
    // RefNormaliseWineNames; until then only its variety and colour are written, and
    // RefNormaliseVariety is given the record.
    QString W, L, V;
    // Set before the rewrites when the reference has the winery as typed or loosely written. The
    // winery is then neither put through the rewrite tables nor looked up again.
    bool knownWinery = false;
    // Keeps the label from being taken apart. labelSteps sets it anew halfway through from the
    // protected words alone, so earlier reasons for it hold only up to that point.
    bool labelGuard = false;
    // The label has to keep the winery's name. It is read once more at the end, where it holds
    // back wineryWordsOutOfLabel.
    bool wineryStays = false;
};

// Expands abbreviations and removes company and class words by table, without asking the
// reference. A known winery skips the tables, but its label still goes through the word forms.
void wineryRewrites(TNames &n, const TCellar &record)
{
    if (!n.knownWinery) {
        for (qsizetype i = 0; i + 1 < kPrefixPairs.size(); i += 2) {
            // Tested on each turn because an earlier pair may have changed the label. A label with
            // this name ends the loop after the current pair, so neither the label nor the winery
            // reaches the later pairs.
            const bool stop = n.L.startsWith(kDomLabel, Qt::CaseInsensitive);
            if (stop) n.labelGuard = true;
            // The plain and the stored form are both tried, since the names are already escaped.
            for (const QString &p : {kPrefixPairs.at(i), escaped(kPrefixPairs.at(i))}) {
                n.L = StrReplaceIfFirst(n.L, p, kPrefixPairs.at(i + 1));
                n.W = StrReplaceIfFirst(n.W, p, kPrefixPairs.at(i + 1));
            }
            if (stop) break;
        }
        // An inverted name is put in reading order: "Hill, Chateau" becomes "Chateau Hill". Only
        // the first comma counts, and a company form after a comma leaves the name as it is.
        if (n.W.contains(QLatin1Char(',')) && !hasAny(n.W, kCompanySuffixes)) {
            const qsizetype comma = n.W.indexOf(QLatin1Char(','));
            n.W = platform::Trim(n.W.mid(comma + 1)) + QLatin1Char(' ') + platform::Trim(n.W.left(comma));
        }
    }
    // With a known winery the label is not stripped of the winery, country or variety, nor are its
    // glued words split.
    if (n.knownWinery) n.labelGuard = true;

    // The padding lets table entries with blanks on both sides match the first and last word; the
    // trims below remove it again.
    QString l = QLatin1Char(' ') + n.L + QLatin1Char(' ');
    QString w = QLatin1Char(' ') + n.W + QLatin1Char(' ');
    // One guarded phrase, in the winery or in the label, keeps both names out of the word-form
    // table.
    if (!hasAny(n.W, kWordFormGuards) && !has(n.L, QStringLiteral("Et Al"))) {
        static const QStringList pairs = wordFormPairs();
        replacePairs(l, pairs);
        if (!n.knownWinery) replacePairs(w, pairs);
    }
    if (!n.knownWinery)
        for (const QString &c : kClassWords)
            StrReplaceAllInPlace(w, c, QString());
    n.W = platform::Trim(w);
    n.L = platform::Trim(l);
    // The tables above have expanded "Ch " to "Chateau ", which for Italy has to read Chianti: "Ch
    // Classico" goes through "Chateau Classico" to "Chianti Classico". This must therefore follow
    // the tables.
    if (record.CellarData.sCountry == QLatin1String("IT")) {
        StrReplaceAllInPlace(n.L, QStringLiteral("Chateau "), QStringLiteral("Chianti "));
        StrReplaceAllInPlace(n.W, QStringLiteral("Chateau "), QStringLiteral("Chianti "));
    }
}

// Tries one spelling after another until the reference knows one; q holds the current trial. When
// none fits, the name goes to RefResolveWineryName, and at last it is tested as a label typed in
// the winery's place. If that fails too, the rewritten name stays.
void wineryLookUp(TNames &n, const QString &typedWinery, const TNormaliseState &s)
{
    QString q = n.W;
    // Moves a doubled mark of possession behind the s: "Cook's' Hill" is tried as "Cooks' Hill".
    q.replace(QLatin1String("'s'"), QLatin1String("s'"));
    bool found = known(q);
    // The words as typed, before the rewrites took out accents and apostrophes, with the first two swapped.
    const QString typedSwapped = firstTwoSwapped(typedWinery);
    if (!found && !typedSwapped.isEmpty() && known(typedSwapped)) {
        q = typedSwapped;
        found = true;
    }
    const bool apostrophe = n.W.contains(QLatin1Char('\''));
    // A missing apostrophe is tried before the first small s that is not the first character:
    // "Henrys Hill" becomes "Henry's Hill". Later ones are not tried.
    if (!found && !apostrophe) {
        const qsizetype sPos = n.W.indexOf(QLatin1Char('s'));
        if (sPos >= 1) {
            q = n.W;
            q.insert(sPos, QLatin1Char('\''));
            found = known(q);
        }
    }
    if (!found && apostrophe) {
        // The working name loses its apostrophes even when this trial fails, so the following
        // trials start from the plain form.
        n.W.remove(QLatin1Char('\''));
        q.remove(QLatin1Char('\''));
        found = known(q);
    }
    if (!found && n.W.contains(QLatin1Char('-'))) {
        q.replace(QLatin1Char('-'), QLatin1Char(' '));
        foldBlanks(q);
        found = known(q);
    }
    // Two words give the name itself; more have their first two swapped.
    const QString swapped = firstTwoSwapped(n.W);
    if (!found && !swapped.isEmpty()) {
        q = swapped;
        found = known(q);
    }
    // The rewrites drop accents and apostrophes that the reference's spelling may have.
    for (const QString &name : {n.W, swapped}) {
        if (found || name.isEmpty()) break;
        const QString own = RefWineryOfLooseName(name);
        if (!own.isEmpty()) {
            q = own;
            found = true;
        }
    }
    if (found) {
        n.W = q;
        return;
    }
    // The apostrophes may have gone since the caller made the same comparison. A name equal to the
    // last result has already been through the search below.
    if (platform::SameTextAscii(n.W, s.lastWinery)) return;
    const QString resolved = RefResolveWineryName(n.W);
    if (!resolved.isEmpty()) {
        n.W = resolved;
        return;
    }
    // The label must be free, because the name is about to be moved there.
    if (!n.L.isEmpty()) return;
    // A winery typed where the label belongs: a label carried by the wines of one winery only.
    const int labelPos = int(platform::ListIndexOf(RefDb().RefLabels, n.W));
    // Neither a name missing from the label list nor its entry 0 can identify a label.
    if (labelPos <= 0) return;
    int winery = -1;
    const TRefDatabase &db = RefDb();
    // Index 0 is the blank wine, so the scan starts at 1. The second condition keeps it inside the
    // array should the count be larger.
    for (int i = 1; i <= db._iWines && i < int(db._amWine.size()); ++i) {
        const TWine &wine = db._amWine[std::size_t(i)];
        if (wine.wIDLabel != labelPos) continue;
        // A second winery with the same label makes the answer ambiguous, and both names stay as
        // they are.
        if (winery >= 0 && winery != wine.wIDWinery) return;
        winery = wine.wIDWinery;
    }
    const QStringList &names = RefData().sWineryName();
    if (winery < 0 || winery >= names.size()) return;
    // The label has to take the typed name before the winery overwrites it.
    n.L = n.W;
    n.W = names.at(winery);
}

// Asks for the wine under the current working names. Colour and vintage keep the values of the
// blank filter, and index 0 means none was found.
bool exactWineExists(const TNames &n)
{
    TWineFilter query = BlankWineFilter();
    query.Text.sWinery = n.W;
    query.Text.sLabel = n.L;
    query.Text.sVariety = n.V;
    TCellar found;
    return RefFindWineExact(query, found) > 0;
}

// A wine without a colour takes the one its label names, unless the label holds a protected word.
void colourFromLabel(const QString &label, bool labelGuard, TCellar &record)
{
    quint8 &colour = record.WineData.Wine.bRedOrWhite;
    // A colour that is already set is never changed here.
    if (labelGuard || colour != 0) return;
    if (label.startsWith(QLatin1String("White "), Qt::CaseInsensitive)) colour = kColourWhite;
    if (label.startsWith(QLatin1String("Red "), Qt::CaseInsensitive)) colour = kColourRed;
    // Tested last so that it overrides the two above: "White Sparkling" ends as sparkling, not as
    // white.
    if (hasAny(label, {QStringLiteral("Sparkling"), QStringLiteral("Champagne"), QStringLiteral("Frizzante")}))
        colour = kColourSparkling;
}

// Cleans a label that is not empty: it takes out the country, winery and variety, separates glued
// words, drops Italian origin tokens, derives a missing colour and tidies the punctuation. The
// order matters, since the repairs undo damage done by the splitting and the colour is read from
// the cleaned text.
void labelSteps(TNames &n, TCellar &record, bool full, bool &lookAlike, TNormaliseState &s)
{
    // The edits go to this copy. n.L keeps the label as it came in until the end, because the
    // whole-label test and exactWineExists need it unedited.
    QString d = n.L;
    if (kRegionLabels.contains(QLatin1Char('~') + n.L + QLatin1Char('~'))) n.labelGuard = true;
    const QString countryName = InitCountryNameOfCode(IniReference().Country);
    // The blank belongs to the search text, so a country name at the very end of the label stays.
    if (!n.labelGuard && !countryName.isEmpty()) StrReplaceAllInPlace(d, countryName + QLatin1Char(' '), QString());
    // A label with the winery's name and an added s keeps it whole: removing "Hill" from "Hills
    // Block" would leave "s Block".
    if (hasAny(d, kWineryStaysWords) ||
        hasAny(d, {n.W + QLatin1Char('s'), n.W + QStringLiteral(" & "), n.W + QStringLiteral(" and "),
                   QStringLiteral(" & "), QStringLiteral(" and ")}))
        n.wineryStays = true;
    lookAlike = hasAny(d, kLookAlikeWords);
    if (!n.labelGuard && hasAny(d, kLabelGuardWords)) n.labelGuard = true;

    // In a full run, a wine that exists under exactly these names proves the label right, winery
    // words included. The test comes last because it searches the reference.
    if (!n.wineryStays && !n.labelGuard && !(full && exactWineExists(n))) {
        d = StrRemoveWord(d, n.W);
        // In these names "Wine" is part of the style, and "Ice" alone would mean something else.
        if (!hasAny(d, {QStringLiteral("Ice Wine"), QStringLiteral("Eis Wine"), QStringLiteral("Dessert Wine")}) &&
            !platform::SameTextAscii(d, kWineLabel))
            d = StrRemoveWord(d, QStringLiteral("Wine"));
        const QStringList w = words(n.W);
        // Labels often carry the winery without its last word: for "Green Hill Cellars" the label
        // "Green Hill Reserve" becomes "Reserve". Pairs of up to four characters, blank included,
        // are too short to remove.
        if (w.size() >= 3) {
            const QString firstTwo = w.at(0) + QLatin1Char(' ') + w.at(1);
            if (firstTwo.size() > 4) d = StrRemoveWord(d, firstTwo);
        }
        // A single winery word goes as well: the first if it has more than three letters and is
        // not on the kept list, otherwise the second. For "Fort Hill" the first word is kept and
        // "Hill" is removed. With three or more words the second needs at least five letters.
        if (n.W.contains(QLatin1Char(' ')) && !w.isEmpty()) {
            if (w.at(0).size() > 3 && !kWineryFirstWordsKept.contains(w.at(0)))
                d = StrRemoveWord(d, w.at(0));
            else if (w.size() == 2 || (w.size() > 2 && w.at(1).size() > 4))
                d = StrRemoveWord(d, w.at(1));
        }
        n.wineryStays = false;
    }
    if (!n.labelGuard && !lookAlike) d = StrRemoveWord(d, n.V);

    // The guard is set anew further down, so here it only prevents the splitting of glued words.
    if (d.contains(QLatin1String("olivine"))) n.labelGuard = true;
    // Only a word whose first occurrence lies behind the first character is split. One that is
    // already separate just gets a second blank, which the token loop below folds.
    if (!n.labelGuard)
        for (const QString &word : kGluedWords)
            if (d.indexOf(word, 0, Qt::CaseInsensitive) >= 1) splitGlued(d, word);

    // Tokens are matched with a blank on each side, so the first and last word need the padding.
    d = QLatin1Char(' ') + d + QLatin1Char(' ');
    for (const QString &token : kItalianTokens) {
        d.replace(QLatin1Char(' ') + token + QLatin1Char(' '), QStringLiteral(" "), Qt::CaseInsensitive);
        foldBlanks(d);
    }
    StrReplaceAllInPlace(d, QStringLiteral(" Rsrv "), QStringLiteral(" Reserve "));
    StrReplaceAllInPlace(d, QStringLiteral(" Cls "), QStringLiteral(" Classico "));
    StrReplaceAllInPlace(d, QStringLiteral(" No Vine "), QStringLiteral(" Novine "));
    // The repair pairs begin with a blank, and this padding lets them match the first word too.
    d = QLatin1Char(' ') + platform::Trim(d) + QLatin1Char(' ');
    for (qsizetype i = 0; i + 1 < kSplitRepairs.size(); i += 2) {
        StrReplaceAllInPlace(d, kSplitRepairs.at(i), kSplitRepairs.at(i + 1));
        foldBlanks(d);
    }
    // Dots go only now, because the tokens above are written with them.
    d.remove(QLatin1Char('.'));
    foldBlanks(d);
    d = platform::Trim(d);

    // Replaces every earlier guard: from here on only a protected word in the cleaned label
    // counts, even for a known winery.
    n.labelGuard = RefLabelHasProtectedWord(d);
    colourFromLabel(d, n.labelGuard, record);

    // Looks for variety names in small letters, which in a label usually means glued or carelessly
    // typed. Without a variety in the record, "Blockshiraz" becomes "Block Shiraz".
    if (!n.labelGuard && !lookAlike && !d.isEmpty()) {
        for (qsizetype i = 0; i < s.varietiesLower.size(); ++i) {
            const QString &name = s.varietiesLower.at(i);
            // Names this short, and these two words, turn up inside other words and would cut them
            // apart.
            if (name.size() <= 3 || name == QLatin1String("berry") || name == QLatin1String("blanc")) continue;
            if (!d.contains(name)) continue;
            if (!n.V.isEmpty()) {
                if ((n.V + QLatin1Char(' ')).contains(name + QLatin1Char(' '))) {
                    d += QLatin1Char(' ');
                    d.replace(name + QLatin1Char(' '), QString(), Qt::CaseInsensitive);
                    d = platform::Trim(d);
                }
            } else {
                d.replace(name, QLatin1Char(' ') + StrProperCase(name).trimmed(), Qt::CaseInsensitive);
            }
        }
    }

    d = platform::Trim(d);
    // Each character is chopped at most once and in this order, so "Reserve,-" loses both marks.
    for (QChar last : {QLatin1Char('-'), QLatin1Char('.'), QLatin1Char(',')})
        if (d.endsWith(last)) d.chop(1);
    // A lone s is what remains when a word was removed from in front of its plural or possessive
    // ending.
    if (d.size() > 2 && (d.endsWith(QLatin1String(" s")) || d.endsWith(QLatin1String(" S")))) d.chop(2);
    if (d.startsWith(QLatin1Char('-'))) d.remove(0, 1);
    d.replace(QLatin1String("- "), QLatin1String(" "));
    d.replace(QLatin1Char('"'), QLatin1Char(' '));
    d.replace(QLatin1String("( "), QLatin1String("("));
    d.replace(QLatin1String(" )"), QLatin1String(")"));
    foldBlanks(d);
    d = platform::Trim(d);
    // The word alone says nothing about the wine. Empty, the label can still be filled from the
    // variety.
    if (platform::UpperAscii(d) == QLatin1String("WINE")) d.clear();
    n.L = d;
}

// The variety pass; returns the working variety (empty when the pass did not run).
QString varietyStep(TNames &n, TCellar &record, bool full, const TNormaliseState &s)
{
    // A variety equal to the last result is finished. The empty return value makes
    // labelFromVariety find nothing, so the variety is not taken apart a second time.
    if (platform::SameTextAscii(n.V, s.lastVariety)) return QString();
    // A variety that a wine of the winery carries is the reference's own: the variety rules leave it.
    const QString held = full ? RefVarietyOfWinery(n.W, n.V) : QString();
    if (!held.isEmpty()) {
        n.V = held;
        record.WineData.Text.sVariety = held;
        return held;
    }
    // A slash separates varieties just as a comma does, and the code below works with commas only.
    QString t = n.V;
    t.replace(QLatin1Char('/'), QLatin1Char(','));
    // A text that is in the list as a whole needs no separators. Otherwise a listed name in small
    // letters after a blank gets a comma: "Shiraz merlot" becomes "Shiraz, Merlot".
    if (platform::ListIndexOf(s.varietyNames, t) < 0) {
        for (qsizetype i = 0; i < s.varietyNames.size(); ++i) {
            const QString &name = s.varietyNames.at(i);
            if (name.isEmpty() || name.contains(QLatin1Char(','))) continue;
            const QString pattern = QLatin1Char(' ') + s.varietiesLower.at(i);
            if (t.indexOf(pattern) >= 1) t.replace(pattern, QStringLiteral(", ") + StrProperCase(name).trimmed());
        }
    }
    // "Blend" goes only when the remaining text is itself a listed variety beyond entry 0, so a
    // blend the list does not know otherwise keeps the word.
    if (t.indexOf(QLatin1String(" Blend")) >= 1) {
        QString without = t;
        without.remove(QLatin1String(" Blend"));
        if (!without.isEmpty() && platform::ListIndexOf(s.varietyNames, without) > 0) t = without;
    }
    n.V = t;
    // RefNormaliseVariety works on the record, so the text is stored there first and read back
    // afterwards. The caller gets the text from before that call, for labelFromVariety to search.
    record.WineData.Text.sVariety = t;
    RefNormaliseVariety(record);
    n.V = record.WineData.Text.sVariety;
    return t;
}

// Tests a style word or region against the working variety, as the label-from-variety step does.
QString foundIn(const QString &t, const QString &word, bool wholeTaken)
{
    // The hit is returned with its neighbouring blank so that removing it leaves no gap: "Reserve"
    // in "Reserve Shiraz" gives "Reserve ", and "Shiraz" remains. A text that is nothing but the
    // word counts for style words, not for regions.
    if (word == t) return wholeTaken ? t : QString();
    if (t.contains(word + QLatin1Char(' '))) return word + QLatin1Char(' ');
    if (t.contains(QLatin1Char(' ') + word)) return QLatin1Char(' ') + word;
    return QString();
}

// Fills an empty label from the variety text t: "Reserve Shiraz" becomes label "Reserve" and
// variety "Shiraz". Style words are tried before regions, and only the first hit is moved.
void labelFromVariety(TNames &n, QString t, const TNormaliseState &s)
{
    QString d;
    for (const QString &word : kStyleWords) {
        if (!d.isEmpty()) break;
        d = foundIn(t, word, true);
    }
    for (const QString &region : s.regionNames) {
        if (!d.isEmpty()) break;
        if (region.isEmpty()) continue;
        d = foundIn(t, region, false);
        // A region name that is also a variety stays in the variety, and the search goes on with
        // the next region.
        if (!d.isEmpty() && platform::ListIndexOf(s.varietyNames, region) >= 0) d.clear();
    }
    // Without a hit both names stay, including the normalised variety; with one, the rest of t
    // takes its place below.
    if (platform::Trim(d).isEmpty()) return;
    t.remove(d, Qt::CaseInsensitive);
    if (!t.isEmpty()) d.remove(t, Qt::CaseInsensitive);
    n.L = platform::Trim(d);
    n.V = platform::Trim(t);
}

// Removes the winery from the label once more, also in its short form without words such as
// "Vineyards". For "Green Hill Vineyards" the short form is "Green Hill", which turns "Green Hill
// Reserve" into "Reserve".
void wineryWordsOutOfLabel(TNames &n)
{
    QString e = n.W;
    RefWineryProperCase(e);
    for (const QString &word : kWineryWordsInLabel)
        if (has(e, word)) e.replace(word, QStringLiteral(" "), Qt::CaseInsensitive);
    foldBlanks(e);
    e = platform::Trim(e);
    // The label stays whole when the short form runs on into a plural or a pair of names, or is
    // one of the two names listed here.
    if (has(n.L, e + QLatin1Char('s')) || has(n.L, e + QStringLiteral(" & ")) ||
        has(n.L, e + QStringLiteral(" and ")) || platform::SameTextAscii(e, QStringLiteral("Alexander")) ||
        platform::SameTextAscii(e, QStringLiteral("Willamette")))
        return;
    // Too short a rest would also hit unrelated words. The test covers an empty rest too and
    // ensures that n.W is not empty below, where Qt would insert a blank at every position.
    if (e.size() <= 4) return;
    // The full name goes first; after the short form had been removed it could no longer be found,
    // and its last word would stay in the label.
    n.L.replace(n.W, QStringLiteral(" "), Qt::CaseInsensitive);
    n.L.replace(e, QStringLiteral(" "), Qt::CaseInsensitive);
}

} // namespace

// With full set, the winery is looked up in the reference and labels and varieties its wines carry
// are kept as they stand. Without it, apart from the test whether the winery is known, the names
// are rewritten by tables and word lists.
void RefNormaliseWineNames(TCellar &record, bool full)
{
    TNormaliseState &s = Lists();
    TWineStrings &text = record.WineData.Text;
    // The names are compared with the last result, ASCII letter case aside. The value of full
    // plays no part, so a full run directly after a plain one on the same record needs
    // RefNormaliseClearLastResult first.
    if (platform::SameTextAscii(text.sWinery, s.lastWinery) && platform::SameTextAscii(text.sLabel, s.lastLabel) &&
        platform::SameTextAscii(text.sVariety, s.lastVariety))
        return;
    TIOCellarBracket bracket(1004);
    TNames n{escaped(text.sWinery), escaped(text.sLabel), escaped(text.sVariety)};
    // Kept because the rewrites change the label, while the search among the winery's labels needs
    // it as typed.
    const QString typedLabel = n.L;
    RefWineryProperCase(n.W);
    n.knownWinery = known(n.W);
    if (!n.knownWinery) {
        // A reference winery typed with other capitals or blanks, or without its accents, is known as the
        // reference spells it.
        const QString own = RefWineryOfLooseName(n.W);
        n.knownWinery = !own.isEmpty();
        if (n.knownWinery) n.W = own;
    }
    // Kept for wineryLookUp, whose swap of the first two words needs the accents and apostrophes
    // the rewrites drop.
    const QString typedWinery = n.W;

    wineryRewrites(n, record);
    if (full && !n.knownWinery && !platform::SameTextAscii(n.W, s.lastWinery)) wineryLookUp(n, typedWinery, s);

    // A label that a wine of the winery carries is the reference's own: the label rewrites leave it. A winery
    // typed where the label belongs is that label, moved by the look-up.
    const QString heldLabel = full ? RefLabelOfWinery(n.W, typedLabel.isEmpty() ? n.L : typedLabel) : QString();
    if (!heldLabel.isEmpty()) {
        n.L = heldLabel;
        // labelSteps is skipped for such a label, so the colour has to be derived here.
        colourFromLabel(n.L, RefLabelHasProtectedWord(n.L), record);
    }

    // The winery-stays mark holds only when the label steps ran and kept the winery in the label.
    bool lookAlike = false;
    if (heldLabel.isEmpty() && !n.L.isEmpty()) labelSteps(n, record, full, lookAlike, s);
    // Runs after the label steps, which search the label for the variety as typed, and before
    // labelFromVariety, which needs the text returned here.
    const QString t = varietyStep(n, record, full, s);
    if (heldLabel.isEmpty()) {
        n.L.replace(QLatin1String("sVariety"), QLatin1String(" "));
        foldBlanks(n.L);
        n.L = platform::Trim(n.L);
        // A wine of the winery without a label and with this variety keeps the variety whole.
        if (n.L.isEmpty() && !(full && RefIndexOfWineNames(n.W, QString(), n.V) > 0)) labelFromVariety(n, t, s);
        // Runs also when the label has just been filled from the variety.
        if (!n.wineryStays) wineryWordsOutOfLabel(n);
        foldBlanks(n.L);
        n.L = platform::Trim(n.L);
    }

    text.sWinery = n.W;
    text.sLabel = n.L;
    text.sVariety = n.V;
    // The results are stored, not the typed names: normalising the same record again stops at
    // once, while the typed form goes through all steps again.
    s.lastWinery = n.W;
    s.lastLabel = n.L;
    s.lastVariety = n.V;
}

// The steps work on a TCellar, so the list record is converted, normalised and written back from
// it.
void RefNormaliseRecordNames(TListRecord &record, bool full)
{
    TCellar old = record.ToOldRecord();
    RefNormaliseWineNames(old, full);
    record.FromOldRecord(old);
}

// Makes the next call with any name filled in run through the steps again. It leaves the lists
// alone and does not build them either.
void RefNormaliseClearLastResult()
{
    TNormaliseState &s = NormaliseState();
    s.lastWinery.clear();
    s.lastLabel.clear();
    s.lastVariety.clear();
}

// First the name itself and its form without blanks, then the variants with the reference's prefix
// words. Empty when the reference knows none of them.
QString RefResolveWineryName(const QString &winery)
{
    TIOCellarBracket bracket(1003);
    const QString found = RefWineryVariant(winery, QString(), true);
    return found.isEmpty() ? RefWineryWithPrefixWord(winery, true) : found;
}

// Returns the first form the reference knows, in this order: the name itself if full is set, the
// name with the word behind or before it, the name without the word, and the name without blanks.
// "Hill" with "Chateau" is tried as "Hill Chateau", then "Chateau Hill".
QString RefWineryVariant(const QString &winery, const QString &word, bool full)
{
    if (winery.isEmpty()) return QString();
    QString s = winery;
    RefWineryProperCase(s);
    const QString w = escaped(word);
    QStringList candidates;
    if (full) candidates << s;
    // The word "s" stands for a plural ending and is added without a blank: "Hill" becomes
    // "Hills".
    if (w == QLatin1String("s")) {
        candidates << s + QLatin1Char('s');
    } else if (!has(s, w) || w.isEmpty()) {
        candidates << s + QLatin1Char(' ') + w << w + QLatin1Char(' ') + s;
    }
    // The word must stand at the start or the end for this trial, but then every occurrence of it
    // is removed. The empty word is excluded because every name starts with it.
    if (!w.isEmpty() && (s.startsWith(w, Qt::CaseInsensitive) || s.endsWith(w, Qt::CaseInsensitive))) {
        QString without = s;
        without.remove(w, Qt::CaseInsensitive);
        without = platform::Trim(without);
        if (!without.isEmpty()) candidates << without;
    }
    if (s.contains(QLatin1Char(' '))) {
        QString joined = s;
        joined.remove(QLatin1Char(' '));
        if (!joined.isEmpty()) candidates << joined;
    }
    for (const QString &c : std::as_const(candidates))
        if (known(c)) return c;
    return QString();
}

// Three searches in turn: each prefix word, then the name without dots, then exchanged forms such
// as "Winery" for "Vineyards and Winery". The first name the reference knows ends the search.
QString RefWineryWithPrefixWord(const QString &winery, bool full)
{
    TIOCellarBracket bracket(1002);
    for (const QString &word : RefWineryPrefixList()) {
        const QString found = RefWineryVariant(winery, word, full);
        if (!found.isEmpty()) return found;
    }
    // "J. Hill" is tried as "J Hills" and "JHill", and as "J Hill" itself when full is set.
    if (winery.contains(QLatin1Char('.'))) {
        QString dotless = winery;
        dotless.replace(QLatin1Char('.'), QLatin1Char(' '));
        foldBlanks(dotless);
        const QString found = RefWineryVariant(dotless, QStringLiteral("s"), full);
        if (!found.isEmpty()) return found;
    }
    for (const auto &[pattern, alternatives] : swapTable()) {
        for (const QString &alternative : alternatives) {
            QString swapped = winery;
            StrReplaceAllInPlace(swapped, pattern, alternative);
            // A name without the pattern comes through the exchange unchanged, so the pattern and
            // the alternative are also appended: "Green" is tried as "Green Vineyards and Winery"
            // and "Green Winery".
            QStringList candidates{swapped, winery + QLatin1Char(' ') + pattern};
            if (!alternative.isEmpty()) candidates << winery + QLatin1Char(' ') + alternative;
            for (const QString &c : std::as_const(candidates))
                if (c != winery && known(c)) return c;
        }
    }
    return QString();
}

// Proper case for a winery name, without trailing blanks. The names in kUsaCapitals are restored
// only while the reference country is USA.
void RefWineryProperCase(QString &winery)
{
    winery = platform::TrimRight(StrProperCase(winery));
    if (IniReference().Country != QLatin1String("USA")) return;
    // Search text and replacement look alike, but the search ignores letter case, so the list's
    // capitals replace those that proper-casing has made.
    for (const QString &capitals : kUsaCapitals)
        if (winery.startsWith(capitals, Qt::CaseInsensitive)) winery.replace(capitals, capitals, Qt::CaseInsensitive);
}

int RefWineryKnown(const QString &winery)
{
    return known(winery) ? 1 : 0;
}

// The answer holds back the colour taken from the label and, in labelSteps, the search for
// varieties in it.
bool RefLabelHasProtectedWord(const QString &label)
{
    return hasAny(label, kProtectedWords);
}
