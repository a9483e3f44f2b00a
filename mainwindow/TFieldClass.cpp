/*
 * Joins the edit, combo and date picker of one wine field into a TField, and keeps the fields and
 * labels of the Cellar and Add Wine pages in one shared state. Text and lists go through the
 * field's active control, while the flags for visible, enabled, date and drop-down together decide
 * which controls show. MainCreateFieldBindings fills the state once the main form exists; before
 * that and after MainFreeFieldBindings the lookups return null.
 */
#include "mainwindow/TFieldClass.h"

#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/widgets/ComboHelpers.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "platform/widgets/LookupEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include <array>
#include <memory>

namespace
{

constexpr int kIdentityFields = 4;

// The state owns the TField objects, but the label pointers are only borrowed from the form.
struct TFieldBindingsState {
    std::array<std::unique_ptr<TField>, kIdentityFields> cellarIdentity;
    std::array<std::unique_ptr<TField>, kIdentityFields> addWineIdentity;
    std::array<std::unique_ptr<TField>, kOptionFieldCount> cellarOptions;
    std::array<std::unique_ptr<TField>, kOptionFieldCount> addWineOptions;
    std::array<QLabel *, kOptionFieldCount> cellarLabels{};
    std::array<QLabel *, kOptionFieldCount> addWineLabels{};
};

TFieldBindingsState &BindingsState()
{
    static platform::TModuleState<TFieldBindingsState> state("TFieldClass");
    return state.get();
}

// The controls the field helpers know: combo boxes, combo edits and lookup edits.
bool focusable(QWidget *control)
{
    // qobject_cast gives null for a null pointer, so an absent control simply counts as not
    // focusable.
    return qobject_cast<QComboBox *>(control) != nullptr || qobject_cast<platform::LookupEdit *>(control) != nullptr;
}

// Identity fields pass only an edit; option fields pass all three controls.
std::unique_ptr<TField> makeField(QWidget *edit, QWidget *combo = nullptr, QWidget *picker = nullptr)
{
    auto field = std::make_unique<TField>();
    field->SetField(edit);
    field->SetCombo(combo);
    field->SetDatePicker(picker);
    return field;
}

} // namespace

TField::TField()
{
    FieldClear();
}

void TField::FieldClear()
{
    if (ThisObject != nullptr) ComboSelect(ThisObject, QString());
    if (ThisCombo != nullptr) ComboSelect(ThisCombo, QString());
}

QString TField::Csv() const
{
    // Passing kComboNoValue reads the control's list instead of setting it. ThisCsv answers only
    // for a field without an active control.
    if (Active() != nullptr) return ComboSetList(Active(), kComboNoValue);
    return ThisCsv;
}

void TField::SetCsv(const QString &csv)
{
    // An equal list is skipped only when no later list was given: ThisCsv is not updated by
    // SetCsvLater, so equality then says nothing about what the control holds.
    if (csv == ThisCsv && !ThisCsvLater) return;
    ThisCsvLater = false;
    ThisCsv = csv;
    if (Active() != nullptr) ComboSetList(Active(), csv);
}

void TField::SetCsvLater(std::function<QString()> makeCsv, int source)
{
    // Without a control there is nothing to wait for, so the list is made at once and kept in
    // ThisCsv.
    if (Active() == nullptr) {
        SetCsv(makeCsv());
        return;
    }
    // Still waiting in the same control, a list of the same source will be made as the new one would: giving
    // it again would only find the combo's waiting list and install its watch anew, at every page display.
    if (source != kCsvNoSource && ThisCsvLater && source == ThisCsvLaterSource && ThisCsvLaterList != nullptr &&
        ThisCsvLaterList->parent() == Active() && ComboListWaiting(ThisCsvLaterList))
        return;
    ThisCsvLater = true;
    ThisCsvLaterSource = source;
    ThisCsvLaterList = ComboSetListLater(Active(), std::move(makeCsv));
}

QString TField::Text() const
{
    return Active() != nullptr ? ComboSelect(Active(), kComboNoValue) : QString();
}

void TField::SetText(const QString &text)
{
    if (Active() != nullptr) ComboSelect(Active(), text);
}

// Returns an invalid QDate when the field has no QDateEdit as its picker.
QDate TField::Date() const
{
    auto *picker = qobject_cast<QDateEdit *>(ThisDatePicker);
    return picker != nullptr ? picker->date() : QDate();
}

void TField::SetDate(const QDate &date)
{
    if (auto *picker = qobject_cast<QDateEdit *>(ThisDatePicker)) picker->setDate(date);
}

void TField::SetEnabled(bool enabled)
{
    ThisIsEnabled = enabled;
    for (QWidget *control : {ThisObject, ThisCombo, ThisDatePicker})
        if (control != nullptr) control->setEnabled(enabled);
    // Visibility depends on the enabled state too, so it is worked out again here.
    FieldUpdateVisibility();
}

void TField::SetVisible(bool visible)
{
    ThisIsVisible = visible;
    FieldUpdateVisibility();
}

void TField::SetIsDate(bool isDate)
{
    ThisIsDate = isDate;
    FieldUpdateVisibility();
}

void TField::SetIsDropDown(bool isDropDown)
{
    ThisIsDropDown = isDropDown;
    FieldUpdateVisibility();
}

// Flags set during an update are stored but move no control; this one pass applies them together.
// Enabling is different: SetEnabled passes it to the controls at once.
void TField::FieldEndUpdate()
{
    ThisIsBeingUpdated = false;
    FieldUpdateVisibility();
}

// A disabled plain field shows its disabled combo beside the edit.
void TField::FieldUpdateVisibility()
{
    if (ThisIsBeingUpdated) return;
    // A visible, enabled plain field shows its edit alone, and a drop-down field its combo alone.
    // The picker follows only the date flag, so it can stand beside either.
    if (ThisObject != nullptr) ThisObject->setVisible(ThisIsVisible && !ThisIsDropDown);
    if (ThisDatePicker != nullptr) ThisDatePicker->setVisible(ThisIsVisible && ThisIsDate);
    if (ThisCombo != nullptr) ThisCombo->setVisible(ThisIsVisible && (ThisIsDropDown || !ThisIsEnabled));
}

// Returns the index the value had before the call, so -1 means it was not listed, even when it has
// now been added. The search is for the exact text, while the entry added is the StrProperCase
// form.
int TField::FieldAddIfUnique(const QString &value)
{
    QStringList list;
    if (ThisObject != nullptr) StrListFromCSV(ComboSetList(ThisObject, kComboNoValue), list);
    const int index = int(list.indexOf(value));
    if (index >= 0) return index;
    // A new list starts with an empty entry, so the first value added to an empty list lands at
    // index 1.
    if (list.isEmpty()) list.append(QString());
    const QString proper = StrProperCase(value);
    if (!proper.isEmpty()) list.append(proper);
    if (Active() != nullptr) ComboSetList(Active(), StrListToCSV(list));
    return index;
}

bool TField::FieldCanFocus() const
{
    bool can = false;
    if (focusable(ThisObject)) can = ThisObject->focusPolicy() != Qt::NoFocus && ThisObject->isEnabled();
    // For a drop-down field the combo's answer replaces the edit's.
    if (ThisIsDropDown && focusable(ThisCombo)) can = ThisCombo->focusPolicy() != Qt::NoFocus && ThisCombo->isEnabled();
    return can;
}

int TField::FieldIndexOf(const QString &value) const
{
    return ThisObject != nullptr ? ComboIndexOf(ThisObject, value) : -1;
}

void TField::FieldSetFocus()
{
    QWidget *target = ThisIsDropDown ? ThisCombo : ThisObject;
    if (focusable(target)) target->setFocus();
}

// Running this again replaces every TField, so pointers obtained earlier from the lookup functions
// must not be used afterwards.
void MainCreateFieldBindings()
{
    TMainForm *form = MainForm();
    if (form == nullptr) return;
    TFieldBindingsState &s = BindingsState();
    auto find = [form](const QString &name) { return form->NamedControl<QWidget>(name); };
    // The order of the names matters: a TIdentityField value is used directly as the index into
    // these slots.
    const char *addWine[kIdentityFields] = {"sAddWineWinery2015", "sAddWineLabel2015", "sAddWineVariety2015",
                                            "sAddWineRegion"};
    const char *cellar[kIdentityFields] = {"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety",
                                           "sFieldCellarRegion"};
    for (int i = 0; i < kIdentityFields; ++i) {
        s.addWineIdentity[size_t(i)] = makeField(find(QString::fromLatin1(addWine[i])));
        s.cellarIdentity[size_t(i)] = makeField(find(QString::fromLatin1(cellar[i])));
    }
    // The number n links the edit, combo, picker and label of one option, as all four are found by
    // names holding it.
    for (int n = 0; n < kOptionFieldCount; ++n) {
        const QString k = QString::number(n);
        s.addWineOptions[size_t(n)] =
            makeField(find(QStringLiteral("sAddWineOptionEdit") + k), find(QStringLiteral("sAddWineOption") + k),
                      find(QStringLiteral("AddWineDateTimePicker") + k));
        s.cellarOptions[size_t(n)] =
            makeField(find(QStringLiteral("sCellarOptionEdit") + k), find(QStringLiteral("sCellarOption") + k),
                      find(QStringLiteral("CellarDateTimePicker") + k));
        s.addWineLabels[size_t(n)] = form->NamedControl<QLabel>(QStringLiteral("sAddWineOption%1Label").arg(n));
        s.cellarLabels[size_t(n)] = form->NamedControl<QLabel>(QStringLiteral("sCellarOption%1Label").arg(n));
    }
}

void MainFreeFieldBindings()
{
    // Assigning a fresh state destroys the TField objects and sets the label pointers to null.
    BindingsState() = TFieldBindingsState{};
}

TField *MainCellarIdentityField(TIdentityField which)
{
    // The index is not checked, so the value must be below kIdentityFields.
    return BindingsState().cellarIdentity[size_t(which)].get();
}

TField *MainAddWineIdentityField(TIdentityField which)
{
    return BindingsState().addWineIdentity[size_t(which)].get();
}

// Slots 0 to 12 are the Cellar page's; slot 12 and every slot past 31 name no field.
TField *MainOptionField(int slot)
{
    TFieldBindingsState &s = BindingsState();
    if (slot >= 0 && slot <= 12) return slot < kOptionFieldCount ? s.cellarOptions[size_t(slot)].get() : nullptr;
    // Add Wine slots count from kAddWineSlotBase; a slot below it gives a negative n and so null.
    const int n = slot - kAddWineSlotBase;
    return n >= 0 && n < kOptionFieldCount ? s.addWineOptions[size_t(n)].get() : nullptr;
}

// Uses the same slot numbers as MainOptionField, so one slot gives a field and its matching label.
QLabel *MainOptionLabel(int slot)
{
    TFieldBindingsState &s = BindingsState();
    if (slot >= 0 && slot <= 12) return slot < kOptionFieldCount ? s.cellarLabels[size_t(slot)] : nullptr;
    const int n = slot - kAddWineSlotBase;
    return n >= 0 && n < kOptionFieldCount ? s.addWineLabels[size_t(n)] : nullptr;
}
