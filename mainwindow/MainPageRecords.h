#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"

#include <QString>
#include <QStringList>

#include <vector>

// The page records of the Cellar and Add-Wine pages as text: what the page's controls hold, read back
// into a record (screen to record), and what a record shows in the page's number edits. No widgets:
// the page modules read and fill the controls and hand the texts here.

// Option slots: 0 to 11 the Cellar page's option fields, 20 to 31 the Add-Wine page's.
inline constexpr int kOptionFieldCount = 12;
inline constexpr int kAddWineSlotBase = 20;

// The field shown in an option slot: item `slot` of the "Show Fields" setting (a name or a user caption).
TFieldNumber MainOptionSlotField(int slot);

// The text of an enabled option field, with the field its slot shows.
struct TPageOptionText {
    TFieldNumber field = TFieldNumber::None;
    QString text;
};

struct TCellarPageTexts {
    QString winery, label, variety, region, country;
    QString vintage, bestAt, merit, alcohol, value, total, barcode, tag;
    QString notes1, notes2, wineLog;
    quint8 colourBits = 0; // from the pressed colour buttons
    std::vector<TPageOptionText> options;
};

struct TAddWinePageTexts {
    QString winery, label, variety, region, country, wineryDetails;
    QString vintage, bestAt, merit, alcohol, value, total, barcode;
    QString notes1, notes2;
    quint8 colourBits = 0;
    std::vector<TPageOptionText> options;
};

// A year typed on a page: 0-50 is 2000-2050, 51-99 is 1951-1999; a year outside the year bytes, or a
// text that is no number, is no year.
qint8 MainYearByteOfText(const QString &text);
// Digits only, 8, 12, 13 or 14 of them, with a valid check digit.
bool MainIsValidBarcode(const QString &text);
// Variety as the pages store it: trimmed, one trailing comma dropped, every comma written ", ".
QString MainTidyVariety(const QString &variety);

// Screen to record. The Add-Wine pass answers true when a barcode typed into the winery field moved
// into the barcode (the page is then shown again).
bool MainAddWineTextsToRecord(const TAddWinePageTexts &texts, TCellar &record);
void MainCellarTextsToRecord(const TCellarPageTexts &texts, TCellar &record);
// After a Cellar pass: a barcode, or the rest of a known tag, typed into the winery field moves there;
// true when it did.
bool MainCellarTakeOverWinery(TCellar &record, const QStringList &cellarTags);

// The drop-down list of a field as comma text; "Date_Field" for the date fields.
inline const QString kDateFieldList = QStringLiteral("Date_Field");
QString MainFieldDropDownCsv(TFieldNumber field);
// Whether the field's list is one of the open cellar's drop-down lists.
bool MainFieldListIsCellars(TFieldNumber field);

// How an option field shows a field: as a date, a drop-down list or a plain edit with its lookup list.
struct TOptionFieldKind {
    bool isDate = false;
    bool isDropDown = false;
    QString csv;
    // With `listLater`, a user field's drop-down list from the open cellar is left to be made when first
    // needed: `csv` stays empty and `csvLater` is set.
    bool csvLater = false;
};
TOptionFieldKind MainOptionFieldKind(TFieldNumber field, bool listLater = false);
// The value an option field shows for the record and bottle.
QString MainOptionFieldValue(TCellar &record, TFieldNumber field, int bottle);
// A field's caption, shortened for the option labels ("R-C", "C-R").
QString MainOptionCaption(TFieldNumber field);
QString MainRecordFieldText(TCellar &record, TFieldNumber field, int bottle);
// The bottle that carries the record's tag; 0 when it has none.
int MainTagBottleIndex(TCellar &record);

// What a record shows in a page's number edits. The case size of 0 becomes 12 in the record.
struct TPageNumberTexts {
    QString vintage, bestAt, alcohol, merit, value, cases, bottles, total;
};
TPageNumberTexts MainCellarNumberTexts(TCellar &record);
TPageNumberTexts MainAddWineNumberTexts(TCellar &record);
