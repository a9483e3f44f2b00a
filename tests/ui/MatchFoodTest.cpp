/*
 * Drives the form in two ways: built directly and clicked without being shown, and run modally
 * through the dialog seam with its clicks queued beforehand. Buttons are found by object name or
 * by caption, and the form's model or the returned payload is then compared with what was clicked.
 * The fixture puts a dialog service in the seam and registers the form with it before the test
 * body, which the modal runs depend on.
 */
#include "ModalDriver.h"
#include "forms/fMatchFood.h"
#include "mainwindow/DoFood.h"
#include "platform/widgets/QtDialogService.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

// The food-match form offscreen: its preparation buttons follow the chosen food, and it gives back the
// choice as the user left it.

namespace
{

class MatchFoodTest : public ::testing::Test
{
protected:
    void SetUp() override { TfMatchFood::Register(qtDialogs); }

    static TMatchFoodModel opening()
    {
        TMatchFoodModel model;
        FoodShowStyles(model);
        return model;
    }
    static QStringList shownStyles(QWidget *form)
    {
        QStringList shown;
        for (int i = 1; i <= 14; ++i) {
            const auto *button = form->findChild<QRadioButton *>(QStringLiteral("FoodStyle%1").arg(i));
            // isHidden reads the button's own flag; isVisible would be false for every button
            // while the form is not shown. The pointer is used unchecked, so all fourteen names
            // must exist.
            if (!button->isHidden()) shown << button->text();
        }
        return shown;
    }
    static QRadioButton *radio(QWidget *form, const QString &name) { return form->findChild<QRadioButton *>(name); }
    static QRadioButton *captioned(QWidget *form, const QString &text)
    {
        // Goes through the radio buttons of all groups and takes the first match, so a caption
        // used here has to be unique among the shown ones.
        for (QRadioButton *button : form->findChildren<QRadioButton *>())
            if (button->text() == text && !button->isHidden()) return button;
        return nullptr;
    }

    platform::QtDialogService qtDialogs;
    // Takes the address of qtDialogs and so stands after it: members are destroyed in reverse
    // order, and the service outlives this scope.
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(MatchFoodTest, ThePreparationButtonsFollowTheFood)
{
    TfMatchFood form(opening());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Match Food with Wine"));
    EXPECT_TRUE(radio(&form, QStringLiteral("FoodButton1"))->isChecked());
    EXPECT_EQ(radio(&form, QStringLiteral("FoodButton1"))->text(), QStringLiteral("Beef"));
    EXPECT_TRUE(radio(&form, QStringLiteral("WineStyle1"))->isChecked());
    EXPECT_TRUE(radio(&form, QStringLiteral("FoodStyle1"))->isChecked());
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("FoodSpeedButtonSuggestAlternateWines"))->text(),
              QStringLiteral("Suggest Alternate Wines"));

    struct Case {
        const char *food;
        int shown;
        const char *last;
    } cases[] = {{"Chicken", 14, "Wine Sauce"},
                 {"Pizza", 7, "Tomato"},
                 {"Fish", 10, "Pepper"},
                 {"Pasta", 11, "Tomato or Oragano"},
                 {"Veal", 12, "Wine Sauce"}};
    // One form serves all the foods, each starting where the last left it: after Chicken's 14
    // buttons Pizza has to hide seven, and Fish then has to bring three back.
    for (const Case &c : cases) {
        captioned(&form, QString::fromLatin1(c.food))->click();
        const QStringList shown = shownStyles(&form);
        EXPECT_EQ(shown.size(), c.shown) << c.food;
        EXPECT_EQ(shown.value(0), QStringLiteral("Any")) << c.food;
        EXPECT_EQ(shown.last(), QString::fromLatin1(c.last)) << c.food;
        EXPECT_TRUE(radio(&form, QStringLiteral("FoodStyle1"))->isChecked()) << c.food << ": back to Any";
        EXPECT_EQ(form.Model().style, QStringLiteral("Any")) << c.food;
    }
}

// The user picks Chicken, Herbs, then Red wines with alternates, and presses OK; closing the form instead is
// Cancel and gives the opening choice back.
TEST_F(MatchFoodTest, ThroughTheSeamOKGivesTheChoiceAndClosingIsCancel)
{
    // Queued before RunForm, which returns only once the form is closed. Chicken is clicked before
    // Herbs because choosing a food puts the preparation back to Any.
    WhenModal([](QWidget *dialog) {
        captioned(dialog, QStringLiteral("Chicken"))->click();
        captioned(dialog, QStringLiteral("Herbs"))->click();
        captioned(dialog, QStringLiteral("Red"))->click();
        auto *alternates = Child<QPushButton>(dialog, "FoodSpeedButtonSuggestAlternateWines");
        alternates->click();
        EXPECT_EQ(alternates->text(), QStringLiteral("Suggest Typical Wines"));
        EXPECT_TRUE(captioned(dialog, QStringLiteral("Herbs"))->isChecked()) << "the wine style keeps the preparation";
        Child<QPushButton>(dialog, "OKBtn")->click();
    });
    const auto chosen = platform::RunForm(kMatchFoodForm, platform::DialogRequest{}, opening());
    EXPECT_EQ(chosen.result(), platform::mrOk);
    EXPECT_EQ(chosen.payload.food, QStringLiteral("Chicken"));
    EXPECT_EQ(chosen.payload.style, QStringLiteral("Herbs"));
    EXPECT_EQ(chosen.payload.wineStyle, QStringLiteral("Red"));
    EXPECT_TRUE(chosen.payload.alternates);

    WhenModal([](QWidget *dialog) {
        // Without a change before closing, the comparison with opening() would also hold for a
        // form that gave back its edits.
        captioned(dialog, QStringLiteral("Fish"))->click();
        dialog->close();
    });
    const auto closed = platform::RunForm(kMatchFoodForm, platform::DialogRequest{}, opening());
    EXPECT_EQ(closed.result(), platform::mrCancel);
    EXPECT_EQ(closed.payload, opening());
}

} // namespace
