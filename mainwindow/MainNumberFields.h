#pragma once

#include <QString>

class QWidget;

// The number fields of the two record pages take only what their records can hold. A text that is no
// number of the field's kind, or lies outside its range, is refused with a message naming the field and its
// range, and the field gets back the last text the program showed or the user had accepted. The check runs
// when the user leaves a field and when a page is read for a save, an add or a take-out.

enum class TNumberKind {
    Year,    // four digits, or two for 1951-2050
    Whole,   // digits only
    Decimal, // a number with an optional decimal mark ("." or ",")
    Amount,  // a decimal number of money, with an optional "$" in front
};

struct TNumberRule {
    QString name; // as the page's label names the field
    TNumberKind kind = TNumberKind::Whole;
    double min = 0;
    double max = 0;
    // The page may show an estimate's trailing "*" or "n/a" here, and takes them back.
    bool marks = false;
};

// True when the text is empty or a number of the rule's kind within its range, read as the page reads it.
bool MainNumberTextFits(const TNumberRule &rule, const QString &text);
// The message refusing a text that does not fit: the field's name and its range.
QString MainNumberRefusal(const TNumberRule &rule, const QString &text);

// The rule of one of the pages' fixed number edits by its name (the years counted from the current year,
// the stock within the store's limit of 9999 bottles a record); false for any other control. The bounds of
// the cases and loose bottles follow what the page's other stock box holds and the record's case size.
bool MainNumberFieldRule(const QString &control, int currentYear, TNumberRule &rule);

// Watches the number edits of the main form, and the option edits while they show an amount.
void MainNumberFieldsAttach(QWidget &form);
// Before a page (kPageCellar or kPageAddWine) is read for a save, an add or a take-out: the first number
// field that does not fit is refused, and false is returned; nothing of the page is read then.
bool MainPageNumbersFit(int page);
