/*
 * Drives the cellar grid's mouse selection, the adding and deleting of grid columns, picture drops
 * and a popup menu lookup, and checks what each leaves behind. The selection tests press on a real
 * grid widget and compare two results: the row texts held by MainMultiSelect() and the rows that
 * the view highlights. The column tests put scripted dialogs in place, so an answer is queued
 * before the call that asks for it and the texts shown are read back afterwards. The picture tests
 * extend that fixture with fake neighbours that record uploads and count rule runs.
 */
#include "mainwindow/MainGrid.h"

#include "foundation/FieldNames.h"
#include "foundation/Main.h"
#include "platform/DialogService.h"
#include "platform/widgets/StringGrid.h"
#include "store/IOCellarDisplay.h"
#include "support/FieldPickAnswer.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The cellar grid on screen (offscreen platform) with ten wines whose record ids are row + 100.
class MultiSelectGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid_.Buffer().SetColumnCount(3);
        // Row 0 is the heading row, so eleven rows hold the ten wines in rows 1 to 10.
        grid_.Buffer().SetRowCount(11);
        for (int row = 1; row <= 10; ++row) {
            grid_.Buffer().SetCell(0, row, QString::number(row));
            IOCellarSetRowRecord(row, qint16(row + 100));
        }
        // The size and the show give the view a layout, from which press() takes its pixel
        // positions.
        grid_.resize(400, 600);
        grid_.show();
    }

    // Calls the grid's mouse handler directly instead of sending a Qt event, so Qt's own click
    // selection plays no part in the result.
    void press(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // The model leaves out the heading row, so grid row 4 is model row 3.
        const QRect at = grid_.visualRect(grid_.model()->index(row - 1, 1));
        MainCellarGridMouseDown(grid_, at.center().x(), at.center().y(), modifiers, buttons);
    }

    // The rows come as texts in the order they were selected, not sorted as in shown().
    QStringList selected() const { return MainMultiSelect().SelectedRows(); }

    // The rows the view highlights, ascending.
    QList<int> shown() const
    {
        QList<int> rows;
        // Only rows with every column selected are listed here, and the 1 added turns a model row
        // back into a grid row.
        for (const QModelIndex &index : grid_.selectionModel()->selectedRows())
            rows.append(index.row() + 1);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    platform::TStringGrid grid_;
};

QStringList rows(std::initializer_list<int> list)
{
    QStringList texts;
    for (int row : list)
        texts.append(QString::number(row));
    return texts;
}

TEST_F(MultiSelectGridTest, PlainClickSelectsTheRowAloneAndAnchorsIt)
{
    press(4);
    press(6);
    EXPECT_EQ(selected(), rows({6}));
    EXPECT_EQ(MainMultiSelect().FirstSelectedRow(), 6);
    EXPECT_EQ(MainMultiSelect().SelectedRowToID(QStringLiteral("6")), 106);
    // Row 4 left the selection with the second press and its id went with it, so the lookup gives
    // -1.
    EXPECT_EQ(MainMultiSelect().SelectedRowToID(QStringLiteral("4")), -1);
    EXPECT_EQ(shown(), QList<int>{6});
}

TEST_F(MultiSelectGridTest, ShiftClickSelectsTheRangeFromTheAnchorBothWays)
{
    press(3);
    press(7, Qt::ShiftModifier);
    EXPECT_EQ(selected(), rows({3, 4, 5, 6, 7}));
    // The anchor is still row 3 after the first range. Had it moved to row 7, this press would
    // select rows 1 to 7; instead rows 4 to 7 drop out, and the upward range is still listed
    // ascending.
    press(1, Qt::ShiftModifier);
    EXPECT_EQ(selected(), rows({1, 2, 3}));
    EXPECT_EQ(MainMultiSelect().SelectedRowToID(QStringLiteral("2")), 102);
    EXPECT_EQ(shown(), (QList<int>{1, 2, 3}));
}

TEST_F(MultiSelectGridTest, ShiftClickOnAnEmptySelectionSelectsOnlyThatRow)
{
    press(5, Qt::ShiftModifier);
    EXPECT_EQ(selected(), rows({5}));
    EXPECT_EQ(MainMultiSelect().FirstSelectedRow(), 5);
}

TEST_F(MultiSelectGridTest, CtrlClickTogglesRowsAndTheirIds)
{
    press(2);
    press(8, Qt::ControlModifier);
    press(5, Qt::ControlModifier);
    // Toggled rows are appended in click order, so 5 follows 8. ToCsv() keeps that order too,
    // while shown() sorts.
    EXPECT_EQ(selected(), rows({2, 8, 5}));
    press(2, Qt::ControlModifier);
    EXPECT_EQ(selected(), rows({8, 5}));
    EXPECT_EQ(MainMultiSelect().SelectedRowToID(QStringLiteral("2")), -1);
    EXPECT_EQ(MainMultiSelect().SelectedRowToID(QStringLiteral("5")), 105);
    EXPECT_EQ(MainMultiSelect().ToCsv(), QStringLiteral("8,5"));
    EXPECT_EQ(shown(), (QList<int>{5, 8}));
}

TEST_F(MultiSelectGridTest, RightClickKeepsASelectionAndStartsOneWhenEmpty)
{
    // On an empty selection the right button selects the row under it, so a context menu has a row
    // to work on.
    press(7, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selected(), rows({7}));
    press(8, Qt::ControlModifier);
    // Row 2 lies outside the selection of 7 and 8, yet the right press neither adds it nor
    // replaces them.
    press(2, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selected(), rows({7, 8}));
    EXPECT_EQ(shown(), (QList<int>{7, 8}));
}

TEST_F(MultiSelectGridTest, ClearStartsANewSelectionAtTheNextClick)
{
    press(3);
    press(5, Qt::ShiftModifier);
    MainCellarGridClearSelection(&grid_);
    EXPECT_EQ(MainMultiSelect().Count(), 0);
    EXPECT_TRUE(shown().isEmpty());
    // Had the anchor at row 3 survived the clear, this press would select rows 3 to 9.
    press(9, Qt::ShiftModifier);
    EXPECT_EQ(selected(), rows({9}));
}

class GridColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs_.setEarlyMessages(true);
        grid_.SetRowCount(2);
    }

    // Gives every column its own heading and width, so a test can tell where each one went: column
    // 3 is "Text:3" and 53 wide.
    void columns(int n)
    {
        grid_.SetColumnCount(n);
        for (int column = 0; column < n; ++column) {
            grid_.SetCell(column, 0, QStringLiteral("Text:") + QString::number(column));
            grid_.SetColWidth(column, 50 + column);
        }
    }

    void pick(const QString &field) { AnswerFieldPick(dialogs_, field); }

    // The field selection form is left out, so the list holds just the texts shown by other
    // dialogs.
    QStringList messages() const
    {
        QStringList texts;
        for (const platform::DialogRequest &request : dialogs_.asked())
            if (request.formName != QLatin1String(kDlgFieldSelectForm.name)) texts.append(request.text);
        return texts;
    }

    TGrid grid_;
    platform::ScriptedDialogs dialogs_;
    // Declared after dialogs_, whose address it holds: members are destroyed in reverse order, so
    // the scope ends while the dialogs still exist.
    platform::TDialogSeam::Scoped scoped_{&dialogs_};
};

TEST_F(GridColumnsTest, TheTwentyFirstColumnIsRefused)
{
    columns(19);
    pick(QStringLiteral("Text:new"));
    // An index of -1 appends, so with 19 columns the new one gets index 19 and fills the grid to
    // its limit of 20.
    EXPECT_EQ(MainInsertGridColumn(-1, &grid_, QString()), 19);
    EXPECT_EQ(grid_.ColumnCount(), 20);
    EXPECT_EQ(grid_.Cell(19, 0), QStringLiteral("Text:new"));

    EXPECT_EQ(MainInsertGridColumn(0, &grid_, QString()), -1);
    EXPECT_EQ(grid_.ColumnCount(), 20);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorry, you cannot display any more columns")});
}

TEST_F(GridColumnsTest, InsertMovesTheWidthsRightAndAsksWithTheRowOneCell)
{
    columns(6);
    grid_.SetCell(3, 1, QStringLiteral("under"));
    pick(InitFieldNameOfIndex(4_fn));
    EXPECT_EQ(MainInsertGridColumn(3, &grid_, QStringLiteral("Winery,under")), 3);

    ASSERT_EQ(dialogs_.asked().size(), 1);
    const TFieldSelectModel *offered = platform::FormPayload(kDlgFieldSelectForm, dialogs_.asked().at(0));
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->caption, QStringLiteral("Select Field For This Column"));
    EXPECT_EQ(offered->items, (QStringList{QStringLiteral("Winery"), QStringLiteral("under")}))
        << "the fields given, the cell under the heading chosen";
    // The cell under the heading, "under", is the second item offered, so it is preselected at
    // index 1.
    EXPECT_EQ(offered->itemIndex, 1);
    // The new column 3 takes the width of the column it pushes aside, 53, and the old columns 3 to
    // 5 carry 53, 54 and 55 on to 4 to 6.
    const int expected[] = {50, 51, 52, 53, 53, 54, 55};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(grid_.ColWidth(column), expected[column]) << column;
    EXPECT_EQ(grid_.Cell(3, 0), InitFieldCaptionOfName(InitFieldNameOfIndex(4_fn)));
}

TEST_F(GridColumnsTest, AFieldShownAlreadyOrNoAnswerChangesNothing)
{
    columns(3);
    pick(QStringLiteral("Text:1"));
    EXPECT_EQ(MainInsertGridColumn(1, &grid_, QString()), -1);
    // The one queued answer is used up, so this pick counts as cancelled: it gives -1 as well, but
    // adds no message.
    EXPECT_EQ(MainInsertGridColumn(1, &grid_, QString()), -1); // cancelled
    EXPECT_EQ(grid_.ColumnCount(), 3);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorry, this field is already displayed as a column")});
}

TEST_F(GridColumnsTest, DeleteRemovesEveryColumnOfTheFieldButNeverTheLast)
{
    columns(7);
    grid_.SetCell(2, 0, QStringLiteral("Text:5"));
    // Columns 2 and 5 both show the field and both go. Headings 0, 1, 3, 4 and 6 remain, and the
    // result 4 is where "Text:6", the right neighbour of the deleted column, now stands.
    EXPECT_EQ(MainDeleteGridColumn(5, &grid_), 4);
    EXPECT_EQ(grid_.ColumnCount(), 5);
    for (int column = 0; column < grid_.ColumnCount(); ++column)
        EXPECT_NE(grid_.Cell(column, 0), QStringLiteral("Text:5"));

    columns(1);
    // The last column stays, and its own index comes back instead of -1.
    EXPECT_EQ(MainDeleteGridColumn(0, &grid_), 0);
    EXPECT_EQ(grid_.ColumnCount(), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorry, you cannot delete any more columns")});
}

// Picture drops, with the neighbours a later module fills faked.
class PictureDropTest : public GridColumnsTest
{
protected:
    void SetUp() override
    {
        GridColumnsTest::SetUp();
        showCellarWine(true);
        MainState().MainAddWinePageState = 1;
        neighbours_.FindAddWineInCellar = [] { return true; };
        // reply_ is read at each call, so a test can change the service's answer between two
        // drops.
        neighbours_.AddPicture = [this](const QString &path, bool) {
            uploaded_.append(path);
            return reply_;
        };
        neighbours_.RunLinkedToLabelRules = [this] { ++rules_; };
    }

    // The winery is set either way; the page state alone decides whether a wine counts as shown.
    static void showCellarWine(bool shown)
    {
        MainState().MainCellarPageRecord.WineData.Text.sWinery = QStringLiteral("Acacia Ridge");
        MainState().MainCellarPageState = shown ? 1 : 0;
    }

    // The file gets its size without any image data, so the checks under test can go by size and
    // name only.
    QString file(const QString &name, qint64 size)
    {
        const QString path = dir_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.resize(size);
        return path;
    }

    QTemporaryDir dir_;
    TMainPictureNeighbours neighbours_;
    TMainPictureSeam::Scoped scopedNeighbours_{&neighbours_};
    QStringList uploaded_;
    // The first field is the result code, 0 for success; the sixth carries the error text, as in
    // "7,,,,,Server busy".
    QString reply_ = QStringLiteral("0,,,,,");
    int rules_ = 0;
};

TEST_F(PictureDropTest, SizeAndTypeChecksDifferBetweenThePages)
{
    const QString big = file(QStringLiteral("big.png"), 5000000);
    const QString bmp = file(QStringLiteral("label.BMP"), 10);

    MainCellarLabelImageDragDrop(big);
    MainAddWineLabelImageDragDrop(big);
    MainCellarLabelImageDragDrop(bmp);
    MainAddWineLabelImageDragDrop(bmp);

    // The Cellar page refuses the big file but takes the BMP, and the Add-Wine page does the
    // reverse.
    EXPECT_EQ(uploaded_, (QStringList{big, bmp}));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Please select a smaller file (less than 4Mb"), big, bmp,
                                       QStringLiteral("You can only drop JPEG, PNG or GIF image files")}));
    // Two files were uploaded, but the rules ran just once.
    EXPECT_EQ(rules_, 1);
}

TEST_F(PictureDropTest, RefusalsNeedAWineAndAServiceFailureIsShown)
{
    const QString png = file(QStringLiteral("label.png"), 10);
    showCellarWine(false);
    MainCellarLabelImageDragDrop(png);
    showCellarWine(true);
    MainCellarLabelImageDragDrop(file(QStringLiteral("notes.txt"), 10));
    reply_ = QStringLiteral("7,,,,,Server busy");
    MainCellarLabelImageDragDrop(png);

    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Please select a wine before you drop the image"),
                                       QStringLiteral("You can drop GIF, JPEG or PNG image files"),
                                       QStringLiteral("Unable to upload ") + png + QStringLiteral("\n\nServer busy")}));
    // The rules ran once although none of the three drops succeeded.
    EXPECT_EQ(rules_, 1);
}

TEST(MainPopupMenuIndexOfTest, FindsTheLastItemByItsCaptionWithoutAmpersands)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&Print"));
    menu.addAction(QStringLiteral("Copy"));
    menu.addAction(QStringLiteral("Pr&int"));
    // "&Print" and "Pr&int" both read "Print" without their ampersands, and the later one at index
    // 2 wins. The comparison is case-sensitive, so "print" finds nothing.
    EXPECT_EQ(MainPopupMenuIndexOf(&menu, QStringLiteral("Print")), 2);
    EXPECT_EQ(MainPopupMenuIndexOf(&menu, QStringLiteral("print")), -1);
    EXPECT_EQ(MainPopupMenuIndexOf(&menu, QStringLiteral("Copy")), 1);
}

} // namespace
