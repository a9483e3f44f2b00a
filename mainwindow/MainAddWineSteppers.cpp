/*
 * Steps the number boxes up and down and folds bottles and cases into the stock. The arithmetic
 * sits in functions that take and return plain values, and thin wrappers apply them to a box or a
 * record. Stepping the vintage is the involved case: the vintage box moves first, peak and value
 * follow it, the record takes the new vintage, and only then are the estimates and maturity dates
 * refreshed. Box changes there and the folding run under the page display guard and do nothing
 * when the page is busy.
 */
#include "mainwindow/MainAddWineSteppers.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "mainwindow/MainAddWineEstimates.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TMainForm.h"
#include "platform/RtlText.h"
#include "store/IOCellarFields.h"
#include "ui_MainForm.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace
{

QString numberText(double v, double step)
{
    // The size of the step picks the format, so 15 shows as a whole number with a step of 1 and
    // with two decimals with a step of 0.5. The step may be negative, hence fabs.
    const bool whole = std::fabs(step) >= 1.0;
    return StrLocaliseDecimal(UtilFloatToStrWidth(v, whole ? 4 : 7, whole ? 0 : 2)).trimmed();
}

// Folds the two boxes into the record's stock and shows the fold; false when the page was busy.
bool foldBoxes(QLineEdit *bottlesBox, QLineEdit *casesBox, TCellar &record, void (*redisplay)())
{
    TMainBusyGuard guard(MainPageDisplayCounter());
    if (!guard.entered()) return false;
    const TStockFold fold = MainFoldStock(StrToIntSafe(bottlesBox->text()), StrToIntSafe(casesBox->text()),
                                          record.CellarData.nwBottlesPerCase);
    // When the total does not fit, the stock stays as it was and the redisplay puts the boxes back
    // to it.
    if (fold.fits) record.CellarData.nwQty = qint16(fold.stock);
    redisplay();
    return true;
}

} // namespace

TSteppedText MainSteppedNumberText(const QString &text, double min, double max, double def, double step, bool marks)
{
    // Stays true for an empty text or "n/a", so the default is written even when it is 0 or less.
    bool ok = true;
    QString mark;
    QString t = text;
    double v = def;
    if (!t.isEmpty() && t != QLatin1String("n/a")) {
        if (marks) {
            t.remove(QLatin1Char('$'));
            if (t.contains(QLatin1Char('*'))) {
                t.remove(QLatin1Char('*'));
                mark = QStringLiteral("*");
            }
        }
        v = StrNormaliseDecimal(t.trimmed()).toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            v = def;
            ok = false;
        }
        v += step;
        // Stepping past a bound lands on it: with a maximum of 2024, "2024" plus 1 stays 2024.
        // With a maximum of 0 only the minimum check after this block applies.
        if (max != 0) {
            if (v > max) v = max;
            if (v < min) v = min;
        }
        if (min >= 0 && v < min) v = min;
    }
    TSteppedText result;
    result.write = ok || def > 0;
    result.text = numberText(v, step) + mark;
    return result;
}

// The step depends on the value before it, so up and down differ at the limits: 99 goes up to 100,
// but 100 goes down to 95.
double MainCellarValueStep(double value, int direction)
{
    double step = value >= 100 ? 5.0 : value >= 25 ? 1.0 : 0.5;
    return direction < 0 ? -step : step;
}

double MainInflationStepValue(double value, double inflationFactor, int direction)
{
    const double r = inflationFactor;
    // 1 - r + r² approximates 1 / (1 + r), so a step back nearly undoes a step on. With r = 0.05,
    // 20 goes on to 21, and 21 × 0.9525 = 20.0025 rounds back to 20.
    const double carried = value * (direction < 0 ? 1 - r + r * r : 1 + r);
    return std::nearbyint(carried * 2) / 2;
}

QString MainInflationStepText(const QString &text, double inflationFactor, int direction)
{
    QString t = text;
    t.remove(QLatin1Char('$'));
    const bool estimate = t.contains(QLatin1Char('*'));
    t.remove(QLatin1Char('*'));
    bool ok = false;
    const double value = StrNormaliseDecimal(platform::Trim(t)).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return text;
    const double carried = MainInflationStepValue(value, inflationFactor, direction);
    // Small values can round away: 0.2 × 1.05 = 0.21 rounds to 0 and becomes "n/a", which later
    // steps leave as it is.
    if (carried == 0) return QStringLiteral("n/a");
    return StrLocaliseDecimal(FloatToStrDec(2, carried)) + (estimate ? QStringLiteral("*") : QString());
}

TStockFold MainFoldStock(qint64 bottles, qint64 cases, int perCase)
{
    TStockFold fold;
    // The cap applies to the typed cases before full cases of bottles are added, so the result can
    // exceed 999. For example, 2 cases and 30 bottles at 12 per case give 4 cases, 6 bottles and a
    // stock of 54.
    if (cases >= 1000) cases = 999;
    const qint64 per = perCase == 0 ? 12 : perCase;
    cases += bottles / per;
    bottles %= per;
    const qint64 stock = cases * per + bottles;
    fold.cases = int(qBound(qint64(std::numeric_limits<int>::min()), cases, qint64(std::numeric_limits<int>::max())));
    fold.bottles = int(bottles);
    fold.fits = stock >= std::numeric_limits<qint16>::min() && stock <= std::numeric_limits<qint16>::max();
    fold.stock = fold.fits ? int(stock) : 0;
    return fold;
}

void MainStepNumberEdit(QLineEdit *edit, double min, double max, double def, double step)
{
    if (edit == nullptr) return;
    const TSteppedText stepped = MainSteppedNumberText(edit->text(), min, max, def, step, true);
    if (stepped.write) edit->setText(stepped.text);
    if (edit->isEnabled() && edit->isVisible()) edit->setFocus();
}

void MainStepRecordField(TCellar &record, TFieldNumber field, double min, double max, double def, double step)
{
    const QString text = IOCellarGetFieldText(QString(), record, field, 0);
    const TSteppedText stepped = MainSteppedNumberText(text, min, max, def, step, false);
    if (stepped.write) IOCellarSetFieldText(QString(), record, field, 0, stepped.text);
}

// Bounds of 0 and 0 mean never below zero and no upper limit. An empty box starts at 15 on the
// first press.
void MainStepCellarValue(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    const double value = StrToFloatSafe(StrNormaliseDecimal(c->sCellarValue->text()));
    MainStepNumberEdit(c->sCellarValue, 0, 0, 15, MainCellarValueStep(value, direction));
}

void MainAddWineStepVintage(int direction)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // A full copy from before the step: the date shift needs the old vintage, and the old barcode
    // is put back if the refresh empties it.
    const TCellar before = MainState().MainAddWinePageRecord;
    bool changed = false;
    {
        TMainBusyGuard guard(MainPageDisplayCounter());
        if (guard.entered()) {
            const double step = direction < 0 ? -1.0 : 1.0;
            // The year is widened to four digits before it is remembered, so a mere change from
            // two digits to four does not count as a step. At a bound the text stays equal and
            // peak and value are left alone.
            c->sAddWineVintage->setText(StrYear4(c->sAddWineVintage->text()));
            const QString vintageBefore = c->sAddWineVintage->text();
            const int thisYear = CurrentYear();
            MainStepNumberEdit(c->sAddWineVintage, 1875, thisYear, thisYear - 1, step);
            changed = c->sAddWineVintage->text() != vintageBefore;
        }
        if (changed) {
            const double step = direction < 0 ? -1.0 : 1.0;
            // An empty peak stays empty; a peak before the new vintage no longer fits it.
            const QString peak = StrYear4(c->sAddWineBestAt->text());
            if (!peak.isEmpty() && peak != QLatin1String("n/a")) {
                c->sAddWineBestAt->setText(peak);
                MainStepNumberEdit(c->sAddWineBestAt, 1875, 2125, kNoYear, step);
            }
            const int vintage = StrToIntSafe(c->sAddWineVintage->text());
            const QString peakText = QString(c->sAddWineBestAt->text()).remove(QLatin1Char('*'));
            // Peak and vintage move together, so a peak already before the vintage stays before
            // it: vintage 2021 with peak 2020 steps to 2022 and 2021, and the peak is cleared.
            // Without a valid vintage there is nothing to compare with.
            if (MainYearByteOfText(c->sAddWineVintage->text()) != kNoYear &&
                (StrToIntSafe(peakText) < vintage || peakText == QLatin1String("0")))
                c->sAddWineBestAt->clear();
            // The value is carried one year of inflation with the vintage.
            c->sAddWineValue->setText(
                MainInflationStepText(c->sAddWineValue->text(), IniReference().InflationFactor, direction));
            MainAddWineVintageFromScreen();
        }
    }
    if (changed) {
        // Runs after the guard is released and is given the stepped texts, so the estimates start
        // from the new vintage.
        MainAddWineVintageChanged(c->sAddWineMerit->text(), c->sAddWineBestAt->text(), c->sAddWineValue->text());
        // Maturity dates move with the vintage, and the bottle's barcode is the same whatever its vintage;
        // the peak box was stepped already, and the estimates in the boxes stay as they are.
        TCellar &r = MainState().MainAddWinePageRecord;
        const qint8 peak = r.WineData.Vintage.iBest;
        MainShiftDatesWithVintage(r, before);
        r.WineData.Vintage.iBest = peak;
        if (r.CellarData.sBarcode.isEmpty()) r.CellarData.sBarcode = before.CellarData.sBarcode;
        MainSetUserFieldCaptions();
    }
    if (direction < 0)
        MainUpdateAddWinePageRecordFromScreen(false);
    else
        MainRequestDisplayNow();
    // Stepping the peak moved the focus to its box; this brings it back to the vintage.
    if (c->sAddWineVintage->isEnabled() && c->sAddWineVintage->isVisible()) c->sAddWineVintage->setFocus();
}

void MainAddWineBottlesToStock()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    foldBoxes(c->sAddWineBottles, c->sAddWineCases, MainState().MainAddWinePageRecord, MainDisplayAddWinePageRecord);
}

void MainCellarBottlesToStock()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // Remembered so the edit mark can depend on a real change. A busy page or a total that does
    // not fit leaves the stock equal, and the page is not marked.
    const qint16 stock = MainState().MainCellarPageRecord.CellarData.nwQty;
    foldBoxes(c->sCellarBottles, c->sCellarCases, MainState().MainCellarPageRecord, MainDisplayCellarPageRecord);
    // Leaving the boxes is no edit: a stock the fold changed is (what was typed counted when it was typed).
    if (MainState().MainCellarPageRecord.CellarData.nwQty != stock) MainMarkCellarPageEdited(true);
}

void MainAddWineRedisplay()
{
    MainDisplayAddWinePageRecord();
}

void MainCellarRedisplay()
{
    MainDisplayCellarPageRecord();
}
