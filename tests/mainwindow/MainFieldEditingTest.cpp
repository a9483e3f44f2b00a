// The record pages' fields edited in the real window offscreen: the spin buttons with their limits, the
// stock boxes folded when left, option fields, and an edited wine saved into the cellar file.
#include "mainwindow/MainFieldEditing.h"

#include "WindowWithCellarFixture.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainAddWineSteppers.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainRecordServices.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/TListCellar.h"
#include "store/TransactionLog.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The table goes through the text function at a rate of 0.03, where the money sign, the estimate
// mark and texts without a number matter. The two calls after it go straight to the value function
// at rate 0, so that nothing but the rounding is left to check.
TEST(MainFieldEditingRules, AValueCarriedAVintageKeepsItsMarkAndRoundsToAHalf)
{
    // Direction 1 multiplies by 1 plus the rate, and -1 by 1 minus the rate plus its square. For
    // 20 going down that is 20 × 0.9709 = 19.418; doubled it is 38.836, which rounds to 39 and
    // halves to 19.50.
    struct Row {
        const char *text;
        int direction;
        const char *shown;
    } rows[] = {
        {"20", 1, "20.50"},    // 20 × 1.03 = 20.6, nearest half 20.5
        {"20", -1, "19.50"},   // 20 × (1 - 0.03 + 0.0009) = 19.418
        {"$12*", 1, "12.50*"}, // money sign dropped, estimate mark kept
        {"0.2", -1, "n/a"},    // rounds to nothing
        {"1.25", 1, "1.50"},   // 2.575 ... to the half above
        {"n/a", 1, "n/a"},     // no number: left as it is
        {"", -1, ""},
    };
    // Text and direction are printed with a failure because several rows share the same text and
    // differ only in direction.
    for (const Row &row : rows)
        EXPECT_EQ(MainInflationStepText(QString::fromLatin1(row.text), 0.03, row.direction),
                  QString::fromLatin1(row.shown))
            << row.text << " " << row.direction;
    // Rate 0 leaves the value as it is, so only the rounding acts: 10.25 doubled is 20.5, halfway
    // between 20 and 21, and goes to the even 20, which is 10.0.
    EXPECT_EQ(MainInflationStepValue(10.25, 0, 1), 10.0) << "a tie of twice the value goes to the even half";
    // The tie on the other side: 10.75 doubled is 21.5, and the even neighbour is 22, so this one
    // goes up to 11.0. Plain rounding up would pass here but fail on the line before.
    EXPECT_EQ(MainInflationStepValue(10.75, 0, 1), 11.0);
}

using MainFieldEditingTest = WindowWithCellarTest;

// No cellar is opened: the boxes are filled directly and the buttons work from the text they find
// there. The expected years take 2024 as this year, the year of the day that the date picker test
// further down shows as today.
TEST_F(MainFieldEditingTest, EachSpinButtonStepsItsBoxWithinItsPagesLimits)
{
    // The size of a value step depends on where it starts: 24.50 gains 0.50, 25 gains 1 and 100
    // gains 5. Where before and after are the same number, the row sits on a limit, such as 2125
    // for the Add-Wine peak or 0.5 for the alcohol.
    struct Row {
        const char *button, *box, *before, *after;
    } rows[] = {
        {"CellarbestSpinUp", "sCellarBestAt", "", "2024"},         // an empty peak: this year
        {"CellarbestSpinDown", "sCellarBestAt", "", "2023"},       // ... or the year before
        {"CellarbestSpinUp", "sCellarBestAt", "2050", "2050"},     // the Cellar page stops at 2050
        {"SpinAddWineBestAtUp", "sAddWineBestAt", "2050", "2051"}, // the Add-Wine page goes on to 2125
        {"SpinAddWineBestAtUp", "sAddWineBestAt", "2125", "2125"},
        {"CellarbestSpinUp", "sCellarBestAt", "30", "2031"}, // a short year is written in full first
        {"CellarvalueSpinUp", "sCellarValue", "24.50", "25.00"},
        {"CellarvalueSpinUp", "sCellarValue", "25", "26"},
        {"CellarvalueSpinUp", "sCellarValue", "100", "105"},
        {"CellarvalueSpinDown", "sCellarValue", "", "15.00"},
        {"SpinAddWineValueUp", "sAddWineValue", "$12*", "12.50*"},
        {"CellarVRSpinUp", "sCellarVR", "98", "100"},
        {"SpinAddWineVintageRatingDown", "sAddWineMerit", "", "75"},
        {"SpinCellarAlcDown", "sCellarAlc", "0.5", "0.50"},
        {"SpinAddWineAlcUp", "sAddWineAlc", "13", "13.50"},
        {"SpinAddWineVintageUp", "sAddWineVintage", "2024", "2024"}, // never past this year
        {"CellarVintageSpinUp", "sCellarVintage", "2024", "2025"},
        {"CellarVintageSpinDown", "sCellarVintage", "", "2023"},
    };
    // The rows share one window, and what a row leaves in its box stays there for the next. The
    // peak rows come before those that write a vintage, because a peak stepped down is held at the
    // vintage and a leftover year could change the result.
    for (const Row &row : rows) {
        QLineEdit *edit = box(row.box);
        edit->setText(QString::fromLatin1(row.before));
        // click() runs the connected handlers before it returns, so the box can be read on the
        // next line without running the event loop.
        child<QToolButton>(QString::fromLatin1(row.button))->click();
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.after)) << row.button << " from \"" << row.before << "\"";
    }
}

// Both ways in which a peak could fall before its vintage: the peak going down onto it, and the
// vintage going up past it. The first is stopped at the limit, the second takes the peak along.
TEST_F(MainFieldEditingTest, APeakSteppedDownOrAVintageSteppedUpKeepThePeakFromPrecedingTheVintage)
{
    // Vintage and peak start equal, so a single step down would already give 2009, one year too
    // early.
    box("sCellarVintage")->setText(QStringLiteral("2010"));
    box("sCellarBestAt")->setText(QStringLiteral("2010"));
    child<QToolButton>(QStringLiteral("CellarbestSpinDown"))->click();
    EXPECT_EQ(box("sCellarBestAt")->text(), QStringLiteral("2010")) << "not before the vintage";

    // The peak is put five years after the vintage of 2010. One step of the vintage to 2011 moves
    // the peak by the same year to 2016, so the distance of five years is kept.
    box("sCellarBestAt")->setText(QStringLiteral("2015"));
    child<QToolButton>(QStringLiteral("CellarVintageSpinUp"))->click();
    EXPECT_EQ(box("sCellarVintage")->text(), QStringLiteral("2011"));
    EXPECT_EQ(box("sCellarBestAt")->text(), QStringLiteral("2016")) << "the peak follows the vintage";
}

// Folding happens when the Bottles box is left, not while its text changes. The same rule is
// checked on the Cellar page and on the Add-Wine page, each with its own record.
TEST_F(MainFieldEditingTest, LooseBottlesFoldIntoCasesWhenLeftAndSteppedCasesStartFromNoLooseBottles)
{
    openCellar(2);
    // With 12 to a case, 1 case and 14 bottles are 1 × 12 + 14 = 26 bottles, which fold into 2
    // cases and 2 loose bottles.
    MainState().MainCellarPageRecord.CellarData.nwBottlesPerCase = 0; // counts as 12
    box("sCellarCases")->setText(QStringLiteral("1"));
    box("sCellarBottles")->setText(QStringLiteral("14"));
    // Setting the texts does not fold them; leaving the box does. Both boxes have to be filled
    // before this, since the fold reads them together.
    leave(box("sCellarBottles"));
    EXPECT_EQ(box("sCellarCases")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("sCellarBottles")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("sCellarTotal")->text(), QStringLiteral("26"));
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.nwQty, 26);
    EXPECT_EQ(MainState().MainCellarPageState, 2) << "the stock changed: the page is edited";

    // The five loose bottles are dropped by the case step, not added: 2 cases become 3, and the
    // quantity is 3 × 12 = 36 rather than 41.
    box("sCellarBottles")->setText(QStringLiteral("5"));
    child<QToolButton>(QStringLiteral("CellarCasesSpinUp"))->click();
    EXPECT_EQ(box("sCellarCases")->text(), QStringLiteral("3"));
    EXPECT_EQ(box("sCellarBottles")->text(), QStringLiteral("0"));
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.nwQty, 36);

    // The Add-Wine page is read before the fold shows it again: what else was typed is kept in its record.
    box("sAddWineValue")->setText(QStringLiteral("18.5"));
    // No full case and 14 bottles become 1 case and 2 bottles. The quantity stays 14, since a fold
    // only moves bottles between the two boxes.
    box("sAddWineCases")->setText(QStringLiteral("0"));
    box("sAddWineBottles")->setText(QStringLiteral("14"));
    leave(box("sAddWineBottles"));
    EXPECT_EQ(box("sAddWineCases")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("sAddWineBottles")->text(), QStringLiteral("2"));
    EXPECT_EQ(MainState().MainAddWinePageRecord.CellarData.nwQty, 14);
    // 18.5 has an exact float value, so comparing for equality is sound here.
    EXPECT_EQ(MainState().MainAddWinePageRecord.WineData.Wine.rValue, 18.5f) << "the typed value reached the record";
}

TEST_F(MainFieldEditingTest, AChangedOptionFieldShowingThePriceOnlyMarksThePageEdited)
{
    // The order of this list decides which option box shows which field: Price goes to option 0
    // and Purchased to option 1. It has to be set before the captions are made from it.
    IniProgram().ShowFields = {QStringLiteral("Price"), QStringLiteral("Purchased")};
    openCellar(2);
    MainSetUserFieldCaptions();
    // A copy taken before the edit, so that the record can be compared with what it held when the
    // page was first shown.
    const TCellar shown = MainState().MainCellarPageRecord;

    // A changed price box alone sets the page state to 2, edited, but leaves the record's price as
    // it was.
    child<QLineEdit>(QStringLiteral("sCellarOptionEdit0"))->setText(QStringLiteral("99"));
    EXPECT_EQ(MainState().MainCellarPageState, 2);
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.rPrice, shown.CellarData.rPrice)
        << "the price is not read into the record";

    // A change in any other kind of option, here the purchase date, reads the whole page into the
    // record. That is when the 99 typed earlier arrives as the price.
    child<QLineEdit>(QStringLiteral("sCellarOptionEdit1"))->setText(QStringLiteral("03 Feb 2020"));
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.sPurchased, QStringLiteral("03 Feb 2020"))
        << "another option field is read into the record";
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.rPrice, 99.0f) << "and the price with the whole page";
}

// Follows typed text the whole way: from the boxes into the page's record, from there to the
// wine's row, into the file, and back out of the file after it is opened again.
TEST_F(MainFieldEditingTest, TypedFieldsOfTheCellarPageReachTheCellarFileWhenSaved)
{
    openCellar(3);
    QLineEdit *vintage = box("sCellarVintage");
    // The old text is selected first so that typing replaces it; otherwise the digits would be
    // added to the year already in the box.
    vintage->selectAll();
    type(vintage, QStringLiteral("1985"));
    QLineEdit *value = box("sCellarValue");
    value->selectAll();
    type(value, QStringLiteral("42"));
    type(child<QPlainTextEdit>(QStringLiteral("sCellarNotes1")), QStringLiteral("Cork looks fine"));
    EXPECT_EQ(MainState().MainCellarPageState, 2) << "typing marks the page edited";

    // The page's save writes the edited record back to its row and the cellar to its file.
    MainSaveWineRecord(MainState().MainCellarPageRecord, MainState().MainCurrentRecordRow);
    // The order matters: the record goes to its row first, then the cellar to its file. Closing
    // and opening again makes the checks below read what was written, not what was still held in
    // memory.
    IOCellarSaveIfDirty(false);
    ASSERT_TRUE(IOCellarClose());
    ASSERT_TRUE(CellarUserOpenCellar(path));
    TCellar stored;
    ASSERT_TRUE(IOCellarReadRecord(QString(), stored, 1));
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 170_fn, 0), QStringLiteral("Winery 0001"));
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 169_fn, 0), QStringLiteral("1985"));
    // Compared as a number, so the check does not depend on how many decimals the stored text has.
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 3_fn, 0).toDouble(), 42.0);
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 196_fn, 0), QStringLiteral("Cork looks fine"));
    TCellar other;
    ASSERT_TRUE(IOCellarReadRecord(QString(), other, 2));
    EXPECT_EQ(IOCellarGetFieldText(QString(), other, 169_fn, 0), QStringLiteral("1992")) << "only that wine changed";
}

// The picker and its option box are tied both ways: taking the focus fills both with today when
// the option is empty, and a new date in the picker goes to the box and on to the record.
TEST_F(MainFieldEditingTest, ADatePickerWritesItsDateIntoItsOptionAndAnEmptyOptionStartsFromToday)
{
    IniProgram().ShowFields = {QStringLiteral("Purchased")};
    openCellar(1);
    MainSetUserFieldCaptions();
    auto *text = child<QLineEdit>(QStringLiteral("sCellarOptionEdit0"));
    auto *picker = child<QDateEdit>(QStringLiteral("CellarDateTimePicker0"));
    text->setText(QString());
    // The focus event is sent straight to the picker, so the test does not depend on the offscreen
    // window being active.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(picker, &in);
    EXPECT_EQ(text->text(), QStringLiteral("17 May 2024"));
    EXPECT_EQ(picker->date(), QDate(2024, 5, 17));

    // The date has to differ from the one the picker shows, because QDateEdit reports a change
    // only when its date really changes.
    picker->setDate(QDate(2020, 2, 3));
    EXPECT_EQ(text->text(), QStringLiteral("03 Feb 2020"));
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.sPurchased, QStringLiteral("03 Feb 2020"));
    EXPECT_EQ(MainState().MainCellarPageState, 2);
}

TEST_F(MainFieldEditingTest, ARegionStartingWithACountryCodeChoosesThatCountry)
{
    // The two lists belong together by position: AUS stands for Australia and NZ for New Zealand.
    // Both must have the same order and length.
    CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("NZ")};
    CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("New Zealand")};
    openCellar(1);
    auto *country = child<QComboBox>(QStringLiteral("sFieldcellarCountry"));
    // The order of the rows counts. Mosel starts with no known code and leaves the country alone,
    // so it expects the Australia chosen by the row before it. AUSBarossa shows that no blank is
    // needed after the code.
    struct Row {
        const char *region, *country;
    } rows[] = {{"NZ Marlborough", "New Zealand"}, {"AUSBarossa", "Australia"}, {"Mosel", "Australia"}};
    for (const Row &row : rows) {
        child<QComboBox>(QStringLiteral("sFieldCellarRegion"))->setEditText(QString::fromLatin1(row.region));
        EXPECT_EQ(country->currentText(), QString::fromLatin1(row.country)) << row.region;
    }
    EXPECT_EQ(MainState().MainCellarPageState, 2);
}

TEST_F(MainFieldEditingTest, AWineTypeOptionSetsThePagesColourButtons)
{
    IniProgram().ShowFields = {QStringLiteral("Wine Type")};
    openCellar(1);
    MainSetUserFieldCaptions();
    auto *type = child<QComboBox>(QStringLiteral("sCellarOption0"));
    const int white = type->findText(QStringLiteral("White"));
    // findText gives -1 when the text is missing, so the test stops here instead of choosing an
    // index that does not exist.
    ASSERT_GE(white, 0) << "the wine types are the option's list";
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. The
    // test therefore sends the signal itself after the index is in place.
    type->setCurrentIndex(white);
    emit type->activated(white);
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("ButtonCellarWhite"))->isChecked());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("ButtonCellarRed"))->isChecked());
}

// A take-out, then keys that change nothing or a box left as it was, then Ctrl+S: only the take-out is
// written. A key released after the message closed, or the Ctrl of Ctrl+S, is no edit of the wine.
TEST_F(MainFieldEditingTest, ASaveAfterATakeOutWritesTheTakeOutAloneWhateverKeysOrBoxesFollowedIt)
{
    // The key and pressed members choose the action: an unknown key leaves the control, pressed
    // true gives a full press and release, and pressed false a release alone, as when the press
    // went to a message that has closed since.
    struct Case {
        const char *shows;
        const char *control;
        Qt::Key key; // released in the control; none: the control is left
        bool pressed;
    };
    const Case cases[] = {
        {"the Enter that closed the message released in Total Bottles", "sCellarTotal", Qt::Key_Return, false},
        {"the Ctrl of Ctrl+S released in the vintage", "sCellarVintage", Qt::Key_Control, false},
        {"the tag box's Enter released", "sCellarTag", Qt::Key_Return, false},
        {"the Bottles box left unchanged", "sCellarBottles", Qt::Key_unknown, false},
        {"an arrow key pressed in the notes", "sCellarNotes1", Qt::Key_Down, true},
    };
    // The transaction log file's lines of the first wine: a save writes the lines of what it saves.
    auto loggedLines = [] {
        // The file is read anew at every call, because the save adds to it between two calls. A
        // log that cannot be opened gives an empty list and so counts as no lines.
        QFile file(LogFilename(IOCellarFileName()));
        QStringList lines;
        if (file.open(QIODevice::ReadOnly)) lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        return lines.filter(QStringLiteral("Winery 0001"));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        openCellar(2);
        // Counted after the cellar is opened and before the take-out. The log may still hold lines
        // from earlier cases, so only the difference is checked.
        const qsizetype logged = loggedLines().size();
        QWidget *control = child<QWidget>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        dialogs.clear();
        dialogs.answer(platform::mrOk);
        TMainEvent click;
        DoMainRun(QStringLiteral("DoMainCellarAction"), click);
        // The pending record is flushed first, so that the line read next already holds the
        // take-out and can serve as the reference for the save.
        IOCellarFlushPendingRecord();
        // Index 1 is the first wine, as the check after it confirms.
        const QString takenOut = IOCellarRecordLines().at(1);
        ASSERT_TRUE(takenOut.contains(QStringLiteral("Winery 0001")));

        if (c.key == Qt::Key_unknown)
            leave(control);
        else if (c.pressed)
            QTest::keyClick(control, c.key);
        else
            QTest::keyRelease(control, c.key);
        // State 1 is a page that is shown but not edited, 2 an edited one. Were it 2 here, the
        // save could write the page's record as well and log a second line.
        EXPECT_EQ(MainState().MainCellarPageState, 1) << "the page is not edited";
        child<QAction>(QStringLiteral("MenuCellarSave"))->trigger();

        ASSERT_FALSE(IOCellarIsDirty()) << "saved";
        EXPECT_EQ(IOCellarRecordLines().at(1), takenOut) << "the wine stays as the take-out left it";
        const QStringList lines = loggedLines();
        // One line more than before is the take-out itself. A second one would mean that the key
        // or the box had been taken for an edit of the wine.
        EXPECT_EQ(lines.size(), logged + 1) << "the take-out alone: " << lines.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
