/*
 * Works out merit, peak year and value for the Add-Wine page when the vintage changes. A wine
 * found in the reference with its vintage goes to MainAddWineEstimatesForVintage; one known there
 * only by name has its value carried to the wanted year by yearly factors. Results reach the
 * controls through MainEstimateOrValue, which marks estimates with "*" and replaces only empty,
 * "n/a" or marked text. Years are stored as one byte with kNoYear for none, and yearOf turns that
 * into 0 for the arithmetic.
 */
#include "mainwindow/MainAddWineEstimates.h"

#include "foundation/IniSettings.h"
#include "foundation/StrUtil.h"
#include "mainwindow/MainAddWinePick.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "reference/RefMatch.h"
#include "reference/RefValue.h"
#include "store/IOCellarFind.h"
#include "store/IOCellarUpdate.h"
#include "ui_MainForm.h"

#include <QLineEdit>

#include <cmath>

namespace
{

constexpr int kNoLimit = 65499;
constexpr int kReferenceMode = 1;
constexpr int kFirstPeakYear = 1876;
constexpr int kLastPeakYear = 2124;

bool isMarkedOrNone(const QString &text)
{
    // A star anywhere in the text marks an estimate, while "n/a" must match exactly, in lower
    // case.
    return text.isEmpty() || text == QLatin1String("n/a") || text.contains(QLatin1Char('*'));
}

int yearOf(qint8 yearByte)
{
    return yearByte == kNoYear ? 0 : IOCellarYearOfShortInt(yearByte);
}

double valueEstimate(const TCellar &r)
{
    return RefEstimateWineValue(r.WineData.Wine, r.WineData.Vintage, ValueFactorsDefault, true);
}

// Like wines of the open cellar (same variety and region, then variety alone when at most one is found).
void matchLikeCellarWines(TWineFilter g, int &best, double &value)
{
    g.Text.sWinery.clear();
    g.Text.sLabel.clear();
    qint8 peak = kNoYear;
    int merit = 0;
    const int count = IOCellarMatchWineInCellar(g, peak, merit, value, false);
    if (peak != kNoYear) best = peak;
    // One match or none is too thin a base, so the region is dropped and the search repeated. The
    // second search may change the value, but its peak is not used.
    if (count <= 1) {
        g.Text.sRegion.clear();
        qint8 ignored = kNoYear;
        IOCellarMatchWineInCellar(g, ignored, merit, value, false);
    }
}

} // namespace

QString MainEstimateOrValue(const QString &estimate, const QString &current)
{
    // An estimate of "92" over "90*" gives "92*", while over a plain "95" the "95" stays. An
    // estimate that is empty or already starred is passed on without a second star.
    if (!isMarkedOrNone(current)) return current;
    if (isMarkedOrNone(estimate)) return estimate;
    return estimate + QLatin1Char('*');
}

double MainExtrapolatedValue(double value, int year, int wanted, double inflationFactor, double improveFactor)
{
    // Later years grow by the inflation factor, earlier ones by the improve factor. A value of 20
    // for 2015 at 0.05 becomes 20 * 1.1025 = 22.05 for 2017, and rounding to the nearest half
    // gives 22.0.
    if (wanted > year)
        value *= std::pow(1.0 + inflationFactor, wanted - year);
    else if (wanted < year)
        value *= std::pow(1.0 + improveFactor, year - wanted);
    return std::nearbyint(value * 2.0) / 2.0;
}

int MainPeakYearEstimate(int vintageYear, int best)
{
    if (vintageYear == 0 || best == 0) return 0;
    // best is either a calendar year or a number of years after the vintage: for 2010, both 8 and
    // 2018 give 2018. A result outside the two limits counts as no estimate.
    const int year = best >= kFirstPeakYear ? best : vintageYear + best;
    return year >= kFirstPeakYear && year <= kLastPeakYear ? year : 0;
}

void MainAddWineVintageChanged(const QString &meritText, const QString &peakText, const QString &valueText)
{
    TWineFilter f = BlankWineFilter();
    MainBuildAddWineIdentity(f);
    TCellar r = BlankCellarRecord();
    IOCellarFindReset(f);
    const int n = IOCellarFindNextMatch(QString(), r, nullptr, f, 0, kNoLimit, kNoLimit, kReferenceMode);
    if (n != 0) {
        TCellar next = BlankCellarRecord();
        TWineFilter probe = f;
        // The page is filled from the match only when it is the only one: a second search going on
        // from n must find nothing.
        if (IOCellarFindNextMatch(QString(), next, nullptr, probe, n, kNoLimit, kNoLimit, kReferenceMode) == 0)
            MainAddWineDisplay(f, true);
        MainAddWineEstimatesForVintage(f, meritText, peakText, valueText);
        return;
    }
    const qint8 wanted = f.Vintage.iVintage;
    // The vintage is taken out so that the searches below accept other years of the wine. It is
    // kept in wanted and put back if the estimates need it.
    f.Vintage.iVintage = kNoYear;
    r = BlankCellarRecord();
    const int found = RefIndexOfWineStrings(r, f.Text);
    if (found == 0 || r.WineData.Wine.nbVintages == 0) {
        f.Vintage.iVintage = wanted;
        MainAddWineEstimatesForVintage(f, meritText, peakText, valueText);
        return;
    }
    double value = r.WineData.Wine.rValue;
    int year = yearOf(r.WineData.Wine.iVintage);
    const int wantedYear = yearOf(wanted);
    if (wantedYear > year) {
        TWineFilter walk = f;
        TCellar at = BlankCellarRecord();
        int index = IOCellarFindNextMatch(QString(), at, nullptr, walk, 0, kNoLimit, kNoLimit, kReferenceMode);
        // The walk stops at the first record with another label. The last one passed supplies
        // value and year, so the extrapolation starts from there.
        while (index != 0 && at.WineData.Text.sLabel.compare(f.Text.sLabel, Qt::CaseInsensitive) == 0) {
            value = at.WineData.Wine.rValue;
            year = yearOf(at.WineData.Wine.iVintage);
            index = IOCellarFindNextMatch(QString(), at, nullptr, walk, index, kNoLimit, kNoLimit, kReferenceMode);
        }
    }
    // Without a year on both sides there is no distance to extrapolate over, and the page stays as
    // it is.
    if (wantedYear == 0 || year == 0) return;
    value =
        MainExtrapolatedValue(value, year, wantedYear, IniReference().InflationFactor, IniReference().ImproveFactor);
    Ui::TMainForm *c = controls();
    // A value the user typed stays, as everywhere else on the page.
    if (value > 0 && c != nullptr)
        c->sAddWineValue->setText(MainEstimateOrValue(FloatToStrDec(2, value), c->sAddWineValue->text()));
}

void MainAddWineEstimatesForVintage(TWineFilter filter, const QString &meritText, const QString &peakText,
                                    const QString &valueText)
{
    Q_UNUSED(meritText);
    // An estimate needs a vintage and at least a variety or a region; otherwise the controls are
    // left alone.
    if ((filter.Text.sVariety.isEmpty() && filter.Text.sRegion.isEmpty()) || filter.Vintage.iVintage == kNoYear) return;
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TWineFilter g = BlankWineFilter();
    MainBuildAddWineIdentity(g);
    // h keeps the vintage for the exact search, while g loses it to find the wine under another
    // year or like wines in the cellar.
    TWineFilter h = g;
    g.Vintage = BlankVintage();
    g.Wine.iVintage = kNoYear;
    int best = 0;
    int merit = 0;
    double value = 0;
    TCellar r = BlankCellarRecord();
    if (IOCellarFindWine(QString(), r, nullptr, h, 0, kNoLimit, kNoLimit, kReferenceMode) != 0) {
        best = yearOf(r.WineData.Vintage.iBest);
        r.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(platform::Today().year());
        value = valueEstimate(r);
    } else if (IOCellarFindWine(QString(), r, nullptr, g, 0, kNoLimit, 1, kReferenceMode) != 0) {
        merit = r.WineData.Wine.nbRating;
        if (r.WineData.Vintage.iVintage == kNoYear) {
            matchLikeCellarWines(g, best, value);
        } else if (r.WineData.Vintage.iBest == kNoYear) {
            matchLikeCellarWines(g, best, value);
            // The cellar's like wines give the value first; an estimate from the reference
            // replaces it only when it is above zero.
            const double estimate = valueEstimate(r);
            if (estimate > 0) value = estimate;
        } else {
            if (filter.Vintage.iVintage != r.WineData.Vintage.iVintage) {
                // The peak belongs to another vintage, so it is taken out before the value is
                // estimated.
                r.WineData.Vintage.iBest = kNoYear;
                value = valueEstimate(r);
            }
            c->sAddWineValue->clear();
        }
    } else {
        matchLikeCellarWines(g, best, value);
    }
    // Only the search without the vintage sets merit, so an exact match writes none.
    if (merit != 0 && IniProgram().VRLRatingOrMerit == QLatin1String("Merit"))
        c->sAddWineMerit->setText(MainEstimateOrValue(QString::number(merit), c->sAddWineMerit->text()));
    const int peak = MainPeakYearEstimate(yearOf(filter.Vintage.iVintage), best);
    if (peak != 0) {
        c->sAddWineBestAt->setText(MainEstimateOrValue(QString::number(peak), c->sAddWineBestAt->text()));
    } else {
        // Without an estimated peak the caller's text is used. Its star is removed before the
        // conversion to a year, and MainEstimateOrValue adds one again where the estimate is
        // shown.
        const QString peakYear = IOCellarYearText(IOCellarYearTextToShortInt(peakText.trimmed().remove('*')));
        c->sAddWineBestAt->setText(MainEstimateOrValue(peakYear, c->sAddWineBestAt->text()));
    }
    const QString current = c->sAddWineValue->text();
    c->sAddWineValue->setText(value != 0 ? MainEstimateOrValue(FloatToStrDec(2, value), current)
                                         : MainEstimateOrValue(valueText, current));
}
