/*
 * Answers the store's wine search from the loaded reference data, in part by passing the question
 * on to free look-up functions. RefDb, RefData and RefBarcodes first run a load that was put off,
 * so the first question may take as long as a whole load. The two first-wine methods return a
 * place to start scanning, or 0 for no match, and set exact when the name itself was found rather
 * than one containing the text.
 */
#include "reference/RefFind.h"

#include "foundation/Country.h"
#include "foundation/StrUtil.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

#include <algorithm>

namespace
{

// The first position whose name contains the text (no case); -1 when none. Position 0 holds no name.
int firstContaining(const QStringList &names, const QString &text)
{
    if (text.isEmpty()) return -1;
    for (int i = 1; i < names.size(); ++i)
        if (StrContainsNoCase(text, names.at(i))) return i;
    return -1;
}

} // namespace

int TRefFind::RefWineCount()
{
    const TRefDatabase &db = RefDb();
    // Slot 0 holds no wine and the array can have spare slots at its end, so _iWines gives the
    // count, capped by the last slot; an empty array would give -1, raised to 0.
    return std::max(0, std::min(db._iWines, int(db._amWine.size()) - 1));
}

TCellar TRefFind::ID2Record(int index, int year)
{
    TCellar record;
    ::ID2Record(record, index, year);
    return record;
}

TVintage TRefFind::RefVintageOf(const TWine &wine, int k)
{
    // A wine without a run has no vintage at all, as its record from ID2Record.
    if (wine.nbVintages == 0 || wine.wIDVintages <= 0) return BlankVintage();
    TVintage v = RefVintageEntry(wine.wIDVintages, k);
    if (v.iVR < 0) v.iVR = 0;
    return v;
}

int TRefFind::RefIndexOfBroskID(quint32 id)
{
    return ::RefIndexOfBroskID(qint64(id));
}

int TRefFind::RefFirstWineOfWinery(const QString &winery, bool &exact)
{
    int position = RefWineryIndex(winery);
    exact = position > 0;
    if (!exact) position = firstContaining(RefData().sWineryName(), winery);
    return position > 0 ? std::max(0, RefFirstIndexOfWinery(position)) : 0;
}

int TRefFind::RefFirstWineOfLabel(const QString &label, bool &exact)
{
    int position = RefLabelIndex(label);
    exact = position > 0;
    if (!exact) position = firstContaining(RefDb().RefLabels, label);
    if (position <= 0) return 0;
    // A start for the scan: the first wine at or above the number never comes after the first with it.
    const std::vector<TWine> &wines = RefDb()._amWine;
    const int n = RefWineCount();
    // With position 7 and wines labelled 3, 9, 7 this returns 2, not 3, so the caller must scan on
    // from there.
    for (int i = 1; i <= n; ++i)
        if (wines[std::size_t(i)].wIDLabel >= position) return i;
    return 0;
}

bool TRefFind::RefLabelExists(const QString &label)
{
    return RefLabelIndex(label) >= 0;
}

bool TRefFind::RefVarietyExists(const QString &variety)
{
    return RefVarietyIndex(variety) >= 0;
}

int TRefFind::RefFirstIndexOfLetter(const QString &winery)
{
    // The :: picks the free function of the same name; without it this method would call itself
    // without end.
    return ::RefFirstIndexOfLetter(winery);
}

int TRefFind::RefLastIndexOfLetter(const QString &winery)
{
    return ::RefLastIndexOfLetter(winery);
}

int TRefFind::RefIndexOfWineStrings(TCellar &record, const TWineStrings &names)
{
    return ::RefIndexOfWineStrings(record, names);
}

QString TRefFind::RefBarcodesOf(const TCellar &record)
{
    const QStringList &lines = RefBarcodes().StringList();
    const int line = record.WineData.Wine.wIDBarcode;
    return line < lines.size() ? lines.at(line) : QString();
}

double TRefFind::RefCurrencyFactor()
{
    return CountryState().InitExchangeRate;
}

void RefInstallFind()
{
    // Static, so the pointer given to the seam stays valid after this function returns.
    static TRefFind find;
    TRefFindSeam::Install(&find);
}
