#pragma once

#include "RefGenerated.h"
#include "RefTestEnv.h"

#include "foundation/Country.h"
#include "foundation/Init.h"

// A private Ref folder, the blank records and today's date from the test clock (5 Mar 2024).
class RefDataTest : public ::testing::Test
{
protected:
    void SetUp() override { InitStartDate(); }

    void TearDown() override
    {
        InitResetCountries();
        IniCellar().RegionFormat.clear();
    }

    // Reads from a generated data set, with its country list.
    void useGenerated(const RefGeneratedSet &set)
    {
        RefTestEnv::useRefFolder(set.refFolder());
        InitLoadCountryList();
    }

    static void setCountryCodes(const QStringList &codes)
    {
        CountryState().InitCountryCodes = codes;
        CountryState().InitCountryNames = codes;
        CountryState().InitCountryRates.clear();
        for (qsizetype i = 0; i < codes.size(); ++i)
            CountryState().InitCountryRates << QStringLiteral("1.0");
    }

    static TCellar Record(const QString &winery, const QString &country, const QString &region = QString())
    {
        TCellar r = BlankCellarRecord();
        r.WineData.Text.sWinery = winery;
        r.WineData.Text.sRegion = region;
        r.CellarData.sCountry = country;
        return r;
    }

    RefTestEnv env;
};
