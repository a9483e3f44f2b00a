/*
 * Checks that long wine texts and a longer button caption never push the main window past the
 * width it was given. The test fixes the window at 900, records that width, then opens a cellar
 * with very long name fields and later lengthens the caption. After each change it lets the layout
 * settle and compares both the minimum size hint and the actual width with the recorded one.
 */
#include "WindowWithCellarFixture.h"

#include "mainwindow/MainPageSelect.h"

#include <QLayout>
#include <QToolButton>

namespace
{

// Posted events are delivered first, so pending text and size changes reach the layout before it
// is activated; the second pass delivers what the new layout posts. Measuring without this could
// read sizes from before the change.
void widthSettle(QWidget *form)
{
    QCoreApplication::processEvents();
    form->layout()->activate();
    QCoreApplication::processEvents();
}

class MainWindowWidthTest : public WindowWithCellarTest
{
protected:
    // One wine whose name fields hold 200 characters each, opened and shown on the Cellar page.
    void openLongWine()
    {
        path = UtilFolders().DataDir + QStringLiteral("Long.clr");
        // The phrase is 17 characters long, so twelve copies make 204 and the cut leaves exactly
        // 200.
        const QString longText = QStringLiteral("Domaine Longname ").repeated(12).left(200);
        TCellar r = BlankCellarRecord();
        for (TFieldNumber field : {170_fn, 171_fn, 172_fn, 173_fn, 174_fn})
            IOCellarSetFieldText(QString(), r, field, 0, longText);
        IOCellarSetFieldText(QString(), r, 169_fn, 0, QStringLiteral("2001"));
        IOCellarSetFieldText(QString(), r, 180_fn, 0, QStringLiteral("3"));
        r.wID = 1;
        TListRecord wine;
        wine.CsvToList(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
        TListCellar cellar;
        cellar.Add(wine, 0, QStringLiteral("*"));
        QDir().mkpath(UtilFolders().DataDir);
        ASSERT_TRUE(cellar.ExportToFile(path, QStringLiteral("CSV"), false, false, QString()));
        // The answer is queued before the menu action is triggered, since the action asks for the
        // file while it runs.
        dialogs.answer(platform::mrOk, path);
        child<QAction>(QStringLiteral("MenuCellarOpen"))->trigger();
        MainState().MainStartupCountdown = 0;
        IniProgram().CreateSampleCellar = QStringLiteral("N");
        BgndDisplayTask(kPageCellar);
        MainCellarDisplayWineFromRow(1, QString());
    }
};

TEST_F(MainWindowWidthTest, LongTextsAndCaptionsDoNotWidenTheWindow)
{
    // The button's caption before the wizard has run.
    auto *tags = child<QToolButton>(QStringLiteral("SpeedButtonTags"));
    tags->setText(QStringLiteral("Tags"));
    form->resize(900, 700);
    form->show();
    widthSettle(form.get());
    const int before = form->width();
    // The later checks compare against this width, so the test stops here if the window did not
    // take 900.
    ASSERT_EQ(before, 900) << "the window takes the width it is given";

    openLongWine();
    MainSelectPage(child(QStringLiteral("TabSheetCellar")), false);
    widthSettle(form.get());
    // The hint is checked as well as the width because a layout whose minimum exceeds the window
    // would force it wider.
    EXPECT_LE(form->minimumSizeHint().width(), before) << "a long wine on the Cellar page";
    EXPECT_LE(form->width(), before);
    auto *panel = child(QStringLiteral("PanelCellarDetails"));
    EXPECT_LE(panel->minimumSizeHint().width(), panel->width()) << "the details panel fits the window";

    // The caption the Tag and Rack Wizard leaves on its button.
    tags->setText(QStringLiteral("Tags and Racks"));
    widthSettle(form.get());
    EXPECT_LE(form->minimumSizeHint().width(), before) << "the wizard's caption";
    EXPECT_LE(form->width(), before);
}

} // namespace
