/*
 * Offers the country names with the current one filled in and, on OK, stores the matching code as
 * the reference country; it loads no data itself.
 */
#include "reference/RefCountryDialog.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "platform/StringList.h"

bool DoInitCountryDialog()
{
    const TCountryState &countries = CountryState();
    TLoadCountryModel model;
    model.countries = countries.InitCountryNames;
    model.sInitCountry = InitCountryNameOfCode(IniReference().Country);
    platform::DialogRequest request;
    request.caption = QStringLiteral("The Zurodoz Cellar");
    const auto answer = platform::RunForm(kLoadCountryForm, request, model);
    if (answer.result() != platform::mrOk) return false;
    const qsizetype j = platform::ListIndexOf(countries.InitCountryNames, answer.payload.sInitCountry);
    // Names and codes are paired by position; a negative index, for text not in the list, keeps
    // the setting.
    if (j >= 0 && j < countries.InitCountryCodes.size()) IniReference().Country = countries.InitCountryCodes.at(j);
    return true;
}
