/*
 * Builds the tables for the reference settings and for the exchange rates. The rate table is made
 * from the country list, so that list must be filled first, and its entries read and write the
 * shared rate list by position. A last step supplies limits and valuation defaults when no vintage
 * limit is set.
 */
#include "foundation/Country.h"
#include "foundation/Ini.h"
#include "foundation/IniKeys.h"

TIniKeyTable IniReferenceKeys()
{
    TIniReference &r = IniReference();
    const QString &s = kIniSectionReference;
    return {
        IniTextKey(s, QStringLiteral("Country"), r.Country),
        IniRealKey(s, QStringLiteral("Inflation Factor"), r.InflationFactor),
        IniRealKey(s, QStringLiteral("Improve Factor"), r.ImproveFactor),
        IniIntKey(s, QStringLiteral("Run"), r.Run),
        IniIntKey(s, QStringLiteral("MaxWines"), r.MaxWines),
        IniIntKey(s, QStringLiteral("Max Vintages"), r.MaxVintages),
    };
}

// One "Exchange Rate (code)" per country of the list; a country without a rate gets 1.
TIniKeyTable IniExchangeRateKeys()
{
    const QStringList &codes = CountryState().InitCountryCodes;
    QStringList &rates = CountryState().InitCountryRates;
    while (rates.size() < codes.size())
        rates << QStringLiteral("1.0");
    TIniKeyTable keys;
    // Each entry keeps the index and a reference to the list, so the rates must not become shorter
    // than the codes while the table is in use.
    for (int i = 0; i < codes.size(); ++i)
        keys.push_back({kIniSectionProgram, QStringLiteral("Exchange Rate (") + codes.at(i) + QLatin1Char(')'),
                        [&rates, i] { return rates.at(i); }, [&rates, i](const QString &text) { rates[i] = text; },
                        QString(), nullptr});
    TIniReference &r = IniReference();
    keys.push_back(IniStep([&r] {
        if (r.MaxVintages == 0) {
            r.MaxVintages = 1;
            // A wine limit already set is kept; only 0 becomes 2000.
            if (r.MaxWines == 0) r.MaxWines = 2000;
            InitValuationDefaults();
        }
    }));
    return keys;
}
