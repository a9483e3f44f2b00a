#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QString>

class QLineEdit;

// The small up and down buttons beside the number boxes of the pages: a step within bounds, written
// back as text, and the bottles and cases boxes folded into the stock.

struct TSteppedText {
    QString text;
    // False when the text stays as it is: it was no number and the default is not above 0.
    bool write = false;
};

// One step of a number text. An empty text or "n/a" becomes the default, unstepped. A maximum of 0 means
// no upper bound; a minimum of 0 or more always holds. Steps of at least 1 in size give whole numbers,
// smaller ones two decimals. With marks, "$" is dropped and an estimate's "*" kept at the end.
TSteppedText MainSteppedNumberText(const QString &text, double min, double max, double def, double step, bool marks);

// The step of the Cellar page's value box: 0.5 below 25, 1 below 100, else 5; negative for direction < 0.
double MainCellarValueStep(double value, int direction);

// A page's value carried one vintage on (direction > 0) or back with the inflation factor per year:
// back multiplies by 1 - r + r², on by 1 + r; rounded to a half, ties to even.
double MainInflationStepValue(double value, double inflationFactor, int direction);
// The value box's text after that step: "$" dropped, an estimate's "*" kept, "n/a" for 0; texts that are no
// number stay as they are.
QString MainInflationStepText(const QString &text, double inflationFactor, int direction);

struct TStockFold {
    int cases = 0;
    int bottles = 0;
    int stock = 0;
    // False when the total does not fit the record's stock; the record then keeps its stock.
    bool fits = true;
};

// Bottles beyond a full case go into the cases; cases of 1000 or more count as 999; 0 per case counts as 12.
TStockFold MainFoldStock(qint64 bottles, qint64 cases, int perCase);

void MainStepNumberEdit(QLineEdit *edit, double min, double max, double def, double step);
void MainStepRecordField(TCellar &record, TFieldNumber field, double min, double max, double def, double step);
void MainStepCellarValue(int direction);
// The Add-Wine page's vintage one year up (direction > 0) or down: the peak follows, and the page's
// estimates are refreshed for the new vintage.
void MainAddWineStepVintage(int direction);
void MainAddWineBottlesToStock();
void MainCellarBottlesToStock();
void MainAddWineRedisplay();
void MainCellarRedisplay();
