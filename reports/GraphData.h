#pragma once

#include "foundation/CellarRecord.h"
#include "reports/GraphChart.h"
#include "store/LogGraph.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

// What the graphs draw, computed from the open cellar, its transaction log or one wine into the one graph
// data; the graphs window shows it. Nothing here knows a widget: the toolbar changes a drawing asks for are
// handed back by button name.

// Where the graphed wine comes from.
inline constexpr int kGraphSearchCellar = 0;
inline constexpr int kGraphSearchReference = 1;

// The graphs module's state: the graph data, the graphed wine and where the list graphs stand.
struct TGraphState {
    TGraphChart chart;
    TCellar graphedWine = BlankCellarRecord();
    TWineFilter filter = BlankWineFilter();
    int searchCtrl = kGraphSearchCellar;
    bool redrawPending = false;
    // The main window's wait cursor is on for a drawing under way; a drawing turns it on once.
    bool waitCursorShown = false;
    // First of the five names a list graph shows, and how many names its list holds.
    int iWine = 0;
    int iWineBase = 0;
    int iMaxGraphCount = 0;
};
TGraphState &GraphState();

// Enabled states and pressed buttons a drawing sets, in the order it sets them.
struct TGraphToolbar {
    QList<std::pair<QString, bool>> enabled;
    QStringList pressed;
    void enable(const QString &button, bool on = true) { enabled.append({button, on}); }
    void press(const QString &button) { pressed.append(button); }
    // The last state set for the button; `otherwise` when the drawing left it alone.
    bool isEnabled(const QString &button, bool otherwise = false) const;
};

void GraphWidenXRange(TGraphChart &chart, double x);

// The present as a decimal year: the year plus (month - 1) / 12, January counting as 0.01 / 12.
double GraphNowYear(const QDate &today);
// The thin band that marks the present across the bar chart's full height; widens the X range by it first.
std::array<QPointF, 4> GraphNowBand(TGraphChart &chart, double now);

// The window's place: "Graph TopLeftHeightWidth" holds top, left, width and height in that order.
struct TGraphPosition {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TGraphPosition &) const = default;
};
inline constexpr const char *kGraphDefaultPosition = "172,41,636,450";
// Items that are not numbers give 0; a top or left off the screen becomes 0.
TGraphPosition GraphReadPosition(const QString &setting, int screenWidth, int screenHeight);
QString GraphPositionText(const TGraphPosition &position);

// Paging a list graph by five names; forward stops where the last five names are shown.
int GraphForwardPosition(int iWine, int count);
int GraphBackPosition(int iWine);

// The cellar contents graph by the graph data's X and Y letters (bars per vintage or peak year).
void GraphFillContents(TGraphToolbar &toolbar, const QDate &today);
void GraphAddColourSeries(TGraphChart &chart, TGraphToolbar &toolbar, const QDate &today);
// Fills the name list of the Y letter ("Y" varieties, "R" regions, "C" countries) from the open cellar.
void GraphBuildNameList(TGraphChart &chart, QChar yLetter);
void GraphAddNamedSeries(TGraphChart &chart, int &first, int &last, int series, quint8 colourBits,
                         const QString &variety, const QString &region, const QString &country, const QDate &today);

// The monthly graphs of the last twelve months: kind "Added" or "Zurodoz", and "Total".
void GraphFillAdded(TGraphToolbar &toolbar, const QDate &today);
void GraphFillTotal(TGraphToolbar &toolbar, const QDate &today);
void GraphAddMonthlySeries(TGraphChart &chart, TGraphToolbar &toolbar, quint8 colourBits, int series,
                           const QString &toggle, const TLogGraphTable &table, const QDate &today);

// The critics' consensus of one wine: five rating bands with their counts, and the title lines.
struct TGraphConsensusBand {
    QString label;
    double score;
    quint32 colour;
};
const std::array<TGraphConsensusBand, 5> &GraphConsensusBands();
struct TGraphConsensus {
    std::array<double, 5> counts{};
    int n = 0;
    int average = 0;
    int merit = 0;
    int vintageRating = 0;
    QString caption;
    QStringList titleLines;
};
TGraphConsensus GraphConsensusOf(TCellar &wine, bool fromReference);

// The maturity curve of one wine from its seven breaks, with its title.
struct TGraphMaturityPoint {
    double height;
    quint32 colour;
};
const std::array<TGraphMaturityPoint, 7> &GraphMaturityPoints();
void GraphFillMaturity(TGraphChart &chart, TGraphToolbar &toolbar, const std::array<double, 7> &breaks,
                       const QString &wineLine);
// The wine line under "Wine Maturity": vintage, winery, label and variety, and for a cellar wine its bottles.
QString GraphMaturityWineLine(const TCellar &wine, const TWineFilter &filter, bool fromCellar);
