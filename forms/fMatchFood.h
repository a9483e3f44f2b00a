#pragma once

#include "mainwindow/DoFood.h"

#include <QDialog>

#include <memory>

class QAbstractButton;
class QRadioButton;

namespace Ui
{
class TfMatchFood;
}
namespace platform
{
class QtDialogService;
}

// The "Match Food with Wine" form: the food, wine style and preparation buttons and the alternates button.
// It shows a TMatchFoodModel and gives it back as the user left it; the logic is mainwindow/DoFood.
class TfMatchFood : public QDialog
{
    Q_OBJECT

public:
    explicit TfMatchFood(const TMatchFoodModel &model, QWidget *parent = nullptr);
    ~TfMatchFood() override;

    TMatchFoodModel Model() const;

    // The runner of kMatchFoodForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    QList<QRadioButton *> foodButtons() const;
    QList<QRadioButton *> wineStyleButtons() const;
    QList<QRadioButton *> styleButtons() const;
    void FoodButton1Click(QAbstractButton *sender);
    void FoodSuggestWinesClick(QAbstractButton *sender);
    void FoodSpeedButtonSuggestAlternateWinesMouseUp();
    void FoodSetStyleButtons(const QStringList &preparations);

    TMatchFoodModel model_;
    std::unique_ptr<Ui::TfMatchFood> ui;
};
