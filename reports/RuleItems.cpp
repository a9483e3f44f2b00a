/*
 * Reads and replaces single items of a definition line, which is CSV nested in CSV: one item of
 * the line holds the report part, and one item of that holds the setup. The item number selects
 * the level, so an access unpacks from the outside in and a replacement packs again from the
 * inside out. The functions that hand out whole parts use the same splitting; a report without
 * columns gets default ones in the returned copy, while the line itself stays as it was.
 */
#include "reports/RuleItems.h"

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "reports/TRuleOrReportClass.h"

namespace
{

constexpr int kFirstReportNumber = 10;
constexpr int kLastReportNumber = 15;
constexpr int kFirstSetupNumber = 20;
constexpr int kLastSetupNumber = 30;

// The columns, names only, a report gets when its line holds none.
const std::pair<const char *, const char *> kFactoryDefaultColumns[] = {
    {"[ Rack Contents ]", "Rack Name,Rack Column,Rack Row,Vintage,Winery,Label,Variety"},
    {"[ Menu ]", "Wine Name,Region"},
    {"[ Inventory Check ]", "Stock,Vintage,Winery,Label,Variety"},
    {"[ Inventory Value ]", "Stock,Price,Value,Vintage,Winery,Label,Variety"},
    {"[ Tag Inventory ]", "Tag,Vintage,Peak,Merit,Value,Winery,Label,Variety,Region"},
    {"[ Wines Added ]", "Stock,Vintage,Winery,Label,Variety"},
    {"[ Wines Zurodoz ]", "Stock,Vintage,Winery,Label,Variety"},
    {"[ Tags Not Yet Printed ]", "Tag,Vintage,Peak,Merit,Value,Winery,Label,Variety,Region"},
};

QStringList split(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// Only lengthens: a list that already has more entries keeps them, so surplus items survive a
// rewrite.
QStringList padded(QStringList list, int count)
{
    while (list.size() < count)
        list << QString();
    return list;
}

// A name in the factory table gives its fixed columns; other names get the non-empty entries of
// the cellar's columns, in their order.
QStringList defaultColumns(const QString &name)
{
    for (const auto &[factory, columns] : kFactoryDefaultColumns)
        if (name == QLatin1String(factory)) return QString::fromLatin1(columns).split(QLatin1Char(','));
    QStringList columns;
    for (const QString &column : IniCellar().Columns)
        if (!column.isEmpty()) columns << column;
    return columns;
}

} // namespace

// Number 12 gives item 12 - 10 = 2 of the report part, and 23 gives item 23 - 20 = 3 of the setup.
// Numbers outside both ranges are looked up in the line itself.
QString RuleCsvGetItem(const QString &line, int n)
{
    const QStringList items = split(line);
    if (n >= kFirstReportNumber && n <= kLastReportNumber)
        return StrListItem(n - kFirstReportNumber, split(items.value(RuleItem::ReportCsv)));
    if (n >= kFirstSetupNumber && n <= kLastSetupNumber) {
        const QStringList report = split(items.value(RuleItem::ReportCsv));
        return StrListItem(n - kFirstSetupNumber, split(report.value(ReportItem::Setup)));
    }
    return StrListItem(n, items);
}

QString RuleCsvSetItem(const QString &line, int n, const QString &value)
{
    const bool lineItem = n >= 0 && n < RuleItem::Count;
    const bool reportItem = n >= kFirstReportNumber && n <= kLastReportNumber;
    const bool setupItem = n >= kFirstSetupNumber && n <= kLastSetupNumber;
    // A number such as -1 or 17 gives the line back untouched, without encoding it again.
    if (!lineItem && !reportItem && !setupItem) return line;
    QStringList items = padded(split(line), RuleItem::Count);
    if (lineItem) {
        items[n] = value;
    } else {
        // Padding makes the index below valid even when the line has no report part yet.
        QStringList report = padded(split(items.at(RuleItem::ReportCsv)), ReportItem::Count);
        if (reportItem) {
            report[n - kFirstReportNumber] = value;
        } else {
            QStringList setup = padded(split(report.at(ReportItem::Setup)), SetupItem::Count);
            setup[n - kFirstSetupNumber] = value;
            // For n = 23 the value is now in setup[3]; the setup is packed into the report here
            // and the report into the line below, so each level quotes the one inside it.
            report[ReportItem::Setup] = StrListToCSV(setup);
        }
        items[RuleItem::ReportCsv] = StrListToCSV(report);
    }
    return StrListToCSV(items);
}

TRuleDefinitionParts RuleDefinitionParts(const QString &line)
{
    const QStringList items = padded(split(line), RuleItem::Count);
    TRuleDefinitionParts parts;
    parts.sFilterCsv = items.at(RuleItem::FilterCsv);
    parts.sEventCsv = items.at(RuleItem::EventCsv);
    parts.sToDoCsv = items.at(RuleItem::ToDoCsv);
    parts.sReportCsv = items.at(RuleItem::ReportCsv);
    parts.enabled = items.at(RuleItem::Enabled) == QLatin1String("Y");
    QStringList report = split(parts.sReportCsv);
    if (report.value(ReportItem::Type).contains(QLatin1String("Report")) &&
        split(report.value(ReportItem::FieldListCsv)).isEmpty()) {
        QStringList columns;
        // Each name is encoded by itself before the names are joined, because an entry of the
        // field list is CSV text of its own.
        for (const QString &name : defaultColumns(items.at(RuleItem::Name)))
            columns << StrListToCSV({name});
        StrListSetItem(StrListToCSV(columns), ReportItem::FieldListCsv, report);
        parts.sReportCsv = StrListToCSV(report);
    }
    return parts;
}

QString RuleReportCsvOf(const QString &line)
{
    LogTrace(QStringLiteral("Rule= ") + line);
    return RuleDefinitionParts(line).sReportCsv;
}

QString RuleReportSortOf(const QString &line)
{
    return StrCSVItem(ReportItem::SortCsv, RuleReportCsvOf(line));
}

QString RuleReportTypeOf(const QString &line)
{
    // Default columns do not touch the type, so it is read straight from the line.
    return StrCSVItem(ReportItem::Type, StrCSVItem(RuleItem::ReportCsv, line));
}
