/*
 * Checks the scan dialog in three modes, each given by a pair of flags for tag and add: which
 * controls take input, where the spin buttons stop, and how a scan travels. Typed text followed by
 * Enter becomes a line in the queue of ScanState and starts a countdown; ScanTimerTick then works
 * through the queue, and the outcome appears in the log. The queue, the countdown and the settings
 * live outside the form, so several tests call ScanFormOpening before they build one. A fixed
 * clock supplies the date and the highest vintage.
 */
#include "forms/ScanDialog.h"
#include "ModalDriver.h"
#include "foundation/IniSettings.h"
#include "foundation/MainTimer.h"
#include "platform/Clock.h"
#include "platform/widgets/QtDialogService.h"
#include "racks/ScanModel.h"
#include "racks/ScanOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The clock stands at 5 March 2026, which gives the date "05 Mar 2026" and the upper vintage limit
// 2026 wherever the tests run. It is declared before the scope that installs it, so it outlives
// that scope.
class ScanDialogTest : public ::testing::Test
{
protected:
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
};

// Looks through the whole tree of child controls by object name and type. With QWidget as the type
// it finds a control of whatever class, which the mode test uses for a list of mixed fields. A
// wrong name is reported by that name.
template <class T> T *control(QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// "Max Vintages" reads 1 for as long as the dialog is open, however it is closed, and its own value after.
TEST_F(ScanDialogTest, MaxVintagesIsOneWhileOpenAndItsOwnValueAfter)
{
    // Only Exit makes ScanBroskByTag return true; Esc and closing the window return false, yet the
    // setting must be restored after them as well.
    const struct {
        const char *name;
        std::function<void(QWidget *)> close;
        bool ok;
    } ways[] = {
        {"Exit", [](QWidget *d) { Child<QPushButton>(d, "ButtonExit")->click(); }, true},
        {"Esc in the scan field",
         [](QWidget *d) { QTest::keyClick(Child<QLineEdit>(d, "ScanBarcodeOrTagField"), Qt::Key_Escape); }, false},
        {"the window's close", [](QWidget *d) { d->close(); }, false},
    };
    platform::QtDialogService dialogs;
    TFormScan::Register(dialogs);
    platform::TDialogSeam::Scoped scoped(&dialogs);
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Set again in each round, so a value left wrong by one way of closing cannot affect the
        // next.
        IniReference().MaxVintages = 7;
        // Stays at -1 if the prepared step never runs, which the check for 1 would show.
        int whileOpen = -1;
        QString caption;
        WhenModal([&](QWidget *dialog) {
            whileOpen = IniReference().MaxVintages;
            caption = dialog->windowTitle();
            // Moved before closing, since the position is stored when the dialog closes, whichever
            // way that happens.
            dialog->move(40, 50);
            way.close(dialog);
        });
        EXPECT_EQ(ScanBroskByTag(), way.ok);
        EXPECT_EQ(whileOpen, 1);
        EXPECT_EQ(caption, "Brosk Wines By Scanning the Tag");
        EXPECT_EQ(IniReference().MaxVintages, 7);
        EXPECT_EQ(IniProgram().ScanFormLeft, 40) << "the place is kept for the next opening";
        EXPECT_EQ(IniProgram().ScanFormTop, 50);
    }
}

// Each mode takes input only where it reads it: the tag needs no vintage, only an add reads the bottles,
// the price and the country, and only a take-out writes the date.
TEST_F(ScanDialogTest, EachModeSetsUpItsOwnControls)
{
    // The flags in mode are the tag mode and then the add mode: {0, 1} adds by barcode, {1, 0}
    // works by tag and {0, 0} works by barcode.
    const struct {
        TScanOpenModel mode;
        const char *caption;
        const char *label;
        bool addButton;
        bool vintage;
        bool addFields;
        bool date;
        bool multiCellars;
        const char *help;
    } modes[] = {
        {{0, 1},
         "Add Wines By Scanning the Barcode",
         "Barcode on the Bottle",
         true,
         true,
         true,
         false,
         false,
         "Scan the Barcode on the bottle to add a wine to your cellar."},
        {{1, 0},
         "Brosk Wines By Scanning the Tag",
         "Wine Tag Barcode",
         false,
         false,
         false,
         true,
         true,
         "Scan the Barcode on the tag to brosk the specific bottle in your cellar"},
        {{0, 0},
         "Brosk Wines By Scanning the Barcode",
         "Barcode on the Bottle",
         false,
         true,
         false,
         true,
         false,
         "Scan the Barcode on the bottle to brosk a bottle from the first matching"},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.caption);
        ScanFormOpening();
        TFormScan form(m.mode);
        EXPECT_EQ(form.windowTitle(), m.caption);
        EXPECT_EQ(control<QLabel>(form, "LabelBarcodeOrTag")->text(), m.label);
        // The form is never shown here, so isVisible would be false for every control; isHidden
        // tells which ones were hidden on purpose.
        EXPECT_EQ(!control<QPushButton>(form, "SpeedButtonAddAWine")->isHidden(), m.addButton);
        EXPECT_EQ(!control<QPushButton>(form, "SpeedButtonBroskOrModify")->isHidden(), !m.addButton);
        EXPECT_TRUE(control<QToolButton>(form, "SpeedButtonBarcodeBrosk")->isHidden());
        EXPECT_EQ(control<QLineEdit>(form, "ScanVintageField")->isEnabled(), m.vintage);
        EXPECT_EQ(control<QToolButton>(form, "ScanVintageSpinUp")->isEnabled(), m.vintage);
        // These four belong to adding a wine and are switched together.
        for (const char *name : {"sScanBottles", "ScanPriceField", "sScanCountryField", "ScanShowTagsRacks"})
            EXPECT_EQ(control<QWidget>(form, name)->isEnabled(), m.addFields) << name;
        // The date is filled in from the clock in all three modes, even when adding leaves the
        // field disabled.
        EXPECT_EQ(control<QLineEdit>(form, "ScanDateZurodoz")->isEnabled(), m.date);
        EXPECT_EQ(control<QLineEdit>(form, "ScanDateZurodoz")->text(), "05 Mar 2026");
        EXPECT_EQ(control<QDateEdit>(form, "ScanZurodozDatePicker")->date(), QDate(2026, 3, 5));
        EXPECT_EQ(control<QPushButton>(form, "ButtonMultiCellars")->isEnabled(), m.multiCellars);
        // Only the beginning of the help is compared, as more text follows it in the log.
        EXPECT_TRUE(control<QPlainTextEdit>(form, "ScanBarcodeLog")->toPlainText().startsWith(m.help));
        EXPECT_FALSE(control<QPlainTextEdit>(form, "ScanBarcodeLog")->toPlainText().contains("\\n"))
            << "the help's line marks are line breaks";
        EXPECT_TRUE(control<QWidget>(form, "GroupBoxScanWineDescription")->isHidden());
        EXPECT_FALSE(control<QPushButton>(form, "SpeedButtonAddAWine")->isEnabled()) << "until a key is typed";
    }
}

// The spin buttons stop at their limits: vintages from 1875 to this year, 1 to 101 bottles; a spin of a
// field the mode does not read changes nothing.
TEST_F(ScanDialogTest, TheSpinButtonsStopAtTheirLimits)
{
    // Each row gives the text before one click and the text after it. An empty vintage steps up to
    // 2025, the year before the clock's, and 0 bottles steps down to 1, so a value below the range
    // is brought back into it. In tag mode 2010 stays 2010.
    const struct {
        TScanOpenModel mode;
        const char *field;
        const char *spin;
        const char *before;
        const char *after;
    } cases[] = {
        {{0, 1}, "ScanVintageField", "ScanVintageSpinUp", "2025", "2026"},
        {{0, 1}, "ScanVintageField", "ScanVintageSpinUp", "2026", "2026"},
        {{0, 1}, "ScanVintageField", "ScanVintageSpinDown", "1876", "1875"},
        {{0, 1}, "ScanVintageField", "ScanVintageSpinDown", "1875", "1875"},
        {{0, 1}, "ScanVintageField", "ScanVintageSpinUp", "", "2025"},
        {{0, 0}, "ScanVintageField", "ScanVintageSpinDown", "2010", "2009"},
        {{1, 0}, "ScanVintageField", "ScanVintageSpinUp", "2010", "2010"},
        {{0, 1}, "sScanBottles", "ScanBottlesSpinUp", "100", "101"},
        {{0, 1}, "sScanBottles", "ScanBottlesSpinUp", "101", "101"},
        {{0, 1}, "sScanBottles", "ScanBottlesSpinDown", "1", "1"},
        {{0, 1}, "sScanBottles", "ScanBottlesSpinDown", "0", "1"},
        {{1, 0}, "sScanBottles", "ScanBottlesSpinUp", "1", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.spin) + " from \"" + c.before + "\" in mode " + std::to_string(c.mode.tagMode) +
                     std::to_string(c.mode.addMode));
        // A new form for each case, so no value carries over from the one before.
        TFormScan form(c.mode);
        auto *field = control<QLineEdit>(form, c.field);
        field->setText(QString::fromLatin1(c.before));
        control<QToolButton>(form, c.spin)->click();
        EXPECT_EQ(field->text(), c.after);
    }
}

// A reader types the tag and then Enter: the scan reaches the engine's queue, the field is emptied for the
// next one, and emptying it arms the timer step that runs the queue.
TEST_F(ScanDialogTest, TagsTypedWithEnterReachTheQueue)
{
    // Comes before the queue is counted, because the queue belongs to ScanState and not to the
    // form.
    ScanFormOpening();
    TFormScan form(TScanOpenModel{1, 0});
    auto *field = control<QLineEdit>(form, "ScanBarcodeOrTagField");
    auto *brosk = control<QPushButton>(form, "SpeedButtonBroskOrModify");
    // Typed as single keys, since it is a typed key that enables the button; the leading zeros
    // must survive into the queue line as Tag=000123.
    QTest::keyClicks(field, QStringLiteral("000123"));
    EXPECT_TRUE(brosk->isEnabled()) << "a typed key enables the take-out button";
    // Set to 0 so that the 3 found after Enter can only come from this scan.
    MainTimerState().TimerScanCountdown = 0;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(brosk->isEnabled());
    EXPECT_EQ(MainTimerState().TimerScanCountdown, 3);
    ASSERT_EQ(ScanState().ScanQueue.size(), 1);
    EXPECT_TRUE(ScanState().ScanQueue.first().startsWith("Action=Brosk,Tag=000123,"))
        << ScanState().ScanQueue.first().toStdString();

    // The keypad's Enter is used here and Return above; both must end a scan. Two more tags bring
    // the queue from 1 to 3.
    for (const char *tag : {"7", "8"}) {
        QTest::keyClicks(field, QString::fromLatin1(tag));
        QTest::keyClick(field, Qt::Key_Enter);
    }
    EXPECT_EQ(ScanState().ScanQueue.size(), 3) << "one line per scan";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(ScanState().ScanQueue.size(), 3) << "Enter in an empty field scans nothing";
}

// What the timer step writes into the model outside a handler of the dialog is shown at once.
TEST_F(ScanDialogTest, TheTimerStepsResultIsShown)
{
    ScanFormOpening();
    TFormScan form(TScanOpenModel{1, 0});
    auto *field = control<QLineEdit>(form, "ScanBarcodeOrTagField");
    QTest::keyClicks(field, QStringLiteral("4711"));
    QTest::keyClick(field, Qt::Key_Return);
    // Runs the queue directly instead of waiting for the countdown. The form gets no event of its
    // own here, so the log can only change if the form is told that the model has changed.
    ScanTimerTick();
    // The result stands on the first line of the log.
    EXPECT_EQ(control<QPlainTextEdit>(form, "ScanBarcodeLog")->toPlainText().section('\n', 0, 0), "Tag 4711 not found");
}

// Every opening starts from the controls as the form defines them, whatever the last one left.
TEST_F(ScanDialogTest, EachOpeningStartsFromAFreshForm)
{
    {
        // The inner block destroys the first form before the second is built. The test mark is
        // kept in ScanState and outlives the form, so building the second one has to clear it
        // along with the controls.
        TFormScan first(TScanOpenModel{1, 0});
        QTest::keyClicks(control<QLineEdit>(first, "ScanBarcodeOrTagField"), QStringLiteral("12"));
        control<QCheckBox>(first, "ScanTestScanOnly")->click();
        ASSERT_TRUE(ScanState().ScanTestOnly);
    }
    TFormScan second(TScanOpenModel{1, 0});
    EXPECT_EQ(control<QLineEdit>(second, "ScanBarcodeOrTagField")->text(), "");
    EXPECT_FALSE(control<QPushButton>(second, "SpeedButtonBroskOrModify")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(second, "ScanTestScanOnly")->isChecked());
    EXPECT_FALSE(ScanState().ScanTestOnly) << "an unticked box never leaves scans in test mode";
}

} // namespace
