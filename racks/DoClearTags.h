#pragma once

#include "foundation/CellarRecord.h"
#include "platform/DialogService.h"

#include <QString>
#include <QStringList>

#include <functional>

// Removing tag numbers or rack places from the bottles of every record of the open cellar, without changing
// any stock: all tags, the tags of a numeric range, all places, the places of one rack, or those of a range
// of rows and columns of one rack. The dialog's buttons run one pass each while it stays open.

// The rack name that stands for every rack.
inline constexpr const char *kClearAnyRack = "~Clear~Any~Rack~";

// What the dialog's edits and combos hold.
struct TClearTagsModel {
    QString tagFrom = QStringLiteral("0");
    QString tagTo = QStringLiteral("99999999");
    QStringList rackNames;
    QString rackName;
    QString rowFrom;
    QString rowTo;
    QString columnFrom;
    QString columnTo;
    bool operator==(const TClearTagsModel &other) const = default;
};
inline constexpr platform::TFormId<TClearTagsModel> kClearTagsForm{"TFormClearTagsOrRacks"};

// The dialog's model as it opens: the lowest and highest numeric tags of the cellar (0 and 99999999 when it
// has none) and the rack names the records use.
TClearTagsModel ClearTagsDialogModel();
void ClearTagsShowDialog();
void ClearTagsRemoveRange(const TClearTagsModel &model);
void ClearTagsFromCellar(int field, const QString &what, const QString &description, int lower, int upper);
bool ClearTagsInRecord(TCellar &record, int field, int lower, int upper);
void ClearLocationsFromCellar(const QString &rackName, const QString &rowFrom, const QString &rowTo,
                              const QString &columnFrom, const QString &columnTo);
bool ClearLocationsInRecord(TCellar &record, const QString &rackName, int rowLower, int rowUpper, int columnLower,
                            int columnUpper);
void ClearLocationsSelected(const TClearTagsModel &model);
void ClearLocationsOfRack(const TClearTagsModel &model);
void ClearLocationsAllRacks();

// Removes every tag of the cellar after asking; filled by the main window (its field removal with progress).
struct TClearTagsNeighbours {
    std::function<void()> RemoveAllTags;
};
using TClearTagsNeighboursSeam = platform::TSeam<const TClearTagsNeighbours>;
inline const TClearTagsNeighbours &ClearTagsNeighbours()
{
    return TClearTagsNeighboursSeam::Get();
}
void ClearTagsRemoveAll();
