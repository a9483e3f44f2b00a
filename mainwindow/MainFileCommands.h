#pragma once

#include "mainwindow/DoMain.h"
#include "platform/Seam.h"

#include <QString>
#include <functional>

// The main window's cellar file commands (new, open, save under a new name, delete, back up, import and
// restore, the folder reset, undo, exit), its print commands and its help pages.

// Adds the file, print and help operations to the main window's table.
void MainFileCommandOperations(TMainOperationTable &table);

// What these commands reach through slots, so tests can stand in for them. An empty print slot opens the
// reports' own print dialog; an empty login slot makes every new cellar a local one (the main window fills
// it with the web login when it starts).
struct TMainFileNeighbours {
    // The reports' print dialog on a report (empty: the last report used), with no selection of wines.
    std::function<void(const QString &reportName)> DoPrintReportDialog;
    // The web login, asking first whether the cellar is to be on the web when ask is set: "www." for a
    // web cellar, "CANCEL" to stop, empty for a local cellar.
    std::function<QString(bool ask)> DoWebOpenLogin;
};
using TMainFileSeam = platform::TSeam<const TMainFileNeighbours>;
inline const TMainFileNeighbours &MainFileNeighbours()
{
    return TMainFileSeam::Get();
}

// The report names the print commands hand to the print dialog.
inline const QString kReportCellarPageView = QStringLiteral("( Cellar Page View )");
inline const QString kReportAddWinePageView = QStringLiteral("( Add Wine Page View )");
inline const QString kReportSheetOf12Tags = QStringLiteral("( Print a Sheet of 12 Tags )");
inline const QString kReportBarcodedTags = QStringLiteral("( Print Barcoded Tags )");
inline const QString kReportCellarSummary = QStringLiteral("( Cellar Summary )");
inline const QString kReportSelectedTags = QStringLiteral("( Selected Tags )");

// The print dialog on a report: the print slot's when one is filled, else the reports' own.
void MainPrintReportDialog(const QString &reportName);

// The path a file chooser's answer gives a cellar, or why it is refused (an error refusal is shown as
// an error, the others as messages).
struct TCellarNameCheck {
    QString path;
    QString refusal;
    bool error = false;
};
// A name typed as a path ("a/b", "../x", a backslash) is refused: a cellar is made in the chooser's folder.
inline const QString kPathInNameMessage =
    QStringLiteral("Your cellar filename cannot contain \"/\", \"\\\" or \"..\"\r\n\r\nPlease choose the "
                   "folder in the dialog and type only the name of the cellar.");
// A new cellar: "www." only from the prefix, no point in the name itself, ".clr" added once, and never
// the wine clipboard's own file.
TCellarNameCheck MainNewCellarPath(const QString &chosen, const QString &prefix);
// A cellar saved under a new name: not blank, a web cellar's name only of letters, digits and blanks,
// ".clr" added once, and never the wine clipboard's own file. The point rule is MainSaveCellarAs's.
TCellarNameCheck MainSaveAsCellarPath(const QString &chosen, const QString &prefix);
// The cellar an open dialog's choice names: a transaction log or lock file gives its cellar; the wine
// clipboard and backup CSV files are refused.
TCellarNameCheck MainOpenCellarPath(const QString &chosen);

void DoMainFileNew();
// True when the user chose a web cellar without being logged in.
bool DoMainOpenCellarFile();
void DoMainFileSaveAs();
void DoMainDeleteCellarFile();
void DoMainBackupCellar();
void DoMainPrint(const QString &reportName);
