#include "mainwindow/MainCellarPage.h"

#include "foundation/Grid.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainWindowState.h"
#include "platform/ModuleState.h"
#include "store/IOCellar.h"
#include "store/IOCellarDisplay.h"

namespace
{

struct TCellarPageState {
    int currentRow = 0;
    QString currentTag;
    bool rowDisplay = false;
};

TCellarPageState &CellarPageState()
{
    static platform::TModuleState<TCellarPageState> state("MainCellarPage");
    return state.get();
}

bool rowIsEmpty(const TGrid *grid, int row)
{
    if (grid == nullptr || row >= grid->RowCount()) return true;
    for (int column = 0; column < grid->ColumnCount(); ++column)
        if (!grid->Cell(column, row).isEmpty()) return false;
    return true;
}

// Shows the record of the current row when no other page display runs; its record row, else 0.
int showGridRow()
{
    TMainBusyGuard guard(MainPageDisplayCounter());
    if (!guard.entered()) return 0;
    const int recordRow = MainCellarRowRecord(CellarPageState().currentRow);
    if (recordRow != 0) {
        TMainState &m = MainState();
        TCellar record = BlankCellarRecord();
        IOCellarReadRecord(QString(), record, recordRow);
        m.MainCellarPageRecord = record;
        m.MainCellarShownRecord = record;
    }
    return recordRow;
}

} // namespace

int MainCellarRowRecord(int row)
{
    if (row <= 0 || row > kDisplayMaxRows) return 0;
    if (rowIsEmpty(GridCellarGrid(), row)) return 0;
    return IOCellarRowRecord(row);
}

void MainCellarShowRecord(int recordRow)
{
    TMainState &m = MainState();
    TCellar record = BlankCellarRecord();
    IOCellarReadRecord(QString(), record, recordRow);
    m.MainCellarPageRecord = record;
    m.MainCellarShownRecord = record;
    MainDisplayCellarPageRecord();
}

void MainCellarShowFirstRow()
{
    TMainState &m = MainState();
    CellarPageState().currentRow = 1;
    m.MainCurrentRecordRow = IOCellarRowRecord(1);
    MainCellarShowRecord(m.MainCurrentRecordRow);
    m.MainCellarPageState = 1;
    BgndCellarWineChanged();
}

void MainCellarDisplayWineFromRow(int row, const QString &tag)
{
    TCellarPageState &s = CellarPageState();
    TMainState &m = MainState();
    s.rowDisplay = true;
    s.currentRow = row;
    if (row > 0) {
        LogTrace(QStringLiteral("  > MainCellarDisplayWineFromRow ") + QString::number(row) + QStringLiteral(" : ") +
                 tag);
        m.MainCurrentRecordRow = showGridRow();
        if (m.MainCurrentRecordRow > 0) {
            if (!tag.isEmpty()) m.MainCellarPageRecord.CellarData.sTag = tag;
            s.currentTag = tag;
            MainDisplayCellarPageRecord();
            MainShowCellarMaturity(m.MainCellarPageRecord);
            BgndCellarWineChanged();
            MainRequestDisplayNow();
            m.MainCellarPageState = m.MainCellarPageState == 3 ? 0 : 1;
        }
        m.MainCellarShownRecord = m.MainCellarPageRecord;
        LogTrace(QStringLiteral("  < MainCellarDisplayWineFromRow ") + IOCellarWineName(m.MainCellarPageRecord));
    }
    s.rowDisplay = false;
    DoMainUpdateMenus();
}

bool MainCellarRowDisplayRunning()
{
    return CellarPageState().rowDisplay;
}

int MainCurrentCellarRow()
{
    return CellarPageState().currentRow;
}

QString MainCurrentCellarTag()
{
    return CellarPageState().currentTag;
}
