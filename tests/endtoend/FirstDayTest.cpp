// A new collector's first day with the whole program, started in this process over an empty HOME and
// driven only through its window (clicks, typed keys, menu items; dialogs answered by script). The
// files the program leaves on disk are checked after the steps that write them.
#include "ProgramWindowTest.h"
#include "app/ProgramEntry.h"
#include "foundation/DoPref.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/ModuleState.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/StringGrid.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

// The scripted answers, and the preferences form's own OK button: the form, not its caller, hands the
// edited values to the settings, so a scripted OK does what that button does.
class TFirstDayDialogs : public platform::ScriptedDialogs
{
public:
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        platform::DialogAnswer answer = ScriptedDialogs::Run(request);
        if (TPrefModel *model = std::any_cast<TPrefModel>(&answer.payload);
            model != nullptr && request.formName == QLatin1String(kPrefForm.name) && answer.result == platform::mrOk)
            DoTPrefDialogFormCloseQuery(*model, false);
        return answer;
    }
    // The texts of every message and question asked so far, one per line.
    QString askedTexts() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : asked())
            texts << r.text;
        return texts.join(QLatin1Char('\n'));
    }
};

// A wine of the shipped reference data: its winery, label and the two words typed to find it.
struct TShippedWine {
    QString winery;
    QString label;
    QString words;
};

// The first USA wine of the generator's manifest whose label is a name of its own.
TShippedWine shippedWine()
{
    QFile file(QStringLiteral(BROSK_BINARY_DIR "/refgen/realistic/manifest.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QJsonValue country : QJsonDocument::fromJson(file.readAll()).object().value("countries").toArray()) {
        if (country.toObject().value("code").toString() != QLatin1String("USA")) continue;
        for (const QJsonValue wine : country.toObject().value("sampleWines").toArray()) {
            const QString winery = wine.toObject().value("winery").toString();
            const QString label = wine.toObject().value("label").toString();
            if (label.isEmpty() || wine.toObject().value("vintageRun").toArray().isEmpty()) continue;
            return {winery, label, winery.section(' ', 0, 0) + ' ' + label.section(' ', 0, 0)};
        }
    }
    return {};
}

class FirstDayTest : public ProgramWindowTest
{
protected:
    FirstDayTest() : ProgramWindowTest("endtoend-") {}
    QTimer wizardWatch;
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        // As the program's own dialogs, information before the main window runs goes to the status line.
        dialogs.setEarlyMessages(false);
        // The tag and rack wizard opens when a wine is added with tags on: the user takes what it allocated.
        QObject::connect(&wizardWatch, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != QLatin1String("TTagDialog")) return;
            if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("OKBtn"))) ok->click();
        });
        wizardWatch.start(20);
    }
    // A later start of the program: its modules begin from their start state, as in a new process, and
    // the test's clock, dialogs and opener are installed again.
    void startAgain()
    {
        platform::ResetAllModules();
        platform::TClockSeam::Install(&clock);
        platform::TDialogSeam::Install(&dialogs);
        platform::TOpenerSeam::Install(&opener);
        start();
    }

    // The box of an optional field of the Add-Wine page, found by its caption.
    QLineEdit *optionEdit(const QString &caption) const
    {
        for (int i = 0; i < 12; ++i)
            if (auto *label = form().findChild<QLabel *>(QStringLiteral("sAddWineOption%1Label").arg(i));
                label != nullptr && label->text() == caption)
                return form().findChild<QLineEdit *>(QStringLiteral("sAddWineOptionEdit%1").arg(i));
        return nullptr;
    }
    // Leaves a box with Tab.
    static void leave(QLineEdit *box) { QTest::keyClick(box, Qt::Key_Tab); }

    QString cellar() const { return home.userDir() + "/Cellars/Sample Cellar.clr"; }
    QString cellarLog() const { return home.userDir() + "/Cellars/Sample Cellar.log"; }
    QString ini() const { return home.userDir() + "/Config/Brosk.ini"; }
    // The field under a heading in a line of a cellar file or log, whose second line holds the headings.
    static QString csvField(const QString &path, const QString &line, const QString &heading)
    {
        QStringList headings;
        StrListFromCSV(QString::fromLatin1(ReadFileBytes(path).split('\n').value(1)).trimmed(), headings);
        QStringList fields;
        StrListFromCSV(line, fields);
        return fields.value(headings.indexOf(heading));
    }
    static QStringList linesWith(const QString &path, const QString &text)
    {
        QStringList found;
        for (const QByteArray &line : ReadFileBytes(path).split('\n'))
            if (QString::fromLatin1(line).contains(text)) found << QString::fromLatin1(line).trimmed();
        return found;
    }

    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    TFirstDayDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
};

TEST_F(FirstDayTest, ACollectorsFirstDayIsKeptOnDisk)
{
    const TShippedWine wine = shippedWine();
    ASSERT_FALSE(wine.label.isEmpty()) << "the reference data's manifest names its wines";

    // 1. The first start builds the sample cellar, shows it in the cellar grid and selects the Search page.
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    start();
    ASSERT_TRUE(waitFor([&] {
        return QFile::exists(cellar()) && page() == 0 && grid("StringGridCellarWines")->Buffer().RowCount() > 25;
    }));
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    grab("1-first-start");

    // 2. Two words of the wine's name on the Search page find it in the reference; its row opens it on the
    // Add-Wine page, where 6 bottles at a price are added.
    dialogs.clear();
    typeInto(child<QLineEdit>("SearchFor"), wine.words);
    click("ButtonSearchCountry");
    platform::TStringGrid *found = grid("StringGridAddWineWines");
    ASSERT_TRUE(waitFor([&] { return rowHolding(found, wine.label) > 0; })) << wine.words.toStdString();
    EXPECT_EQ(page(), 2);
    clickRow(found, rowHolding(found, wine.label));
    ASSERT_TRUE(waitFor([&] { return child<QLineEdit>("sAddWineLabel2015")->text() == wine.label; }));
    typeInto(child<QLineEdit>("sAddWineTotal"), "6");
    leave(child<QLineEdit>("sAddWineTotal"));
    QLineEdit *price = optionEdit("Price");
    typeInto(price, "23.75");
    leave(price);
    dialogs.answer(platform::mrOk).answer(platform::mrOk).answer(platform::mrOk);
    click("SpeedButtonAddAWine");
    ASSERT_TRUE(waitFor([&] { return rowHolding(grid("StringGridCellarWines"), wine.label) > 0; }));
    EXPECT_TRUE(dialogs.askedTexts().contains("6 bottles of 2018 " + wine.winery + ' ' + wine.label))
        << dialogs.askedTexts().toStdString();
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    grab("2-added");

    // 3. The wine's row in the cellar grid shows it on the Cellar page; one bottle is taken out with a
    // note, the take-out undone, and the bottle taken out again.
    platform::TStringGrid *cellarGrid = grid("StringGridCellarWines");
    const int stock = columnHeaded(cellarGrid, "Stock");
    const int value = columnHeaded(cellarGrid, "Value");
    ASSERT_GE(stock, 0);
    ASSERT_GE(value, 0);
    const auto shownStock = [&] { return cellarGrid->Buffer().Cell(stock, rowHolding(cellarGrid, wine.label)); };
    EXPECT_EQ(shownStock(), "6");
    selectPage(1);
    clickRow(cellarGrid, rowHolding(cellarGrid, wine.label));
    ASSERT_TRUE(waitFor([&] { return child<QComboBox>("sFieldCellarlabel")->currentText() == wine.label; }));
    const platform::DialogAnswer takeOut{platform::mrOk, "17 May 2024", 0, false, "Opened with the neighbours", {}};
    dialogs.clear();
    dialogs.answer(takeOut).answer(platform::mrOk);
    click("SpeedButtonBroskOrModify");
    EXPECT_TRUE(waitFor([&] { return shownStock() == "5"; }));
    EXPECT_TRUE(dialogs.askedTexts().contains("Brosk one bottle of 2018 " + wine.winery + ' ' + wine.label));
    click("SpeedButtonUndo");
    EXPECT_TRUE(waitFor([&] { return shownStock() == "6"; })) << "the take-out undone";
    const QStringList saved = linesWith(cellar(), ',' + wine.label + ',');
    ASSERT_EQ(saved.size(), 1) << "the undo saves the cellar";
    EXPECT_EQ(csvField(cellar(), saved.first(), "Qty"), "6");
    EXPECT_EQ(csvField(cellar(), saved.first(), "Price"), "23.75");
    clickRow(cellarGrid, rowHolding(cellarGrid, wine.label));
    ASSERT_TRUE(waitFor([&] { return child<QComboBox>("sFieldCellarlabel")->currentText() == wine.label; }));
    dialogs.answer(takeOut).answer(platform::mrOk);
    click("SpeedButtonBroskOrModify");
    EXPECT_TRUE(waitFor([&] { return shownStock() == "5"; }));
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    grab("3-taken-out");

    // 4. Amounts above 10 are to lose their decimals: the preference is set in the Options dialog.
    EXPECT_EQ(cellarGrid->Buffer().Cell(value, rowHolding(cellarGrid, wine.label)), "23.50");
    TPrefModel preferences = PrefOpenModel(0);
    preferences["sPrefHideDecimalsAbove"].text = "10";
    dialogs.answerForm(kPrefForm, platform::mrOk, preferences);
    trigger("Preferences1");
    EXPECT_EQ(dialogs.pending(), 0) << "the Options dialog was shown";
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    // The Cellar page still shows the wine; cleared, its grid shows every wine again as the preference says.
    click("SpeedButtonClearAll");
    EXPECT_TRUE(waitFor([&] {
        const int row = rowHolding(cellarGrid, wine.label);
        return row > 0 && cellarGrid->Buffer().Cell(value, row) == "24";
    })) << "the grid follows the preference";
    grab("4-preference");

    // 5. Saved and closed, the files hold the wine at 5 bottles, the add and the take-out in the log, and
    // the preference; the next start opens the cellar with the same wine and shows it as before.
    trigger("MenuCellarSave");
    closeAndStop();
    const QStringList stored = linesWith(cellar(), ',' + wine.label + ',');
    ASSERT_EQ(stored.size(), 1) << stored.join('\n').toStdString();
    EXPECT_EQ(csvField(cellar(), stored.first(), "Qty"), "5");
    EXPECT_EQ(csvField(cellar(), stored.first(), "Price"), "23.75") << "the file keeps the cents the grid hides";
    EXPECT_LE(stored.first().count("Varietal Notes:"), 1) << "the varietal notes are added once";
    EXPECT_TRUE(csvField(cellar(), stored.first(), "User Notes 1").startsWith("Opened with the neighbours"));
    QStringList logged;
    for (const QString &line : linesWith(cellarLog(), ',' + wine.label + ','))
        logged << csvField(cellarLog(), line, "OldQty") + "->" + csvField(cellarLog(), line, "NewQty");
    EXPECT_TRUE(linesWith(ini(), "Hide Decimals Above=").contains("Hide Decimals Above=10"));
    EXPECT_EQ(logged.join(", ").toStdString(), "0->6, 6->5")
        << "the add and the take-out; the undone take-out left nothing";

    startAgain();
    platform::TStringGrid *reopened = grid("StringGridCellarWines");
    ASSERT_TRUE(waitFor([] { return MainState().MainUIReady && MainState().MainStartupCountdown == 0; }));
    EXPECT_EQ(page(), 0);
    selectPage(1);
    ASSERT_TRUE(waitFor([&] { return rowHolding(reopened, wine.label) > 0; }));
    EXPECT_EQ(reopened->Buffer().Cell(columnHeaded(reopened, "Stock"), rowHolding(reopened, wine.label)), "5");
    EXPECT_EQ(reopened->Buffer().Cell(columnHeaded(reopened, "Value"), rowHolding(reopened, wine.label)), "24")
        << "the preference holds";
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    grab("5-started-again");
}

} // namespace
