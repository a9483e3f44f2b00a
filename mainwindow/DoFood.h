#pragma once

#include "platform/DialogService.h"

#include <QString>
#include <QStringList>

// The "Match Food with Wine" dialog's logic: the user picks a food, a preparation and a wine style, and the
// choice becomes the main window's food-match criteria, which the Cellar or Add-Wine display then applies.

// The dialog's choice. `styles` are the preparations of the food's group, for the preparation buttons.
struct TMatchFoodModel {
    QString food = QStringLiteral("Beef");
    QString style = QStringLiteral("Any");
    QString wineStyle = QStringLiteral("All Wines");
    bool alternates = false;
    QStringList styles;

    bool operator==(const TMatchFoodModel &) const = default;
};
inline constexpr platform::TFormId<TMatchFoodModel> kMatchFoodForm{"TfMatchFood"};

// The wine styles of the dialog, top to bottom, and the colour bits each one filters by.
const QStringList &FoodWineStyles();
quint8 FoodColourBits(const QString &wineStyle);

// The preparations of the model's food.
void FoodShowStyles(TMatchFoodModel &model);
// A food picked: its preparations are shown and the preparation goes back to "Any".
void FoodSelectFood(TMatchFoodModel &model, const QString &food);

// The current choice of the last dialog closed with OK ("Beef", "Any" and every wine style until then).
const TMatchFoodModel &FoodCurrentChoice();

// Applies the current choice: the food-match filter becomes the Add-Wine page's wine (when that page is
// shown) or the Cellar page's, with the wine style's colours, stock of at least one and the food rule lines,
// and the page is shown again through it.
void FoodMatch(bool alternates);
void FoodMatchTypical();

// Shows the dialog starting from "Beef" and "Any"; OK clears the current page and applies the choice,
// Cancel changes nothing.
void DoFoodShowDialog();
