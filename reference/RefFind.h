#pragma once

#include "store/IOCellarFind.h"

// The reference wines of the loaded country as the store's wine search reads them, answered by the
// look-ups of RefMatch. Wines are 1..N; the letter bounds are those look-ups' widened, clamped range.
class TRefFind : public RefFindServices
{
public:
    int RefWineCount() override;
    TCellar ID2Record(int index, int year) override;
    TVintage RefVintageOf(const TWine &wine, int k) override;
    int RefIndexOfBroskID(quint32 id) override;
    int RefFirstWineOfWinery(const QString &winery, bool &exact) override;
    int RefFirstWineOfLabel(const QString &label, bool &exact) override;
    bool RefLabelExists(const QString &label) override;
    bool RefVarietyExists(const QString &variety) override;
    int RefFirstIndexOfLetter(const QString &winery) override;
    int RefLastIndexOfLetter(const QString &winery) override;
    int RefIndexOfWineStrings(TCellar &record, const TWineStrings &names) override;
    QString RefBarcodesOf(const TCellar &record) override;
    double RefCurrencyFactor() override;
};
// Installs TRefFind in the store's seam (the reference unit's start).
void RefInstallFind();
