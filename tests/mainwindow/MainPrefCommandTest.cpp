#include "mainwindow/MainPrefCommand.h"
#include "mainwindow/DoMain.h"
#include "platform/DialogService.h"
#include "reports/ReportDriver.h"

#include <gtest/gtest.h>

namespace
{

// The Options menu item opens the preferences at their first page, with the main window's neighbours
// installed for that time only.
TEST(MainPrefCommand, TheOptionsItemOpensThePreferencesAtTheirFirstPage)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped(&dialogs);
    ASSERT_TRUE(DoMainHasOperation(QStringLiteral("DoMainPreferences1Click")));

    bool neighboursInstalled = false;
    struct Watch : platform::DialogService {
        platform::ScriptedDialogs *script;
        bool *installed;
        platform::DialogAnswer Run(const platform::DialogRequest &request) override
        {
            *installed = &PrefNeighbours() == &MainPrefNeighbours();
            return script->Run(request);
        }
    } watch;
    watch.script = &dialogs;
    watch.installed = &neighboursInstalled;
    platform::TDialogSeam::Scoped watching(&watch);

    TMainEvent event;
    event.command = true;
    DoMainRun(QStringLiteral("DoMainPreferences1Click"), event);
    ASSERT_EQ(dialogs.asked().size(), 1);
    const TPrefModel *model = platform::FormPayload(kPrefForm, dialogs.asked().first());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->activePage, int(kPrefPageAddWine));
    EXPECT_EQ(dialogs.asked().first().caption, QStringLiteral("Options"));
    EXPECT_TRUE(neighboursInstalled);
    EXPECT_FALSE(TPrefNeighboursSeam::IsInstalled());
}

} // namespace

namespace
{

// The preferences' report preview reaches the report driver with its "Cellar Summary" list report: the
// items it hands by number become the nested definition, and the sample row opens in the preview.
TEST(MainPrefCommand, TheReportPreviewOpensTheSummaryListInThePreview)
{
    struct RecordingPreviews : TReportPreviewService {
        void ShowReport(const TReport &report, const QString &title) override
        {
            titles << title;
            rows << report.RowCount;
        }
        QStringList titles;
        QList<int> rows;
    } previews;
    TReportPreviewSeam::Scoped scopedPreviews{&previews};
    TPrefNeighboursSeam::Scoped neighbours(&MainPrefNeighbours());
    PrefPreviewReport();
    ASSERT_EQ(previews.titles, QStringList{QStringLiteral("Cellar Summary")});
    EXPECT_EQ(previews.rows, QList<int>{1});
    EXPECT_EQ(ReportDriverState().Kind, -7);
    EXPECT_EQ(ReportDriverState().Options, QStringLiteral("NNNNNNN"));
}

} // namespace
