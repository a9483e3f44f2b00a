/*
 * Holds the points of one graph and widens the spanned range as points are added, so a caller
 * clears first and then adds point by point. SeriesClear empties one series but leaves the range
 * as it was; ClearGraphData resets the range as well.
 */
#include "reports/GraphChart.h"

TGraphChart::TGraphChart()
{
    Clear();
}

void TGraphChart::Clear()
{
    ClearGraphData();
}

void TGraphChart::ClearGraphData()
{
    rGraphXMin = kGraphEmptyMin;
    rGraphYMin = kGraphEmptyMin;
    rGraphXMax = kGraphEmptyMax;
    rGraphYMax = kGraphEmptyMax;
    sGraphTitleBottomAxis.clear();
    for (int n = 1; n <= kGraphSeriesCount; ++n)
        SeriesClear(n);
    sBottomAxis_DateTimeFormat = QStringLiteral("yyyy");
    sBottomAxis_AxisValuesFormat = QStringLiteral("###0");
    Ghant_xValues_DateTime = true;
    // Item 0 is a placeholder, so a series number can index this list directly; code that writes a
    // title by series number relies on these six items being there.
    sSeriesTitles = {QString(),
                     QStringLiteral("Red"),
                     QStringLiteral("White"),
                     QStringLiteral("Blush"),
                     QStringLiteral("Sparkling"),
                     QStringLiteral("Other")};
    DefaultColor = {0, 0xFFFF0000, 0xFFFFFFFF, 0xFFFFCCCC, 0xFF008080, 0xFF800080};
    iMaxBars = 0;
    IsLeftAxisLabels = false;
    sGraphTitleLeftAxis.clear();
    IsShowNow = true;
    IsAreaChart = false;
    IsXAxisTime = false;
    IsBarChart = true;
    IsLegendVisible = true;
    BottomAxisIncrement = 0;
}

void TGraphChart::SeriesClear(int iGraph)
{
    SeriesX[iGraph].clear();
    SeriesY[iGraph].clear();
    SeriesColor[iGraph].clear();
    GraphActive[iGraph] = false;
    GraphSomeDataExists[iGraph] = false;
}

void TGraphChart::SeriesAddXy(int iGraph, double X, double Y, const QString &, quint32 Color)
{
    SeriesX[iGraph].append(X);
    SeriesY[iGraph].append(Y);
    SeriesColor[iGraph].append(Color);
    // A point with Y = 0 also marks the series as active and holding data, so a caller that wants
    // it hidden has to set the flags afterwards.
    GraphSomeDataExists[iGraph] = true;
    GraphActive[iGraph] = true;
    if (Y > rGraphYMax) rGraphYMax = Y;
    if (X > rGraphXMax) rGraphXMax = X;
    if (rGraphYMin > Y) rGraphYMin = Y;
    if (rGraphXMin > X) rGraphXMin = X;
}
