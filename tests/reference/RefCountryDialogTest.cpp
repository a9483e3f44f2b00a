// The country dialog, answered through the dialog seam.
#include "RefDataTest.h"

#include "reference/RefCountryDialog.h"

namespace
{

class RefCountryDialogTest : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        setCountryCodes({QStringLiteral("AUS"), QStringLiteral("NZ"), QStringLiteral("USA")});
        // Must follow setCountryCodes(), which fills the names with the codes as well. Names and
        // codes pair up by index, so "New Zealand" stands for NZ.
        CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("New Zealand"),
                                           QStringLiteral("United States")};
        IniReference().Country = QStringLiteral("AUS");
    }
};

TEST_F(RefCountryDialogTest, OKWithAListedNameChoosesItsCountry)
{
    const struct {
        const char *what;
        int result;
        const char *typed;
        bool returned;
        const char *country;
    } cases[] = {
        {"a listed name", platform::mrOk, "New Zealand", true, "NZ"},
        {"a listed name in other letters", platform::mrOk, "united states", true, "USA"},
        {"a name that is not listed changes nothing", platform::mrOk, "Atlantis", true, "AUS"},
        {"Cancel changes nothing", platform::mrCancel, "New Zealand", false, "AUS"},
    };
    for (const auto &c : cases) {
        // The rows share one fixture, so each starts again from AUS; otherwise the NZ chosen by
        // the first row would still be there when "Atlantis" is expected to change nothing.
        IniReference().Country = QStringLiteral("AUS");
        env.dialogs.clear();
        env.dialogs.answerForm(kLoadCountryForm, c.result, TLoadCountryModel{{}, QString::fromLatin1(c.typed)});
        // The return value tells OK from Cancel, not whether a country was found: "Atlantis"
        // returns true and the country stays AUS.
        EXPECT_EQ(DoInitCountryDialog(), c.returned) << c.what;
        EXPECT_EQ(IniReference().Country, c.country) << c.what;
    }
}

TEST_F(RefCountryDialogTest, TheDialogOffersTheCountryNamesWithTheCurrentOneInTheEdit)
{
    // The dialog is cancelled because only the request it recorded matters here.
    env.dialogs.answerForm(kLoadCountryForm, platform::mrCancel, TLoadCountryModel{});
    DoInitCountryDialog();
    ASSERT_EQ(env.dialogs.asked().size(), 1);
    const platform::DialogRequest &asked = env.dialogs.asked().first();
    EXPECT_EQ(asked.caption, "The Zurodoz Cellar");
    const TLoadCountryModel *model = platform::FormPayload(kLoadCountryForm, asked);
    // Stops the test before a null payload is dereferenced below.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->countries, (QStringList{"Australia", "New Zealand", "United States"}));
    EXPECT_EQ(model->sInitCountry, "Australia");
}

} // namespace
