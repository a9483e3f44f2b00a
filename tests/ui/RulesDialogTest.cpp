/*
 * Drives the rules dialog over a short rules list and checks three things in turn: the controls,
 * the working list the dialog edits, and the stored list in IniProgram. Most tests build the form
 * without showing it and click its buttons directly; the Cancel and Close tests run it modally
 * through RuleRulesDlg with a step prepared by WhenModal. Questions and messages go to a script,
 * so answers must be queued before the click that asks for them. New changes the working list,
 * which Close stores and Cancel drops, while Save writes the rule to the stored list at once.
 */
#include "reports/RulesDialog.h"
#include "ModalDriver.h"
#include "forms/RulesDialogForm.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/StrCsv.h"
#include "platform/widgets/QtDialogService.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// The tests compare the whole text, line breaks included, and expect the same words for deleting
// and for renaming.
const QString kPreviousWinesRefusal =
    QStringLiteral("[ Previous Wines ] is created automatically.\r\n\r\nPlease disable it if you do not wish to "
                   "move wines with zero stock to the historic cellar.");

// The dialog itself shown for real; the questions and messages it asks answered by the script.
class TLiveFormScriptedQuestions : public platform::DialogService
{
public:
    // Decided by the kind of request: a form is shown for real, while the name questions and the
    // messages are of other kinds and reach the script.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        return request.kind == platform::DialogKind::Form ? forms.Run(request) : script.Run(request);
    }
    bool ShowsEarlyMessages() const override { return true; }
    platform::QtDialogService forms;
    platform::ScriptedDialogs script;
};

// Needs no open cellar, only the rules list in IniProgram and the dialog service.
class RulesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUserFieldLabels();
        TRuleDialog::Register(service.forms);
        // The heading line stands first in the stored list, as the Close test also expects, and is
        // not shown among the rule names.
        IniProgram().RuleTable = {kRuleHeadingLine, rule(QStringLiteral("Keep"), QStringLiteral("Winery,=,Ridge,And")),
                                  rule(kRulePreviousWinesName, QStringLiteral("Stock,=,0,And"))};
    }

    // The filter line has commas of its own, so it is packed twice: once as an item of the filter
    // list and again as one item of the rule. The action and its target cellar share one item,
    // "Move wine,Away.clr". The N leaves the rule disabled.
    static QString rule(const QString &name, const QString &filterLine)
    {
        return StrListToCSV({name, QStringLiteral("N"), StrListToCSV({filterLine}), QStringLiteral("Zurodoz"),
                             QStringLiteral("Move wine,Away.clr"), QString(), QStringLiteral("---")});
    }

    // The dialog as the rules command opens it, not shown.
    std::unique_ptr<TRuleDialog> openForm()
    {
        // False opens the dialog for rules, true for reports.
        auto form = std::make_unique<TRuleDialog>(RuleDialogOpen(false));
        return form;
    }
    static QStringList listed(TRuleDialog &form)
    {
        QStringList names;
        auto *list = Child<QListWidget>(&form, "RuleListRuleNames");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // A failed ASSERT leaves only this helper, not the calling test. The signal is sent by hand
    // because setCurrentItem does not send itemClicked.
    static void select(TRuleDialog &form, const QString &name)
    {
        auto *list = Child<QListWidget>(&form, "RuleListRuleNames");
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        emit list->itemClicked(found.first());
    }
    static void click(TRuleDialog &form, const char *button) { Child<QPushButton>(&form, button)->click(); }
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : service.script.asked())
            texts << r.text;
        return texts;
    }

    TLiveFormScriptedQuestions service;
    // Declared after the service, so it is installed once the service exists and removed before
    // the service is destroyed.
    platform::TDialogSeam::Scoped scoped{&service};
};

// Keep has one filter line, "Winery,=,Ridge,And", whose parts must land in the first row of filter
// controls; the event, the action and the target come from the items after it.
TEST_F(RulesDialogTest, TheFormListsTheRulesAndShowsTheSelectedOne)
{
    auto form = openForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Rules"));
    EXPECT_EQ(listed(*form), (QStringList{"Keep", "[ Previous Wines ]"}));
    select(*form, QStringLiteral("Keep"));
    EXPECT_EQ(Child<QComboBox>(form.get(), "RuleFilterField1")->currentText(), QStringLiteral("Winery"));
    EXPECT_EQ(Child<QComboBox>(form.get(), "RuleFilterValue1")->currentText(), QStringLiteral("Ridge"));
    EXPECT_EQ(Child<QComboBox>(form.get(), "sRuleEvent")->currentText(), QStringLiteral("Zurodoz"));
    EXPECT_EQ(Child<QComboBox>(form.get(), "sRuleAction")->currentText(), QStringLiteral("Move wine"));
    EXPECT_EQ(Child<QLineEdit>(form.get(), "sRuleActionCellar")->text(), QStringLiteral("Away.clr"));
    EXPECT_EQ(Child<QCheckBox>(form.get(), "RuleEnabledCheckBox")->text(), QStringLiteral("Keep Enabled"));
}

// The typed "  keep " is trimmed and then compared with "Keep" without regard to case, so it
// counts as taken. The refusal quotes the trimmed name.
TEST_F(RulesDialogTest, NewWithAnExistingNameIsRefusedAndAddsNothing)
{
    auto form = openForm();
    const QStringList before = RuleWorkingList();
    service.script.answer(platform::mrOk, QStringLiteral("  keep "));
    click(*form, "RuleNewButton");

    EXPECT_EQ(askedTexts().value(1), QStringLiteral("keep already exists.\r\n\r\nPlease choose another name."));
    EXPECT_EQ(askedTexts().value(0), QStringLiteral("Enter the Rule name"));
    EXPECT_EQ(RuleWorkingList(), before);
    EXPECT_EQ(listed(*form), (QStringList{"Keep", "[ Previous Wines ]"}));
}

// New takes its definition from what the controls show, here the values of Keep, and not from a
// blank rule. The new name is sorted in before Keep and becomes the current one.
TEST_F(RulesDialogTest, NewAddsTheControlsAsTheyStandUnderTheNewName)
{
    auto form = openForm();
    select(*form, QStringLiteral("Keep"));
    service.script.answer(platform::mrOk, QStringLiteral("Another"));
    click(*form, "RuleNewButton");

    EXPECT_EQ(listed(*form), (QStringList{"Another", "Keep", "[ Previous Wines ]"}));
    EXPECT_EQ(Child<QListWidget>(form.get(), "RuleListRuleNames")->currentItem()->text(), QStringLiteral("Another"));
    const TRuleDefinition added = RuleSplitDefinition(RuleLineOfName(RuleWorkingList(), QStringLiteral("Another")));
    EXPECT_EQ(added.filterLines.value(0), QStringLiteral("Winery,=,Ridge,And"));
    EXPECT_EQ(added.target, QStringLiteral("Away.clr"));
}

// Both refusals leave the definition where it was; a copy of it is allowed.
TEST_F(RulesDialogTest, PreviousWinesCannotBeDeletedOrRenamedButCanBeCopied)
{
    auto form = openForm();
    const QStringList before = RuleWorkingList();
    for (const char *button : {"RuleDeleteButton", "RuleRenameButton"}) {
        SCOPED_TRACE(button);
        // A refused command leaves the queued answer unused, so the script is emptied before the
        // next button.
        service.script.clear();
        select(*form, kRulePreviousWinesName);
        // Queued although no question is expected: if the command did ask for a name, it would get
        // one and the list would change.
        service.script.answer(platform::mrOk, QStringLiteral("Renamed"));
        click(*form, button);
        EXPECT_EQ(askedTexts(), QStringList{kPreviousWinesRefusal});
        EXPECT_EQ(RuleWorkingList(), before);
        EXPECT_EQ(listed(*form), (QStringList{"Keep", "[ Previous Wines ]"}));
    }
    service.script.clear();
    select(*form, kRulePreviousWinesName);
    service.script.answer(platform::mrOk, QStringLiteral("History copy"));
    click(*form, "RuleCopyButton");
    EXPECT_EQ(listed(*form), (QStringList{"History copy", "Keep", "[ Previous Wines ]"}));
}

// The step must be prepared before RuleRulesDlg is called, because that call returns only once the
// dialog is closed. The count of 3, two rules and the new one, proves that there was something to
// drop.
TEST_F(RulesDialogTest, CancelAfterNewLeavesTheRulesListAsItWas)
{
    const QStringList before = IniProgram().RuleTable;
    service.script.answer(platform::mrOk, QStringLiteral("Fresh"));
    bool added = false;
    WhenModal([&added](QWidget *dialog) {
        Child<QPushButton>(dialog, "RuleNewButton")->click();
        added = Child<QListWidget>(dialog, "RuleListRuleNames")->count() == 3;
        Child<QPushButton>(dialog, "RuleCancelButton")->click();
    });

    EXPECT_FALSE(RuleRulesDlg());

    EXPECT_TRUE(added) << "New added the rule to the dialog's list";
    EXPECT_EQ(IniProgram().RuleTable, before);
}

// Close returns true and puts the new rule into the stored list with the heading line still in
// front.
TEST_F(RulesDialogTest, CloseStoresTheWorkingListAsTheRulesList)
{
    service.script.answer(platform::mrOk, QStringLiteral("Fresh"));
    WhenModal([](QWidget *dialog) {
        Child<QPushButton>(dialog, "RuleNewButton")->click();
        Child<QPushButton>(dialog, "RuleCloseButton")->click();
    });

    EXPECT_TRUE(RuleRulesDlg());

    EXPECT_FALSE(RuleLineOfName(IniProgram().RuleTable, QStringLiteral("Fresh")).isEmpty());
    EXPECT_EQ(IniProgram().RuleTable.constFirst(), kRuleHeadingLine);
}

// Keep uses only the first row, so row 3 starts empty. Its line is still expected at index 2,
// which means that the unused row 2 keeps its position in the filter list.
TEST_F(RulesDialogTest, ADatePickedForPurchasedIsWrittenAsDayMonthYear)
{
    auto form = openForm();
    select(*form, QStringLiteral("Keep"));
    auto *field = Child<QComboBox>(form.get(), "RuleFilterField3");
    auto *joiner = Child<QComboBox>(form.get(), "RuleFilterAnd3");
    auto *picker = Child<QDateEdit>(form.get(), "RuleFilterDateTimePicker3");
    joiner->setCurrentText(QStringLiteral("And"));
    field->setCurrentIndex(field->findText(QStringLiteral("Purchased")));
    // Setting the index from code does not send activated, the signal of a choice made by the
    // user, so it is sent by hand; after it the picker is shown and the test reads ">=".
    emit field->activated(field->currentIndex());
    ASSERT_FALSE(picker->isHidden());
    EXPECT_EQ(Child<QComboBox>(form.get(), "RuleFilterTest3")->currentText(), QStringLiteral(">="));

    picker->setDate(QDate(2021, 3, 5));

    EXPECT_EQ(Child<QComboBox>(form.get(), "RuleFilterValue3")->currentText(), QStringLiteral("05 Mar 2021"));
    const QStringList filter = RuleSplitDefinition(RuleCurrentLine()).filterLines;
    EXPECT_EQ(filter.value(2), QStringLiteral("Purchased,>=,05 Mar 2021,And"));
}

// Row 1 holds Winery, which is no date field, so a date change in its picker must leave the value
// Ridge alone.
TEST_F(RulesDialogTest, ADateIsNotWrittenIntoARowWithoutADateField)
{
    auto form = openForm();
    select(*form, QStringLiteral("Keep"));
    Child<QDateEdit>(form.get(), "RuleFilterDateTimePicker1")->setDate(QDate(2021, 3, 5));
    EXPECT_EQ(Child<QComboBox>(form.get(), "RuleFilterValue1")->currentText(), QStringLiteral("Ridge"));
}

// The stored line ends after the action, without the later items, and must still load. The old
// action name is shown as "Move wine", and saving writes that name back while the target and the
// enabled mark stay as they were.
TEST_F(RulesDialogTest, AnOldMoveWithTagsShowsAndSavesAsMoveWine)
{
    IniProgram().RuleTable << StrListToCSV({QStringLiteral("Old"), QStringLiteral("Y"), QString(),
                                            QStringLiteral("Zurodoz"), QStringLiteral("Move wine with tags,Away.clr")});
    auto form = openForm();
    select(*form, QStringLiteral("Old"));
    EXPECT_EQ(Child<QComboBox>(form.get(), "sRuleAction")->currentText(), QStringLiteral("Move wine"));

    click(*form, "RuleSaveButton");

    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Saved")});
    const TRuleDefinition saved = RuleSplitDefinition(RuleLineOfName(IniProgram().RuleTable, QStringLiteral("Old")));
    EXPECT_EQ(saved.action, QStringLiteral("Move wine"));
    EXPECT_EQ(saved.target, QStringLiteral("Away.clr"));
    EXPECT_TRUE(saved.enabled);
}

// A list with only the heading line counts as empty. New stays enabled, since it needs no selected
// rule.
TEST_F(RulesDialogTest, AnEmptyRulesListDisablesTheCommandsThatNeedARule)
{
    IniProgram().RuleTable = {kRuleHeadingLine};
    auto form = openForm();
    EXPECT_TRUE(listed(*form).isEmpty());
    for (const char *button : {"RuleDeleteButton", "RuleRenameButton", "RuleCopyButton", "RuleSaveButton"})
        EXPECT_FALSE(Child<QPushButton>(form.get(), button)->isEnabled()) << button;
    EXPECT_TRUE(Child<QPushButton>(form.get(), "RuleNewButton")->isEnabled());
}

} // namespace
