#pragma once

#include "platform/DialogService.h"

#include <QColor>
#include <QString>

// The label report dialog: on a picture of one sheet the user clicks where printing is to start on a
// partly used sheet of tags or labels, and chooses whether an outline is drawn around each tag.

struct TLblReportModel {
    int Columns = 5;
    int Rows = 5;
    // Pixels of the sheet picture and of one cell.
    int GridWidth = 129;
    int GridHeight = 177;
    int ColumnWidth = 0;
    int RowHeight = 0;
    // The position printing starts at, numbered row by row from 0.
    int Chosen = 0;
    bool ShowBorder = false;
    // The definition line being prepared; its first-tag item follows the chosen position.
    QString Line;

    bool operator==(const TLblReportModel &) const = default;
};
inline constexpr platform::TFormId<TLblReportModel> kLblReportForm{"TLabelReportDlg"};

inline const QColor kLblReportBefore(164, 160, 160);
inline const QColor kLblReportChosen(128, 128, 0);

// The model a definition line opens the dialog with; false when the line has no rows to show.
bool LblReportModel(const QString &line, TLblReportModel &model);
// The colour of a cell's position.
QColor LblReportCellColor(const TLblReportModel &model, int position);
// A click at a point of the sheet picture chooses the cell under it.
void DoLblReportGridClick(TLblReportModel &model, int x, int y);
// Shows the dialog: the line with its first tag chosen, or empty when cancelled. OK also sets whether
// the tags are drawn with an outline.
QString DoLblReportDialog(const QString &line);
