#pragma once

#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// One text field of a record page, standing for up to three controls of the main form: an edit, a
// combo used while the field is a drop-down field, and a date picker beside the edit. The field owns
// none of them; it decides which is shown, enabled and read, so its users never see the difference
// between a plain, a drop-down and a date field.
class TField
{
public:
    TField();

    QWidget *Field() const { return ThisObject; }
    void SetField(QWidget *control) { ThisObject = control; }
    QWidget *Combo() const { return ThisCombo; }
    void SetCombo(QWidget *control) { ThisCombo = control; }
    QWidget *DatePicker() const { return ThisDatePicker; }
    void SetDatePicker(QWidget *control) { ThisDatePicker = control; }

    // The control texts and lists are read from and written to: the combo of a drop-down field, else the edit.
    QWidget *Active() const { return ThisIsDropDown ? ThisCombo : ThisObject; }

    QString Csv() const;
    void SetCsv(const QString &csv);
    // The list made only when the control first needs its items (a combo's drop-down or completer). A source
    // (0 or more) names what the list is made of: a list of the same source still waiting is kept.
    void SetCsvLater(std::function<QString()> makeCsv, int source = kCsvNoSource);
    static constexpr int kCsvNoSource = -1;
    QString Text() const;
    void SetText(const QString &text);
    QDate Date() const;
    void SetDate(const QDate &date);
    void SetComboHint(const QString &hint) { ThisHint = hint; }
    void SetDatePickerHint(const QString &hint) { ThisHint = hint; }

    bool Enabled() const { return ThisIsEnabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return ThisIsVisible; }
    void SetVisible(bool visible);
    bool IsDate() const { return ThisIsDate; }
    void SetIsDate(bool isDate);
    bool IsDropDown() const { return ThisIsDropDown; }
    void SetIsDropDown(bool isDropDown);

    void FieldClear();
    // Adds the value (proper-cased) to the drop-down list unless the edit's list holds it; the index it had
    // before, negative when it was added.
    int FieldAddIfUnique(const QString &value);
    void FieldBeginUpdate() { ThisIsBeingUpdated = true; }
    void FieldEndUpdate();
    bool FieldCanFocus() const;
    int FieldIndexOf(const QString &value) const;
    void FieldSetFocus();

private:
    void FieldUpdateVisibility();

    QWidget *ThisObject = nullptr;
    QWidget *ThisDatePicker = nullptr;
    QWidget *ThisCombo = nullptr;
    QString ThisCsv;
    // A list set for later: whatever the list is then, the next SetCsv gives it again.
    bool ThisCsvLater = false;
    int ThisCsvLaterSource = kCsvNoSource;
    QPointer<QObject> ThisCsvLaterList; // the control's waiting list, given by the last list set for later
    bool ThisIsDate = false;
    bool ThisIsDropDown = false;
    bool ThisIsEnabled = true;
    QString ThisHint;
    bool ThisIsVisible = true;
    bool ThisIsBeingUpdated = false;
};

// The 32 fields of the two record pages, made while the main form is created and freed with it.
void MainCreateFieldBindings();
void MainFreeFieldBindings();

// The page identity fields: winery, label, variety, region.
enum class TIdentityField { Winery, Label, Variety, Region };
TField *MainCellarIdentityField(TIdentityField which);
TField *MainAddWineIdentityField(TIdentityField which);

// The field and caption label of an option slot (0-11 Cellar, 20-31 Add Wine); none for other slots.
TField *MainOptionField(int slot);
QLabel *MainOptionLabel(int slot);
