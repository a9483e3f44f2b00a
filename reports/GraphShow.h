#pragma once

#include "foundation/CellarRecord.h"
#include "platform/DialogService.h"
#include "reports/GraphData.h"

#include <QChar>
#include <QString>

// Opening the graphs window: the graphed wine is found, the window's remembered place read and repaired,
// the window shown through the dialog service, and its place written back however it ended.

// What the graphs window is opened with, and the place it had when it closed.
struct TGraphWindowModel {
    QString kind;
    TGraphPosition position;
    int searchCtrl = kGraphSearchCellar;
};
inline constexpr platform::TFormId<TGraphWindowModel> kGraphForm{"TFormGraph1"};

// Kind "Contents", "Added", "Zurodoz", "Total", "Consensus", "Maturity" or "Gantt"; letters as the toolbar's.
void GraphShowWindow(const QString &kind, QChar xLetter, QChar yLetter, TWineFilter filter, int searchType);

// True when a cellar is open; otherwise says "The cellar is closed".
bool GraphCellarIsOpen();
