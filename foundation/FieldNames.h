#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Field numbers 0 to 273 name the fields of a wine wherever files, filters, rules, sort keys, reports,
// tags and grid columns refer to one. They are a type of their own, never mixed with the record field
// indexes of the wine record.
enum class TFieldNumber : int {
    None = -1,
    EndNames = 274, // the sentinel that ends the table
};

constexpr TFieldNumber operator""_fn(unsigned long long n)
{
    return TFieldNumber(int(n));
}
constexpr int FieldNumberValue(TFieldNumber n)
{
    return int(n);
}

inline constexpr int kFieldNameCount = 275;

// The comma lists the dialogs offer, each one CSV text.
struct TFieldLists {
    QString SelectableFields;      // empty first item, then the fields a user may pick
    QString TagFields;             // empty first item, then the tag designer's fields
    QString FilterFields;          // empty first item, then the fields of rule and report filters
    QString DefaultCellarColumns;  // empty first item, then the default cellar grid columns
    QString DefaultAddWineColumns; // the default add-wine grid columns
    QString ReportColumnPresets[3];
};

// Builds the names list, the upper-case names list and the derived lists; reports a misplaced sentinel.
void InitBuildFieldNames();

// The names list (index = field number) and the derived lists, built when needed.
const QStringList &InitFieldNames();
const TFieldLists &InitFieldLists();

QString InitFieldNameOfIndex(TFieldNumber n);
// An empty first item, then the names of the numbers after the leading negative entries, up to the next.
QString InitFieldListOfIndexes(std::span<const TFieldNumber> numbers);
TFieldNumber InitFieldIndexOfName(const QString &name);
TFieldNumber InitFieldIndexOfNameExact(const QString &name);
QString InitFieldNameOfCaption(const QString &text);
QString InitFieldCaptionOfIndex(TFieldNumber n);
QString InitFieldCaptionOfName(const QString &name);
QString InitFieldPlainUserName(const QString &name);
QString InitFieldDecorate(TFieldNumber n);
QString InitFieldDecoratedName(const QString &name);
void InitListPlainFieldNames(QStringList &list);
void InitListFieldCaptions(QStringList &list);

// Empties the names and derived lists (start-up and shut-down); the next use builds them again.
void InitResetFieldNames();
