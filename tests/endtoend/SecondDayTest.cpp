// A collector's second day with the whole program, started in this process over an empty HOME and
// driven only through its window and the windows it opens (clicks, typed keys, menu items; questions
// answered by script). The files the program writes are checked after every step.
#include "ProgramWindowTest.h"
#include "app/ProgramEntry.h"
#include "forms/Graph1.h"
#include "forms/PreviewForm.h"
#include "forms/RulesDialogForm.h"
#include "forms/ScanDialog.h"
#include "forms/TDlgOpenWebCellar.h"
#include "forms/TWebNewWebAccountDialog.h"
#include "forms/fPrint.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/ModuleState.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/QtDialogService.h"
#include "platform/widgets/StringGrid.h"
#include "racks/widgets/RackGrid.h"
#include "reports/ReportDriver.h"
#include "reports/RulesEngine.h"
#include "store/IOCellar.h"
#include "support/TestHome.h"
#include "support/WebStandIn.h"
#include "web/WebCellar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

// The forms this day opens are shown for real and driven through their controls; every other question
// and message is answered by the script.
class TSecondDayDialogs : public platform::ScriptedDialogs
{
public:
    TSecondDayDialogs()
    {
        TFormPrint::Register(live_);
        TFormGraph1::Register(live_);
        TRuleDialog::Register(live_);
        TFormScan::Register(live_);
        TDlgOpenWebCellar::Register(live_);
        TWebNewWebAccountDialog::Register(live_);
        for (const char *name :
             {"TFormPrint", "TFormGraph1", "TRuleDialog", "TFormScan", "TDlgOpenWebCellar", "TWebNewWebAccountDialog"})
            liveForms_ << QLatin1String(name);
    }
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        if (request.kind == platform::DialogKind::Form && liveForms_.contains(request.formName))
            return live_.Run(request);
        return ScriptedDialogs::Run(request);
    }
    QString askedTexts() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : asked())
            texts << r.caption + " | " + r.text;
        return texts.join(QLatin1Char('\n'));
    }

private:
    platform::QtDialogService live_;
    QStringList liveForms_;
};

class SecondDayTest : public ProgramWindowTest
{
protected:
    SecondDayTest() : ProgramWindowTest("endtoend-second-") {}
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        dialogs.setEarlyMessages(false);
    }
    void startAgain()
    {
        platform::ResetAllModules();
        platform::TClockSeam::Install(&clock);
        platform::TDialogSeam::Install(&dialogs);
        platform::TOpenerSeam::Install(&opener);
        TReportPreviewSeam::Install(&previews);
        start();
    }

    // Runs the action, in the window's own event loop, on the modal window of that name once it is on top
    // and active: input sent before its first activation is lost there (the scan dialog stops its scan step).
    static void whenModal(const char *name, std::function<void(QWidget *)> act, int tries = 1000)
    {
        QTimer::singleShot(10, qApp, [name, act = std::move(act), tries]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == QLatin1String(name) && modal->isActiveWindow()) {
                act(modal);
                return;
            }
            if (tries > 0)
                whenModal(name, std::move(act), tries - 1);
            else
                ADD_FAILURE() << name << " did not open";
        });
    }
    template <class T = QWidget> static T *in(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Picks a drop-down item with the mouse: the list opened, the item clicked.
    static void pick(QComboBox *box, const QString &item)
    {
        ASSERT_NE(box, nullptr);
        const int index = box->findText(item);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        ASSERT_GE(index, 0) << item.toStdString() << " is not among " << items.join(", ").toStdString();
        box->showPopup();
        QAbstractItemView *list = box->view();
        const QModelIndex at = list->model()->index(index, box->modelColumn(), list->rootIndex());
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    }
    // Presses on a place of one rack grid, moves to a place of another and releases there.
    static void drag(TRackGridView *from, int column, int row, TRackGridView *to, int toColumn, int toRow)
    {
        // The pointer takes its time between two actions: the window's pending work runs first.
        QCoreApplication::processEvents();
        QWidget *area = from->viewport();
        // Plain events: presses in quick succession would reach the grid as a double click.
        const QPoint start = from->PlaceCentre(column, row);
        QMouseEvent press(QEvent::MouseButtonPress, start, area->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
        const QPoint at = to->viewport()->mapTo(area->window(), to->PlaceCentre(toColumn, toRow)) -
                          area->mapTo(area->window(), QPoint(0, 0));
        QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(area, &release);
    }
    // Shows a wine of the cellar grid on the Cellar page.
    void showWine(const QString &label)
    {
        platform::TStringGrid *wines = grid("StringGridCellarWines");
        if (page() != 1) selectPage(1);
        ASSERT_TRUE(waitFor([&] { return rowHolding(wines, label) > 0; })) << label.toStdString();
        clickRow(wines, rowHolding(wines, label));
        ASSERT_TRUE(waitFor([&] { return child<QComboBox>("sFieldCellarlabel")->currentText() == label; }));
    }
    // The field under a heading in the stored line of the wine with that label.
    static std::string storedField(const QString &path, const QString &label, const QString &heading)
    {
        const QList<QByteArray> lines = ReadFileBytes(path).split('\n');
        QStringList headings;
        StrListFromCSV(QString::fromLatin1(lines.value(1)).trimmed(), headings);
        for (const QByteArray &line : lines) {
            QStringList fields;
            StrListFromCSV(QString::fromLatin1(line).trimmed(), fields);
            if (fields.value(headings.indexOf(QStringLiteral("Label"))) == label)
                return fields.value(headings.indexOf(heading)).toStdString();
        }
        return "(no wine " + label.toStdString() + ')';
    }

    // The report preview window on screen, once one is.
    static TPreviewForm *preview()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TPreviewForm *>(w); form != nullptr && form->isVisible()) return form;
        return nullptr;
    }
    // The text of a PDF file, as pdftotext reads it.
    static QString pdfText(const QString &path)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!text.waitForFinished(30000)) return QString();
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    QString cellar() const { return home.userDir() + "/Cellars/Sample Cellar.clr"; }
    QString ini() const { return home.userDir() + "/Config/Brosk.ini"; }

    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 18), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    TSecondDayDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    platform::RecordingOpener opener;
    platform::TOpenerSeam::Scoped scopedOpener{&opener};
    WebStandIn server;
    TPreviewService previews;
    TReportPreviewSeam::Scoped scopedPreviews{&previews};
};

TEST_F(SecondDayTest, ACollectorsSecondDayIsKeptOnDisk)
{
    // The web cellar service's address is a setting of the program's configuration file.
    ASSERT_TRUE(WriteFileBytes(ini(), "[Program]\nWeb Service Address=" + server.bootstrapAddress().toUtf8() +
                                          "\nWeb Authority File=" + WebStandIn::authorityFile().toUtf8() + '\n'));
    const QString placed = QStringLiteral("Twin Road");
    dialogs.answer(platform::mrOk).answer(platform::mrOk);
    start();
    ASSERT_TRUE(waitFor([&] {
        return QFile::exists(cellar()) && page() == 0 && grid("StringGridCellarWines")->Buffer().RowCount() > 25;
    }));
    ASSERT_EQ(storedField(cellar(), placed, "Tags"), "1000004;1000005;1000006;1000007") << "the sample's four bottles";

    // 1. The Tag and Rack Wizard on the wine: a second view gets a new rack of four columns and two rows,
    // and the four bottles are dragged into its first row; OK saves the places.
    showWine(placed);
    dialogs.clear();
    dialogs.answer(platform::mrOk, "Door Rack")
        .answer(platform::mrOk, "4")
        .answer(platform::mrOk, "2")
        .answer(platform::mrOk, "1");
    bool placedAll = false;
    whenModal("TTagDialog", [&](QWidget *wizard) {
        QTest::mouseClick(in<QPushButton>(wizard, "ButtonSplitView"), Qt::LeftButton);
        pick(in<QComboBox>(wizard, "sRackRightProperName"), "Create New Rack");
        EXPECT_EQ(in<QComboBox>(wizard, "sRackRightProperName")->currentText().toStdString(), "Door Rack");
        auto *left = in<TRackGridView>(wizard, "RackLeftGrid");
        auto *right = in<TRackGridView>(wizard, "RackRightGrid");
        // The wine's own bottles ("O") of the sample's rack, each onto the next place of the new rack.
        int next = 1;
        for (int row = 1; row < left->Buffer().RowCount(); ++row)
            for (int column = 1; column < left->Buffer().ColumnCount(); ++column)
                if (left->Buffer().Cell(column, row) == "O") drag(left, column, row, right, next++, 1);
        EXPECT_EQ(next, 5) << "four bottles dragged";
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(right->Buffer().Cell(column, 1).toStdString(), "O") << column;
        placedAll = true;
        QTest::mouseClick(in<QPushButton>(wizard, "OKBtn"), Qt::LeftButton);
    });
    click("SpeedButtonTags");
    EXPECT_TRUE(placedAll);
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    trigger("MenuCellarSave");
    EXPECT_EQ(storedField(cellar(), placed, "Rack Names"), "Door Rack;Door Rack;Door Rack;Door Rack");
    EXPECT_EQ(storedField(cellar(), placed, "Rack Cols"), "1;2;3;4");
    EXPECT_EQ(storedField(cellar(), placed, "Rack Rows"), "1;1;1;1");
    EXPECT_EQ(storedField(cellar(), placed, "Tags"), "1000004;1000005;1000006;1000007");
    grab("1-placed");

    // 2. The wizard again: the four bottles ticked, "Print Selected Tags" opens the print dialog, whose
    // preview is exported to PDF; the PDF's text holds the four tag numbers.
    const QString tagsPdf = home.path() + "/Twin Road tags.pdf";
    QString printed;
    whenModal("TTagDialog", [&](QWidget *wizard) {
        for (const char *box : {"ChkTag1", "ChkTag2", "ChkTag3", "ChkTag4"})
            QTest::mouseClick(in<QCheckBox>(wizard, box), Qt::LeftButton);
        whenModal("TFormPrint", [&](QWidget *print) {
            printed = in<QComboBox>(print, "ComboReportName")->currentText();
            QTest::mouseClick(in<QPushButton>(print, "PreviewButton"), Qt::LeftButton);
        });
        QTest::mouseClick(in<QPushButton>(wizard, "TagPrintButton"), Qt::LeftButton);
        if (!waitFor([] { return preview() != nullptr; })) {
            ADD_FAILURE() << "no preview of the tags";
        } else {
            dialogs.answer(platform::mrOk, tagsPdf);
            QTest::mouseClick(in<QPushButton>(preview(), "ButtonExportPdf"), Qt::LeftButton);
            preview()->close();
        }
        QTest::mouseClick(in<QPushButton>(wizard, "CancelBtn"), Qt::LeftButton);
    });
    click("SpeedButtonTags");
    EXPECT_EQ(printed.toStdString(), "( Selected Tags )");
    const QString tagText = pdfText(tagsPdf);
    for (const char *tag : {"1000004", "1000005", "1000006", "1000007"})
        EXPECT_EQ(tagText.count(QLatin1String(tag)), 1) << tag << "\n" << tagText.toStdString();
    grab("2-tags-printed");

    // 3. The print command's dialog previews the inventory check, a "Cellar Contents" report, which is
    // exported to HTML: the file lists the wines in stock.
    const QString contentsHtml = home.path() + "/Cellar Contents.html";
    whenModal("TFormPrint", [&](QWidget *print) {
        pick(in<QComboBox>(print, "ComboReportName"), "[ Inventory Check ]");
        QTest::mouseClick(in<QPushButton>(print, "PreviewButton"), Qt::LeftButton);
        if (!waitFor([] { return preview() != nullptr; })) {
            ADD_FAILURE() << "no preview of the report";
        } else {
            dialogs.answer(platform::mrOk, contentsHtml);
            QTest::mouseClick(in<QPushButton>(preview(), "ButtonExportHtml"), Qt::LeftButton);
            preview()->close();
        }
        QTest::mouseClick(in<QPushButton>(print, "CancelBtn"), Qt::LeftButton);
    });
    trigger("MenuCellarPrint");
    const QString html = QString::fromUtf8(ReadFileBytes(contentsHtml));
    for (const char *wine : {"Twin Road", "Reserve Slope", "Wild Mill"})
        EXPECT_TRUE(html.contains(QLatin1String(wine))) << wine << "\n" << html.left(2000).toStdString();
    EXPECT_FALSE(html.contains("Ridge Crossing")) << "a wine without stock is not in the inventory";
    grab("3-report");

    // 4. The "[ Previous Wines ]" rule is enabled in the rules dialog; the last bottle of a wine is taken
    // out, and the rule moves the wine into the history cellar with that bottle's tag and place.
    const QString lastOne = QStringLiteral("Founder's Barn");
    ASSERT_EQ(storedField(cellar(), lastOne, "Qty"), "1");
    ASSERT_EQ(storedField(cellar(), lastOne, "Tags"), "1000013");
    whenModal("TRuleDialog", [&](QWidget *rules) {
        auto *names = in<QListWidget>(rules, "RuleListRuleNames");
        const QList<QListWidgetItem *> found = names->findItems(kRulePreviousWinesName, Qt::MatchExactly);
        if (found.size() != 1) {
            ADD_FAILURE() << "the rules list has no [ Previous Wines ]";
        } else {
            names->scrollToItem(found.first());
            QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(found.first()).center());
            auto *enabled = in<QCheckBox>(rules, "RuleEnabledCheckBox");
            EXPECT_FALSE(enabled->isChecked()) << "the rule is made disabled";
            // On the tick box itself, at the box's left: the box is wider than its caption.
            QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(8, enabled->height() / 2));
            EXPECT_TRUE(enabled->isChecked());
            QTest::mouseClick(in<QPushButton>(rules, "RuleSaveButton"), Qt::LeftButton);
        }
        QTest::mouseClick(in<QPushButton>(rules, "RuleCloseButton"), Qt::LeftButton);
    });
    dialogs.clear();
    dialogs.answer(platform::mrOk);
    trigger("Rule1");
    EXPECT_TRUE(dialogs.askedTexts().contains("Saved"));
    showWine(lastOne);
    dialogs.answer({platform::mrOk, "18 May 2024", 0, false, "The last one", {}}).answer(platform::mrOk);
    click("SpeedButtonBroskOrModify");
    const QString history = home.userDir() + "/Cellars/Previous Wines.clr";
    EXPECT_TRUE(waitFor([&] { return storedField(history, lastOne, "Qty") == "1"; }))
        << storedField(history, lastOne, "Qty") << "\n"
        << dialogs.askedTexts().toStdString();
    EXPECT_EQ(storedField(history, lastOne, "Tags"), "1000013");
    EXPECT_EQ(storedField(history, lastOne, "Rack Names"), "Sample Rack");
    EXPECT_EQ(storedField(history, lastOne, "Rack Cols") + '-' + storedField(history, lastOne, "Rack Rows"), "1-10");
    trigger("MenuCellarSave");
    EXPECT_EQ(storedField(cellar(), lastOne, "Qty"), "(no wine Founder's Barn)") << "the wine left the cellar";
    EXPECT_EQ(rowHolding(grid("StringGridCellarWines"), lastOne), 0) << "and the cellar grid";
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    grab("4-taken-out");

    // 5. The cellar contents graph and the monthly graph of bottles added open with their charts drawn.
    const struct {
        const char *command;
        const char *title;
    } graphs[] = {{"MenuViewContents", "Bottles by Vintage: Sample Cellar"},
                  {"MenuViewAdded", "Bottles Added Each Month: Sample Cellar"}};
    for (const auto &graph : graphs) {
        QString title;
        whenModal("TFormGraph1", [&](QWidget *window) {
            // Drawn: the bar chart has its series and its own title, no longer the wait text.
            auto *bars = in<QChartView>(window, "BarChart");
            const auto drawn = [&] {
                title = bars->chart()->title();
                return !bars->chart()->series().isEmpty() && !title.startsWith("Please wait");
            };
            EXPECT_TRUE(waitFor(drawn)) << graph.command;
            // The chart's scene takes its changes in on the next pass of the event loop.
            QCoreApplication::processEvents();
            const QImage image = window->grab().toImage();
            image.save(QStringLiteral(BROSK_BINARY_DIR "/endtoend-second-5-") + QLatin1String(graph.command) + ".png");
            window->close();
        });
        trigger(graph.command);
        EXPECT_EQ(title.toStdString(), graph.title);
    }
    grab("5-graphs");

    // 6. The scan dialog: one of the placed wine's tags, typed with Enter, takes that bottle out on the
    // main timer's scan step; the bottle's tag and place leave the wine, the others stay.
    ASSERT_EQ(storedField(cellar(), placed, "Qty"), "4");
    dialogs.clear();
    for (int i = 0; i < 4; ++i)
        dialogs.answer(platform::mrOk);
    QString scanLog;
    whenModal("TFormScan", [&](QWidget *scan) {
        auto *field = in<QLineEdit>(scan, "ScanBarcodeOrTagField");
        typeInto(field, "1000005");
        QTest::keyClick(field, Qt::Key_Return);
        auto *log = in<QPlainTextEdit>(scan, "ScanBarcodeLog");
        EXPECT_TRUE(waitFor([&] { return log->toPlainText().startsWith("Tag 1000005 "); }))
            << log->toPlainText().toStdString();
        scanLog = log->toPlainText().section('\n', 0, 0);
        scan->close();
    });
    click("CellarBarcodeButton");
    EXPECT_TRUE(scanLog.contains(placed)) << scanLog.toStdString();
    trigger("MenuCellarSave");
    EXPECT_EQ(storedField(cellar(), placed, "Qty"), "3");
    EXPECT_EQ(storedField(cellar(), placed, "Tags"), "1000004;1000006;1000007");
    EXPECT_EQ(storedField(cellar(), placed, "Rack Names"), "Door Rack;Door Rack;Door Rack");
    EXPECT_EQ(storedField(cellar(), placed, "Rack Cols"), "1;3;4");
    grab("6-scanned");

    // 7. A web account is made in the web cellar dialog and the cellar saved as a web cellar on the
    // service; a wine changed and saved reaches the service's copy, which equals the local file.
    ASSERT_TRUE(server.running()) << "the stand-in web service did not start";
    const QString webCellar = home.userDir() + "/Cellars/www.Sample Cellar.clr";
    dialogs.clear();
    // The account made, where its password is kept (when no keyring answers), the cellar saved as a web one.
    for (int i = 0; i < 3; ++i)
        dialogs.answer(platform::mrOk);
    whenModal("TDlgOpenWebCellar", [&](QWidget *web) {
        whenModal("TWebNewWebAccountDialog", [&](QWidget *account) {
            typeInto(in<QLineEdit>(account, "WebNewAccountsWebEmail"), "collector@example.test");
            typeInto(in<QLineEdit>(account, "WebNewAccountsPassword"), "Cellar2024");
            typeInto(in<QLineEdit>(account, "WebNewAccountsRepeatPassword"), "Cellar2024");
            QTest::mouseClick(in<QPushButton>(account, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(in<QPushButton>(web, "ButtonWebCreateAccount"), Qt::LeftButton);
        QTest::mouseClick(in<QPushButton>(web, "ButtonSaveAsWebCellar"), Qt::LeftButton);
        if (web->isVisible()) QTest::mouseClick(in<QPushButton>(web, "BtnCancel"), Qt::LeftButton);
    });
    trigger("MenuCellarWeb");
    ASSERT_TRUE(QFile::exists(webCellar)) << dialogs.askedTexts().toStdString();
    EXPECT_TRUE(dialogs.askedTexts().contains("Account Creation Successful")) << dialogs.askedTexts().toStdString();
    EXPECT_TRUE(dialogs.askedTexts().contains(" saved as " + webCellar));
    const QString account = IniProgram().RazIdirizAccountName;
    EXPECT_TRUE(account.endsWith("collectore")) << account.toStdString() << ": named after the address";
    // The first upload runs on the web thread; the next change waits until it is done, as the status says.
    ASSERT_TRUE(waitFor([] { return WebCellarLayer().QueuedLines().isEmpty(); }));
    showWine(placed);
    dialogs.clear();
    dialogs.answer({platform::mrOk, "18 May 2024", 0, false, "Shared at the web table", {}}).answer(platform::mrOk);
    click("SpeedButtonBroskOrModify");
    trigger("MenuCellarSave");
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.askedTexts().toStdString();
    EXPECT_EQ(storedField(webCellar, placed, "Qty"), "2");
    const auto sameOnService = [&] {
        const QByteArray local = ReadFileBytes(webCellar);
        return !local.isEmpty() && server.file("sample cellar.clr", account) == local;
    };
    EXPECT_TRUE(waitFor(sameOnService)) << server.commands().join(", ").toStdString();
    grab("7-web-cellar");

    // The next start opens the web cellar, locks it on the service (it stays writable here) and finds the
    // two copies equal.
    closeAndStop();
    server.clearRecord();
    startAgain();
    ASSERT_TRUE(waitFor([] { return MainState().MainUIReady && MainState().MainStartupCountdown == 0; }));
    EXPECT_TRUE(waitFor([&] { return IOCellarFileName() == webCellar; })) << IOCellarFileName().toStdString();
    EXPECT_FALSE(IOCellarIsReadOnly());
    // The open's SYNC of the cellar is what locks it on the service for this session.
    QStringList synced;
    for (const WebRecordedRequest &r : server.requests())
        if (r.field("command") == "SYNC") synced << r.field("webfilename");
    EXPECT_TRUE(synced.contains("sample cellar.clr")) << server.commands().join(", ").toStdString();
    EXPECT_TRUE(sameOnService());
    selectPage(1);
    EXPECT_TRUE(waitFor([&] { return rowHolding(grid("StringGridCellarWines"), placed) > 0; }));
    grab("7-started-again");
}

} // namespace
