#include "WindowWithCellarFixture.h"

#include "foundation/MainTimer.h"
#include "foundation/StrDate.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "platform/widgets/StringGrid.h"
#include "web/TThumbClass.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace
{

// The client area of a window maximised on a screen, below a title bar.
constexpr int kTitleBar = 32;

void settle(QWidget *form)
{
    QCoreApplication::processEvents();
    MainBgndResize();
    form->layout()->activate();
    QCoreApplication::processEvents();
}

// Rows whose whole cell box lies inside the grid's viewport.
int rowsShown(const platform::TStringGrid *grid)
{
    int shown = 0;
    const QRect viewport = grid->viewport()->rect();
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (viewport.contains(grid->visualRect(grid->model()->index(row, 0)))) ++shown;
    return shown;
}

struct ScreenCase {
    int width;
    int height;
    int leastRows;
};
constexpr ScreenCase kScreens[] = {{1440, 900, 15}, {1024, 768, 8}};

using MainWindowLayoutTest = WindowWithCellarTest;

TEST_F(MainWindowLayoutTest, TheCellarGridTakesTheRoomTheFormDoesNotNeed)
{
    openCellar(40);
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    auto *grid = child<platform::TStringGrid>(QStringLiteral("StringGridCellarWines"));
    for (const ScreenCase &screen : kScreens) {
        form->resize(screen.width, screen.height - kTitleBar);
        settle(form.get());
        EXPECT_GE(rowsShown(grid), screen.leastRows) << screen.width << "x" << screen.height;
        // Nothing of the details panel is cut: it is as tall as its contents ask.
        auto *panel = child(QStringLiteral("PanelCellarDetails"));
        EXPECT_GE(panel->height(), panel->sizeHint().height()) << screen.width;
    }
}

TEST_F(MainWindowLayoutTest, TheNameFieldsStretchWithTheWindow)
{
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    auto *winery = child<QComboBox>(QStringLiteral("sFieldCellarWinery"));
    form->resize(1024, 768 - kTitleBar);
    settle(form.get());
    const int narrow = winery->width();
    form->resize(1440, 900 - kTitleBar);
    settle(form.get());
    EXPECT_GE(winery->width(), narrow + 100) << "a wider window gives the winery more room";
    EXPECT_GE(winery->width(), 250);
}

// The window's least size fits a 1024 x 768 screen, its frame and title bar included.
TEST_F(MainWindowLayoutTest, TheWindowFitsTheSmallScreen)
{
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    EXPECT_LE(least.width(), 1024 - 2);
    EXPECT_LE(least.height(), 768 - kTitleBar);

    // A long status line is cut, never a reason for a window wider than the screen.
    child<QLabel>(QStringLiteral("MainStatusLineSimpleText"))->setText(QString(400, QLatin1Char('W')));
    settle(form.get());
    EXPECT_LE(form->minimumSizeHint().expandedTo(form->minimumSize()).width(), 1024 - 2);
}

// A date field's text box holds a whole date, and its picker stands beside it however often the page shows a wine:
// the layout places the picker, and nothing else moves it over the text the user types.
TEST_F(MainWindowLayoutTest, ADateFieldShowsAWholeDateBesideItsPicker)
{
    // The fields a new cellar shows, drop-down lists and text boxes mixed, in a window as a 1024 x 768 screen
    // first gives it.
    const QStringList fields = QStringLiteral("User Field 1,Price,User Field 2,User Field 3,User Field 4,Bottles/Case,"
                                              "Hold Until,Drink By,Taste Next,User Field 6")
                                   .split(QLatin1Char(','));
    IniProgram().ShowFields = fields;
    while (IniProgram().ShowFields.size() < kAddWineSlotBase)
        IniProgram().ShowFields << QString();
    IniProgram().ShowFields << fields;
    openCellar(3);
    form->show();
    form->resize(929, 577);
    int dates = 0;
    for (const auto &[page, firstSlot] :
         {std::pair{"TabSheetCellar", 0}, std::pair{"TabSheetAddWine", kAddWineSlotBase}}) {
        MainSelectPage(child(QString::fromLatin1(page)), false);
        settle(form.get());
        for (int shown = 0; shown < 3; ++shown) {
            MainSetUserFieldCaptions();
            QCoreApplication::processEvents();
            for (int slot = firstSlot; slot < firstSlot + kOptionFieldCount; ++slot) {
                TField *field = MainOptionField(slot);
                if (field == nullptr || !field->IsDate() || !field->Visible()) continue;
                ++dates;
                const QWidget *edit = field->Field();
                const QWidget *picker = field->DatePicker();
                ASSERT_TRUE(edit != nullptr && picker != nullptr) << slot;
                const QString date = StrDate(QDate(2020, 9, 30));
                EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(date))
                    << page << " slot " << slot << ": the box is too narrow for " << date.toStdString() << " at "
                    << edit->width();
                EXPECT_FALSE(picker->geometry().intersects(edit->geometry()))
                    << page << " slot " << slot << ", shown " << shown + 1 << " times: picker "
                    << picker->geometry().x() << "+" << picker->width() << ", text box " << edit->geometry().x() << "+"
                    << edit->width();
            }
        }
    }
    EXPECT_GE(dates, 2 * 3 * 3) << "each page shows three date fields";
}

// Every tab a notes page shows can be clicked, at the smallest window, and reached with the keys.
TEST_F(MainWindowLayoutTest, EveryNotesTabCanBeReachedByClickAndKeys)
{
    form->resize(1024, 768 - kTitleBar);
    for (const char *page : {"TabSheetCellar", "TabSheetAddWine"}) {
        MainSelectPage(child(QString::fromLatin1(page)), false);
        settle(form.get());
        const QString notesName =
            QString::fromLatin1(page) == QLatin1String("TabSheetCellar") ? "CellarNotesPages" : "AddWineNotesPages";
        auto *notes = child<QTabWidget>(notesName);
        QTabBar *bar = notes->tabBar();
        QList<int> shown;
        for (int i = 0; i < notes->count(); ++i)
            if (notes->isTabVisible(i)) shown << i;
        ASSERT_GE(shown.size(), 5) << page;
        for (int i : shown) {
            const QRect tab = bar->tabRect(i);
            EXPECT_TRUE(bar->rect().contains(tab)) << page << " tab " << i << " lies outside its bar";
            EXPECT_EQ(bar->tabAt(tab.center()), i) << page << " tab " << i;
        }

        // Ctrl+Tab from the text of a tab walks through every shown tab.
        notes->setCurrentIndex(shown.first());
        QList<int> reached{notes->currentIndex()};
        for (int step = 1; step < shown.size(); ++step) {
            QWidget *inside = notes->currentWidget()->findChild<QPlainTextEdit *>();
            if (inside == nullptr) inside = notes->currentWidget();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
            QApplication::sendEvent(inside, &press);
            reached << notes->currentIndex();
        }
        EXPECT_EQ(reached, shown) << page;

        // The arrow keys on the tab bar, and Ctrl+PgUp and Ctrl+PgDown from the text of a tab, step too.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(bar, &left);
        EXPECT_EQ(notes->currentIndex(), shown.at(shown.size() - 2)) << page;
        for (const auto &[key, expected] :
             {std::pair{Qt::Key_PageUp, shown.size() - 3}, {Qt::Key_PageDown, shown.size() - 2}}) {
            QWidget *inside = notes->currentWidget()->findChild<QPlainTextEdit *>();
            ASSERT_NE(inside, nullptr) << page;
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
            QApplication::sendEvent(inside, &press);
            EXPECT_EQ(notes->currentIndex(), shown.at(expected)) << page << " key " << key;
        }
    }
}

// Counts what each page's picture box is given.
struct CountingPictureView : TPictureView {
    std::map<int, int> draws;
    void ShowPagePicture(int place, const QString &, const QString &) override { ++draws[place]; }
};

TEST_F(MainWindowLayoutTest, TheRelayoutDrawsBothPagePicturesAgain)
{
    CountingPictureView view;
    TPictureViewSeam::Scoped scoped(&view);
    for (TThumb *thumb : {&ThumbCellarPage(), &ThumbAddWinePage()}) {
        thumb->Clear();
        thumb->Show(TListRecord());
        thumb->Show(TListRecord()); // the same wine again is not drawn again
    }
    ASSERT_EQ(view.draws, (std::map<int, int>{{kThumbCellarPage, 1}, {kThumbAddWinePage, 1}}));

    form->resize(1100, 700);
    settle(form.get());

    EXPECT_EQ(view.draws, (std::map<int, int>{{kThumbCellarPage, 2}, {kThumbAddWinePage, 2}}));
}

} // namespace
