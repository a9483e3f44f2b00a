#pragma once

#include "foundation/CellarRecord.h"

#include <QString>

// The Add-Wine page's peak, merit and value after its vintage was stepped: looked up again in the
// reference, or extrapolated from the nearest vintage it knows. Estimates end in "*"; a value the user
// typed (no "*") is never replaced.

// The text a box shows: the user's own current text, else the estimate marked "*" ("n/a" and empty unmarked).
QString MainEstimateOrValue(const QString &estimate, const QString &current);

// A value known for one vintage carried to another: grown by the inflation factor per year for a younger
// vintage, by the improve factor per year for an older one, then rounded to a half (ties to even).
double MainExtrapolatedValue(double value, int year, int wanted, double inflationFactor, double improveFactor);

// The peak year of a vintage from "best": a year (1876 and later) is itself, a smaller number a span of
// years after the vintage. 0 when either is missing or the year falls outside 1876 to 2124.
int MainPeakYearEstimate(int vintageYear, int best);

// Entry points of the vintage steppers; the texts are the page's boxes after the step.
void MainAddWineVintageChanged(const QString &meritText, const QString &peakText, const QString &valueText);
void MainAddWineEstimatesForVintage(TWineFilter filter, const QString &meritText, const QString &peakText,
                                    const QString &valueText);
