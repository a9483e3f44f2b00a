// The whole program started in this process over the test's seams, and the ways a person reaches its
// main window: tabs, buttons, menu items, grid rows, typed text, and grabs of what the window shows.
#pragma once

#include "app/ProgramEntry.h"
#include "mainwindow/TMainForm.h"
#include "platform/widgets/StringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

class ProgramWindowTest : public ::testing::Test
{
protected:
    // Grabs are kept in the build folder as <grabPrefix><step>.png.
    explicit ProgramWindowTest(const char *grabPrefix) : grabPrefix_(grabPrefix) {}

    void SetUp() override
    {
        savedResources_ = qgetenv("BROSK_RESOURCE_DIR");
        qputenv("BROSK_RESOURCE_DIR", QByteArrayLiteral(BROSK_BINARY_DIR "/Resources"));
    }
    void TearDown() override
    {
        if (run_) closeAndStop();
        if (savedResources_.isEmpty())
            qunsetenv("BROSK_RESOURCE_DIR");
        else
            qputenv("BROSK_RESOURCE_DIR", savedResources_);
    }

    void start()
    {
        run_.emplace();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }
    void closeAndStop()
    {
        form().close();
        run_.reset();
    }

    TMainForm &form() const { return run_->MainForm(); }
    template <class T = QWidget> T *child(const char *name) const { return form().findChild<T *>(QLatin1String(name)); }
    platform::TStringGrid *grid(const char *name) const { return child<platform::TStringGrid>(name); }
    int page() const { return child<QTabWidget>("WinePages")->currentIndex(); }

    // Selects a page by its tab, as the mouse does.
    void selectPage(int index) const
    {
        QTabBar *tabs = child<QTabWidget>("WinePages")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        EXPECT_EQ(page(), index);
    }
    // Lets the program's timers and queued work run until the condition holds.
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }

    void click(const char *button) const
    {
        auto *b = child<QAbstractButton>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void trigger(const char *action) const
    {
        auto *a = child<QAction>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Replaces a box's text as the keyboard does.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    // Clicks a data row of a grid (row 1 is the first below the headings), scrolled into sight first.
    static void clickRow(platform::TStringGrid *g, int row)
    {
        g->scrollTo(g->model()->index(row - 1, 1));
        const QRect cell = g->visualRect(g->model()->index(row - 1, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // The first data row of a grid holding the text in some column; 0 when none does.
    static int rowHolding(const platform::TStringGrid *g, const QString &text)
    {
        const platform::TGridBuffer &b = g->Buffer();
        for (int r = 1; r < b.RowCount(); ++r)
            for (int c = 0; c < b.ColumnCount(); ++c)
                if (b.Cell(c, r) == text) return r;
        return 0;
    }
    static int columnHeaded(const platform::TStringGrid *g, const QString &heading)
    {
        for (int c = 0; c < g->Buffer().ColumnCount(); ++c)
            if (g->Buffer().Cell(c, 0) == heading) return c;
        return -1;
    }

    // The window as people see it, kept in the build folder; it must show more than one colour.
    void grab(const char *step) const
    {
        const QImage image = form().grab().toImage();
        const QString path =
            QStringLiteral(BROSK_BINARY_DIR "/") + QLatin1String(grabPrefix_) + QLatin1String(step) + ".png";
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 2)
            for (int x = 0; x < image.width() && !varied; x += 2)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(varied) << step << ": the grab shows one colour";
    }

private:
    const char *grabPrefix_;
    QByteArray savedResources_;
    std::optional<TProgramRun> run_;
};
