/*
 * Draws the graphs window: the routine of the chosen kind resets the window, has the graph data
 * filled, and gets it drawn on the bar chart or the maturity chart. GraphRedraw asks for a drawing
 * by setting a pending flag and scheduling GraphDelayedDraw, which runs the routine stored in the
 * window's FirstGraphCallback. The routines share the window pointer, the chart data in
 * GraphState() and the wait cursor flag. A reset therefore has to come before the filling, and
 * waitCursorOff after the drawing. The renderers return early when no window is open.
 */
#include "forms/DoGraph.h"

#include "forms/Graph1.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrUtil.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "store/IOCellarMaturity.h"
#include "ui_Graph1.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsOpacityEffect>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace
{

// Hands out a reference to the static pointer so that GraphSetWindow can assign through it. The
// window is not owned here: nothing in these routines deletes it, and each user tests for nullptr.
TFormGraph1 *&openWindow()
{
    static TFormGraph1 *window = nullptr;
    return window;
}

TGraphChart &data()
{
    return GraphState().chart;
}

QColor colourOf(quint32 argb)
{
    return QColor::fromRgba(argb);
}

// Each line is escaped before joining, so a name holding an ampersand or an angle bracket shows as
// typed and the line break is the only markup the chart title interprets.
QString titleHtml(const QStringList &lines)
{
    QStringList escaped;
    for (const QString &line : lines)
        escaped << line.toHtmlEscaped();
    return escaped.join(QStringLiteral("<br>"));
}

// The graph data's date formats ("yyyy", "mmm") in Qt's letters.
QString qtDateFormat(const QString &format)
{
    QString f = format;
    // Qt reads a lower-case m as minutes, so without this a month label would show minutes: "mmm
    // yyyy" becomes "MMM yyyy".
    f.replace(QLatin1String("mmm"), QLatin1String("MMM"));
    return f;
}

void clearChart(QChart *chart)
{
    // Removing the series also deletes them. The loop below walks a list that axes() returned by
    // value, so taking axes off the chart does not disturb it.
    chart->removeAllSeries();
    // A removed axis is only released: it would still be drawn until deleted.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// Counts are whole: a short axis steps by one rather than repeat a rounded label.
void wholeTicks(QValueAxis *axis)
{
    // Example: with a maximum of 2 and five ticks the step would be 0.5, and the whole-number
    // label format would print some numbers twice. Above 10 the axis keeps the ticks it has.
    if (axis->max() > 10) return;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(1);
}

// The reset runs twice per drawing (before the kind's routine and in it), the end once: the wait cursor
// nests, so it is turned on only when it is not on already.
void waitCursorOn()
{
    if (GraphState().waitCursorShown) return;
    GraphState().waitCursorShown = true;
    MainWaitCursorOn();
}

void waitCursorOff()
{
    if (!GraphState().waitCursorShown) return;
    GraphState().waitCursorShown = false;
    MainWaitCursorOff();
}

void applyToolbar(const TGraphToolbar &toolbar)
{
    TFormGraph1 *w = openWindow();
    if (!w) return;
    // Buttons are looked up by name. A name without a button is skipped: GraphEnableButton accepts
    // null, and the second loop tests for it.
    for (const auto &[name, on] : toolbar.enabled)
        GraphEnableButton(w->Button(name), on);
    for (const QString &name : toolbar.pressed)
        if (QToolButton *b = w->Button(name)) b->setChecked(true);
}

void showBarPanel(bool bar)
{
    TFormGraph1 *w = openWindow();
    if (!w) return;
    w->controls().PanelBar->setVisible(bar);
    w->controls().PanelMaturity->setVisible(!bar);
}

void renderBars()
{
    TFormGraph1 *w = openWindow();
    if (!w) return;
    TGraphChart &g = data();
    QChart *chart = w->BarChart->chart();
    clearChart(chart);
    chart->setTitle(titleHtml(g.sGraphTitle));
    // The maturity and consensus drawings hide this bar, so a bar drawing has to bring it back.
    w->controls().GraphSpeedBar->setVisible(true);
    g.BeginUpdate();

    std::array<QPointF, 4> band{};
    if (g.IsShowNow) band = GraphNowBand(g, GraphNowYear(platform::Today()));

    // One category per year of the range, or per month for date-time values.
    QList<double> categories;
    // Date-time charts get one category for each distinct x among the active series, so a month
    // without a point has no column. Year charts get every whole year of the range, with or
    // without data: 2018 to 2021.4 gives 2018 through 2022. A minimum above the maximum leaves the
    // list empty.
    if (g.IsXAxisTime) {
        for (int n = 1; n <= kGraphSeriesCount; ++n)
            if (g.IsGraphActive(n))
                for (double x : g.SeriesListX(n))
                    if (!categories.contains(x)) categories.append(x);
        // The values were gathered series by series, so they are in time order only after this
        // sort.
        std::sort(categories.begin(), categories.end());
    } else if (g.rGraphXMin <= g.rGraphXMax) {
        // Up to the year after "now", so the band lies inside the last category.
        for (int year = int(std::ceil(g.rGraphXMin)); year <= int(std::ceil(g.rGraphXMax)); ++year)
            categories.append(year);
    }
    QStringList labels;
    for (double x : categories)
        labels << (g.IsXAxisTime ? platform::SerialToDate(x).toString(qtDateFormat(g.sBottomAxis_DateTimeFormat))
                                 : QString::number(qint64(x)));

    auto *bars = new QBarSeries;
    bars->setObjectName(QStringLiteral("BarSeries"));
    for (int n = 1; n <= kGraphSeriesCount; ++n) {
        if (!g.IsGraphActive(n)) continue;
        auto *set = new QBarSet(g.sSeriesTitles.value(n));
        set->setObjectName(QStringLiteral("BarSeries") + QString::number(n));
        set->setColor(colourOf(g.SeriesDefaultColor(n)));
        set->setBorderColor(Qt::darkGray);
        // A bar set is matched to the labels by position alone, so it starts with a zero for each
        // category and keeps its columns aligned where a series has no point.
        QList<qreal> values(categories.size(), 0);
        const QList<double> &xs = g.SeriesListX(n);
        for (qsizetype i = 0; i < xs.size(); ++i) {
            // Years are rounded to the nearest category, so points at 2018.9 and 2019.2 are both
            // added to 2019. Date-time values can be compared exactly because the categories were
            // copied from these same numbers. A point without a category is left out.
            const qsizetype at = categories.indexOf(g.IsXAxisTime ? xs.at(i) : std::round(xs.at(i)));
            if (at >= 0) values[at] += g.SeriesListY(n).at(i);
        }
        set->append(values);
        bars->append(set);
    }
    // The series has to be in the chart before attachAxis is called on it; Qt refuses to attach an
    // axis to a series that belongs to no chart. The same holds for each axis.
    chart->addSeries(bars);

    auto *bottom = new QBarCategoryAxis;
    bottom->append(labels);
    bottom->setTitleText(g.sGraphTitleBottomAxis);
    bottom->setTitleVisible(!g.sGraphTitleBottomAxis.isEmpty());
    bottom->setGridLineVisible(false);
    // Many years stand upright so that every label keeps its digits.
    if (categories.size() > 12) bottom->setLabelsAngle(-90);
    chart->addAxis(bottom, Qt::AlignBottom);
    bars->attachAxis(bottom);
    auto *left = new QValueAxis;
    left->setLabelFormat(QStringLiteral("%.0f"));
    left->setLabelsVisible(g.IsLeftAxisLabels);
    left->setTitleText(g.sGraphTitleLeftAxis);
    left->setTitleVisible(!g.sGraphTitleLeftAxis.isEmpty());
    left->setGridLineVisible(false);
    // The lower limit of 1 keeps the axis from shrinking to nothing when all values are 0.
    left->setRange(0, std::max(1.0, g.rGraphYMax));
    left->applyNiceNumbers();
    // Has to follow applyNiceNumbers, which may raise the maximum that wholeTicks tests.
    wholeTicks(left);
    chart->addAxis(left, Qt::AlignLeft);
    bars->attachAxis(left);

    if (g.IsShowNow && !categories.isEmpty()) {
        // A hidden year axis over the categories puts the band at its decimal year.
        auto *upper = new QLineSeries;
        for (const QPointF &p : band)
            upper->append(p);
        // With no lower line given, the area is filled from this line down to the horizontal axis.
        auto *now = new QAreaSeries(upper);
        now->setName(QStringLiteral("Now"));
        now->setObjectName(QStringLiteral("BarSeriesNow"));
        now->setColor(Qt::black);
        now->setBorderColor(Qt::black);
        chart->addSeries(now);
        auto *years = new QValueAxis;
        // A bar category is centred on its label and reaches half a step to either side, so the
        // year axis does too. Categories 2018 to 2022 give 2017.5 to 2022.5, and a band at 2021.4
        // stands 3.9 of the 5 column widths from the left, inside the 2021 column.
        years->setRange(categories.first() - 0.5, categories.last() + 0.5);
        years->setVisible(false);
        chart->addAxis(years, Qt::AlignBottom);
        now->attachAxis(years);
        now->attachAxis(left);
    }
    // GraphDrawConsensus hides the legend of this same chart, so it is switched on again here.
    chart->legend()->setVisible(true);
    g.EndUpdate();
}

void renderMaturity()
{
    TFormGraph1 *w = openWindow();
    if (!w) return;
    TGraphChart &g = data();
    QChart *chart = w->ChartMaturity->chart();
    clearChart(chart);
    chart->setTitle(titleHtml(g.sGraphTitle));
    showBarPanel(false);
    w->controls().GraphSpeedBar->setVisible(false);

    // One area per stretch of the curve, in the colour of the point that ends it: an area series has
    // one colour, the curve one per point.
    struct TPhase {
        const char *series;
        const char *name;
        bool inLegend;
    };
    // Entry s covers the stretch from point s to point s + 1, so six entries need seven points.
    // Two neighbouring stretches share the name "Drink Now"; only one of them is marked for the
    // legend, which would otherwise list it twice.
    static constexpr TPhase kPhases[] = {{"SeriesArea1", "Young", true},      {"SeriesArea2", "Improving", true},
                                         {"SeriesArea3", "Drink Now", false}, {"SeriesArea3a", "Drink Now", true},
                                         {"SeriesArea4", "Mature", true},     {"SeriesArea5", "Aged", true}};
    auto *bottom = new QValueAxis;
    bottom->setLabelFormat(QStringLiteral("%.0f"));
    bottom->setGridLineVisible(false);
    auto *left = new QValueAxis;
    left->setRange(0, 1.1);
    left->setVisible(false);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    const QList<double> &xs = g.SeriesListX(1);
    const QList<double> &ys = g.SeriesListY(1);
    const QList<quint32> &colours = g.SeriesListColor(1);
    for (int s = 0; s < 6; ++s) {
        auto *upper = new QLineSeries;
        // A stretch without both of its points stays empty but is still added, which keeps its
        // legend entry. With three points, s = 0 and s = 1 get a line and the other four stay
        // empty.
        if (g.IsGraphActive(1) && xs.size() > s + 1) {
            upper->append(xs.at(s), ys.at(s));
            upper->append(xs.at(s + 1), ys.at(s + 1));
        }
        auto *area = new QAreaSeries(upper);
        area->setName(QString::fromLatin1(kPhases[s].name));
        area->setObjectName(QString::fromLatin1(kPhases[s].series));
        // Takes the colour of the end point, or the standard colour of that maturity point when
        // the data holds too few colours.
        const QColor colour = colourOf(colours.value(s + 1, GraphMaturityPoints()[s + 1].colour));
        area->setColor(colour);
        area->setBorderColor(colour);
        chart->addSeries(area);
        area->attachAxis(bottom);
        area->attachAxis(left);
        // The legend creates its markers when a series joins the chart, so they can be hidden only
        // after addSeries.
        for (QLegendMarker *marker : chart->legend()->markers(area))
            marker->setVisible(kPhases[s].inLegend);
    }
    if (!xs.isEmpty()) bottom->setRange(std::floor(g.rGraphXMin), std::ceil(g.rGraphXMax));
    // Ticks fall on multiples of the interval, counted from 0. A span of 25 years gives 2.5,
    // rounded up to a label every 3 years; a span of 10 years or less gets one for each year.
    bottom->setTickType(QValueAxis::TicksDynamic);
    bottom->setTickAnchor(0);
    bottom->setTickInterval(std::max(1.0, std::ceil((g.rGraphXMax - g.rGraphXMin) / 10)));
}

} // namespace

TFormGraph1 *GraphWindow()
{
    return openWindow();
}

void GraphSetWindow(TFormGraph1 *window)
{
    openWindow() = window;
}

std::function<void()> GraphRoutineOf(const QString &kind)
{
    if (kind == QLatin1String("Added") || kind == QLatin1String("Zurodoz")) return GraphDrawAdded;
    if (kind == QLatin1String("Total")) return GraphDrawTotal;
    if (kind == QLatin1String("Consensus")) return GraphDrawConsensus;
    if (kind == QLatin1String("Maturity")) return GraphDrawMaturity;
    // The timeline draws nothing, but ends the drawing the reset began.
    if (kind == QLatin1String("Gantt")) return GraphShowSeries;
    return GraphDrawContents;
}

void GraphScheduleDraw()
{
    MainRunAfterDelay(2, GraphDelayedDraw);
}

void GraphDelayedDraw()
{
    TGraphState &state = GraphState();
    // Several runs may be scheduled for one request, as GraphBack and GraphForward do. The first
    // to arrive clears the flag and draws; the later ones return here.
    if (!state.redrawPending) return;
    state.redrawPending = false;
    GraphResetWindow();
    TFormGraph1 *w = openWindow();
    if (w && w->FirstGraphCallback) w->FirstGraphCallback();
}

void GraphRedraw()
{
    TFormGraph1 *w = openWindow();
    if (w) w->resize(w->width() + 1, w->height());
    // Set even when no cellar is open. Nothing is scheduled then, and the request stays pending
    // until some later GraphDelayedDraw finds it.
    GraphState().redrawPending = true;
    if (GraphCellarIsOpen()) GraphScheduleDraw();
    if (w) w->resize(w->width() - 1, w->height());
}

void GraphSetKind(const QString &kind)
{
    // Stored before the redraw is requested, because the delayed run calls whichever routine the
    // window holds at that moment.
    if (TFormGraph1 *w = openWindow()) w->FirstGraphCallback = GraphRoutineOf(kind);
    data().sGraphType = kind;
    GraphRedraw();
}

void GraphResetWindow()
{
    // The data is cleared even without a window, so anything a routine puts into the chart data
    // has to be put there after the reset.
    data().ClearGraphData();
    TFormGraph1 *w = openWindow();
    if (!w) return;
    Ui::TFormGraph1 &c = w->controls();
    // These buttons start out disabled; a drawing routine turns on the ones its kind needs through
    // applyToolbar.
    for (QToolButton *b : {c.ButtonBack, c.ButtonForward, c.ButtonActiveR, c.ButtonActiveW, c.ButtonActiveS,
                           c.ButtonActiveB, c.ButtonActiveO})
        GraphEnableButton(b, false);
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{c.ButtonActiveR, c.ButtonActiveW, c.ButtonActiveS, c.ButtonActiveB,
                                          c.ButtonActiveO, c.GraphSeparator3, c.ButtonMaturity})
        hidden->setVisible(false);
    showBarPanel(true);
    clearChart(w->BarChart->chart());
    // Stays on the chart until a drawing sets its own title.
    w->BarChart->chart()->setTitle(QStringLiteral("Please wait ..."));
    clearChart(w->ChartMaturity->chart());
    w->ChartMaturity->chart()->setTitle(QString());
    waitCursorOn();
}

void GraphDraw()
{
    if (data().IsBarChart)
        renderBars();
    else
        renderMaturity();
}

void GraphShowSeries()
{
    // The bar renderer draws exactly the active series.
    waitCursorOff();
}

void GraphEnableButton(QWidget *button, bool enabled)
{
    if (!button) return;
    button->setEnabled(enabled);
    // The opacity effect is made once for each button and reused. The button owns it, so it goes
    // when the button does.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(button);
        button->setGraphicsEffect(effect);
    }
    effect->setOpacity(enabled ? 1.0 : 0.4);
}

void GraphBack()
{
    TGraphState &state = GraphState();
    // Only the contents graph steps from wine to wine; other kinds are just redrawn. An empty kind
    // counts as contents, in line with the fallback of GraphRoutineOf.
    if (state.chart.sGraphType == QLatin1String("Contents") || state.chart.sGraphType.isEmpty()) {
        state.iWine = GraphBackPosition(state.iWine);
        if (GraphCellarIsOpen()) GraphScheduleDraw();
    }
    GraphRedraw();
}

void GraphForward()
{
    TGraphState &state = GraphState();
    // The same rule as in GraphBack, but the step forward also needs the number of graphs.
    if (state.chart.sGraphType == QLatin1String("Contents") || state.chart.sGraphType.isEmpty()) {
        state.iWine = GraphForwardPosition(state.iWine, state.iMaxGraphCount);
        if (GraphCellarIsOpen()) GraphScheduleDraw();
    }
    GraphRedraw();
}

bool GraphPrintTo(QPrinter &printer)
{
    TFormGraph1 *w = openWindow();
    if (!w) return false;
    QChartView *view = nullptr;
    if (data().IsBarChart)
        view = w->BarChart;
    else if (data().IsAreaChart)
        view = w->ChartMaturity;
    if (!view) return false;
    // Set before painting begins, so that the first page already has this orientation.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        LogTrace(QStringLiteral("GraphPrint: the printer cannot be used"));
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Renders the whole view scaled to the page, keeping its proportions.
    view->render(&painter);
    return painter.end();
}

void GraphPrint()
{
    WaitCursorBegin();
    QPrinter printer(QPrinter::HighResolution);
    GraphPrintTo(printer);
    WaitCursorEnd();
}

void GraphDrawContents()
{
    // The order matters here and in the drawings below: the reset clears data and buttons, the
    // filling supplies both the chart data and the toolbar wishes, and only then can they be
    // applied and drawn.
    GraphResetWindow();
    TGraphToolbar toolbar;
    GraphFillContents(toolbar, platform::Today());
    showBarPanel(true);
    applyToolbar(toolbar);
    GraphDraw();
    GraphShowSeries();
}

void GraphDrawAdded()
{
    GraphResetWindow();
    TGraphToolbar toolbar;
    GraphFillAdded(toolbar, platform::Today());
    applyToolbar(toolbar);
    GraphDraw();
    GraphShowSeries();
}

void GraphDrawTotal()
{
    GraphResetWindow();
    TGraphToolbar toolbar;
    GraphFillTotal(toolbar, platform::Today());
    applyToolbar(toolbar);
    GraphDraw();
    GraphShowSeries();
}

void GraphDrawConsensus()
{
    GraphResetWindow();
    TGraphState &state = GraphState();
    // The flag is true when the wine was not picked from the cellar search.
    const TGraphConsensus consensus = GraphConsensusOf(state.graphedWine, state.searchCtrl != kGraphSearchCellar);
    if (TFormGraph1 *w = openWindow()) {
        QChart *chart = w->BarChart->chart();
        clearChart(chart);
        // Each band its own colour: one set per band, holding its count in its own column only.
        auto *bars = new QStackedBarSeries;
        bars->setObjectName(QStringLiteral("BarSeries3"));
        QStringList labels;
        const auto &bands = GraphConsensusBands();
        for (int i = 0; i < int(bands.size()); ++i) {
            labels << bands[i].label;
            auto *set = new QBarSet(bands[i].label);
            set->setColor(colourOf(bands[i].colour));
            set->setBorderColor(Qt::darkGray);
            // With three bands, the second one counting 4, its set holds 0, 4, 0. Stacked, the
            // zeros add no height, so each column shows one colour at full width. The counts need
            // an entry for each band.
            QList<qreal> values(bands.size(), 0);
            values[i] = consensus.counts[i];
            set->append(values);
            bars->append(set);
        }
        chart->addSeries(bars);
        auto *bottom = new QBarCategoryAxis;
        bottom->append(labels);
        bottom->setGridLineVisible(false);
        chart->addAxis(bottom, Qt::AlignBottom);
        bars->attachAxis(bottom);
        auto *left = new QValueAxis;
        left->setLabelFormat(QStringLiteral("%.0f"));
        left->setGridLineVisible(false);
        left->setRange(0, std::max(1.0, *std::max_element(consensus.counts.begin(), consensus.counts.end())));
        left->applyNiceNumbers();
        wholeTicks(left);
        chart->addAxis(left, Qt::AlignLeft);
        bars->attachAxis(left);
        w->controls().GraphSpeedBar->setVisible(false);
        chart->legend()->setVisible(false);
        w->setWindowTitle(consensus.caption);
        QFont font = chart->titleFont();
        font.setPointSize(14);
        chart->setTitleFont(font);
        chart->setTitle(titleHtml(consensus.titleLines));
    }
    // This kind builds its chart itself, without a filling routine or GraphDraw, so it sets these
    // chart states on its own.
    state.chart.SetIsGraphActive(1, true);
    state.chart.IsShowNow = false;
    waitCursorOff();
}

void GraphDrawMaturity()
{
    GraphResetWindow();
    TGraphState &state = GraphState();
    state.chart.IsShowNow = false;
    showBarPanel(false);
    TGraphToolbar toolbar;
    // Seven breaks are read, matching the seven points that renderMaturity joins by six areas.
    const std::array<double, 7> breaks = IOCellarMaturityBreaks(QString(), state.graphedWine);
    GraphFillMaturity(state.chart, toolbar, breaks,
                      GraphMaturityWineLine(state.graphedWine, state.filter, state.searchCtrl == kGraphSearchCellar));
    applyToolbar(toolbar);
    GraphDraw();
    GraphShowSeries();
}
