#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;
class TFormGraph1;

// The graphs window's routines: scheduling, the reset before each drawing, the kinds' drawings and the
// two renderers that copy the graph data onto the charts.

// The open graphs window, at most one; nullptr when none.
TFormGraph1 *GraphWindow();
void GraphSetWindow(TFormGraph1 *window);

// The drawing routine of a kind; a kind not listed draws the contents, "Gantt" nothing.
std::function<void()> GraphRoutineOf(const QString &kind);

void GraphScheduleDraw();
void GraphDelayedDraw();
void GraphRedraw();
void GraphSetKind(const QString &kind);
void GraphResetWindow();
void GraphDraw();
void GraphShowSeries();
void GraphEnableButton(QWidget *button, bool enabled);
void GraphBack();
void GraphForward();
void GraphPrint();
// Prints the shown chart on the printer, turned to landscape.
bool GraphPrintTo(QPrinter &printer);

void GraphDrawContents();
void GraphDrawAdded();
void GraphDrawTotal();
void GraphDrawConsensus();
void GraphDrawMaturity();
