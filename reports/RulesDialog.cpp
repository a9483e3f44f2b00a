/*
 * Edits a working copy of the rules or reports list, one definition line at a time, and writes it
 * back to the program-wide list on saving. The module state holds the copy and the current line,
 * while the model holds what the controls show. Choosing a name decodes its line into the model, a
 * changed control encodes the model into the current line, and RuleUpdateRule puts a line into the
 * working list. RuleDialogOpen has to come first, since it sets the mode and fills the copy that
 * the other calls work on.
 */
#include "reports/RulesDialog.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reports/RulesEngine.h"
#include "store/IOCellar.h"

#include <algorithm>

namespace
{

// Fields whose rows get a date picker: Modified, Purchased, Taste Next, Hold Until, Drink By.
constexpr int kDateFields[] = {12, 17, 31, 80, 81};

struct TRulesDialogState {
    bool reports = false;
    QStringList working;
    // Can be newer than its entry in the working list, because edits arrive here first. Empty when
    // no definition is selected.
    QString currentLine;
    // A list command runs: another one given meanwhile does nothing.
    bool listCommandRunning = false;
};

TRulesDialogState &DialogState()
{
    static platform::TModuleState<TRulesDialogState> state("RulesDialog");
    return state.get();
}

// Keeps list commands from running inside each other. The first one finds the flag down and owns
// it; a nested one gets free() == false, has to return at once, and leaves the flag for the owner
// to lower. Copying is forbidden because a copy would lower the flag too early.
class TListCommand
{
public:
    // The member is initialised before the body raises the flag, so free_ records what was found
    // on entry.
    TListCommand() : free_(!DialogState().listCommandRunning) { DialogState().listCommandRunning = true; }
    ~TListCommand()
    {
        if (free_) DialogState().listCommandRunning = false;
    }
    TListCommand(const TListCommand &) = delete;
    TListCommand &operator=(const TListCommand &) = delete;
    bool free() const { return free_; }

private:
    bool free_;
};

QStringList dialogSplit(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

QString modeText()
{
    return DialogState().reports ? QStringLiteral("Report") : QStringLiteral("Rule");
}

// Returns a reference, so that saving can assign the working copy to it.
QStringList &programList(bool reports)
{
    return reports ? IniProgram().ReportTemplates : IniProgram().RuleTable;
}

// Ignores case, unlike the exact match in removeLinesNamed. Both leave entry 0 of the list out.
bool nameExists(const QString &name)
{
    const QStringList &working = DialogState().working;
    for (qsizetype i = 1; i < working.size(); ++i)
        if (platform::SameTextAscii(RuleNameOf(working.at(i)), name)) return true;
    return false;
}

// Walks from the end so that a removal does not shift the lines still to be checked. With
// lastOnly, earlier lines of the same name stay.
void removeLinesNamed(const QString &name, bool lastOnly)
{
    QStringList &working = DialogState().working;
    for (qsizetype i = working.size() - 1; i >= 1; --i) {
        if (RuleNameOf(working.at(i)) != name) continue;
        working.removeAt(i);
        if (lastOnly) return;
    }
}

// Takes the selection from the current line, so that line has to be up to date before the call.
void fillNames(TRuleDialogModel &m)
{
    m.names = RuleSortedNames(DialogState().working);
    const QString current = RuleNameOf(DialogState().currentLine);
    m.selectedName = m.names.contains(current) ? current : QString();
}

void updateEnabledStates(TRuleDialogModel &m)
{
    m.listCommandsEnabled = !m.names.isEmpty();
    const QString name = RuleNameOf(DialogState().currentLine);
    m.enabledCaption = (name.isEmpty() ? modeText() : name) + QStringLiteral(" Enabled");
}

// Gives two longer wordings the short text of the drop-down. RuleLineFromDialog writes what is
// shown, so a line rebuilt from the controls carries the short wording.
QString shownAction(const QString &action)
{
    if (action == QLatin1String("Move wine with tags")) return QStringLiteral("Move wine");
    if (action == QLatin1String("Copy wine without tags")) return QStringLiteral("Copy wine");
    return action;
}

void showRule(TRuleDialogModel &m, const QString &line)
{
    QStringList items = dialogSplit(line);
    while (items.size() < 5)
        items << QString();
    m.enabled = items.at(1) == QLatin1String("Y");
    const QStringList filter = dialogSplit(items.at(2));
    // A row that the filter lacks is split from an empty text, which blanks its controls.
    for (int r = 0; r < kRuleFilterRows; ++r) {
        const QStringList test = dialogSplit(filter.value(r));
        TRuleFilterRow &row = m.rows[r];
        row.field = StrListItem(0, test);
        row.test = StrListItem(1, test);
        row.value = StrListItem(2, test);
        row.joiner = StrListItem(3, test);
    }
    const QStringList event = dialogSplit(items.at(3));
    m.event = StrListItem(0, event);
    m.eventCellar = StrListItem(1, event);
    const QStringList action = dialogSplit(items.at(4));
    m.action = shownAction(StrListItem(0, action));
    m.actionCellar = StrListItem(1, action);
    // Comes after the rows are filled, because pickers, default tests and enabled states are
    // derived from them.
    RuleShowFilterFields(m);
    m.selectedName = RuleNameOf(line);
    if (DialogState().reports) ReportEditorShow(m.report, line);
}

// Leaves the enabled mark and the report controls as they are.
void clearFields(TRuleDialogModel &m)
{
    for (TRuleFilterRow &row : m.rows)
        row = TRuleFilterRow{};
    m.event.clear();
    m.eventCellar.clear();
    m.action.clear();
    m.actionCellar.clear();
}

// Puts the line in place of the last line of its name, shows it and marks the cellar to be written.
void RuleUpdateRule(TRuleDialogModel &m, const QString &line)
{
    const QString name = RuleNameOf(line);
    if (name.isEmpty()) return;
    // Removing and appending moves the line to the end of the list, even when only its content
    // changed.
    removeLinesNamed(name, true);
    DialogState().working << line;
    // Set before the calls below, which take the selection and the enabled caption from the
    // current line.
    DialogState().currentLine = line;
    LogTrace(QStringLiteral("RuleUpdateRule ") + line);
    fillNames(m);
    m.selectedName = name;
    showRule(m, line);
    updateEnabledStates(m);
    if (IOCellarIsOpen()) IOCellarSetDirty();
}

void showNoSelection()
{
    const QString mode = platform::LowerAscii(modeText());
    ConfirmMsgText(QStringLiteral("Please select a ") + mode + QStringLiteral(" or create a new ") + mode +
                   QStringLiteral(" by pressing the button marked \"New\""));
}

void showExists(const QString &name)
{
    ConfirmMsgText(name + QStringLiteral(" already exists.") + kCrLf + kCrLf +
                   QStringLiteral("Please choose another name."));
}

// Applies in rules mode only and to the exact name; a report of that name can be renamed or
// deleted.
bool refusePreviousWines(const QString &name)
{
    if (DialogState().reports || name != kRulePreviousWinesName) return false;
    ConfirmMsgText(kRulePreviousWinesName + QStringLiteral(" is created automatically.") + kCrLf + kCrLf +
                   QStringLiteral("Please disable it if you do not wish to move wines with zero stock to the "
                                  "historic cellar."));
    return true;
}

// The trimmed name typed into the input box; empty when it was cancelled or left blank.
QString askName(const QString &caption, const QString &prompt, const QString &value)
{
    QString name = value;
    if (!UtilInputQuery(caption, prompt, name)) return QString();
    return platform::Trim(name);
}

bool runDialog(bool reports)
{
    TRuleDialogModel m = RuleDialogOpen(reports);
    platform::DialogRequest request;
    request.caption = m.caption;
    const platform::TFormAnswer<TRuleDialogModel> answer = platform::RunForm(kRulesDialogForm, request, m);
    // Other answers leave the program-wide list alone, and the next opening fills the working copy
    // afresh.
    if (answer.result() != platform::mrOk) return false;
    TRuleDialogModel closed = answer.payload;
    DoRuleSaveRuleOrReport(closed, false);
    if (reports) {
        // Read after saving, which sets the selection to the line just stored.
        IniProgram().ReportName = closed.selectedName;
        LogTrace(QStringLiteral("Rule: ") + DialogState().working.join(kCrLf));
    }
    return true;
}

} // namespace

bool RuleRulesDlg()
{
    return runDialog(false);
}

bool RuleReportDlg(const QString &reportName)
{
    if (!reportName.isEmpty()) IniProgram().ReportName = reportName;
    LogTrace(QStringLiteral("> RuleReportDlg"));
    const bool closed = runDialog(true);
    LogTrace(QStringLiteral("< RuleReportDlg"));
    return closed;
}

TRuleDialogModel RuleDialogOpen(bool reports)
{
    TRulesDialogState &s = DialogState();
    s.reports = reports;
    s.working = programList(reports);
    TRuleDialogModel m;
    m.reports = reports;
    m.caption = reports ? QStringLiteral("Reports") : QStringLiteral("Rules");
    m.fieldItems = dialogSplit(InitFieldLists().SelectableFields);
    // A blank first choice lets the user empty a row's field again.
    if (m.fieldItems.isEmpty() || !m.fieldItems.constFirst().isEmpty()) m.fieldItems.prepend(QString());
    if (reports && s.currentLine.isEmpty()) {
        const QString name =
            IniProgram().ReportName.isEmpty() ? QStringLiteral("[ Inventory Check ]") : IniProgram().ReportName;
        s.currentLine = RuleLineOfName(s.working, name);
    }
    // The line shown last stays current only while the list still holds it.
    if (!s.working.contains(s.currentLine)) s.currentLine.clear();
    fillNames(m);
    // Acts as if the remembered name had been clicked, which fills the controls from its line.
    RuleListClick(m);
    return m;
}

const QStringList &RuleWorkingList()
{
    return DialogState().working;
}

QString RuleCurrentLine()
{
    return DialogState().currentLine;
}

void RuleListClick(TRuleDialogModel &m)
{
    TRulesDialogState &s = DialogState();
    if (!m.selectedName.isEmpty()) {
        if (s.reports) IniProgram().ReportName = m.selectedName;
        // Loads from the working list, so changes to the previous line that were not stored are
        // dropped.
        s.currentLine = RuleLineOfName(s.working, m.selectedName);
        showRule(m, s.currentLine);
    } else {
        RuleShowFilterFields(m);
    }
    updateEnabledStates(m);
}

// Writes all six filter rows, blank ones too, so that showRule finds each at its own position. A
// first row of Vintage, = and 1990 becomes "Vintage,=,1990,And"; a row without field, test and
// value gets no joiner.
QString RuleLineFromDialog(const TRuleDialogModel &m, const QString &name)
{
    QStringList filter;
    for (int r = 0; r < kRuleFilterRows; ++r) {
        const TRuleFilterRow &row = m.rows[r];
        const QString joiner = r == 0 ? QStringLiteral("And") : row.joiner;
        const bool empty = row.field.isEmpty() && row.test.isEmpty() && row.value.isEmpty();
        filter << StrListToCSV({row.field, row.test, row.value, empty ? QString() : joiner});
    }
    const QString report = DialogState().reports ? RuleReportPartFromDialog(m.report) : QString();
    // The order of these eight items is the one showRule and the item numbers rely on. The report
    // part is empty in rules mode.
    return StrListToCSV({name, m.enabled ? QStringLiteral("Y") : QStringLiteral("N"), StrListToCSV(filter),
                         StrListToCSV({m.event, m.eventCellar}), StrListToCSV({m.action, m.actionCellar}), QString(),
                         QStringLiteral("---"), report});
}

void RuleDialogStoreLine(TRuleDialogModel &m, const QString &line)
{
    RuleUpdateRule(m, line);
}

void RuleDialogShowNoSelection()
{
    showNoSelection();
}

// A chosen field with an empty test gets a default: Modified is number 12, which is in
// kDateFields, so its picker appears and the test becomes ">="; a field outside that list gets
// "Contains".
void RuleShowFilterFields(TRuleDialogModel &m)
{
    m.rows[0].joiner = QStringLiteral("And");
    for (TRuleFilterRow &row : m.rows) {
        const int number = int(InitFieldIndexOfName(InitFieldPlainUserName(row.field)));
        row.dateVisible = !row.field.isEmpty() &&
                          std::find(std::begin(kDateFields), std::end(kDateFields), number) != std::end(kDateFields);
        if (!row.field.isEmpty() && row.test.isEmpty())
            row.test = row.dateVisible ? QStringLiteral(">=") : QStringLiteral("Contains");
        // The first row is enabled in all cases through its fixed joiner; the others open once a
        // joiner is chosen.
        row.enabled = !row.joiner.isEmpty();
    }
}

// Changes the current line but not the working list. The name comes from the old line, so no
// control can rename a definition here, and without a current line nothing happens.
void RuleDialogUpdate(const TRuleDialogModel &m)
{
    TRulesDialogState &s = DialogState();
    const QString name = RuleNameOf(s.currentLine);
    if (!name.isEmpty()) s.currentLine = RuleLineFromDialog(m, name);
}

void RuleDialogNew(TRuleDialogModel &m)
{
    const TListCommand command;
    if (!command.free()) return;
    const QString name = askName(QStringLiteral("New ") + modeText(),
                                 QStringLiteral("Enter the ") + modeText() + QStringLiteral(" name"), QString());
    if (name.isEmpty()) return;
    if (nameExists(name)) {
        showExists(name);
        return;
    }
    // The new line takes over whatever the controls hold, so it starts as the shown definition
    // under another name.
    RuleUpdateRule(m, RuleLineFromDialog(m, name));
}

void RuleDialogDelete(TRuleDialogModel &m)
{
    const TListCommand command;
    if (!command.free() || m.selectedName.isEmpty()) return;
    if (refusePreviousWines(m.selectedName)) return;
    // Takes out every line of the name, where storing and renaming remove just the last one.
    removeLinesNamed(m.selectedName, false);
    // Without a current line, later changes to the controls cannot bring the deleted definition
    // back.
    DialogState().currentLine.clear();
    clearFields(m);
    fillNames(m);
    RuleShowFilterFields(m);
    updateEnabledStates(m);
    if (IOCellarIsOpen()) IOCellarSetDirty();
}

namespace
{

void renameOrCopy(TRuleDialogModel &m, bool rename)
{
    const TListCommand command;
    if (!command.free()) return;
    const QString old = RuleNameOf(DialogState().currentLine);
    if (m.selectedName.isEmpty() || old.isEmpty()) {
        showNoSelection();
        return;
    }
    if (rename && refusePreviousWines(old)) return;
    const QString verb = rename ? QStringLiteral("Rename") : QStringLiteral("Copy");
    const QString name =
        askName(verb + QLatin1Char(' ') + modeText() + QLatin1Char(' ') + old, verb + QStringLiteral(" to "), old);
    if (name.isEmpty()) return;
    // Renaming "Reds" to "reds" is let through, although the comparison without case finds the old
    // line. Entering "Reds" again is refused, and so is copying to either spelling.
    if (nameExists(name) && !(rename && platform::SameTextAscii(name, old) && name != old)) {
        showExists(name);
        return;
    }
    // Built from the controls, so changes not yet stored go into the new line; after a copy, the
    // original stays in the list as it was last stored.
    const QString line = RuleLineFromDialog(m, name);
    // RuleUpdateRule removes a line of the new name only, so the old one has to go here.
    if (rename) removeLinesNamed(old, true);
    RuleUpdateRule(m, line);
}

} // namespace

void RuleDialogRename(TRuleDialogModel &m)
{
    renameOrCopy(m, true);
}

void RuleDialogCopy(TRuleDialogModel &m)
{
    renameOrCopy(m, false);
}

void RuleDialogClearAllFields(TRuleDialogModel &m)
{
    if (DialogState().currentLine.isEmpty()) return;
    clearFields(m);
    RuleShowFilterFields(m);
    RuleDialogUpdate(m);
}

void RuleDialogFieldChanged(TRuleDialogModel &m)
{
    if (DialogState().currentLine.isEmpty()) {
        showNoSelection();
        return;
    }
    // Runs before the update so that a default test filled in here becomes part of the current
    // line.
    RuleShowFilterFields(m);
    RuleDialogUpdate(m);
}

void RuleDialogDatePicked(TRuleDialogModel &m, int row, const QDate &date)
{
    // Rows count from 1 here, so row 1 is m.rows[0]. A row out of range or without a visible
    // picker is ignored.
    if (row < 1 || row > kRuleFilterRows || !m.rows[row - 1].dateVisible) return;
    m.rows[row - 1].value = StrDate(date);
    RuleDialogUpdate(m);
}

// Carries the data from the controls to the current line, then to the working list, then to the
// program-wide list. Without a current line the first two steps do nothing, but the list is still
// stored, so a deletion is kept.
void DoRuleSaveRuleOrReport(TRuleDialogModel &m, bool showMessage)
{
    TRulesDialogState &s = DialogState();
    LogTrace(QStringLiteral("DoRuleSaveRuleOrReport ") + s.currentLine);
    RuleDialogUpdate(m);
    RuleUpdateRule(m, s.currentLine);
    programList(s.reports) = s.working;
    if (showMessage) ConfirmMsgText(QStringLiteral("Saved"));
}
