// The report editor of the rules and reports dialog, shown offscreen over a small open cellar: option
// letters both ways, the column commands' refusals, Reset and the preview of a barcode column.

#include "store/StoreFileTestSupport.h"

#include "FieldPickAnswer.h"
#include "ModalDriver.h"
#include "forms/RulesDialogForm.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "platform/widgets/QtDialogService.h"
#include "reports/RuleItems.h"
#include "reports/RulesDialog.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace
{

// The rules dialog itself shown for real; every other question, message and chooser answered by the script.
class TLiveRulesFormScriptedRest : public platform::DialogService
{
public:
    // The form name decides, not the kind of request, so the field chooser, itself a form, goes to
    // the script and can be answered and inspected there.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        return request.formName == QLatin1String(kRulesDialogForm.name) ? forms.Run(request) : script.Run(request);
    }
    bool ShowsEarlyMessages() const override { return true; }
    platform::QtDialogService forms;
    platform::ScriptedDialogs script;
};

// Builds one stored report line. The columns and the sort are each packed into one CSV item of the
// report list, and that list is packed again as the item after "---". The tests read the inner
// items back with an index of 10 + ReportItem.
QString Report(const QString &name, const QString &type, const QString &options, const QStringList &columns,
               const QStringList &sort = {})
{
    const QStringList report{type, QString(), QStringLiteral("10"), options, StrListToCSV(columns), StrListToCSV(sort)};
    return StrListToCSV({name, QStringLiteral("Y"), QString(), QString(), QString(), QString(), QStringLiteral("---"),
                         StrListToCSV(report)});
}

// Holds the dialog service and the report definitions that the tests open by name. Each definition
// is there for one situation, such as a single column that cannot be removed or an option string
// shorter than six letters.
class ReportEditorTest : public StoreCellarTest
{
protected:
    // The base class opens the cellar first, because the record added at the end goes into it. The
    // service must be installed before a form can ask anything.
    void SetUp() override
    {
        StoreCellarTest::SetUp();
        TRuleDialog::Register(service.forms);
        platform::TDialogSeam::Install(&service);
        IniProgram().ReportTemplates = {
            ReportHeadingLine(),
            Report(u("Notes"), kReportTypeCellarContents, u("NY"), {u("Winery,200"), u("Stock,50")}),
            Report(u("Single"), kReportTypeCellarContents, u("NNNNNN"), {u("Winery,200")}),
            Report(u("[ Inventory Check ]"), kReportTypeCellarContents, u("NNNNNN"), {u("Winery,120")}),
            StrListToCSV(
                {u("Tags"), u("Y"), StrListToCSV({u("Tag,>,[Last-Tag-Printed],And")}), QString(), QString(), QString(),
                 u("---"),
                 StrListToCSV({kReportTypeWineTags, QString(), QString(), u("NNNNNY"), u("Tag,100"), QString()})}),
            Report(u("Moves"), kReportTypeCellarTransactions, u("NNNNNN"), {u("Modified,100"), u("Winery,200")}),
            Report(u("Places"), kReportTypeRackContents, u("NNNNNN"),
                   {u("Tag,100,,L,0,0,Barcode:,10,"), u("Winery,200")}, {u("Row")}),
        };
        // The Reset test expects the wine name "2015 Alpha Shiraz", which is made of fields 169,
        // 170 and 172 of this record.
        TCellar wine = record({{169, u("2015")}, {170, u("Alpha")}, {172, u("Shiraz")}, {180, u("2")}});
        IOCellarSetFieldText(QString(), wine, TFieldNumber(23), 0, u("1001"));
        addRecord(wine);
    }
    // The seam holds a bare pointer to the service member, so it is cleared before the fixture
    // goes away.
    void TearDown() override
    {
        platform::TDialogSeam::Install(nullptr);
        StoreCellarTest::TearDown();
    }

    // Builds the form without showing it and selects the report as a click would. The count is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value; the
    // test for an empty result then keeps first() from being called on nothing.
    std::unique_ptr<TRuleDialog> openForm(const QString &name)
    {
        IniProgram().ReportName = name;
        auto form = std::make_unique<TRuleDialog>(RuleDialogOpen(true));
        auto *list = Child<QListWidget>(form.get(), "RuleListRuleNames");
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        if (!found.isEmpty()) {
            list->setCurrentItem(found.first());
            // setCurrentItem does not send itemClicked, so the signal is sent by hand.
            emit list->itemClicked(found.first());
        }
        return form;
    }
    static QTableWidget *grid(TRuleDialog &form) { return Child<QTableWidget>(&form, "PrintPreviewReportGrid"); }
    static QStringList headings(TRuleDialog &form)
    {
        QStringList texts;
        for (int c = 0; c < grid(form)->columnCount(); ++c)
            texts << grid(form)->horizontalHeaderItem(c)->text();
        return texts;
    }
    // Leaves out requests of the Form kind, so a field chooser answered by the script does not
    // count as a message.
    QStringList messages() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : service.script.asked())
            if (r.kind != platform::DialogKind::Form) texts << r.text;
        return texts;
    }

    TLiveRulesFormScriptedRest service;
};

// The stored options are "NY": the first letter is off, the second ticks the wine notes, and the
// four missing letters read as N. Saving fills the string up to "NYNNNN".
TEST_F(ReportEditorTest, OptionsNYTickOnlyWineNotesAndAreWrittenBackAsSixLetters)
{
    auto form = openForm(u("Notes"));
    const char *const boxes[] = {"ReportColoredBackground", "ReportWineNotes", "ReportWineryDetails",
                                 "ReportShadeAltLines",     "ReportWrapText",  "ReportOneLinePerBottle"};
    QStringList ticked;
    for (const char *box : boxes)
        if (Child<QCheckBox>(form.get(), box)->isChecked()) ticked << QString::fromLatin1(box);
    EXPECT_EQ(ticked, QStringList{u("ReportWineNotes")});
    // The box is hidden for this report type but still ticked, and the save below must keep its Y.
    EXPECT_TRUE(Child<QCheckBox>(form.get(), "ReportWineNotes")->isHidden());

    // The answer is queued before the click, because the click runs the whole save, with whatever
    // it asks, before it returns.
    service.script.answer(platform::mrOk);
    Child<QPushButton>(form.get(), "RuleSaveButton")->click();
    const QString stored = RuleLineOfName(IniProgram().ReportTemplates, u("Notes"));
    EXPECT_EQ(RuleCsvGetItem(stored, 10 + ReportItem::Options), u("NYNNNN"));
    EXPECT_EQ(RuleCsvGetItem(stored, 10 + ReportItem::Type), kReportTypeCellarContents);
    QStringList columns;
    StrListFromCSV(RuleCsvGetItem(stored, 10 + ReportItem::FieldListCsv), columns);
    EXPECT_EQ(columns, (QStringList{u("Winery,200"), u("Stock,50")}));
}

// The chooser is still offered for the only column; the refusal comes after the command is picked
// and leaves the heading in place.
TEST_F(ReportEditorTest, RemovingTheLastColumnIsRefused)
{
    auto form = openForm(u("Single"));
    ASSERT_EQ(headings(*form), QStringList{u("Winery")});
    AnswerFieldPick(service.script, u("Remove This Column"));
    emit grid(*form)->cellDoubleClicked(0, 0);
    EXPECT_EQ(messages(), QStringList{u("Sorry, you cannot delete any more columns")});
    EXPECT_EQ(headings(*form), QStringList{u("Winery")});
    // value(0) gives an empty request when nothing was asked, so the test fails on its checks
    // rather than on the index.
    const platform::DialogRequest pick = service.script.asked().value(0);
    const TFieldSelectModel *offered = platform::FormPayload(kDlgFieldSelectForm, pick);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->caption, u("Change Report Columns"));
    // The column commands are the last four items, after the fields.
    EXPECT_EQ(offered->items.mid(offered->items.size() - 4), kReportEditorColumnCommands);
}

// There is no click on Save here: the picked command alone must change the line in
// ReportTemplates. With column 0 taken out of "Winery,200" and "Stock,50", only "Stock,50" is
// left.
TEST_F(ReportEditorTest, RemovingAColumnTakesItOutOfTheDefinition)
{
    auto form = openForm(u("Notes"));
    // A real double click sends a press first, so both signals are sent in that order.
    emit grid(*form)->cellPressed(0, 0);
    AnswerFieldPick(service.script, u("Remove This Column"));
    emit grid(*form)->cellDoubleClicked(0, 0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(headings(*form), QStringList{u("Stock")});
    QStringList columns;
    StrListFromCSV(
        RuleCsvGetItem(RuleLineOfName(IniProgram().ReportTemplates, u("Notes")), 10 + ReportItem::FieldListCsv),
        columns);
    EXPECT_EQ(columns, QStringList{u("Stock,50")});
}

TEST_F(ReportEditorTest, InsertingAColumnInATransactionsReportOffersTheLogsFields)
{
    auto form = openForm(u("Moves"));
    emit grid(*form)->cellPressed(0, 0);
    // Answers are used in the order they are queued: the first picks the command from the column
    // chooser, the second picks the field from the chooser that follows it.
    AnswerFieldPick(service.script, kReportEditorColumnCommands.at(0));
    AnswerFieldPick(service.script, u("Date Added"));
    emit grid(*form)->cellDoubleClicked(0, 0);
    ASSERT_EQ(service.script.asked().size(), 2);
    // The second request is the field chooser; the first was the list with the commands.
    const TFieldSelectModel *pick = platform::FormPayload(kDlgFieldSelectForm, service.script.asked().at(1));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->caption, u("Select Field For This Column"));
    // The chooser shows the log's fields by caption after an empty first item; none of the record-only ones.
    EXPECT_EQ(pick->items.size(), InitFieldLists().FilterFields.count(QLatin1Char(',')) + 1);
    for (const QString &shown : {u("Date Added"), u("Date Zurodoz"), u("Total Value")})
        EXPECT_TRUE(pick->items.contains(shown)) << shown.toStdString();
    for (const QString &recordOnly : {u("Peak"), u("Price"), u("Purchased")})
        EXPECT_FALSE(pick->items.contains(recordOnly)) << recordOnly.toStdString();
    // The new column appears at position 0, where the double click was.
    EXPECT_EQ(headings(*form).value(0), u("Date Added"));
}

// setColumnWidth makes the header report a resize just as a drag does. Column 1 goes from 50 to
// 150 and must show up in the current line, while Winery keeps its 200.
TEST_F(ReportEditorTest, AColumnDraggedWiderIsWrittenWithItsNewWidth)
{
    auto form = openForm(u("Notes"));
    grid(*form)->setColumnWidth(1, 150);
    QStringList columns;
    StrListFromCSV(RuleCsvGetItem(RuleCurrentLine(), 10 + ReportItem::FieldListCsv), columns);
    EXPECT_EQ(columns, (QStringList{u("Winery,200"), u("Stock,150")}));
}

// The expected line comes from DefaultReport itself, so the test follows changes to the factory
// definition. The headings and the preview cell then show that the form was filled again from the
// new line and not only the stored text replaced.
TEST_F(ReportEditorTest, ResetPutsBackTheFactoryLine)
{
    auto form = openForm(u("[ Inventory Check ]"));
    EXPECT_EQ(headings(*form), QStringList{u("Winery")});
    Child<QPushButton>(form.get(), "RuleResetButton")->click();
    TRuleOrReport factory;
    // The object is marked as a report before its default is asked for by name.
    factory.Set_IsReport(true);
    factory.DefaultReport(u("[ Inventory Check ]"));
    EXPECT_EQ(RuleCurrentLine(), factory.ToCsv());
    EXPECT_EQ(headings(*form), (QStringList{u("Stock"), u("Wine Name")}));
    EXPECT_EQ(grid(*form)->item(0, 1)->text(), u("2015 Alpha Shiraz"));
}

// The first column carries extra items after its width, among them "Barcode:". Its heading is
// still the field name Tag, while the preview cell shows the marker [Barcode] in place of a value.
TEST_F(ReportEditorTest, ABarcodeColumnPreviewsUnderItsOwnHeading)
{
    auto form = openForm(u("Places"));
    EXPECT_EQ(Child<QComboBox>(form.get(), "sReportType")->currentText(), u("Rack Contents"));
    EXPECT_EQ(headings(*form), (QStringList{u("Tag"), u("Winery")}));
    ASSERT_GE(grid(*form)->rowCount(), 1);
    EXPECT_EQ(grid(*form)->item(0, 0)->text(), u("[Barcode]"));
    EXPECT_EQ(grid(*form)->item(0, 1)->text(), u("Alpha"));
    EXPECT_FALSE(Child<QCheckBox>(form.get(), "ReportOneLinePerBottle")->isEnabled());
}

// The definition's sort item is "Row", so the chooser must open with "Row by Row" selected. The
// scripted answer is the other choice, which shows that the sort item is rewritten to "Column" and
// not merely left alone.
TEST_F(ReportEditorTest, RackContentsSortedByRowPresetsRowByRow)
{
    auto form = openForm(u("Places"));
    AnswerFieldPick(service.script, u("Column by Column"));
    Child<QPushButton>(form.get(), "ReportSortButton")->click();
    ASSERT_FALSE(service.script.asked().isEmpty());
    const platform::DialogRequest pick = service.script.asked().first();
    const TFieldSelectModel *offered = platform::FormPayload(kDlgFieldSelectForm, pick);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->caption, u("Print Rack Contents"));
    // Checked first, because an index of -1 would mean that nothing was preselected.
    ASSERT_GE(offered->itemIndex, 0);
    EXPECT_EQ(offered->items.value(offered->itemIndex), u("Row by Row"));
    EXPECT_EQ(RuleCsvGetItem(RuleCurrentLine(), 10 + ReportItem::SortCsv), u("Column"));
}

// The preview hands the designer a copy of the line in which [Last-Tag-Printed] is replaced by the
// last printed tag, 1041. Only the columns of the returned line may reach the report: the filter
// in the current line keeps its marker.
TEST_F(ReportEditorTest, ATagReportsPreviewOpensTheDesignerAndTakesItsLayoutBack)
{
    IniProgram().PreviousPrintedTag = u("1041");
    QStringList handed;
    TReportEditorNeighbours designer;
    designer.TagLayout = [&handed](const QString &line) {
        handed << line;
        // Plays the designer's part by returning the line it was given with two new columns.
        return RuleCsvSetItem(line, 10 + ReportItem::FieldListCsv, StrListToCSV({u("Tag,60"), u("Vintage,40")}));
    };
    // Installed after the designer is filled in and released before it is destroyed, since locals
    // go in reverse order.
    TReportEditorSeam::Scoped installed(&designer);
    auto form = openForm(u("Tags"));
    Child<QPushButton>(form.get(), "ReportPrintPreviewButton")->click();
    ASSERT_EQ(handed.size(), 1);
    auto firstTest = [](const QString &line) {
        QStringList tests;
        StrListFromCSV(RuleCsvGetItem(line, RuleItem::FilterCsv), tests);
        return tests.value(0).toStdString();
    };
    EXPECT_EQ(firstTest(handed.first()), "Tag,>,1041,And");
    EXPECT_EQ(firstTest(RuleCurrentLine()), "Tag,>,[Last-Tag-Printed],And") << "the stored definition keeps its marker";
    EXPECT_EQ(headings(*form), (QStringList{u("Tag"), u("Vintage")}));
}

} // namespace
