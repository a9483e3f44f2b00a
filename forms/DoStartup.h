#pragma once

#include <QPoint>
#include <QString>

class TFormStartup;

// The splash box's life: opened early in the start-up, written to while the data archives are
// refreshed, closed by the main timer's start-up step or by the opening of a cellar.
void StartupShowSplashScreen();
// "Updating database - Step n of m" (step 0 or less: "Updating database") on the open splash box, and
// the same text back; an empty text when none is open.
QString StartupShowUpdateStep(int step, int total);
void StartupCloseSplashScreen();
// The open splash box, or none.
TFormStartup *StartupSplashScreen();

// Where a box of the given size stands when centred on a screen of the given size.
QPoint StartupCentredPosition(int screenWidth, int screenHeight, int boxWidth, int boxHeight);
