// The graphs window offscreen: its place, each graph kind drawn over a small cellar and grabbed, printing.

#include "ModalDriver.h"
#include "store/StoreFileTestSupport.h"

#include "forms/DoGraph.h"
#include "forms/Graph1.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "platform/widgets/QtDialogService.h"
#include "reports/GraphData.h"
#include "store/IOCellarInternal.h"
#include "store/TransactionLog.h"
#include "ui_Graph1.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPdfWriter>
#include <QPrinter>
#include <QToolButton>

namespace
{

// A cellar of red, white and sparkling wines on 10 March 2025 with a log of the months before.
class Graph1Test : public StoreCellarTest
{
protected:
    // The base class prepares the store before records are added, and the clock is set before
    // InitStartDate so that the start date comes from the fixed day and not from the real one.
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        clock.set(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        InitStartDate();
        addRecord(wine("Red", 2012, 6, "Shiraz", 92));
        addRecord(wine("Red", 2016, 4, "Merlot", 88));
        addRecord(wine("White", 2019, 9, "Chardonnay", 90));
        addRecord(wine("Sparkling", 2020, 3, "Pinot Noir", 85));
        const QStringList lines{
            u("Cellar Log,2025"),
            LogColumnHeader(),
            u("2024,6,2,W,,Chardonnay,L,V,0,9,0,20,0,0,0,0,0,180,0"),
            u("2025,1,12,R,,Shiraz,L,V,3,6,30,30,0,0,0,0,0,270,0"),
            u("2025,2,3,R,,Merlot,L,V,5,4,25,25,0,0,0,0,0,245,0"),
        };
        WriteFileBytes(LogFilename(QString()), (lines.join(u("\r\n")) + u("\r\n")).toLatin1());
        GraphSetWindow(&form);
        form.resize(809, 600);
        form.show();
    }
    void TearDown() override
    {
        // The form is a member and outlives TearDown, so the global window pointer is cleared
        // here, before the form is destroyed.
        GraphSetWindow(nullptr);
        StoreCellarTest::TearDown();
    }
    // Builds a record whose best year is eight years after the vintage, so 2012 gives 2020. The
    // bracketed numbers are field numbers, and the values go in as text; the merit, value and best
    // year are set on the record directly.
    static TCellar wine(const char *type, int vintage, int stock, const char *variety, int merit)
    {
        TCellar r = record({{169, QString::number(vintage)},
                            {170, u("Acacia Ridge")},
                            {171, u("Reserve")},
                            {172, u(variety)},
                            {175, u(type)},
                            {180, QString::number(stock)}});
        CellarSetMerit(r, merit);
        r.WineData.Wine.rValue = 30;
        r.WineData.Vintage.iBest = IOCellarYearToShortInt(vintage + 8);
        return r;
    }

    // Draws the kind as the main timer would, and keeps a grab of the window beside the build.
    QImage draw(const QString &kind, const QString &y = u("B"))
    {
        GraphState().chart.sGraphX = u("G");
        GraphState().chart.sGraphY = y;
        GraphState().chart.sGraphType = kind;
        form.FirstGraphCallback = GraphRoutineOf(kind);
        // GraphDelayedDraw draws just when a redraw is pending, so the flag has to be set before
        // the call.
        GraphState().redrawPending = true;
        GraphDelayedDraw();
        // The charts lay out their titles and axes in posted events and drop the items of removed axes
        // later, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage image = form.grab().toImage();
        // The name carries both kind and y, so the two Contents rows give graph-contents-b.png and
        // graph-contents-y.png and do not overwrite each other.
        image.save(QStringLiteral(BROSK_BINARY_DIR "/graph-") + kind.toLower() + u("-") + y.toLower() + u(".png"));
        return image;
    }
    // Counts exact matches of red, green and blue with the alpha byte masked off. Pixels blended
    // by antialiasing at an edge do not match, so the minimum counts used with it have to stay
    // below the full drawn area.
    static int pixelsOf(const QImage &image, QRgb colour)
    {
        int n = 0;
        for (int yy = 0; yy < image.height(); ++yy)
            for (int xx = 0; xx < image.width(); ++xx)
                if ((image.pixel(xx, yy) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
        return n;
    }

    TFormGraph1 form;
};

TEST_F(Graph1Test, EveryKindIsDrawnAndGrabbed)
{
    struct Row {
        const char *kind;
        const char *y;
        QRgb colour; // a colour the graph must paint
        int minimumPixels;
    };
    // The minimum is exclusive: a row with 0 still needs one pixel of its colour, and a row with
    // 200 needs 201. The colours are written as alpha, red, green, blue.
    const Row rows[] = {
        {"Contents", "B", 0xFFFF0000, 200}, {"Contents", "Y", 0xFFFFFFFF, 0}, {"Added", "B", 0xFFFF0000, 50},
        {"Zurodoz", "B", 0xFFFF0000, 50},   {"Total", "B", 0xFF008080, 100},  {"Consensus", "B", 0xFF0000FF, 100},
        {"Maturity", "B", 0xFF4169E1, 200},
    };
    TCellar shown = BlankCellarRecord();
    IOCellarReadRecord(QString(), shown, 1);
    IOCellarSetFieldText(QString(), shown, TFieldNumber(244), 0, u("2,5,9,4,0"));
    // Set once before the loop, since draw changes just the chart settings and leaves the graphed
    // wine and the filter as they are for the rows that follow.
    GraphState().graphedWine = shown;
    GraphState().filter.Text.sWinery = u("Acacia Ridge");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        const QImage image = draw(u(row.kind), u(row.y));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(pixelsOf(image, row.colour), row.minimumPixels) << "the grab is not blank";
        // Converting to an indexed format builds a colour table, and its length serves as a cheap
        // measure of how varied the grab is. A plain panel with one stray patch of the wanted
        // colour would pass the pixel count but not this.
        EXPECT_GT(image.convertToFormat(QImage::Format_Indexed8).colorCount(), 8);
    }
}

TEST_F(Graph1Test, TheContentsGraphShowsItsActiveSeriesAndTheNowBand)
{
    draw(u("Contents"));
    QChart *chart = form.BarChart->chart();
    QStringList sets;
    bool now = false;
    // The chart mixes series of several types. Bar sets are collected from the bar series, while
    // the band for the current time is recognised by its object name, whatever its type. The
    // cellar has two red wines, which share one set, so four records give three labels.
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series))
            for (QBarSet *set : bars->barSets())
                sets << set->label();
        if (series->objectName() == u("BarSeriesNow")) now = true;
    }
    EXPECT_EQ(sets, QStringList({"Red", "White", "Sparkling"})) << "only the colours the cellar holds";
    EXPECT_TRUE(now);
    EXPECT_TRUE(chart->title().startsWith(u("Bottles by Vintage: ")));
    EXPECT_TRUE(form.controls().ButtonContents->isChecked());
    EXPECT_FALSE(form.controls().ButtonForward->isEnabled());
    EXPECT_TRUE(form.controls().PanelBar->isVisible());
}

TEST_F(Graph1Test, TheMaturityCurveIsOneAreaPerStretchInItsColours)
{
    TCellar shown = BlankCellarRecord();
    IOCellarReadRecord(QString(), shown, 1);
    GraphState().graphedWine = shown;
    GraphState().filter.Text.sWinery = u("Acacia Ridge");
    GraphState().searchCtrl = kGraphSearchCellar;
    draw(u("Maturity"));
    EXPECT_TRUE(form.controls().PanelMaturity->isVisible());
    EXPECT_FALSE(form.controls().PanelBar->isVisible());
    EXPECT_FALSE(form.controls().GraphSpeedBar->isVisible()) << "the curve stays as drawn";
    QStringList names;
    QList<QColor> colours;
    for (QAbstractSeries *series : form.ChartMaturity->chart()->series()) {
        // A series of another type ends the test here, before the null pointer is used.
        auto *area = qobject_cast<QAreaSeries *>(series);
        ASSERT_NE(area, nullptr);
        names << area->name();
        colours << area->color();
        // Two points on the upper edge make a stretch one straight piece, so a bend in the curve
        // has to fall on the border between two areas.
        EXPECT_EQ(area->upperSeries()->count(), 2) << area->name().toStdString();
    }
    // Order and repeats count: Drink Now is made of two neighbouring areas, so the curve has six
    // areas but five different names.
    EXPECT_EQ(names, QStringList({"Young", "Improving", "Drink Now", "Drink Now", "Mature", "Aged"}));
    // The same blue that the Maturity row of the pixel test looks for as 0xFF4169E1.
    EXPECT_EQ(colours.first(), QColor(0x41, 0x69, 0xE1));
    EXPECT_EQ(colours.last(), QColor(Qt::red));
    EXPECT_TRUE(form.ChartMaturity->chart()->title().contains(u("Acacia Ridge")));
}

TEST_F(Graph1Test, ClicksInQuickSuccessionDrawOnceAndAnActivationAloneDrawsNothing)
{
    int drawings = 0;
    // Replaces the drawing routine with a counter, so the test sees how often a drawing is started
    // without drawing a chart.
    form.FirstGraphCallback = [&drawings] { ++drawings; };
    GraphRedraw();
    GraphRedraw();
    EXPECT_EQ(drawings, 0) << "never inside the click";
    // The delayed call needs some timer ticks before it runs. Six are enough for it, and the
    // surplus ones show that the second GraphRedraw did not queue a drawing of its own.
    for (int tick = 0; tick < 6; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(drawings, 1);
    // Schedules the delayed call without asking for a redraw, as an activation of the window does,
    // so the count has to stay at one.
    GraphScheduleDraw();
    for (int tick = 0; tick < 6; ++tick)
        MainRunDelayedCalls();
    EXPECT_EQ(drawings, 1) << "no redraw was pending";
}

TEST_F(Graph1Test, EveryDrawingLeavesTheWaitCursorAsItFoundIt)
{
    int depth = 0;
    TMainHooks hooks;
    // The hooks count in place of touching the cursor. A drawing that returned without switching
    // it off would leave the depth at 1, and one Off too many would leave it at -1. Checking after
    // each kind tells which one was unbalanced.
    hooks.WaitCursorOn = [&depth] { ++depth; };
    hooks.WaitCursorOff = [&depth] { --depth; };
    TMainHooksSeam::Scoped scoped(&hooks);
    for (const char *kind : {"Contents", "Added", "Total", "Consensus", "Maturity", "Gantt"}) {
        draw(u(kind));
        EXPECT_EQ(depth, 0) << kind;
    }
}

TEST_F(Graph1Test, ThePrintIsTheShownChartInLandscape)
{
    draw(u("Contents"));
    const QString file = QStringLiteral(BROSK_BINARY_DIR "/graph-print.pdf");
    // A file left by an earlier run would satisfy the size check even if nothing were printed.
    QFile::remove(file);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    ASSERT_TRUE(GraphPrintTo(printer));
    // The test leaves the printer at its default orientation, so landscape must have been set by
    // GraphPrintTo.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(QFile(file).size(), 1000);
}

TEST(Graph1WindowTest, TheDefaultPlaceIsWidenedToTheToolbarAndKeptWhenClosed)
{
    platform::QtDialogService qtDialogs;
    TFormGraph1::Register(qtDialogs);
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
    TGraphWindowModel model;
    model.kind = u("Gantt");
    model.position = GraphReadPosition(QString(), 1440, 900);
    // Must be set up before RunForm, which does not return until the window is closed. Closing it
    // counts as mrOk, so the position comes back in the payload.
    WhenModal([](QWidget *dialog) { dialog->close(); });
    const platform::TFormAnswer<TGraphWindowModel> shown = platform::RunForm(kGraphForm, {}, model);
    EXPECT_EQ(shown.result(), platform::mrOk);
    EXPECT_EQ(shown.payload.position, (TGraphPosition{172, 41, TFormGraph1::kMinimumWidth, 450}));
    EXPECT_EQ(GraphWindow(), nullptr) << "the window is gone once closed";
}

} // namespace
