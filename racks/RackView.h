#pragma once

#include "foundation/CellarRecord.h"
#include "store/CellarLines.h"

#include <QString>
#include <QStringList>

#include <vector>

class TCellarRackList;

// Rack views and the open cellar's rack lines: one "RackCSV" line per rack in the cellar's "Racks"
// section, rebuilt from the records before every write of the cellar file.

inline constexpr int kRackMaxColumn = 675;
inline constexpr int kRackMaxRow = 500;
inline constexpr qint16 kRackCellEmpty = -2;
inline constexpr qint16 kRackCellUnavailable = -1;
inline constexpr const char *kRackNoTagLeft = "------";

// One rack as the wizard shows it; the grid and the name picker belong to the display.
struct TRack {
    QString sRackCSV;
    QString RackName;
    QString RackRowsAndCols;
    int RowDepth = 1;
    bool AlphaRows = false;
    bool AlphaCols = false;
    bool Active = false;
    bool LeftRack = true;
    bool Visible = false;
    bool Modified = false;
    // [column][row], columns 0 to 675 and rows 0 to 500: -2 empty, -1 unavailable, else a record row.
    std::vector<qint16> RackWineIDs;
    // The size of the grid that shows the view, label row and column included (set by the display).
    int GridColumnCount = 0;
    int GridRowCount = 0;
    int iGridRowHeight = 0;
    int iGridRowWidth = 0;

    qint16 cell(int column, int row) const;
    void setCell(int column, int row, qint16 id);
};

QString RackColumnLabel(const TRack &view, int column);
QString RackRowLabel(const TRack &view, int row);
QString RackColumnLabelOfText(const TRack &view, const QString &label);
QString RackRowLabelOfText(const TRack &view, const QString &label);
// The same in the style of the open cellar's rack of that name (the first rack when none is named so).
QString RackColumnLabel(const QString &rackName, int column);
QString RackRowLabel(const QString &rackName, int row);
QString RackColumnLabelOfText(const QString &rackName, const QString &label);
QString RackRowLabelOfText(const QString &rackName, const QString &label);

void RackViewInit(TRack &view);
void RackReadRackByIndex(TRack &view, int n);
void RackReadRackByName(TRack &view, const QString &name);
void RackClearReadCache();
void RackWriteRack(TRack &view, const QString &name);
// A modified view back into its rack line: '_' for an unavailable place, 'o' for an empty one and the colour
// letter of the wine in a taken one (the letter the line had where the view holds no record of the cellar).
void RackWriteDisplayedRack(TRack &view);
// Without a line: the rack line of the name (the name and "," when it is not listed). With one: the
// line replaces it and is stored.
QString RackLineOfName(const QString &name, const QString &line = QString());
// Without rows: field 2 of the line; with rows: the line with field 2 replaced.
QString RackLineRows(const QString &line, const QString &rows = QString());
void RackEnsureSize(const QString &rackName, int columns, int rows);
void RackEnsureActiveView();
void RackSetActiveView(int which);

TRack &RackLeftView();
TRack &RackRightView();
// Rack names offered for picking: an empty entry first, then names as met.
QStringList &RackNameChoices();
// The open cellar's racks as rebuilt by RackGenerateRacklist.
TCellarRackList &RackCellarRacks();
// Empties the open cellar's rack list and forgets what its last rebuild read of the record lines.
void RackClearCellarRacks();
// At open: the open cellar's rack list made from the rack lines as loaded and marked with every located
// bottle of its record lines; returns the rack lines made from it. Until a place, a colour or a rack line
// changes, a save stores these lines without reading the records again.
QStringList RackMarkOpenedCellar(const QStringList &loadedLines);
// How often the rack lines were filled from the record lines since the start.
int RackFillCount();

QString RackNameList();
void RackRemoveRackLine(const QString &name);
// Rebuilds the open cellar's rack lines from its records; fileName empty: the open cellar's file.
void RackGenerateRacklist(const QString &fileName = QString());
// The rack lines emptied and then marked with every located bottle of the record lines (row 0, the titles,
// is skipped); racks that records name but the lines lack are added. The racks are built in `racks`.
QStringList RackLinesFilled(TCellarRackList &racks, const QStringList &rackLines, const TCellarLines &recordLines);

// Inserts (positive shifts) or removes (negative) rows at the top and columns at the left of a rows text.
QString RackShiftRows(const QString &rows, int rowShift, int columnShift);
// Moves every bottle location of a rack by the shifts, in every record, and saves the cellar. Refused
// (false, nothing changed) when a bottle would leave the rack's grid or land on an index without a label.
bool RackMoveBottles(const QString &oldName, const QString &newName, int rowShift, int columnShift);

int RackCountLocatedBottles(const TCellar &record);
int RackCountTaggedBottles(const TCellar &record);
void RackClearLocations(TCellar &record);
void RackClearTags(TCellar &record);
void RackClearTagsAndLocations(TCellar &record);
void RackTrimBottleLists(const QString &cellarName, TCellar &record);
QString RackNextTagNumber(const QString &tag);
