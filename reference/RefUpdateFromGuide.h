#pragma once

#include "foundation/CellarRecord.h"
#include "platform/DialogService.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The update of the open cellar's wines from the wine guide: each wine is found in the reference, the
// suggested peak, merit, value, barcode and dates are worked out, and where a checked suggestion differs
// from the cellar the dialog shows both sides and the user decides.

// The suggestions, in the order of the dialog's rows.
enum TUpdateItem {
    kUpdatePeak,
    kUpdateMerit,
    kUpdateValue,
    kUpdateBarcode,
    kUpdateTasteNext,
    kUpdateHoldTil,
    kUpdateDrinkBy,
    kUpdateItems
};

// The dialog's data model: one wine's cellar and suggested texts, the details of both sides, and the check
// boxes, which keep their state from wine to wine.
struct TDlgUpdateModel {
    QString LabelCellarWine;
    std::array<QString, kUpdateItems> cellar;
    std::array<QString, kUpdateItems> reference;
    QString LabelReferencePeak = QStringLiteral("Peak");
    QString LabelReferenceMerit = QStringLiteral("Merit");
    QString MemoCellarWineryDetails;
    QString MemoReferenceWineryDetails;
    std::array<bool, kUpdateItems> checked{true, true, true, true, true, true, true};
    bool CheckboxDetails = true;
};
inline constexpr platform::TFormId<TDlgUpdateModel> kDlgUpdateForm{"TDlgUpdate"};

// The dialog's answers: Change (Yes), Change All (OK), Ignore, Cancel.
inline constexpr int kUpdateChange = platform::mrYes;
inline constexpr int kUpdateChangeAll = platform::mrOk;
inline constexpr int kUpdateIgnore = 5;

// What the walk needs of modules above the reference or not built yet; an empty slot is skipped.
struct TUpdateNeighbours {
    // The rules of an event for a record row (the rules module).
    std::function<void(const QString &event, int row)> RuleProcessEvent;
    // The peak year of a record as text, or an estimate followed by "*" (the main window).
    std::function<QString(const TCellar &record)> MainPeakText;
    // The Cellar page: selected, its search fields and vintage edit showing a wine, blanked.
    std::function<void()> MainSelectCellarPage;
    std::function<void(const TCellar &record)> MainShowCellarSearch;
};
using TUpdateNeighboursSeam = platform::TSeam<const TUpdateNeighbours>;
inline const TUpdateNeighbours &UpdateNeighbours()
{
    return TUpdateNeighboursSeam::Get();
}

// Walks the open cellar; the final message says how many wines were updated and names those whose
// record changed under the walk and so was not written.
void DoUpdateCellarFromGuide();
// The first reference wine of a winery in a country (loaded when it is not the current one); 0 or below
// when there is none.
int UpdateFirstWineOfWinery(const QString &winery, const QString &country);
// The factor a bottle size gives a value: sizes in ml or l against 750 ml, the large bottle names, the
// reference's own rating byte, and 10% more for any bottle that is not a standard one.
double UpdateBottleFactor(const QString &bottleSize, quint8 myRating);
