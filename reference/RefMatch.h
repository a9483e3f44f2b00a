#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

// The look-ups over the loaded reference country and the match of a cellar wine to a reference wine.
// Reference wines are 1..N (index 0 is the blank wine); every scan stays inside 0..N and the lowest
// matching index wins. The look-ups answer from indexes built once per load of a country.

// Vintage number k (0 the wine's first) of the run that starts at the given vintage entry: a year the
// run does not list is derived from the last earlier entry; the blank vintage outside the array.
TVintage RefVintageEntry(int firstEntry, int k);

// Reference wine i as a cellar record with the vintage of year Y (0: the last listed vintage; a year
// outside the run is the nearest end moved to it with merit 6); the blank record for an index outside 0..N.
void ID2Record(TCellar &record, int iWineIndex, int year);
// The region position of a winery position, 0 when the winery has none.
int RefWineryRegionIndex(int wineryPosition);

// -1 when none or id <= 0 (0 stands for no id).
int RefIndexOfBroskID(qint64 id);
void RefRecordOfBroskID(TCellar &record, qint64 id, int year);
int RefIndexOfVRLID(qint64 id);
int RefFirstIndexOfWinery(int wineryPosition);
// -1 when none or when the code stands on two lines of the barcode list.
int RefIndexOfBarcode(const QString &code);

// The wines of a winery name's initial letter, widened by one at each end and kept inside 0..N.
int RefFirstIndexOfLetter(const QString &winery);
int RefLastIndexOfLetter(const QString &winery);

// The position of a name in the winery-name list (letter case aside), -1 when absent.
int RefWineryIndex(const QString &winery);
// The same for the label and variety lists.
int RefLabelIndex(const QString &label);
int RefVarietyIndex(const QString &variety);
// The winery's wines as index texts, ascending; returns the winery position.
int RefWinesOfWinery(const QString &winery, QStringList &list);
// The first wine from the winery's letter range on with exactly these names (storage forms, letter case
// aside in the list look-ups); 0 when none.
int RefIndexOfWineNames(const QString &winery, const QString &label, const QString &variety);
int RefRecordOfWineNames(TCellar &record, const QString &winery, const QString &label, const QString &variety);
int RefIndexOfWineStrings(TCellar &record, const TWineStrings &names);

// Names typed with other letter case or blanks, or without accents and apostrophes, in the reference's
// spelling. The winery: empty when no reference winery, or more than one, is so written. A label or
// variety: the one a wine of the winery carries, empty when none (or more than one) is so written.
QString RefWineryOfLooseName(const QString &winery);
QString RefLabelOfWinery(const QString &winery, const QString &label);
QString RefVarietyOfWinery(const QString &winery, const QString &variety);

// "Blend" for any blend or generic style, else the variety itself.
QString RefVarietalKey(const QString &variety);
// The wine of the record's normalised winery with the same label and varietal key; -1 when none.
int RefIndexOfFuzzy(const TCellar &record);
// The match: stored ids, then the barcode, then the fuzzy names, then the exact names. Writes the
// consensus id and text (and, for an exact match, the vintage) into the record; -1 when none.
int RefConsensusIndexOfVRLIDorBarcode(TCellar &record);

// The reference search for exactly these names (letter case aside; any variety when the query has
// none) with the query's colour and vintage: the wine's index and its record, or 0 and the blank record.
// Not the store's IOCellarFindWine: the record keeps the wine's own value and merit, a wine without
// vintages never passes for a year, and only the winery's own wines are read.
int RefFindWineExact(const TWineFilter &query, TCellar &found);

// Winery, label, variety, barcode line and region name of wine i, entities decoded; empty outside 0..N.
QString RefWineSearchText(int index);
// "R", "W", "B", "S" or "F" for the first colour bit set; "?" for none, all five or unknown bits.
QString RefColourLetter(int bits);

// What the winery texts and the store need of the name normaliser and the match. The defaults change
// nothing and find nothing; the reference unit's start installs TRefMatch, and tests install fakes.
class RefMatchServices
{
public:
    virtual ~RefMatchServices() = default;
    // Brings the record's winery, label and variety to the reference's spellings.
    virtual void RefNormaliseWineNames(TCellar &record, bool full);
    // The reference wine the record is (its ids, barcode or names); -1 when none.
    virtual int RefConsensusIndexOfVRLIDorBarcode(TCellar &record);
    // The reference wine with that own id as a record, with the vintage of the year; the blank record when none.
    virtual TCellar RefRecordOfBroskID(quint32 id, int year);
    // The reference wine of a barcode, or of a rating service id: -1 when none.
    virtual int RefIndexOfBarcode(const QString &barcode);
    virtual int RefIndexOfVRLID(qint32 vrlId);
    // The reference wine with exactly these names: 0 when none.
    virtual int RefIndexOfWineNames(const QString &winery, const QString &label, const QString &variety);
};
using TRefMatchSeam = platform::TSeam<RefMatchServices>;

// The reference module's answers.
class TRefMatch : public RefMatchServices
{
public:
    void RefNormaliseWineNames(TCellar &record, bool full) override;
    int RefConsensusIndexOfVRLIDorBarcode(TCellar &record) override;
    TCellar RefRecordOfBroskID(quint32 id, int year) override;
    int RefIndexOfBarcode(const QString &barcode) override;
    int RefIndexOfVRLID(qint32 vrlId) override;
    int RefIndexOfWineNames(const QString &winery, const QString &label, const QString &variety) override;
};
// Installs TRefMatch in the seam (the reference unit's start).
void RefInstallMatch();
