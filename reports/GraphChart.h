#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One graph between the routines that compute it and the chart that shows it: five series of points
// (X, Y, point colour), the range the points span, the titles and the flags that choose the chart. It knows
// nothing of the cellar or of the chart widgets. Series are numbered 1 to 5; colours are ARGB.

inline constexpr int kGraphSeriesCount = 5;

using tGraphBooleanArray = std::array<bool, kGraphSeriesCount + 1>;
using tGraphSeriesArray = std::array<QList<double>, kGraphSeriesCount + 1>;
using tGraphColorArray = std::array<QList<quint32>, kGraphSeriesCount + 1>;
using tGraphDefaultColorArray = std::array<quint32, kGraphSeriesCount + 1>;

// An empty range: the minimum stays above the maximum until the first point arrives.
inline constexpr double kGraphEmptyMin = 10000;
inline constexpr double kGraphEmptyMax = -10000;

class TGraphChart
{
public:
    TGraphChart();

    void Clear();
    // Back to the defaults; titles, letters, kind, start names and name lists are left as they are.
    void ClearGraphData();
    void BeginUpdate() { IsBeingUpdated = true; }
    void EndUpdate() { IsBeingUpdated = false; }

    void SeriesClear(int iGraph);
    // The label is accepted for the callers' sake and not kept.
    void SeriesAddXy(int iGraph, double X, double Y, const QString &sLabel, quint32 Color);
    const QList<double> &SeriesListX(int iGraph) const { return SeriesX[iGraph]; }
    const QList<double> &SeriesListY(int iGraph) const { return SeriesY[iGraph]; }
    const QList<quint32> &SeriesListColor(int iGraph) const { return SeriesColor[iGraph]; }

    bool IsGraphActive(int index) const { return GraphActive[index]; }
    void SetIsGraphActive(int index, bool value) { GraphActive[index] = value; }
    bool IsGraphSomeDataExists(int index) const { return GraphSomeDataExists[index]; }
    void SetIsGraphSomeDataExists(int index, bool value) { GraphSomeDataExists[index] = value; }
    quint32 SeriesDefaultColor(int index) const { return DefaultColor[index]; }
    void SetSeriesDefaultColor(int index, quint32 color) { DefaultColor[index] = color; }

    bool IsBeingUpdated = false;
    double rGraphXMin = kGraphEmptyMin;
    double rGraphXMax = kGraphEmptyMax;
    double rGraphYMin = kGraphEmptyMin;
    // Also the height of the bar chart's "now" band.
    double rGraphYMax = kGraphEmptyMax;
    bool IsLeftAxisLabels = false;
    bool IsShowNow = true;
    bool IsBarChart = true;
    bool IsAreaChart = false;
    bool IsXAxisTime = false;
    int iBarHt = 21;
    QString sGraphX;
    QString sGraphY;
    QString sGraphType;
    QString sGraphStartVarietal;
    QString sGraphStartRegion;
    QString sGraphStartCountry;
    QString sGraphPreviousLabelText;
    QStringList sGraphVarietyList;
    QStringList sGraphRegionList;
    QStringList sGraphCountryList;
    QStringList sGraphLabels;
    int iMaxWinesInGraph = 0;
    QStringList sGraphTitle;
    QString sGraphTitleBottomAxis;
    QString sGraphTitleLeftAxis;
    // Item n is the legend title of series n; item 0 stays empty.
    QStringList sSeriesTitles;
    QString sBottomAxis_DateTimeFormat;
    QString sBottomAxis_AxisValuesFormat;
    // Step between bottom axis labels; 0 lets the chart choose.
    double BottomAxisIncrement = 0;
    bool Ghant_xValues_DateTime = true;
    bool IsLegendVisible = true;
    int iMaxBars = 0;

private:
    tGraphBooleanArray GraphActive{};
    tGraphBooleanArray GraphSomeDataExists{};
    tGraphSeriesArray SeriesX;
    tGraphSeriesArray SeriesY;
    tGraphColorArray SeriesColor;
    tGraphDefaultColorArray DefaultColor{};
};
