/*
 * Drives the preferences form through its real widgets and checks what reaches the settings in
 * IniProgram() and IniCellar(). A test prepares settings and scripted answers, then calls open()
 * with a page number and a function that works on the form while it is modal. open() comes back
 * when the form has closed, true after OK and false after Cancel, so the function has to end with
 * a click that closes it. Calls from the form to the rest of the program are caught by callbacks
 * in a TPrefNeighbours, put into its seam for the length of a scope. The last tests write the
 * settings out, start again and compare, and measure the form against a small screen.
 */
#include "ModalDriver.h"
#include "forms/fPref.h"
#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/DoColor.h"
#include "foundation/DoFldSelect.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "support/TestHome.h"
#include "support/TraceCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace
{

// The preferences form is shown for real, offscreen; every other dialog is answered by the script.
class PrefDialogs : public platform::ScriptedDialogs
{
public:
    // Requests for the preferences form do not reach the scripted base class, so asked() lists
    // just the prompts and messages that the form itself raised. That is why a test can expect
    // asked() to be empty after the form was open.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        if (request.formName == QLatin1String(kPrefForm.name)) return TPrefDialog::Run(request, nullptr);
        return ScriptedDialogs::Run(request);
    }

    // The texts are in the order of the requests, prompts for input included. A message that
    // follows one prompt is therefore at index 1.
    QStringList texts() const
    {
        QStringList all;
        for (const platform::DialogRequest &request : asked())
            all << request.text;
        return all;
    }
};

// The answer of a user who typed the text and pressed OK. An empty text with OK is a different
// answer from a cancelled prompt: it is how a password is removed.
platform::DialogAnswer typed(const QString &text)
{
    platform::DialogAnswer a;
    a.result = platform::mrOk;
    a.text = text;
    return a;
}

QLineEdit *edit(QWidget *d, const char *name)
{
    return Child<QLineEdit>(d, name);
}
QCheckBox *box(QWidget *d, const char *name)
{
    return Child<QCheckBox>(d, name);
}
void click(QWidget *d, const char *name)
{
    Child<QAbstractButton>(d, name)->click();
}
void setCell(QWidget *d, const char *grid, int row, int column, const QString &text)
{
    // Rows count from 1, as in the names User Field 1, 2 and so on, while the table counts from 0:
    // row 3 is item row 2. Columns are passed on unchanged; column 1 holds the name and column 2
    // the default value. The cell must already have an item.
    Child<QTableWidget>(d, grid)->item(row - 1, column)->setText(text);
}
QString cell(QWidget *d, const char *grid, int row, int column)
{
    return Child<QTableWidget>(d, grid)->item(row - 1, column)->text();
}
// The user types into the field: the focus comes, keys are pressed, the focus goes.
void typeInto(QLineEdit *field, const QString &text)
{
    // The events are sent straight to the field, so no window needs the real keyboard focus. The
    // form treats a text entered this way differently from one put in with setText(), which raises
    // neither focus nor key events.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(field, &in);
    field->clear();
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text. Sending one character
        // at a time lets the field refuse a single letter and still take the digits after it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

// Gives every test fresh settings, a home folder, a fixed time and the scripted dialogs. The
// settings are global to the process, so without the restart in SetUp() a test would see what the
// one before it had left.
class PrefDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable belongs to the whole process, so its value is kept for TearDown(). Until
        // then it points to a folder under the test's home that nothing here creates.
        savedResources_ = qgetenv("BROSK_RESOURCE_DIR");
        qputenv("BROSK_RESOURCE_DIR", (home_.path() + QStringLiteral("/no-resources")).toUtf8());
        start();
        // The reference data's country list, as its archive would bring it; every later start reads it.
        WriteFileBytes(UtilFolders().RefDir + QStringLiteral("Country.txt"), "Australia,AUS,,1.0\r\nUSA,USA,,0.75\r\n");
        // The start above ran before the country file was written, so the list has to be loaded
        // once by hand.
        InitLoadCountryList();
    }
    void TearDown() override
    {
        // qgetenv() gives an empty value for a variable that is not set, so an empty value is
        // restored by removing the variable.
        if (savedResources_.isEmpty())
            qunsetenv("BROSK_RESOURCE_DIR");
        else
            qputenv("BROSK_RESOURCE_DIR", savedResources_);
    }

    // A new process: settings back to nothing, then the foundation's start, which reads Brosk.ini.
    static void start()
    {
        // The global states are cleared before InitStartUp() reads the file. Otherwise a value
        // missing from the file would survive from before, and a test that restarts in the middle
        // could pass without anything having been saved.
        IniState() = TIniState{};
        ConfirmState() = TConfirmState{};
        InitResetCountries();
        InitStartUp();
    }

    // Opens the dialog at a page; act runs once it is on screen.
    bool open(int page, std::function<void(QWidget *)> act)
    {
        // The function has to be registered first, because PrefShowDialog() does not return until
        // the form is closed.
        WhenModal(std::move(act));
        return PrefShowDialog(page);
    }

    TestHome home_;
    QByteArray savedResources_;
    TraceCapture trace_;
    // The order of these members matters. Each Scoped object is given the address of the member
    // declared before it, and members are destroyed in reverse order, so the seam is released
    // while the clock or the dialogs still exist.
    platform::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock_{&clock_};
    PrefDialogs dialogs_;
    platform::TDialogSeam::Scoped scopedDialogs_{&dialogs_};
};

TEST_F(PrefDialogTest, EachCallerOpensItsPageAndWebCellarsIsNeverShown)
{
    struct Case {
        int page;
        const char *caption;
    };
    for (const Case c : {Case{0, "Adding Wine"}, Case{1, "Tags and Racks"}, Case{2, "Reports"}}) {
        // Starts as true so that the check after the form has closed also fails when the function
        // did not run at all.
        bool secondOpened = true;
        EXPECT_FALSE(open(c.page, [&secondOpened, c](QWidget *d) {
            auto *pages = Child<QTabWidget>(d, "PreferencePage");
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Options"));
            EXPECT_EQ(pages->tabText(pages->currentIndex()), QLatin1String(c.caption));
            // The count includes the hidden Web Cellars page: the page stays in the tab widget and
            // just its tab is not shown.
            EXPECT_EQ(pages->count(), kPrefPages);
            for (int i = 0; i < pages->count(); ++i)
                EXPECT_EQ(pages->isTabVisible(i), pages->tabText(i) != QStringLiteral("Web Cellars")) << i;
            // A second request while the dialog is open does nothing.
            secondOpened = PrefShowDialog(0);
            click(d, "CancelBtn");
        }));
        EXPECT_FALSE(secondOpened) << c.caption;
    }
}

TEST_F(PrefDialogTest, UserFieldNamesAreCheckedWhenTheDialogCloses)
{
    struct Case {
        const char *what;
        const char *grid;
        int row;
        QString name;
        QString message;
        QString corrected; // the cell after the refused close
    };
    // The cases run on the same settings, one after another. User field 1 is called Location from
    // the start, which makes the second case a duplicate, and "bin" against "Bin" shows that upper
    // and lower case do not make names different.
    const Case cases[] = {
        {"second of Bin and bin", "PrefUserfieldGrid", 3, "bin",
         "bin is duplicated - Each user field must have a unique name", "bin"},
        {"a duplicate of user field 1", "PrefUserfieldGrid", 4, "Location",
         "Location is duplicated - Each user field must have a unique name", "Location"},
        {"a field's own name", "PrefUserfieldGrid", 5, "Vintage",
         "The name you have chosen for User Field 5 conflicts with a pre-defined fieldname\n\nWe have added a full "
         "stop to the name you have entered for User Field 5 to avoid the problem",
         "Vintage."},
        {"an empty notes name", "PrefUsernotesGrid", 2, "",
         "You cannot have a blank name for User Notes 2\nWe have changed it to a default setting to avoid the problem",
         "User Notes 2"},
    };
    for (const Case &c : cases) {
        dialogs_.clear();
        EXPECT_TRUE(open(0, [&c](QWidget *d) {
            // Field 2 becomes Bin in every case, so that the first case has something to collide
            // with in row 3.
            setCell(d, "PrefUserfieldGrid", 2, 1, QStringLiteral("Bin"));
            setCell(d, c.grid, c.row, 1, c.name);
            // This OK has to be refused: the form stays open after its message. For a duplicate
            // the cell keeps what was typed; for a field's own name or a blank one the form has
            // already put a corrected name there.
            click(d, "OKBtn");
            EXPECT_TRUE(d->isVisible()) << c.what;
            EXPECT_EQ(cell(d, c.grid, c.row, 1), c.corrected) << c.what;
            // A duplicate is left for the user to solve, so the test types a unique name. Without
            // it the second OK would be refused too and the form would stay open.
            if (c.corrected == c.name) setCell(d, c.grid, c.row, 1, QStringLiteral("Unique %1").arg(c.row));
            click(d, "OKBtn");
        })) << c.what;
        // Exactly one message for two clicks on OK, so the corrected name passed without another
        // complaint.
        EXPECT_EQ(dialogs_.texts(), QStringList{c.message}) << c.what;
    }
    // The name a user field has by default is its own: it passes.
    dialogs_.clear();
    EXPECT_TRUE(open(0, [](QWidget *d) {
        setCell(d, "PrefUserfieldGrid", 3, 1, QStringLiteral("User Field 3"));
        click(d, "OKBtn");
    }));
    EXPECT_TRUE(dialogs_.asked().isEmpty());
    // Bin is still there from the cases above, and "Unique 3" has been replaced by the default
    // name.
    EXPECT_EQ(IniCellar().UserFieldCaptions.mid(0, 3), (QStringList{"Location", "Bin", "User Field 3"}));
}

TEST_F(PrefDialogTest, CancelStillChecksTheNamesButTakesNothing)
{
    const QStringList names = IniCellar().UserFieldCaptions;
    EXPECT_FALSE(open(0, [](QWidget *d) {
        // A single space counts as a blank name.
        setCell(d, "PrefUserfieldGrid", 6, 1, QStringLiteral(" "));
        edit(d, "sPrefHideDecimalsAbove")->setText(QStringLiteral("5000"));
        // The first Cancel is refused like an OK would be, and the cell gets its default name. The
        // second one finds valid names and closes the form.
        click(d, "CancelBtn");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(cell(d, "PrefUserfieldGrid", 6, 1), QStringLiteral("User Field 6"));
        click(d, "CancelBtn");
    }));
    ASSERT_EQ(dialogs_.asked().size(), 1);
    EXPECT_TRUE(dialogs_.texts().first().startsWith(QStringLiteral("You cannot have a blank name for User Field 6")));
    // Neither the corrected name nor the 5000 is stored: the names are those from before and the
    // limit is still 99999.
    EXPECT_EQ(IniCellar().UserFieldCaptions, names);
    EXPECT_EQ(IniProgram().HideDecimalsAbove, QStringLiteral("99999"));
}

TEST_F(PrefDialogTest, NumbersAreKeptWithinTheirBounds)
{
    struct Case {
        const char *control;
        QString typed;
        // A pointer to a member lets each row name the setting in which its control is stored, so
        // one loop can check different settings.
        QString TIniProgram::*setting;
        QString stored;
    };
    // Values outside the range move to its nearest end and are not rejected: 250000 becomes 99999,
    // 500 minutes become 120, and -3 becomes 0. A value inside, such as 5000, is stored as typed.
    const Case cases[] = {
        {"sPrefHideDecimalsAbove", "250000", &TIniProgram::HideDecimalsAbove, "99999"},
        {"sPrefHideDecimalsAbove", "5000", &TIniProgram::HideDecimalsAbove, "5000"},
        {"sPrefSaveMinutes", "500", &TIniProgram::CellarAutosaveMinutes, "120"},
        {"sPrefSaveMinutes", "-3", &TIniProgram::CellarAutosaveMinutes, "0"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(open(0, [&c](QWidget *d) {
            edit(d, c.control)->setText(c.typed);
            click(d, "OKBtn");
        }));
        EXPECT_EQ(IniProgram().*c.setting, c.stored) << c.control << " " << c.typed.toStdString();
    }

    // An empty setting shows the largest; months below 12 show and are stored as 12.
    IniProgram().HideDecimalsAbove.clear();
    IniCellar().MonthsOfTransactions = 6;
    EXPECT_TRUE(open(0, [](QWidget *d) {
        EXPECT_EQ(edit(d, "sPrefHideDecimalsAbove")->text(), QStringLiteral("99999"));
        EXPECT_EQ(edit(d, "sPrefMonthsOfTransactions")->text(), QStringLiteral("12"));
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniCellar().MonthsOfTransactions, 12);

    // With 600 seconds left before the autosave, 5 minutes bring it to 300.
    int countdown = 600;
    // The callbacks hold a reference to countdown, and the seam is given the address of
    // neighbours. The scope is declared last, so it ends before either of them goes.
    TPrefNeighbours neighbours;
    neighbours.AutosaveCountdown = [&countdown] { return countdown; };
    neighbours.SetAutosaveCountdown = [&countdown](int seconds) { countdown = seconds; };
    TPrefNeighboursSeam::Scoped scoped(&neighbours);
    EXPECT_TRUE(open(0, [](QWidget *d) {
        edit(d, "sPrefSaveMinutes")->setText(QStringLiteral("5"));
        click(d, "OKBtn");
    }));
    // 5 minutes are 300 seconds, less than the 600 that were left, so the new interval takes
    // effect at once and does not wait for the old countdown to run out.
    EXPECT_EQ(countdown, 300);
    EXPECT_EQ(IniProgram().CellarAutosaveMinutes, QStringLiteral("5"));
}

TEST_F(PrefDialogTest, TagNumbersTypedWithLettersAndTheTagSettings)
{
    // "DY" stands for tags switched off while the automatic choice is remembered: its box is
    // checked but cannot be changed. After OK the setting is "DY" again, so the remembered part is
    // not lost.
    IniProgram().TagEnable = QStringLiteral("DY");
    // The first letter belongs to the check box and the rest to the combo. "NT" is read as
    // unchecked with Top, and OK writes the whole word, "NTop".
    IniProgram().RackAllocation = QStringLiteral("NT");
    EXPECT_TRUE(open(1, [](QWidget *d) {
        EXPECT_FALSE(box(d, "ChkPrefTagEnable")->isChecked());
        EXPECT_TRUE(box(d, "ChkPrefTagAuto")->isChecked());
        EXPECT_FALSE(box(d, "ChkPrefTagAuto")->isEnabled());
        EXPECT_FALSE(box(d, "ChkPrefRackAuto")->isChecked());
        EXPECT_EQ(Child<QComboBox>(d, "PrefRackComboAuto")->currentText(), QStringLiteral("Top"));
        // The per-bottle and per-record boxes stay opposite.
        const bool perBottle = box(d, "ChkPrefTag1Bottle")->isChecked();
        // Clicking the per-record box does not move the per-bottle one.
        click(d, "ChkPrefTag1Record");
        EXPECT_EQ(box(d, "ChkPrefTag1Bottle")->isChecked(), perBottle);
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().TagEnable, QStringLiteral("DY"));
    EXPECT_EQ(IniProgram().RackAllocation, QStringLiteral("NTop"));

    IniProgram().TagEnable = QStringLiteral("Y");
    EXPECT_TRUE(open(1, [](QWidget *d) {
        // The letters are dropped as they are typed, so the two E keys leave no trace and the
        // field shows 1005 before OK is clicked.
        typeInto(edit(d, "PrefsNextTag"), QStringLiteral("EE1005"));
        EXPECT_EQ(edit(d, "PrefsNextTag")->text(), QStringLiteral("1005"));
        // setText() goes past the check of single keys, so here the letters are still in the field
        // when OK is clicked. They are removed on storing, while the comma stays: "E2,000x" gives
        // "2,000".
        edit(d, "PrefsLastTag")->setText(QStringLiteral("E2,000x"));
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().TagNext, QStringLiteral("1005"));
    EXPECT_EQ(IniProgram().TagLast, QStringLiteral("2,000"));
}

TEST_F(PrefDialogTest, PreviousPrintedTagMovesOnlyWhenTheNextWasTyped)
{
    // The setting holds the last tag printed and the field shows the one after it, so 1199 appears
    // as 1200.
    IniProgram().PreviousPrintedTag = QStringLiteral("1199");
    // Shown but not typed: nothing changes.
    EXPECT_TRUE(open(1, [](QWidget *d) {
        EXPECT_EQ(edit(d, "PrefsNextTagToPrint")->text(), QStringLiteral("1200"));
        edit(d, "PrefsNextTagToPrint")->setText(QStringLiteral("1201"));
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().PreviousPrintedTag, QStringLiteral("1199"));
    // Typed: the tag before it counts as printed.
    EXPECT_TRUE(open(1, [](QWidget *d) {
        // With 1201 typed as the next tag to print, the last printed one becomes 1200. The step
        // below relies on that value.
        typeInto(edit(d, "PrefsNextTagToPrint"), QStringLiteral("1201"));
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().PreviousPrintedTag, QStringLiteral("1200"));
    // The cellar's next tag above the printed one is offered when there is one.
    TPrefNeighbours neighbours;
    // Answers 1350 for the tag 1200 and an empty text for any other, so the 1350 in the field also
    // shows that the form asked with the stored previous tag.
    neighbours.FindNextTag = [](const QString &previous) {
        return previous == QStringLiteral("1200") ? QStringLiteral("1350") : QString();
    };
    TPrefNeighboursSeam::Scoped scoped(&neighbours);
    EXPECT_FALSE(open(1, [](QWidget *d) {
        EXPECT_EQ(edit(d, "PrefsNextTagToPrint")->text(), QStringLiteral("1350"));
        click(d, "CancelBtn");
    }));
}

TEST_F(PrefDialogTest, DefaultsActAtOnceAndCancelKeepsThem)
{
    // Every setting checked below is first moved away from its default, so that the buttons have
    // something to change.
    IniProgram().HideDecimalsAbove = QStringLiteral("500");
    IniProgram().CellarHideZeroStock = QStringLiteral("Y");
    IniProgram().ContributeWineNames = QStringLiteral("Y");
    IniCellar().ValueFactors.rInflation = 0.2;
    IniCellar().UserFieldCaptions[4] = QStringLiteral("Shelf");
    EXPECT_FALSE(open(0, [](QWidget *d) {
        click(d, "BtnPrefCellarDispDefaults");
        EXPECT_EQ(edit(d, "sPrefHideDecimalsAbove")->text(), QStringLiteral("99999"));
        EXPECT_FALSE(box(d, "ChkPrefCellarHideZeroStockAfterClear")->isChecked());
        EXPECT_FALSE(box(d, "ChkPrefCellarSendWineInfo")->isChecked()) << "contribution is never a default";
        click(d, "BitBtn1");
        const char *const factors[] = {"sPrefInflation", "sPrefYoungRate", "sPrefImprovingRate", "sPrefMatureRate",
                                       "sPrefAgedRate"};
        // The form shows rates as percentages with one decimal, while the setting holds a
        // fraction: 3.0 in the field is 0.03 in rInflation.
        const char *const shown[] = {"3.0", "1.0", "1.0", "-5.0", "-7.0"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(edit(d, factors[i])->text(), QLatin1String(shown[i])) << factors[i];
        click(d, "CancelBtn");
    }));
    EXPECT_EQ(IniProgram().HideDecimalsAbove, QStringLiteral("99999"));
    EXPECT_EQ(IniProgram().CellarHideZeroStock, QStringLiteral("N"));
    EXPECT_EQ(IniProgram().ContributeWineNames, QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(IniCellar().ValueFactors.rInflation, 0.03);
    // The list counts from 0, so index 4 is User Field 5.
    EXPECT_EQ(IniCellar().UserFieldCaptions.at(4), QStringLiteral("User Field 5"));
}

TEST_F(PrefDialogTest, PasswordsAreStoredHashedAndOnlyTheRightOneChangesThem)
{
    // A new password: stored as its salted hash, never as typed.
    dialogs_.answer(typed(QStringLiteral("se cret-1")));
    EXPECT_TRUE(open(0, [](QWidget *d) {
        click(d, "PrefPasswordBtn");
        // The label appears as soon as the password is accepted, before OK is clicked.
        EXPECT_FALSE(Child<QLabel>(d, "LabelPasswordEnabled")->isHidden());
        click(d, "OKBtn");
    }));
    const QString stored = IniProgram().Password;
    EXPECT_TRUE(IniPasswordIsStoredForm(stored));
    EXPECT_TRUE(IniPasswordMatches(stored, QStringLiteral("SECRET1")));
    // Request 0 is the masked prompt for the password and request 1 the message that follows it.
    // No current password was asked for, because none was set yet.
    EXPECT_EQ(dialogs_.asked().at(0).caption, QStringLiteral("Password Entry"));
    EXPECT_TRUE(dialogs_.asked().at(0).masked);
    EXPECT_EQ(dialogs_.texts().at(1), ConfirmMessageText(52, QString()));

    // A wrong current password changes nothing.
    dialogs_.clear();
    // Now that a password is stored, the first prompt asks for the current one. A wrong answer
    // leads straight to message 54, and the stored hash stays as it was.
    dialogs_.answer(typed(QStringLiteral("guess")));
    EXPECT_TRUE(open(0, [](QWidget *d) {
        click(d, "PrefPasswordBtn");
        EXPECT_FALSE(Child<QLabel>(d, "LabelPasswordEnabled")->isHidden());
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().Password, stored);
    EXPECT_EQ(dialogs_.texts().at(1), ConfirmMessageText(54, QString()));

    // The right one, then a prompt closed without OK: still nothing changes.
    dialogs_.clear();
    // Just one answer is scripted. It opens the way to the second prompt, which finds no answer
    // left and so counts as cancelled.
    dialogs_.answer(typed(QStringLiteral("secret1")));
    EXPECT_TRUE(open(0, [](QWidget *d) {
        click(d, "PrefPasswordBtn");
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().Password, stored);
    EXPECT_EQ(dialogs_.asked().size(), 2); // the current password and the new one, cancelled

    // A record-deletion password left blank removes the protection.
    IniProgram().RecordDeletionPassword = IniPasswordToStored(QStringLiteral("del"));
    dialogs_.clear();
    // The answers are used in the order given: first the current password, where the case again
    // does not matter, then the blank new one. The closing message is therefore at index 2.
    dialogs_.answer(typed(QStringLiteral("DEL"))).answer(typed(QString()));
    EXPECT_TRUE(open(0, [](QWidget *d) {
        click(d, "PrefRecordDeletePasswordBtn");
        EXPECT_TRUE(Child<QLabel>(d, "LabelRecordDeletePasswordEnabled")->isHidden());
        click(d, "OKBtn");
    }));
    EXPECT_TRUE(IniProgram().RecordDeletionPassword.isEmpty());
    EXPECT_EQ(dialogs_.texts().at(2), ConfirmMessageText(51, QString()));
}

TEST_F(PrefDialogTest, AWebCellarWithoutAnAccessPasswordRefusesEveryProtection)
{
    TPrefNeighbours neighbours;
    neighbours.CellarIsWebCellar = [] { return true; };
    TPrefNeighboursSeam::Scoped scoped(&neighbours);
    EXPECT_TRUE(open(0, [](QWidget *d) {
        for (const char *button :
             {"PrefPasswordBtn", "PrefCellarPasswordBtn", "PrefCellarAccessPasswordBtn", "PrefRecordDeletePasswordBtn"})
            click(d, button);
        click(d, "OKBtn");
    }));
    // The list is compared as a whole: one refusal for each button, in the order of the clicks,
    // and no prompt for a password among them.
    EXPECT_EQ(dialogs_.texts(), (QStringList{"You cannot apply Global Read Only protection to web cellars",
                                             "You cannot apply Read Only protection to web cellars",
                                             "You cannot apply Cellar Access protection to web cellars",
                                             "You cannot apply Record Deletion protection to web cellars"}));
    EXPECT_TRUE(IniProgram().Password.isEmpty());
}

TEST_F(PrefDialogTest, ReportHeaderSlotsFontAndPreview)
{
    IniProgram().ReportHeaderTopCentre = QStringLiteral("Custom Text");
    IniProgram().ReportHeaderMidCentre = QStringLiteral("Date");
    IniProgram().ReportHeaderFontSize = QStringLiteral("12");
    QStringList previews;
    TPrefNeighbours neighbours;
    // Seven arguments are flattened into five texts, with the columns joined by "|" and the three
    // numbers put together in the last one. Five entries later on mean that exactly one report was
    // asked for.
    neighbours.ReportPrintReport = [&previews](const QString &templateName, const QString &filter, const QString &line,
                                               const QStringList &columns, int kind, int output, int tagKind) {
        previews << templateName << filter << line << columns.join(QLatin1Char('|'))
                 << QStringLiteral("%1 %2 %3").arg(kind).arg(output).arg(tagKind);
    };
    TPrefNeighboursSeam::Scoped scoped(&neighbours);
    // The scripted answer of the font dialog: 16 points in bold italic, where the header starts
    // with 12 points in the plain style.
    TFontDialogModel bigger = FontDialogModel(TFontChoice{QStringLiteral("Serif"), 12, false, false}, 8, 36);
    bigger.editSize = QStringLiteral("16");
    bigger.editStyle = QStringLiteral("Bold Italic");
    dialogs_.answerForm(kFontDialogForm, platform::mrOk, bigger);
    EXPECT_TRUE(open(2, [](QWidget *d) {
        auto *middle = Child<QComboBox>(d, "PrefHeaderMidCentre");
        EXPECT_TRUE(middle->isEnabled());
        EXPECT_EQ(middle->currentText(), QStringLiteral("Date"));
        click(d, "ButtonCustomFont");
        // After the font change the middle slot is switched off and its Date is removed at once.
        // OK then stores the empty slot.
        EXPECT_FALSE(middle->isEnabled());
        EXPECT_EQ(middle->currentText(), QString());
        click(d, "ButtonPreview");
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().ReportHeaderFontSize, QStringLiteral("16"));
    EXPECT_EQ(IniProgram().ReportHeaderFontBold, QStringLiteral("Y"));
    EXPECT_EQ(IniProgram().ReportHeaderFontItalic, QStringLiteral("Y"));
    EXPECT_EQ(IniProgram().ReportHeaderMidCentre, QString());
    // A different count ends the test here, before the indexes below could go past the end of the
    // list.
    ASSERT_EQ(previews.size(), 5);
    EXPECT_EQ(previews.at(0), QString());
    EXPECT_EQ(previews.at(2), QStringLiteral("Cellar Summary,Y,,,,,---,,,,List Report,,,NNNNNNN,,,,,,,,,,0,0,,,,,3,"));
    EXPECT_EQ(previews.at(3), QStringLiteral("."));
    // Kind 0, output 1 and tag kind 1, in the order in which the callback put them together.
    EXPECT_EQ(previews.at(4), QStringLiteral("0 1 1"));

    // Defaults: the lower left and middle centre slots empty, the program's logo.
    EXPECT_TRUE(open(2, [](QWidget *d) {
        click(d, "ButtonDefaultReportHeader");
        EXPECT_EQ(Child<QComboBox>(d, "PrefHeaderBottomLeft")->currentText(), QString());
        EXPECT_EQ(Child<QComboBox>(d, "PrefHeaderMidCentre")->currentText(), QString());
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().ReportLogo, UtilFolders().ImgDir + QStringLiteral("zurodoz.jpg"));
}

TEST_F(PrefDialogTest, OkTellsTheMainWindowAndAMovedBackupFolderBacksUpWithTheOldOne)
{
    QStringList calls;
    TPrefNeighbours neighbours;
    neighbours.ClearPagesDisplayed = [&calls] { calls << QStringLiteral("pages"); };
    neighbours.RefreshCaption = [&calls] { calls << QStringLiteral("caption"); };
    // The backup callbacks note the folder that is in the settings at the moment of the call. This
    // shows on which side of the change each of them runs.
    neighbours.MakeBackups = [&calls] { calls << QStringLiteral("backups to ") + IniCellar().BackupDirectory; };
    neighbours.BackupToCsv = [&calls] { calls << QStringLiteral("copy to ") + IniCellar().BackupDirectory; };
    TPrefNeighboursSeam::Scoped scoped(&neighbours);
    IniCellar().BackupDirectory = QStringLiteral("/old/");
    IniCellar().AutomaticallyBackupCellar = QStringLiteral("Y");

    // Cancel tells nothing; a colour picked is stored at once all the same.
    dialogs_.answerForm(kColorPickerForm, platform::mrOk, TColorPickModel{0xFF102030u});
    EXPECT_FALSE(open(1, [](QWidget *d) {
        edit(d, "sPrefBackupDirectory")->setText(QStringLiteral("/new/"));
        click(d, "PrefRackHighlitColor");
        click(d, "CancelBtn");
    }));
    // The folder typed before Cancel has caused no backup and no refresh, although the colour
    // picked in the same session is kept.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(IniProgram().RackHighlitColor, 0xFF102030u);
    EXPECT_EQ(IniCellar().BackupDirectory, QStringLiteral("/old/"));

    EXPECT_TRUE(open(0, [](QWidget *d) {
        edit(d, "sPrefBackupDirectory")->setText(QStringLiteral("/new/"));
        click(d, "OKBtn");
    }));
    // The order is part of the check: the backups run while the old folder is still set, the copy
    // runs after the new one has been stored, and the main window is refreshed last.
    EXPECT_EQ(calls, (QStringList{"backups to /old/", "copy to /new/", "pages", "caption"}));

    calls.clear();
    // OK with an unchanged folder refreshes the main window but makes no backup.
    EXPECT_TRUE(open(0, [](QWidget *d) { click(d, "OKBtn"); }));
    EXPECT_EQ(calls, (QStringList{"pages", "caption"}));
}

TEST_F(PrefDialogTest, NotesDefaultTextsAndUserNameDefaultsAreStoredAtOnce)
{
    TFieldSelectModel notes;
    // The tab and the line break are there to be converted: the value stored at the end of the
    // test has a space for the tab and the mark "/n" for the line break.
    notes.notes = QStringLiteral("Tasted\twith friends\nat home");
    dialogs_.answerForm(kDlgFieldSelectForm, platform::mrOk, notes);
    IniCellar().UserFieldCaptions[2] = QStringLiteral("Shelf");
    EXPECT_FALSE(open(0, [](QWidget *d) {
        // The order of the two clicks matters. The text for User Notes 2 is stored first, and the
        // default names then clear it again along with the other default values.
        click(d, "BitBtn3");
        click(d, "BtnDefaultUserNames");
        EXPECT_EQ(cell(d, "PrefUserfieldGrid", 1, 1), QStringLiteral("User Field 1"));
        EXPECT_EQ(cell(d, "PrefUsernotesGrid", 2, 1), QStringLiteral("User Notes 2"));
        click(d, "CancelBtn");
    }));
    ASSERT_EQ(dialogs_.asked().size(), 1);
    EXPECT_EQ(dialogs_.asked().first().formName, QLatin1String(kDlgFieldSelectForm.name));
    EXPECT_EQ(platform::FormPayload(kDlgFieldSelectForm, dialogs_.asked().first())->caption,
              QStringLiteral("Default text for User Notes 2"));
    // The defaults came after the text: every default value is empty again, and the names are the plain ones.
    EXPECT_EQ(IniCellar().UserFieldCaptions.at(2), QStringLiteral("User Field 3"));
    EXPECT_EQ(IniCellar().UserFieldDefaults.at(11), QString());

    dialogs_.clear();
    dialogs_.answerForm(kDlgFieldSelectForm, platform::mrOk, notes);
    EXPECT_FALSE(open(0, [](QWidget *d) {
        // The same text without the click on the default names, so it survives Cancel. This button
        // fills index 10, next to index 11 used by the one above.
        click(d, "BitBtn2");
        click(d, "CancelBtn");
    }));
    EXPECT_EQ(IniCellar().UserFieldDefaults.at(10), QStringLiteral("Tasted with friends/nat home"));
}

TEST(PrefReportHeader, AColourWithoutAlphaShowsTheTextInBlack)
{
    // An alpha of 00 would make the text invisible, so the header is shown in opaque black, while
    // the colour control keeps the stored value. With an alpha of 80 the colour is used as it is.
    IniProgram().ReportHeaderFontColor = 0x00123456u;
    TPrefModel m;
    PrefShowReportHeader(m);
    EXPECT_EQ(m.headerFontColour, 0xFF000000u);
    EXPECT_EQ(m["PrefReportHeaderColor"].colour, 0x00123456u);
    IniProgram().ReportHeaderFontColor = 0x80123456u;
    PrefShowReportHeader(m);
    EXPECT_EQ(m.headerFontColour, 0x80123456u);
}

// Every control the user can change, changed; the dialog after OK, a restart and a second open shows the same.
TEST_F(PrefDialogTest, EverySettingSurvivesOkARestartAndASecondOpen)
{
    // Holds the state of all controls just before OK. It lives outside the function because the
    // form is gone by the time the comparison is made.
    TPrefModel first;
    TFontDialogModel font = FontDialogModel(TFontChoice{QStringLiteral("Serif"), 12, false, false}, 8, 36);
    font.editSize = QStringLiteral("20");
    font.editStyle = QStringLiteral("Italic");
    dialogs_.answerForm(kFontDialogForm, platform::mrOk, font);
    EXPECT_TRUE(open(0, [&first](QWidget *d) {
        // The font comes before the loops, since a bigger one can switch off a header slot and the
        // loops leave disabled controls alone.
        click(d, "ButtonCustomFont");
        // Sounds live in memory only; the per-record box follows the per-bottle one.
        const QStringList skipped{"PrefCheckboxSoundAdd", "PrefCheckboxSoundBrosk", "ChkPrefTag1Record"};
        for (QCheckBox *check : d->findChildren<QCheckBox *>())
            if (!check->isHidden() && check->isEnabled() && !skipped.contains(check->objectName())) check->click();
        // The valuation method is kept in no setting.
        for (QComboBox *combo : d->findChildren<QComboBox *>())
            if (combo->isEnabled() && combo->count() > 1 &&
                combo->objectName() != QStringLiteral("sPrefValuationMethod"))
                combo->setCurrentIndex(combo->count() - 1);
        // The numbers lie within the bounds that the form enforces, for example 45 minutes out of
        // 120 and 36 months with a minimum of 12. A value moved to a bound on OK would differ from
        // the one in the first model.
        const std::pair<const char *, const char *> texts[] = {
            {"PrefVintages", "3"},
            {"PrefsAltReference", "/cellars/Other.clr"},
            {"sPrefRefVintagesPerWine", "2"},
            {"sPrefHideDecimalsAbove", "750"},
            {"sPrefWineHtmlTemplate", "/templates/Mine.html"},
            {"sPrefBackupDirectory", "/backups/"},
            {"sPrefSaveMinutes", "45"},
            {"PrefsNextTag", "2001"},
            {"PrefsLastTag", "2999"},
            {"sPrefInflation", "3.5"},
            {"sPrefYoungRate", "2.0"},
            {"sPrefImprovingRate", "1.5"},
            {"sPrefMatureRate", "-4.0"},
            {"sPrefAgedRate", "-8.5"},
            {"EditCustomSearchURL", "https://search.example/?q="},
            {"EditCustomSearchName", "My Search"},
            {"PrefHeaderCustomText", "The Cellar of the House"},
            {"sPrefMonthsOfTransactions", "36"},
        };
        for (const auto &[name, text] : texts)
            edit(d, name)->setText(QLatin1String(text));
        Child<QSpinBox>(d, "SpinKeepDailyBackups")->setValue(7);
        Child<QPlainTextEdit>(d, "PrefFooterText")->setPlainText(QStringLiteral("Printed for the house"));
        setCell(d, "PrefUserfieldGrid", 7, 1, QStringLiteral("Shelf"));
        setCell(d, "PrefUserfieldGrid", 7, 2, QStringLiteral("Top"));
        setCell(d, "PrefUsernotesGrid", 1, 1, QStringLiteral("Tasting"));
        setCell(d, "PrefGridExchangeRates", 1, 1, QStringLiteral("0.5"));
        // Taken after the last change and before the click, as the form closes with it. The cast
        // holds because PrefDialogs runs a TPrefDialog for this request.
        first = static_cast<TPrefDialog *>(d)->Model();
        click(d, "OKBtn");
    }));
    EXPECT_EQ(IniProgram().CustomSearchName, QStringLiteral("My Search"));
    // The search in use follows the new name of the custom one, although the combos were set
    // before that name was typed.
    EXPECT_EQ(IniProgram().WwwSearch, QStringLiteral("My Search"));
    EXPECT_DOUBLE_EQ(IniCellar().ValueFactors.rInflation, 0.035);

    // The settings go to the file, and start() then empties them in memory. What the second form
    // shows must have been read back and cannot be left over.
    IniWrite();
    start();
    TPrefModel second;
    EXPECT_FALSE(open(0, [&second](QWidget *d) {
        second = static_cast<TPrefDialog *>(d)->Model();
        click(d, "CancelBtn");
    }));
    // at() throws for a name it does not find. Equal sizes, together with a successful lookup of
    // every first name, mean that both models have the same controls.
    ASSERT_EQ(first.controls.size(), second.controls.size());
    for (const auto &[name, control] : first.controls) {
        const TPrefControl &again = second.controls.at(name);
        EXPECT_EQ(again.text, control.text) << name.toStdString();
        EXPECT_EQ(again.checked, control.checked) << name.toStdString();
        EXPECT_EQ(again.cells, control.cells) << name.toStdString();
        EXPECT_EQ(again.colour, control.colour) << name.toStdString();
    }
    EXPECT_EQ(second.headerFont, first.headerFont);
}

// On a 1024 x 768 screen every page shows, scrolling where it must, with OK and Cancel in sight.
TEST_F(PrefDialogTest, EveryPageFitsASmallScreenWithOkAndCancelInSight)
{
    // The lists of field names, as the program's start builds them, are the widest items of the pages.
    InitBuildFieldNames();
    // With empty lists the combos would be narrow and the measurements below would prove little,
    // so the test stops here in that case.
    ASSERT_FALSE(InitFieldLists().SelectableFields.isEmpty());
    EXPECT_FALSE(open(0, [](QWidget *d) {
        const QSize screen(1024, 768);
        EXPECT_LE(d->width(), screen.width());
        EXPECT_LE(d->height(), screen.height());
        // The form must fit at its present size, and the smallest size it allows must fit as well.
        // The larger of the hint and the fixed minimum is taken in each direction.
        const QSize least = d->minimumSizeHint().expandedTo(d->minimumSize());
        EXPECT_LE(least.width(), screen.width());
        EXPECT_LE(least.height(), screen.height());
        auto *pages = Child<QTabWidget>(d, "PreferencePage");
        for (int page = 0; page < pages->count(); ++page) {
            if (!pages->isTabVisible(page)) continue;
            pages->setCurrentIndex(page);
            // The layout of a page that has just become current is brought up to date here, so
            // that the positions measured next are the real ones.
            QApplication::processEvents();
            for (const char *name : {"OKBtn", "CancelBtn"}) {
                const auto *button = Child<QPushButton>(d, name);
                // The button's position is relative to its own parent, so it is converted to the
                // form's coordinates before it is compared with the form's rectangle.
                const QRect box(button->mapTo(d, QPoint(0, 0)), button->size());
                EXPECT_TRUE(d->rect().contains(box)) << pages->tabText(page).toStdString() << " " << name;
            }
            // Just the width of the page is compared with the screen; a page that is too tall can
            // be scrolled.
            EXPECT_LE(pages->currentWidget()->sizeHint().width(), screen.width()) << pages->tabText(page).toStdString();
        }
        click(d, "CancelBtn");
    }));
}

} // namespace
