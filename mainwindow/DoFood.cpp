/*
 * Turns a chosen food, preparation and wine style into filter rules and has the Cellar or Add-Wine
 * page shown again through them. The dialog works on a model of its own; its answer is kept in the
 * module state on OK, and FoodMatch reads it from there, so the choice must be stored before
 * matching.
 */
#include "mainwindow/DoFood.h"

#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarAccess.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "reference/TFood.h"
#include "store/IOCellarClipboard.h"
#include "ui_MainForm.h"

namespace
{

struct TFoodState {
    TMatchFoodModel choice;
};

TFoodState &FoodState()
{
    static platform::TModuleState<TFoodState> state("DoFood");
    return state.get();
}

} // namespace

const QStringList &FoodWineStyles()
{
    static const QStringList styles{QStringLiteral("All Wines"), QStringLiteral("Red"),
                                    QStringLiteral("White"),     QStringLiteral("Rose or Blush"),
                                    QStringLiteral("Sparkling"), QStringLiteral("Other")};
    return styles;
}

// The bits stand in the order of FoodWineStyles, so both lists must change together: "Rose or
// Blush" is at index 3 and gives 16. An unknown style gives 31, the sum of the other five.
quint8 FoodColourBits(const QString &wineStyle)
{
    static const quint8 bits[] = {31, 1, 2, 16, 4, 8};
    const qsizetype i = FoodWineStyles().indexOf(wineStyle);
    return i < 0 ? bits[0] : bits[i];
}

void FoodShowStyles(TMatchFoodModel &model)
{
    StrListFromCSV(RefFoodStylesOfFood(model.food), model.styles);
}

void FoodSelectFood(TMatchFoodModel &model, const QString &food)
{
    model.food = food;
    FoodShowStyles(model);
    // The first preparation listed for the food, or "Any" when there is none.
    model.style = model.styles.value(0, QStringLiteral("Any"));
}

const TMatchFoodModel &FoodCurrentChoice()
{
    return FoodState().choice;
}

void FoodMatch(bool alternates)
{
    const TMatchFoodModel &choice = FoodState().choice;
    LogTrace(QStringLiteral("FoodMatch: ") + choice.food + QLatin1Char(',') + choice.style);
    TWineFilter query = BlankWineFilter();
    TMainForm *form = MainForm();
    if (MainCurrentPageIndex() == kPageAddWine) {
        MainBuildAddWineRecord(query);
        if (form != nullptr) MainSelectPage(form->Controls().TabSheetAddWine, false);
    } else {
        MainCopyCellarPageWine(query);
        if (form != nullptr) MainSelectPage(form->Controls().TabSheetCellar, false);
    }
    // The query was copied from the page before these clears, so they cannot empty it.
    MainClearCellarPageState();
    MainClearFoodMatchFilter();
    TWineFilter &filter = MainFoodMatchFilter();
    filter = query;
    filter.Wine.bRedOrWhite = FoodColourBits(choice.wineStyle);
    filter.CellarData.nwQty = 1;
    QStringList rules{QStringLiteral("FoodMatch"), QStringLiteral("And,Food,=,") + choice.food,
                      QStringLiteral("And,FoodStyle,=,") + choice.style};
    if (alternates) rules << QStringLiteral("And,ShowAlternates,=,T");
    filter.FilterList = rules;
    // State 0 makes the Cellar display step fill the grid anew.
    MainState().MainCellarPageState = 0;
    MainRequestDisplayIfIdle();
    MainRequestDisplaySoon();
}

void FoodMatchTypical()
{
    FoodMatch(false);
}

void DoFoodShowDialog()
{
    IOCellarSaveWineClipboard();
    TMatchFoodModel model;
    FoodShowStyles(model);
    platform::DialogRequest request;
    request.caption = QStringLiteral("Match Food with Wine");
    const platform::TFormAnswer<TMatchFoodModel> answer = platform::RunForm(kMatchFoodForm, request, model);
    if (answer.result() != platform::mrOk) return;
    FoodState().choice = answer.payload;
    // Cleared before matching, since FoodMatch builds its query from the page's fields.
    MainClearCurrentPage();
    FoodMatch(answer.payload.alternates);
}
