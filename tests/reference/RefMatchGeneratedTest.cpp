// The match over the generated reference data: every wine, typed the way collectors type it, is found.
#include "RefDataTest.h"

#include "foundation/StrListFile.h"
#include "reference/RefIds.h"
#include "reference/RefMatch.h"
#include "reference/RefNormalise.h"

#include <QJsonArray>

namespace
{

// Upper and lower case in turn, word by word.
QString Recased(const QString &name, int seed)
{
    QStringList words = name.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i)
        words[i] = (i + seed) % 2 ? words[i].toUpper() : words[i].toLower();
    return words.join(QLatin1Char(' '));
}

QString Respaced(const QString &name)
{
    return QStringLiteral(" ") + QString(name).replace(QLatin1Char(' '), QLatin1String("  ")) + QStringLiteral(" ");
}

// The prefix abbreviated as collectors write it, or the company word moved behind the name.
QString PrefixSwapped(const QString &winery)
{
    const struct {
        const char *full, *typed;
    } abbreviations[] = {{"Chateau ", "Ch "}, {"Domaine ", "Dom "}, {"Bodegas ", "Bodegas "}};
    for (const auto &a : abbreviations)
        if (winery.startsWith(QLatin1String(a.full))) return QLatin1String(a.typed) + winery.mid(int(strlen(a.full)));
    QStringList words = winery.split(QLatin1Char(' '));
    if (words.size() > 2) words.swapItemsAt(0, 1);
    return words.join(QLatin1Char(' '));
}

// As a collector types it (accented letters as such) or as the cellar file stores it (character references).
QString InForm(const QString &stored, bool typedForm)
{
    QString text = stored;
    if (typedForm) StrDecodeEntities(text);
    return text;
}

class RefMatchGeneratedTest : public RefDataTest
{
};

TCellar Entered(const TWineStrings &names, quint8 colour, const QString &country)
{
    TCellar r = BlankCellarRecord();
    r.WineData.Text = names;
    r.WineData.Text.sRegion.clear();
    r.WineData.Wine.bRedOrWhite = colour;
    r.CellarData.sCountry = country;
    return r;
}

bool SameNames(const TCellar &record, const TWineStrings &names)
{
    const TWineStrings &t = record.WineData.Text;
    return t.sWinery.compare(names.sWinery, Qt::CaseInsensitive) == 0 &&
           t.sLabel.compare(names.sLabel, Qt::CaseInsensitive) == 0 &&
           t.sVariety.compare(names.sVariety, Qt::CaseInsensitive) == 0;
}

// Every wine of every country, with its winery and label in other letters and with blanks doubled and added
// around them, the winery's company word abbreviated or its first two words swapped, in turn as typed and as
// stored: the normaliser brings the names back to the reference's and the match finds the wine itself or,
// for a blend, a wine of its label that shares the blend key. Reference names the rewrite tables would
// change (accented wineries, glued or variety words in labels, "Wine" as a label, a grape's local name,
// a style inside a label-less wine's variety) are among them.
TEST_F(RefMatchGeneratedTest, EveryWineTypedFreelyMatchesItsOwnReferenceWine)
{
    const RefGeneratedSet &set = RefGenerated(refgen::Profile::Realistic);
    useGenerated(set);
    int reported = 0;
    for (const QJsonValue &country : set.manifest["countries"].toArray()) {
        const QString code = country["code"].toString();
        RefInitData(code);
        const int n = RefDb()._iWines;
        int failures = 0;
        for (int i = 1; i <= n; ++i) {
            TCellar reference;
            ID2Record(reference, i, 0);
            const TWineStrings names = reference.WineData.Text;
            const bool typedForm = i % 2 == 1;
            TWineStrings typedNames = names;
            typedNames.sWinery = Respaced(Recased(PrefixSwapped(InForm(names.sWinery, typedForm)), i));
            typedNames.sLabel = Respaced(Recased(InForm(names.sLabel, typedForm), i + 1));
            typedNames.sVariety = InForm(names.sVariety, typedForm);
            // The store normalises what is typed before it matches.
            TCellar typed = Entered(typedNames, reference.WineData.Wine.bRedOrWhite, code);
            RefNormaliseWineNames(typed, true);
            const TWineStrings normalised = typed.WineData.Text;
            const int found = RefConsensusIndexOfVRLIDorBarcode(typed);
            const int own = RefIndexOfWineNames(names.sWinery, names.sLabel, names.sVariety);
            const bool blend = RefVarietalKey(names.sVariety) == QLatin1String("Blend");
            TCellar match;
            ID2Record(match, found, 0);
            const bool sameBlend = blend && found > 0 && match.WineData.Text.sWinery == names.sWinery &&
                                   match.WineData.Text.sLabel == names.sLabel &&
                                   RefVarietalKey(match.WineData.Text.sVariety) == QLatin1String("Blend");
            typed.WineData.Text = normalised;
            if (SameNames(typed, names) && (found == own || sameBlend)) continue;
            ++failures;
            if (reported++ < 20)
                ADD_FAILURE() << code.toStdString() << " wine " << i << ": " << names.sWinery.toStdString() << " | "
                              << names.sLabel.toStdString() << " | " << names.sVariety.toStdString() << " typed as "
                              << typedNames.sWinery.toStdString() << " | " << typedNames.sLabel.toStdString() << " | "
                              << typedNames.sVariety.toStdString() << ", normalised to "
                              << normalised.sWinery.toStdString() << " | " << normalised.sLabel.toStdString() << " | "
                              << normalised.sVariety.toStdString() << ": found " << found << ", own " << own;
        }
        EXPECT_EQ(failures, 0) << code.toStdString() << " of " << n;
    }
}

// The look-ups reproduce the generator's facts: barcodes (one line, else none), own and rating-service ids.
TEST_F(RefMatchGeneratedTest, LookUpsGiveTheWinesTheManifestNames)
{
    const RefGeneratedSet &set = RefGenerated(refgen::Profile::Tiny);
    useGenerated(set);
    for (const QJsonValue &country : set.manifest["countries"].toArray()) {
        const QString code = country["code"].toString();
        SCOPED_TRACE(code.toStdString());
        RefInitData(code);
        for (const QJsonValue &b : country["barcodes"].toArray()) {
            const QString barcode = b["code"].toString();
            QString digits = barcode;
            while (digits.startsWith(QLatin1Char('0')))
                digits.remove(0, 1);
            const bool refused =
                digits.isEmpty() || !digits.at(0).isDigit() || digits.contains(QLatin1String("000000"));
            const int expected = refused || b["lines"].toArray().size() != 1 ? -1 : b["wine"].toInt();
            EXPECT_EQ(RefIndexOfBarcode(barcode), expected) << barcode.toStdString();
        }
        for (const QJsonValue &b : country["broskIds"].toArray())
            EXPECT_EQ(RefIndexOfBroskID(b["id"].toInt()), b["id"].toInt() > 0 ? b["wine"].toInt() : -1);
        for (const QJsonValue &v : country["vrlIds"].toArray())
            EXPECT_EQ(RefIndexOfVRLID(v["id"].toInt()), v["wine"].toInt());
        for (const QJsonValue &w : country["sampleWines"].toArray()) {
            const int i = w["index"].toInt();
            const QString winery = w["winery"].toString();
            EXPECT_LE(RefFirstIndexOfLetter(winery), i);
            EXPECT_GE(RefLastIndexOfLetter(winery), i);
            EXPECT_LE(RefLastIndexOfLetter(winery), RefDb()._iWines);
        }
    }
}

} // namespace
