#pragma once

#include <QString>
#include <QStringList>

// One rule or report definition at a time. Every definition is one line of comma-separated items in the
// rules list or the reports list (IniProgram().RuleTable, IniProgram().ReportTemplates); its report part
// (item 7), the setup (report item 1), the column list (report item 4) and each column are comma texts of
// their own, nested through the one CSV dialect of StrCsv. The object unpacks a line, offers every item by
// number and packs it back; the unpacked lists are the current state, and the line is rebuilt from them
// whenever it is read.

// Items of the definition line.
namespace RuleItem
{
inline constexpr int Name = 0;
inline constexpr int Enabled = 1;
inline constexpr int FilterCsv = 2;
inline constexpr int EventCsv = 3;
inline constexpr int ToDoCsv = 4;
inline constexpr int Spare = 5;
inline constexpr int Divider = 6;
inline constexpr int ReportCsv = 7;
inline constexpr int Count = 8;
} // namespace RuleItem

// Items of the report part.
namespace ReportItem
{
inline constexpr int Type = 0;
inline constexpr int Setup = 1;
inline constexpr int FontSize = 2;
inline constexpr int Options = 3;
inline constexpr int FieldListCsv = 4;
inline constexpr int SortCsv = 5;
inline constexpr int Count = 6;
} // namespace ReportItem

// Items of the page or label setup.
namespace SetupItem
{
inline constexpr int Units = 0;
inline constexpr int Height = 1;
inline constexpr int Width = 2;
inline constexpr int GapHeight = 3;
inline constexpr int GapWidth = 4;
inline constexpr int OffsetTop = 5;
inline constexpr int OffsetLeft = 6;
inline constexpr int Columns = 7;
inline constexpr int Rows = 8;
inline constexpr int Startlabel = 9;
inline constexpr int ShowBorders = 10;
inline constexpr int IsLabel = 11;
inline constexpr int IsTag = 12;
inline constexpr int Count = 13;
} // namespace SetupItem

// Option letters of the report part, by position from 1.
namespace ReportOption
{
inline constexpr int ColoredBgnd = 1;
inline constexpr int WineNotes = 2;
inline constexpr int WineryDetails = 3;
inline constexpr int ShadeAltLines = 4;
inline constexpr int OneLineperWine = 5;
inline constexpr int OneLineperTag = 6;
inline constexpr int OneRecordOnly = 7;
} // namespace ReportOption

// Items of one report column.
namespace FieldItem
{
inline constexpr int Name = 0;
inline constexpr int Width = 1;
inline constexpr int Height = 2;
inline constexpr int Align = 3;
inline constexpr int Left = 4;
inline constexpr int Top = 5;
inline constexpr int Fontname = 6;
inline constexpr int Fontsize = 7;
inline constexpr int Fontstyle = 8;
inline constexpr int Count = 9;
} // namespace FieldItem

// The report type texts the dialogs and factory reports store.
inline const QString kReportTypeCellarContents = QStringLiteral("Report Cellar Contents");
inline const QString kReportTypeCellarMenu = QStringLiteral("Report Cellar Menu");
inline const QString kReportTypeCellarTransactions = QStringLiteral("Report Cellar Transactions");
inline const QString kReportTypeRackContents = QStringLiteral("Report Rack Contents");
inline const QString kReportTypeWineTags = QStringLiteral("Report Wine Tags");

// The report type codes decoded from the type text (and set for the custom reports).
inline constexpr int kReportCodeAddWinePageView = 1;
inline constexpr int kReportCodeCellarPageView = 0;
inline constexpr int kReportCodeCellarContents = -1; // also any text not recognised
inline constexpr int kReportCodeCellarTransactions = -2;
inline constexpr int kReportCodeCellarMenu = -3;
inline constexpr int kReportCodeWineTags = -4;
inline constexpr int kReportCodeRecordLabels = -5;
inline constexpr int kReportCodeRackContents = -6;
inline constexpr int kReportCodeListReport = -7;

// The custom reports the print dialog offers beside the stored ones; they are never lines of the list.
inline const QString kReportCellarSummary = QStringLiteral("( Cellar Summary )");
inline const QString kReportCellarPageView = QStringLiteral("( Cellar Page View )");
inline const QString kReportAddWinePageView = QStringLiteral("( Add Wine Page View )");
inline const QString kReportSelectedTags = QStringLiteral("( Selected Tags )");
inline const QString kReportPrintBarcodedTags = QStringLiteral("( Print Barcoded Tags )");
// The name that builds the reports list's heading line.
inline const QString kReportHeadingName = QStringLiteral("[ Heading ]");
// Line 0 of the rules list.
inline const QString kRuleHeadingLine = QStringLiteral("Name,Enabled,Filter,Event,Action,Reserved,Mark");
// The filter marker of reports that start at the tag after the last one printed.
inline const QString kLastTagPrintedMarker = QStringLiteral("[Last-Tag-Printed]");

// A text property by number: `name()` reads the item, `Set_name(text)` writes it.
#define BROSK_DEFINITION_ITEM(name, getter, setter, number)                                                            \
    QString name() const                                                                                               \
    {                                                                                                                  \
        return getter(number);                                                                                         \
    }                                                                                                                  \
    void Set_##name(const QString &text)                                                                               \
    {                                                                                                                  \
        setter(number, text);                                                                                          \
    }

class TRuleOrReport
{
public:
    TRuleOrReport();

    // Empties the line and every nested list; the divider is "---" again, no column selected.
    void Clear();

    // The stored lists: the reports list when IsReport, else the rules list.
    int IndexOf(const QString &sName) const;
    void Add(const QString &sName, bool isReport);
    // Removes the named line and marks the open cellar changed; an unknown name changes nothing.
    void Delete(const QString &sName, bool isReport);
    void Read(const QString &sName);
    void ReadRule(const QString &sName);
    void ReadReport(const QString &sName);
    void Save(const QString &sName);
    void SaveRule(const QString &sName);
    void SaveReport(const QString &sName);

    void FromCsv(const QString &sCsv);
    QString ToCsv() const;

    // Factory definitions and tag layouts.
    void DefaultReport(const QString &sName);
    void ReportSetTagLayout(const QString &sDefaultMMorIns);
    void ReportSetTagOneRecord();
    void DefaultTagTemplate();

    const QStringList &FactoryReportNameList() const { return This_FactoryReportNameList; }
    const QStringList &FactoryReportCustomNameList() const { return This_FactoryReportCustomNameList; }
    bool IsFactoryReport(const QString &sName) const;
    bool IsFactoryCustomReport(const QString &sName) const;

    int iReportType() const { return This_iReportType; }
    int iReportFieldCount() const { return int(This_sReportFieldListCsv.size()); }
    bool IsReportTags() const;
    bool IsReportEnableNextTagToPrint() const;
    QString sReportNextTagToPrint() const;

    // Items by number: line items 0-7, report items 0-5, setup items 0-12, options 1-7, the selected
    // column's items 0-8. Out of range reads empty and writes nothing.
    QString GetItem(int n) const;
    void SetItem(int n, const QString &value);
    QString GetReportItem(int n) const;
    void SetReportItem(int n, const QString &value);
    QString GetSetupItem(int n) const;
    void SetSetupItem(int n, const QString &value);
    QString GetOption(int position) const;
    void SetOption(int position, const QString &value);
    QString GetFieldItem(int n) const;
    void SetFieldItem(int n, const QString &value);

    BROSK_DEFINITION_ITEM(sName, GetItem, SetItem, RuleItem::Name)
    BROSK_DEFINITION_ITEM(sEnabled, GetItem, SetItem, RuleItem::Enabled)
    BROSK_DEFINITION_ITEM(sFilterCsv, GetItem, SetItem, RuleItem::FilterCsv)
    BROSK_DEFINITION_ITEM(sEventCsv, GetItem, SetItem, RuleItem::EventCsv)
    BROSK_DEFINITION_ITEM(sToDoCsv, GetItem, SetItem, RuleItem::ToDoCsv)
    BROSK_DEFINITION_ITEM(sSpare, GetItem, SetItem, RuleItem::Spare)
    BROSK_DEFINITION_ITEM(sReportCsv, GetItem, SetItem, RuleItem::ReportCsv)

    BROSK_DEFINITION_ITEM(sReportType, GetReportItem, SetReportItem, ReportItem::Type)
    BROSK_DEFINITION_ITEM(sReportSetup, GetReportItem, SetReportItem, ReportItem::Setup)
    BROSK_DEFINITION_ITEM(sReportFontSize, GetReportItem, SetReportItem, ReportItem::FontSize)
    BROSK_DEFINITION_ITEM(sReportOptions, GetReportItem, SetReportItem, ReportItem::Options)
    BROSK_DEFINITION_ITEM(sReportFieldListCsv, GetReportItem, SetReportItem, ReportItem::FieldListCsv)
    BROSK_DEFINITION_ITEM(sReportSortCsv, GetReportItem, SetReportItem, ReportItem::SortCsv)

    BROSK_DEFINITION_ITEM(sReportSetupUnits, GetSetupItem, SetSetupItem, SetupItem::Units)
    BROSK_DEFINITION_ITEM(sReportSetupHeight, GetSetupItem, SetSetupItem, SetupItem::Height)
    BROSK_DEFINITION_ITEM(sReportSetupWidth, GetSetupItem, SetSetupItem, SetupItem::Width)
    BROSK_DEFINITION_ITEM(sReportSetupGapHeight, GetSetupItem, SetSetupItem, SetupItem::GapHeight)
    BROSK_DEFINITION_ITEM(sReportSetupGapWidth, GetSetupItem, SetSetupItem, SetupItem::GapWidth)
    BROSK_DEFINITION_ITEM(sReportSetupOffsetTop, GetSetupItem, SetSetupItem, SetupItem::OffsetTop)
    BROSK_DEFINITION_ITEM(sReportSetupOffsetLeft, GetSetupItem, SetSetupItem, SetupItem::OffsetLeft)
    BROSK_DEFINITION_ITEM(sReportSetupColumns, GetSetupItem, SetSetupItem, SetupItem::Columns)
    BROSK_DEFINITION_ITEM(sReportSetupRows, GetSetupItem, SetSetupItem, SetupItem::Rows)
    BROSK_DEFINITION_ITEM(sReportSetupStartlabel, GetSetupItem, SetSetupItem, SetupItem::Startlabel)
    BROSK_DEFINITION_ITEM(sReportSetupShowBorders, GetSetupItem, SetSetupItem, SetupItem::ShowBorders)
    BROSK_DEFINITION_ITEM(sReportSetupIsLabel, GetSetupItem, SetSetupItem, SetupItem::IsLabel)
    BROSK_DEFINITION_ITEM(sReportSetupIsTag, GetSetupItem, SetSetupItem, SetupItem::IsTag)

    BROSK_DEFINITION_ITEM(sReportOptionColoredBgnd, GetOption, SetOption, ReportOption::ColoredBgnd)
    BROSK_DEFINITION_ITEM(sReportOptionWineNotes, GetOption, SetOption, ReportOption::WineNotes)
    BROSK_DEFINITION_ITEM(sReportOptionWineryDetails, GetOption, SetOption, ReportOption::WineryDetails)
    BROSK_DEFINITION_ITEM(sReportOptionShadeAltLines, GetOption, SetOption, ReportOption::ShadeAltLines)
    BROSK_DEFINITION_ITEM(sReportOptionOneLineperWine, GetOption, SetOption, ReportOption::OneLineperWine)
    BROSK_DEFINITION_ITEM(sReportOptionOneLineperTag, GetOption, SetOption, ReportOption::OneLineperTag)
    BROSK_DEFINITION_ITEM(sReportOptionOneRecordOnly, GetOption, SetOption, ReportOption::OneRecordOnly)

    BROSK_DEFINITION_ITEM(sReportFieldName, GetFieldItem, SetFieldItem, FieldItem::Name)
    BROSK_DEFINITION_ITEM(sReportFieldWidth, GetFieldItem, SetFieldItem, FieldItem::Width)
    BROSK_DEFINITION_ITEM(sReportFieldHeight, GetFieldItem, SetFieldItem, FieldItem::Height)
    BROSK_DEFINITION_ITEM(sReportFieldAlign, GetFieldItem, SetFieldItem, FieldItem::Align)
    BROSK_DEFINITION_ITEM(sReportFieldLeft, GetFieldItem, SetFieldItem, FieldItem::Left)
    BROSK_DEFINITION_ITEM(sReportFieldTop, GetFieldItem, SetFieldItem, FieldItem::Top)
    BROSK_DEFINITION_ITEM(sReportFieldFontname, GetFieldItem, SetFieldItem, FieldItem::Fontname)
    BROSK_DEFINITION_ITEM(sReportFieldFontsize, GetFieldItem, SetFieldItem, FieldItem::Fontsize)
    BROSK_DEFINITION_ITEM(sReportFieldFontstyle, GetFieldItem, SetFieldItem, FieldItem::Fontstyle)

    // The column at iReportFieldIndex, or the selected column being edited.
    QString sReportFieldCsv() const;
    void Set_sReportFieldCsv(const QString &value);
    int iReportFieldIndex() const { return This_iReportFieldIndex; }
    void Set_iReportFieldIndex(int index) { This_iReportFieldIndex = index; }
    // The column unpacked for editing, -1 when none.
    int iReportSelectedFieldIndex() const { return This_iReportSelectedFieldIndex; }
    bool IsReport() const { return This_IsReport; }
    void Set_IsReport(bool isReport) { This_IsReport = isReport; }
    // The tags chosen for "( Selected Tags )".
    QStringList &sReportSelectedTags() { return This_SelectedTagList; }
    const QStringList &sReportSelectedTags() const { return This_SelectedTagList; }

    // Column editing: one column at a time is unpacked into the cache and folded back when another is
    // chosen or the line is produced.
    void ReportFieldSelect(int iFieldIndex);
    void ReportFieldAdd(const QString &sFieldName);
    void ReportFieldDelete(int iFieldIndex);

private:
    QStringList &chosenList() const;
    // The column list with the cache folded into the selected column.
    QStringList currentColumns() const;
    QString reportPartText() const;
    void storeColumns(const QStringList &columns);
    void dropSelection();
    void writeBackCache();
    void decodeReportType();

    QStringList This_sRuleOrReport;
    QStringList This_sReportTemplate;
    QStringList This_sReportSetup;
    QStringList This_sReportFieldListCsv;
    QStringList This_sCacheOneFieldAttribList;
    QStringList This_SelectedTagList;
    bool This_IsReport = false;
    int This_iReportType = kReportCodeCellarContents;
    QStringList This_FactoryReportNameList;
    QStringList This_FactoryReportCustomNameList;
    int This_iReportFieldIndex = 0;
    int This_iReportSelectedFieldIndex = -1;
};

#undef BROSK_DEFINITION_ITEM

// The reports list's heading line, the definition "[ Heading ]" builds.
QString ReportHeadingLine();
// Brings the reports list up to date after the configuration was read or written: the heading line when
// the list is empty, every factory report the list does not name yet, and the obsolete reports removed.
void ReportCompleteReportTemplates();
