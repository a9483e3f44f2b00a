// The main timer's delayed calls in the real window offscreen: what a click asks for while the details
// panel's layout waits is still done when the panel is resized again before the timer gets to it.
#include "WindowWithCellarFixture.h"

#include "forms/Graph1.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "platform/widgets/QtDialogService.h"
#include "platform/widgets/StringGrid.h"
#include "ui/ModalDriver.h"

#include <QChart>
#include <QChartView>
#include <QMouseEvent>

namespace
{

class MainDelayedCallsTest : public WindowWithCellarTest
{
protected:
    void SetUp() override
    {
        WindowWithCellarTest::SetUp();
        // The test runs the timer's ticks itself: none may come from the modal loop.
        MainTimerState().MainTimerPause = true;
    }
    // The main timer's delayed-call step, tick after tick, until both slots are idle.
    static void runDelayedCalls()
    {
        for (int tick = 0; tick < 100 && (MainState().Delayed[0].count != 0 || MainState().Delayed[1].count != 0);
             ++tick)
            MainRunDelayedCalls();
    }
    // A few pixels wider: the Cellar page's details panel is resized and asks for its layout.
    void widenWindow() const { form->resize(form->width() + 8, form->height()); }
    void clickRow(int row) const
    {
        auto *grid = child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, 0)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QCoreApplication::sendEvent(grid->viewport(), &event);
        }
    }
};

TEST_F(MainDelayedCallsTest, TheContentsGraphIsDrawnThoughThePanelWasResizedBeforeItsTurn)
{
    openCellar(3);
    runDelayedCalls();
    platform::QtDialogService qt;
    TFormGraph1::Register(qt);
    platform::TDialogSeam::Scoped scoped(&qt);
    widenWindow();
    ASSERT_GT(MainState().Delayed[0].count, 1) << "the panel's layout waits for the timer";
    QString title;
    qsizetype series = 0;
    WhenModal([&](QWidget *window) {
        widenWindow();
        runDelayedCalls();
        QChart *chart = Child<QChartView>(window, "BarChart")->chart();
        title = chart->title();
        series = chart->series().size();
        window->close();
    });
    child<QAction>(QStringLiteral("MenuViewContents"))->trigger();
    EXPECT_EQ(title.toStdString(), "Bottles by Vintage: Window");
    EXPECT_GT(series, 0);
}

TEST_F(MainDelayedCallsTest, ARowClickedBetweenTwoPanelResizesIsShown)
{
    openCellar(3);
    runDelayedCalls();
    widenWindow();
    ASSERT_GT(MainState().Delayed[0].count, 1) << "the panel's layout waits for the timer";
    clickRow(3);
    widenWindow();
    runDelayedCalls();
    EXPECT_EQ(MainState().MainCellarPageRecord.WineData.Text.sWinery.toStdString(), "Winery 0003");
}

} // namespace
