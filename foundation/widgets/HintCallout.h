#pragma once

#include "foundation/HintCallout.h"

#include <QString>

class QLabel;
class QObject;
class QTimer;
class QWidget;

// The one hint callout of the program: a beige speech bubble with a shadow that comes up 800 ms after the
// mouse rests on a control with a hint and goes 2500 ms later, or as soon as the mouse leaves the control.
// The platform's own tool tips are not used. It is laid out in the coordinates of the control's parent and
// shown in the control's window, so no panel cuts it.

// Stores the hint in the control's help keyword (replacing what was there) and, for the kinds of controls
// that show hints, takes the control's mouse enter and leave unless the control handles them itself
// (HintSetOwnMouseHandlers).
void HintAttach(QObject *control, const QString &text, int placement, int angle, int reserved1, int reserved2);
// The hint text attached to a control; empty when it has none.
QString HintText(QObject *control);
// Marks a control that handles its own mouse enter or leave: that event then shows or hides no callout.
void HintSetOwnMouseHandlers(QObject *control, bool enter, bool leave);

void HintMouseEnter(QObject *control);
void HintMouseLeave(QObject *control);
void HintTimerTick();

// The nearest ancestor that is a window; without one the topmost ancestor (the object itself when it has no
// parent).
QObject *HintParentForm(QObject *object);

// The callout's parts, for the form that owns the program's windows and for tests.
QWidget *HintCallout();
QLabel *HintCalloutLabel();
QTimer *HintTimer();
// How the callout was laid out for the last control entered.
const THintLayout &HintLastLayout();
