// Rule and report definitions: the nested CSV line read, edited item by item and written back, the
// factory reports and tag layouts, and the two stored lists.
#include "reports/TRuleOrReportClass.h"
#include "foundation/IniSettings.h"
#include "foundation/QtPrinters.h"
#include "foundation/StrCsv.h"
#include "store/IOCellar.h"

#include <gtest/gtest.h>

namespace
{

// Bytes are taken as Latin-1, one character each, so the \xE9 escapes in the round-trip table
// become U+00E9. Reading them as UTF-8 would break that comparison.
QString l1(const char *text)
{
    return QString::fromLatin1(text);
}

// Takes off one level of quoting: a column list such as "Stock,51","Price,60,,R" becomes the plain
// items Stock,51 and Price,60,,R, so tests can compare columns without counting doubled quotes.
QStringList split(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// The x in the raw string delimiter is needed because the text holds a closing bracket followed by
// a quote after GapW, which would end a plain raw string there.
const char *const kHeadingLine =
    R"x(Name,Enabled,Filter,Event,ToDo,Reserved,---,"Report Type,""Setup(Units,H,W,GapH,GapW)"",Font,Options,""Field Lists(Name,Width,Align,Left,Top,Fontname,Fontsize,FontStyle)"",Sort List")x";

// The name is what DefaultReport is given, the line is the text ToCsv must return, and the code
// follows from the report type inside that line. Quotes double at each level: "Wine Name,500" is
// one quoted item in the column list, the list starts with three quotes inside the report part,
// and with six once that part is quoted into the line.
struct TFactoryLine {
    const char *name;
    const char *line;
    int typeCode;
};
// Each stored line worked out by hand from the quoting rule: a column inside a report part inside a line.
const TFactoryLine kFactoryLines[] = {
    {"[ Menu ]",
     R"([ Menu ],Y,"""Stock,>,0,And""",,,,---,"Report Cellar Menu,,10,NNNNNN,""""""Wine Name,500"""",""""Region,190""""""")",
     -3},
    {"[ Rack Contents ]",
     R"([ Rack Contents ],Y,"""Stock,>,0,And""",,,,---,"Report Rack Contents,,10,NNNYNY,""""""Rack Name,92"""",""""Rack Column,85"""",""""Rack Row,70"""",""""Wine Name,500""""""")",
     -6},
    {"[ Inventory Check ]",
     R"([ Inventory Check ],Y,"""Stock,>,0,And""",,,,---,"Report Cellar Contents,,10,NNNYNN,""""""Stock,39"""",""""Wine Name,500""""""")",
     -1},
    {"[ Inventory Value ]",
     R"([ Inventory Value ],Y,"""Stock,>,0,And""",,,,---,"Report Cellar Contents,,10,NNNYNN,""""""Stock,51"""",""""Price,51"""",""""Value,51"""",""""Wine Name,500""""""")",
     -1},
    {"[ Tag Inventory ]",
     R"([ Tag Inventory ],Y,"""Stock,>,0,And""",,,,---,"Report Wine Tags,,10,NNNNNY,""""""Tag,100"""",""""Vintage,51"""",""""Peak,37"""",""""Merit,34"""",""""Value,43"""",""""Winery,258"""",""""Label,162"""",""""Variety,276"""",""""Region,190"""",""""Stock,64"""",""""Region,190""""""")",
     -4},
    {"[ Wines Added ]",
     R"([ Wines Added ],Y,"""Stock,>,0,And""",,,,---,"Report Cellar Transactions,,10,NNNNNN,""""""Stock,39"""",""""Wine Name,500""""""")",
     -2},
    {"[ Wines Zurodoz ]",
     R"([ Wines Zurodoz ],Y,"""Stock,<,0,And""",,,,---,"Report Cellar Transactions,,10,NNNNNN,""""""Stock,39"""",""""Wine Name,500""""""")",
     -2},
    {"[ Tags Not Yet Printed ]",
     R"([ Tags Not Yet Printed ],Y,"""Stock,>,0,And""",,,,---,"Report Wine Tags,,10,NNNNNY,""""""Tag,100"""",""""Vintage,51"""",""""Peak,37"""",""""Merit,34"""",""""Value,43"""",""""Winery,258"""",""""Label,183"""",""""Variety,276"""",""""Region,190""""""")",
     -4},
    {"( Selected Tags )",
     R"(( Selected Tags ),Y,"""Stock,>,0,And""",,,,---,"Report Cellar Transactions,,10,NNNNNY,""""""Tag,100"""",""""Vintage,51"""",""""Peak,37"""",""""Merit,34"""",""""Value,43"""",""""Winery,258"""",""""Label,183"""",""""Variety,276"""",""""Region,190""""""")",
     -2},
    {"( Print Barcoded Tags )",
     R"(( Print Barcoded Tags ),Y,"""Stock,>,0,And""",,,,---,"Report Cellar Transactions,,10,NNNNNYY,""""""Tag,100"""",""""Vintage,51"""",""""Peak,37"""",""""Merit,34"""",""""Value,43"""",""""Winery,258"""",""""Label,183"""",""""Variety,276"""",""""Region,190""""""")",
     -2},
    {"[ menu ]",
     R"([ menu ],Y,"""Stock,>,0,And""",,,,---,"Report Cellar Contents,,10,NNNYNN,""""""Stock,39"""",""""Wine Name,500""""""")",
     -1},
};

// Eight of the eleven table rows: the two names in round brackets belong to the custom list, and
// the lower-case "[ menu ]" is just a spelling probe. The order matters twice, for
// FactoryReportNameList and for the order in which the completion pass appends missing reports.
const char *const kSortedFactoryNames[] = {
    "[ Inventory Check ]", "[ Inventory Value ]",      "[ Menu ]",        "[ Rack Contents ]",
    "[ Tag Inventory ]",   "[ Tags Not Yet Printed ]", "[ Wines Added ]", "[ Wines Zurodoz ]",
};

// The comparison is case-sensitive on purpose, because "[ Menu ]" (code -3) and "[ menu ]" (code
// -1) are separate rows with different lines.
QString factoryLine(const char *name)
{
    for (const TFactoryLine &f : kFactoryLines)
        if (qstrcmp(f.name, name) == 0) return l1(f.line);
    // A name that is not in the table gives a null string, so callers must spell it exactly as the
    // table does.
    return QString();
}

} // namespace

// Checks both directions, building a definition from its name and reading it from its line. The
// last row shows that DefaultReport heeds case: "[ menu ]" does not get the menu layout but a
// Cellar Contents report with the columns Stock and Wine Name.
TEST(TRuleOrReportFactory, EveryFactoryDefinitionIsStoredAsItsExactLine)
{
    for (const TFactoryLine &f : kFactoryLines) {
        SCOPED_TRACE(f.name);
        TRuleOrReport definition;
        definition.DefaultReport(l1(f.name));
        EXPECT_EQ(definition.ToCsv(), l1(f.line));
        EXPECT_EQ(definition.iReportType(), f.typeCode);
        // The line reads back into the same definition.
        TRuleOrReport again;
        // A fresh object does the reading, so nothing left over from DefaultReport can make the
        // comparison pass.
        again.FromCsv(l1(f.line));
        EXPECT_EQ(again.ToCsv(), l1(f.line));
        EXPECT_EQ(again.iReportType(), f.typeCode);
    }
}

TEST(TRuleOrReportFactory, TheHeadingAndAnEmptyNameHaveTheirOwnForms)
{
    TRuleOrReport definition;
    definition.DefaultReport(QStringLiteral("[ Heading ]"));
    EXPECT_EQ(definition.ToCsv(), l1(kHeadingLine));
    EXPECT_EQ(ReportHeadingLine(), l1(kHeadingLine));

    // The same object is used again, so this also shows that the heading texts are cleared. What
    // remains is the divider in item 6 and the report part, whose five empty items are joined by
    // four commas and quoted because of them.
    definition.DefaultReport(QString());
    EXPECT_EQ(definition.ToCsv(), QStringLiteral(R"(,,,,,,---,",,,,")"));
    EXPECT_EQ(definition.iReportType(), -1);
}

// The factory names come back sorted, the custom names in a fixed order of their own. Both lookups
// ignore case, unlike DefaultReport, and asking them does not turn the object into a report.
TEST(TRuleOrReportFactory, TheNameListsHoldTheFactoryAndCustomReports)
{
    TRuleOrReport definition;
    QStringList sorted;
    for (const char *name : kSortedFactoryNames)
        sorted << l1(name);
    EXPECT_EQ(definition.FactoryReportNameList(), sorted);
    EXPECT_EQ(definition.FactoryReportCustomNameList(),
              (QStringList{"( Cellar Summary )", "( Cellar Page View )", "( Add Wine Page View )", "( Selected Tags )",
                           "( Print Barcoded Tags )"}));
    EXPECT_TRUE(definition.IsFactoryReport(QStringLiteral("[ menu ]")));
    EXPECT_FALSE(definition.IsFactoryReport(QStringLiteral("( Selected Tags )")));
    EXPECT_TRUE(definition.IsFactoryCustomReport(QStringLiteral("( selected tags )")));
    EXPECT_FALSE(definition.IsReport());
}

// Reading and writing must settle on one form. "X,Y" gets empty items 2 to 6 and an empty report
// part as item 7; the divider is not filled in, in contrast to DefaultReport. A tilde is read as a
// line break, which is written as /n, so "A~B" comes back as "A/nB".
TEST(TRuleOrReportLine, LinesRoundTripThroughTheNestedLists)
{
    struct Case {
        const char *shows;
        const char *in;
        const char *out; // nullptr: the same as in
    } cases[] = {
        {"a two-item line is padded to eight items and a five-item report part", "X,Y", R"(X,Y,,,,,,",,,,")"},
        {"items past the eighth come back unchanged",
         R"(R,N,,,,,---,"Report Cellar Menu,,10,NNN,Wine Name",extra,"more, with comma")",
         R"(R,N,,,,,---,"Report Cellar Menu,,10,NNN,Wine Name",extra,"more, with comma")"},
        {"quotes and commas in the name and the filter",
         R"("Bob's ""best"", red",Y,"""Name,Contains,""""a,b"""",And""",,,,---,",,,,")", nullptr},
        {"a tag layout with nine-item columns and its setup",
         R"(T,Y,,,,,---,"Report Wine Tags,""M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0,,,Y"",10,NNNNNY,""""""Tag,33,68,L,102,247,Barcode:,10,"""",""""Vintage,49,68,L,15,155,Arial,16,"""""",Up")",
         nullptr},
        {"a rule with its event and action",
         R"(Old,N,"""Stock,=,0,And""",Zurodoz,"Move wine,/home/u/Old.clr",,---,",,,,")", nullptr},
        {"blanks before an item are not kept", "  Spaced ,Y", R"(Spaced ,Y,,,,,,",,,,")"},
        {"a tilde and a character reference are read as the characters they stand for", "A~B,&#233;t&#233;",
         "A/nB,\xE9t\xE9,,,,,,\",,,,\""},
        {"a line break in an item is written as /n", "One/nTwo,Y", R"(One/nTwo,Y,,,,,,",,,,")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        TRuleOrReport definition;
        definition.FromCsv(l1(c.in));
        EXPECT_EQ(definition.ToCsv(), l1(c.out ? c.out : c.in));
    }
}

TEST(TRuleOrReportLine, AShortLineReadsItsMissingItemsAsEmpty)
{
    TRuleOrReport definition;
    definition.FromCsv(QStringLiteral("X,Y"));
    EXPECT_EQ(definition.sName(), QStringLiteral("X"));
    EXPECT_EQ(definition.sEnabled(), QStringLiteral("Y"));
    // The loop stops at 6 because item 7 is the report part, which is written as four commas even
    // when empty; its content is checked through the report getters below.
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(definition.GetItem(n), QString()) << n;
    EXPECT_EQ(definition.iReportType(), -1);
    EXPECT_EQ(definition.iReportFieldCount(), 0);
    EXPECT_EQ(definition.sReportSetupUnits(), QString());
    // A blank written as "|_" reads back as a blank; a text with ";" and no comma splits at ";".
    definition.Set_sSpare(QStringLiteral("a|_b"));
    EXPECT_EQ(definition.sSpare(), QStringLiteral("a b"));
    definition.Set_sReportFieldListCsv(QStringLiteral("Stock;Vintage;Winery"));
    EXPECT_EQ(definition.iReportFieldCount(), 3);
}

// Walks down the nesting: items of the line, items of the report part, then items of the setup. A
// number outside its level reads as empty and a write to it is dropped, so callers need no range
// check of their own.
TEST(TRuleOrReportItems, ItemsAreReadAndWrittenByNumberAtEveryLevel)
{
    TRuleOrReport definition;
    definition.FromCsv(factoryLine("[ Menu ]"));
    EXPECT_EQ(definition.GetItem(RuleItem::FilterCsv), QStringLiteral(R"("Stock,>,0,And")"));
    EXPECT_EQ(definition.GetItem(RuleItem::Divider), QStringLiteral("---"));
    EXPECT_EQ(definition.GetItem(8), QString());
    EXPECT_EQ(definition.GetItem(-1), QString());
    EXPECT_EQ(definition.sReportType(), QStringLiteral("Report Cellar Menu"));
    EXPECT_EQ(definition.sReportFontSize(), QStringLiteral("10"));
    EXPECT_EQ(definition.sReportFieldListCsv(), QStringLiteral(R"("Wine Name,500","Region,190")"));
    EXPECT_EQ(definition.sReportSortCsv(), QString());

    // The line's items run from 0 to 7, so this write has no target. The full ToCsv comparison
    // further down would show it if it had left a trace.
    definition.SetItem(9, QStringLiteral("ignored"));
    definition.Set_sEnabled(QStringLiteral("N"));
    definition.Set_sReportType(QStringLiteral("Report Rack Contents"));
    EXPECT_EQ(definition.iReportType(), -6);
    definition.Set_sReportSortCsv(QStringLiteral("Row,Vintage,Up"));
    // Units is setup item 0 and columns is item 7. Writing item 7 into a shorter setup fills items
    // 1 to 6 with empty texts, which gives "I,,,,,,,3"; nothing is written after the last item
    // set.
    definition.Set_sReportSetupUnits(QStringLiteral("I"));
    definition.Set_sReportSetupColumns(QStringLiteral("3"));
    // The setup has items 0 to 12, as the tag layout line ending in Y shows, so 13 is the first
    // number past the end.
    definition.SetSetupItem(13, QStringLiteral("ignored"));
    EXPECT_EQ(definition.sReportSetup(), QStringLiteral("I,,,,,,,3"));
    EXPECT_EQ(
        definition.ToCsv(),
        QStringLiteral(
            R"([ Menu ],N,"""Stock,>,0,And""",,,,---,"Report Rack Contents,""I,,,,,,,3"",10,NNNNNN,""""""Wine Name,500"""",""""Region,190"""""",""Row,Vintage,Up""")"));

    // A new report part brings its own setup and columns.
    definition.Set_sReportCsv(QStringLiteral(R"(Report Wine Tags,"M,1.00",10,N,"""Tag,4""")"));
    // The code moves from -6 to -4 and the column count drops from two to one, so no unpacked
    // piece of the old report part may survive the replacement.
    EXPECT_EQ(definition.iReportType(), -4);
    EXPECT_EQ(definition.sReportSetupHeight(), QStringLiteral("1.00"));
    EXPECT_EQ(definition.iReportFieldCount(), 1);
    // A new setup text is the setup.
    definition.Set_sReportSetup(QStringLiteral("I,2.00,3.00"));
    EXPECT_EQ(definition.sReportSetupWidth(), QStringLiteral("3.00"));
}

// The code comes from case-sensitive phrases within the text, and a text that matches none gives
// -1, the same as Cellar Contents. In the last two rows both words are present, and the one
// directly after "Cellar" decides: Menu gives -3, Transactions gives -2.
TEST(TRuleOrReportItems, TheReportTypeTextGivesItsCode)
{
    struct Case {
        const char *type;
        int code;
    } cases[] = {
        {"Report Cellar Transactions", -2},
        {"Report Cellar Menu", -3},
        {"Report Wine Tags", -4},
        {"Cellar Record Labels", -5},
        {"Report Rack Contents", -6},
        {"List Report", -7},
        {"0", 0},
        {"1", 1},
        {"Report Cellar Contents", -1},
        {"report wine tags", -1},
        {"Cellar Menu Transactions", -3},
        {"Cellar Transactions Menu", -2},
    };
    for (const Case &c : cases) {
        TRuleOrReport definition;
        definition.Set_sReportType(l1(c.type));
        EXPECT_EQ(definition.iReportType(), c.code) << c.type;
    }
}

// Setting one mark to Y empties the other, so a setup cannot be both kinds. Setting a mark to N
// leaves the other alone, which is why the tag mark survives the first label call. The cleared
// mark becomes an empty text, not N.
TEST(TRuleOrReportItems, LabelAndTagExcludeEachOther)
{
    TRuleOrReport definition;
    definition.Set_sReportSetupIsTag(QStringLiteral("Y"));
    definition.Set_sReportSetupIsLabel(QStringLiteral("N"));
    EXPECT_EQ(definition.sReportSetupIsTag(), QStringLiteral("Y"));
    definition.Set_sReportSetupIsLabel(QStringLiteral("Y"));
    EXPECT_EQ(definition.sReportSetupIsTag(), QString());
    definition.Set_sReportSetupIsTag(QStringLiteral("Y"));
    EXPECT_EQ(definition.sReportSetupIsLabel(), QString());
    EXPECT_EQ(definition.sReportSetupIsTag(), QStringLiteral("Y"));
}

// Options are single characters found by position: 0 is the coloured background, 3 the shading, 5
// one line per tag and 6 one record. A position past the text but within the known options reads
// as N, so short stored texts keep working.
TEST(TRuleOrReportItems, OptionsReadNBeyondTheirTextAndAreWrittenUpperCased)
{
    TRuleOrReport definition;
    definition.Set_sReportOptions(QStringLiteral("NNNNNY"));
    EXPECT_EQ(definition.sReportOptionOneLineperTag(), QStringLiteral("Y"));
    EXPECT_EQ(definition.sReportOptionOneRecordOnly(), QStringLiteral("N"));
    definition.Set_sReportOptionOneRecordOnly(QStringLiteral("y"));
    EXPECT_EQ(definition.sReportOptions(), QStringLiteral("NNNNNYY"));

    definition.Set_sReportOptions(QStringLiteral("N"));
    // Just the first character of "yes" is kept, as Y. The text "N" is first filled with N up to
    // position 3, which gives "NNNY".
    definition.Set_sReportOptionShadeAltLines(QStringLiteral("yes"));
    EXPECT_EQ(definition.sReportOptions(), QStringLiteral("NNNY"));
    // An empty value is stored as a blank, not removed; removing it would shift the later options
    // one place to the left.
    definition.Set_sReportOptionColoredBgnd(QString());
    EXPECT_EQ(definition.sReportOptions(), QStringLiteral(" NNY"));
    EXPECT_EQ(definition.GetOption(8), QString());
}

// Follows an edit from the unpacked column through to the whole line. A maintainer must keep the
// order: a pending edit is folded into the list before the list is read, another column is
// selected or a column is deleted.
TEST(TRuleOrReportColumns, AColumnIsEditedInTheCacheAndFoldedBackIntoTheLine)
{
    TRuleOrReport definition;
    definition.FromCsv(factoryLine("[ Inventory Value ]"));
    ASSERT_EQ(definition.iReportFieldCount(), 4);
    EXPECT_EQ(definition.iReportSelectedFieldIndex(), -1);
    // The current index and the selected index are separate. With nothing selected, setting the
    // index is enough to read the third column.
    definition.Set_iReportFieldIndex(2);
    EXPECT_EQ(definition.sReportFieldCsv(), QStringLiteral("Value,51"));

    definition.ReportFieldSelect(1);
    EXPECT_EQ(definition.iReportFieldIndex(), 1);
    EXPECT_EQ(definition.sReportFieldName(), QStringLiteral("Price"));
    // Width is item 1 and alignment item 3 of a column, so "Price,51" becomes "Price,60,,R" with
    // item 2 left empty between them.
    definition.Set_sReportFieldWidth(QStringLiteral("60"));
    definition.Set_sReportFieldAlign(QStringLiteral("R"));
    // Every read of the line, the report part or the column list sees the edit.
    EXPECT_EQ(definition.sReportFieldCsv(), QStringLiteral("Price,60,,R"));
    EXPECT_EQ(split(definition.sReportFieldListCsv()).at(1), QStringLiteral("Price,60,,R"));
    EXPECT_TRUE(definition.sReportCsv().contains(QStringLiteral("Price,60,,R")));
    EXPECT_TRUE(definition.ToCsv().contains(QStringLiteral("Price,60,,R")));

    // Choosing another column folds the edit back; the new column is unpacked.
    definition.ReportFieldSelect(3);
    EXPECT_EQ(definition.sReportFieldName(), QStringLiteral("Wine Name"));
    EXPECT_EQ(split(definition.sReportFieldListCsv()),
              (QStringList{"Stock,51", "Price,60,,R", "Value,51", "Wine Name,500"}));

    // An empty text adds a column named "New Field" at the end and drops the selection, so the new
    // column has to be selected before it can be edited.
    definition.ReportFieldAdd(QString());
    EXPECT_EQ(definition.iReportSelectedFieldIndex(), -1);
    EXPECT_EQ(split(definition.sReportFieldListCsv()).last(), QStringLiteral("New Field"));
    definition.ReportFieldSelect(definition.iReportFieldCount() - 1);
    definition.Set_sReportFieldWidth(QStringLiteral("80"));
    // Deletes column 0 while the last column is selected and has an unsaved width. The edit must
    // be folded back before the positions shift; otherwise the 80 would be lost or land on another
    // column.
    definition.ReportFieldDelete(0);
    EXPECT_EQ(split(definition.sReportFieldListCsv()),
              (QStringList{"Price,60,,R", "Value,51", "Wine Name,500", "New Field,80"}));
}

// The list has three columns, so 5 is past the end. The current index and the selected index react
// differently to it, depending on whether a column was selected before.
TEST(TRuleOrReportColumns, SelectionEdgeCasesKeepTheColumnBeingEdited)
{
    TRuleOrReport definition;
    definition.FromCsv(factoryLine("[ Rack Contents ]"));
    definition.Set_sReportFieldListCsv(QStringLiteral(R"("A,1","B,2","C,3")"));

    // An index past the end with nothing selected changes nothing.
    definition.ReportFieldSelect(5);
    EXPECT_EQ(definition.iReportSelectedFieldIndex(), -1);
    EXPECT_EQ(definition.iReportFieldIndex(), 0);
    // For a delete, -1 means the selected column. None is selected here, so the three columns
    // stay.
    definition.ReportFieldDelete(-1);
    EXPECT_EQ(definition.iReportFieldCount(), 3);

    // With column 1 selected, an index past the end leaves it selected and its edit reaches the line.
    definition.ReportFieldSelect(1);
    definition.Set_sReportFieldWidth(QStringLiteral("22"));
    definition.ReportFieldSelect(5);
    // The current index turns to -1 here, whereas it stayed 0 when nothing was selected. The
    // selection itself holds, so the later delete with -1 still finds column 1.
    EXPECT_EQ(definition.iReportFieldIndex(), -1);
    EXPECT_EQ(definition.iReportSelectedFieldIndex(), 1);
    EXPECT_TRUE(definition.ToCsv().contains(QStringLiteral("B,22"))) << definition.ToCsv().toStdString();

    // Deleting the selected column (index -1) removes it with its edit.
    definition.ReportFieldDelete(-1);
    EXPECT_EQ(split(definition.sReportFieldListCsv()), (QStringList{"A,1", "C,3"}));
    EXPECT_EQ(definition.iReportSelectedFieldIndex(), -1);
}

// The number has three sources: the last printed tag plus one (41 gives 42) for a filter with the
// marker, the first chosen tag for the selected tags, and the next tag setting for barcoded tags.
// An empty answer means there is no number to offer.
TEST(TRuleOrReportTags, TheNextTagToPrintFollowsTheReportKind)
{
    struct Case {
        const char *shows;
        const char *name;
        const char *filterMarker;
        const char *previous;
        const char *expected;
    } cases[] = {
        {"after the last tag printed", "[ Tags Not Yet Printed ]", "[Last-Tag-Printed]", "41", "42"},
        {"no tag printed yet", "[ Tags Not Yet Printed ]", "[Last-Tag-Printed]", "", ""},
        {"a setting that is no number", "[ Tags Not Yet Printed ]", "[Last-Tag-Printed]", "n/a", ""},
        {"a filter without the marker", "[ Tags Not Yet Printed ]", "", "41", ""},
        {"a report that prints no tags", "[ Menu ]", "[Last-Tag-Printed]", "41", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        IniProgram().PreviousPrintedTag = l1(c.previous);
        TRuleOrReport definition;
        definition.DefaultReport(l1(c.name));
        // The criterion has commas of its own, so it is wrapped as one quoted item of the filter
        // list. Rows with an empty filterMarker keep the factory filter on stock.
        if (*c.filterMarker) definition.Set_sFilterCsv(StrListToCSV({QStringLiteral("Tag,>,[Last-Tag-Printed],And")}));
        EXPECT_EQ(definition.sReportNextTagToPrint(), l1(c.expected));
    }

    TRuleOrReport selected;
    selected.DefaultReport(QStringLiteral("( Selected Tags )"));
    EXPECT_TRUE(selected.IsReportTags());
    EXPECT_EQ(selected.sReportNextTagToPrint(), QString());
    // The getter hands out the list itself, so the tags streamed in here stay in the definition.
    // The first one, 17, is returned as it stands, with nothing added.
    selected.sReportSelectedTags() << QStringLiteral("17") << QStringLiteral("20");
    EXPECT_EQ(selected.sReportNextTagToPrint(), QStringLiteral("17"));

    IniProgram().TagNext = QStringLiteral("300");
    TRuleOrReport barcoded;
    barcoded.DefaultReport(QStringLiteral("( Print Barcoded Tags )"));
    EXPECT_TRUE(barcoded.IsReportEnableNextTagToPrint());
    EXPECT_EQ(barcoded.sReportNextTagToPrint(), QStringLiteral("300"));
}

// With no usable layout present, type, options, setup and columns are all filled in. The call also
// writes the unit into the program settings, turning "Inches" into "mm", and it accepts "MM" in
// any case.
TEST(TRuleOrReportTags, AnIncompleteLayoutGetsTheDefaultTagOrLabelLayout)
{
    IniProgram().PrinterMmOrInches = QStringLiteral("Inches");
    TRuleOrReport tag;
    tag.FromCsv(QStringLiteral("T,Y"));
    tag.ReportSetTagLayout(QStringLiteral("MM"));
    EXPECT_TRUE(tag.IsReport());
    EXPECT_EQ(tag.iReportType(), -4);
    EXPECT_EQ(tag.sReportOptions(), QStringLiteral("NNNNNY"));
    EXPECT_EQ(tag.sReportSetup(), QStringLiteral("M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0"));
    EXPECT_EQ(IniProgram().PrinterMmOrInches, QStringLiteral("mm"));
    ASSERT_EQ(tag.iReportFieldCount(), 7);
    const QStringList columns = split(tag.sReportFieldListCsv());
    EXPECT_EQ(columns.first(), QStringLiteral("Tag,33,68,L,102,247,Barcode:,10,"));
    EXPECT_EQ(columns.last(), QStringLiteral("Tag,111,68,L,53,223,Arial,18,"));

    TRuleOrReport label;
    label.Set_sReportSetupIsLabel(QStringLiteral("Y"));
    // The label mark selects the label sizes, but the new setup text has just ten items and
    // replaces the old one whole, so the mark is gone afterwards. Code that needs to know the kind
    // must ask before this call.
    label.ReportSetTagLayout(QStringLiteral("mm"));
    EXPECT_EQ(label.sReportSetup(), QStringLiteral("M,20.00,48.00,0.00,3.00,5.00,2.00,4,14,0"));
    EXPECT_EQ(label.sReportSetupIsLabel(), QString());
    ASSERT_EQ(label.iReportFieldCount(), 6);
    EXPECT_EQ(split(label.sReportFieldListCsv()).at(2), QStringLiteral("Winery,163,19,L,8,15,MS Sans Serif,9,"));

    // A stored printable definition gives its columns to the default tag layout.
    IniProgram().TagDefaultFieldsPrintable =
        QStringLiteral(R"(P,Y,,,,,---,"Report Wine Tags,,10,N,""""""Tag,5,6,L,1,2,Arial,9,""""""")");
    TRuleOrReport stored;
    // The setting holds a complete definition line, so the columns have to be dug out of its
    // report part. They replace the seven built-in ones.
    stored.ReportSetTagLayout(QStringLiteral("mm"));
    EXPECT_EQ(split(stored.sReportFieldListCsv()), QStringList{"Tag,5,6,L,1,2,Arial,9,"});
}

// Sizes and columns already present are kept, but type and options are still forced to those of a
// tag report, and the empty unit is filled with M. The column text is saved before the call so
// that it can be compared unchanged.
TEST(TRuleOrReportTags, ACompleteLayoutKeepsItsSetupAndColumns)
{
    TRuleOrReport tag;
    tag.FromCsv(QStringLiteral(
        R"(T,Y,,,,,---,"Report Cellar Menu,"",5.00,6.00,,,,,2,2,0,,,Y"",10,NNN,""""""Tag,5,6,L,1,2,Arial,9,"""""""",N")"));
    const QString columns = tag.sReportFieldListCsv();
    tag.ReportSetTagLayout(QStringLiteral("mm"));
    EXPECT_EQ(tag.sReportType(), QStringLiteral("Report Wine Tags"));
    EXPECT_EQ(tag.sReportOptions(), QStringLiteral("NNNNNY"));
    EXPECT_EQ(tag.sReportSetup(), QStringLiteral("M,5.00,6.00,,,,,2,2,0,,,Y"));
    EXPECT_EQ(tag.sReportFieldListCsv(), columns);
}

TEST(TRuleOrReportTags, TheOneRecordTagReportsComeFromTheSettingsOrTheFactory)
{
    TRuleOrReport selected;
    // This has to come before Read, because the flag decides whether the name is looked up among
    // the reports or the rules.
    selected.Set_IsReport(true);
    selected.Read(QStringLiteral("( Selected Tags )"));
    EXPECT_EQ(selected.sName(), QStringLiteral("( Selected Tags )"));
    // Read gives -5 here, while DefaultReport gives the same name -2, so the two ways of obtaining
    // this report are not interchangeable.
    EXPECT_EQ(selected.iReportType(), -5);
    EXPECT_TRUE(selected.IsReportTags());
    EXPECT_EQ(selected.sReportOptions(), QStringLiteral("NNNNNY"));
    EXPECT_EQ(selected.sReportSetupHeight(), QStringLiteral("72.00"));

    TRuleOrReport unnamed;
    unnamed.Set_sReportSetupIsTag(QStringLiteral("Y"));
    IniProgram().TagDefaultFieldsPrintable = factoryLine("[ Menu ]");
    // The tag mark points to the printable setting, whose report part is taken over, type
    // included. Options 5 and 6 are then set, turning the stored "NNNNNN" into "NNNNNYY", and the
    // missing name gets a temporary one.
    unnamed.ReportSetTagOneRecord();
    EXPECT_EQ(unnamed.sName(), QStringLiteral("_temp_1_Record_Report_"));
    EXPECT_EQ(unnamed.sReportType(), QStringLiteral("Report Cellar Menu"));
    EXPECT_EQ(unnamed.sReportOptions(), QStringLiteral("NNNNNYY"));
}

// The mark in the setup chooses between the adhesive and printable settings, and the report must
// be of the wine tag type. The third row carries the label mark on a menu report and keeps its
// Stock column.
TEST(TRuleOrReportTags, TheDefaultTagTemplateTakesTheStoredColumnsOfItsKind)
{
    IniProgram().TagDefaultFieldsAdhesive = QStringLiteral(R"(A,Y,,,,,---,",,,,""""""Label,1,2,L,0,0,Arial,9,""""""")");
    IniProgram().TagDefaultFieldsPrintable = QStringLiteral(R"(P,Y,,,,,---,",,,,""""""Tag,5,6,L,1,2,Arial,9,""""""")");
    struct Case {
        const char *type;
        bool label;
        const char *expected;
    } cases[] = {
        {"Report Wine Tags", true, "Label,1,2,L,0,0,Arial,9,"},
        {"Report Wine Tags", false, "Tag,5,6,L,1,2,Arial,9,"},
        {"Report Cellar Menu", true, "Stock,39"},
    };
    for (const Case &c : cases) {
        TRuleOrReport definition;
        definition.Set_sReportFieldListCsv(QStringLiteral(R"("Stock,39")"));
        definition.Set_sReportType(l1(c.type));
        definition.SetSetupItem(c.label ? SetupItem::IsLabel : SetupItem::IsTag, QStringLiteral("Y"));
        definition.DefaultTagTemplate();
        EXPECT_EQ(split(definition.sReportFieldListCsv()), QStringList{l1(c.expected)}) << c.type;
    }
}

TEST(TRuleOrReportLists, DefinitionsAreFoundByNameWithoutRegardToCase)
{
    IniProgram().ReportTemplates = {l1(kHeadingLine), factoryLine("[ Menu ]"), factoryLine("[ Wines Added ]")};
    IniProgram().RuleTable = {QStringLiteral("Name,Enabled,Filter,Event,Action,Reserved,Mark"),
                              QStringLiteral("Old,Y")};
    TRuleOrReport definition;
    definition.Set_IsReport(true);
    EXPECT_EQ(definition.IndexOf(QStringLiteral("[ menu ]")), 1);
    EXPECT_EQ(definition.IndexOf(QStringLiteral("Name")), 0);
    EXPECT_EQ(definition.IndexOf(QStringLiteral("Old")), -1);
    definition.Set_IsReport(false);
    EXPECT_EQ(definition.IndexOf(QStringLiteral("name")), 0);
    EXPECT_EQ(definition.IndexOf(QStringLiteral("OLD")), 1);

    definition.Set_IsReport(true);
    definition.Read(QStringLiteral("[ WINES ADDED ]"));
    EXPECT_EQ(definition.ToCsv(), factoryLine("[ Wines Added ]"));
}

// Save looks for the given name without regard to case, replaces that line if found and appends
// otherwise. "Old,N" had no divider, so its saved line has none either, while a new definition
// starts out with "---".
TEST(TRuleOrReportLists, SavingReplacesOrAppendsTheLineAndMarksTheCellarChanged)
{
    IniProgram().RuleTable = {QStringLiteral("Name,Enabled,Filter,Event,Action,Reserved,Mark"),
                              QStringLiteral("Old,N")};
    TRuleOrReport rule;
    rule.Read(QStringLiteral("old"));
    EXPECT_EQ(rule.sEnabled(), QStringLiteral("N"));
    rule.Set_sEnabled(QStringLiteral("Y"));
    rule.Save(QStringLiteral("Old"));
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(IniProgram().RuleTable.at(1), QStringLiteral(R"(Old,Y,,,,,,",,,,")"));

    // An unknown rule reads as a cleared definition of that name and is appended when saved.
    rule.Read(QStringLiteral("New, with comma"));
    EXPECT_EQ(rule.sEnabled(), QString());
    EXPECT_EQ(rule.GetItem(RuleItem::Divider), QStringLiteral("---"));
    rule.Save(QStringLiteral("New, with comma"));
    ASSERT_EQ(IniProgram().RuleTable.size(), 3);
    EXPECT_EQ(IniProgram().RuleTable.at(2), QStringLiteral(R"("New, with comma",,,,,,---,",,,,")"));
    EXPECT_EQ(rule.IndexOf(QStringLiteral("new, WITH comma")), 2);

    // Add stores the bare name without padding it to eight items. The second call finds the first
    // entry despite the different case, so the list ends with four lines: heading, Old, the new
    // rule and Added.
    rule.Add(QStringLiteral("Added"), false);
    rule.Add(QStringLiteral("ADDED"), false);
    EXPECT_EQ(IniProgram().RuleTable.last(), QStringLiteral("Added"));
    EXPECT_EQ(IniProgram().RuleTable.size(), 4);
}

// These reports are built on reading, and saving them leaves both the list and the changed mark of
// the cellar alone. Their codes 0, 1 and -7 tell the two page views and the summary apart.
TEST(TRuleOrReportLists, CustomReportsAreNeverLinesOfTheList)
{
    const QStringList reports{l1(kHeadingLine)};
    IniProgram().ReportTemplates = reports;
    TRuleOrReport report;
    report.Set_IsReport(true);
    report.Read(QStringLiteral("( Cellar Page View )"));
    EXPECT_EQ(report.iReportType(), 0);
    report.Save(QStringLiteral("( Cellar Page View )"));
    report.Read(QStringLiteral("( add wine page view )"));
    EXPECT_EQ(report.iReportType(), 1);
    report.Read(QStringLiteral("( Cellar Summary )"));
    EXPECT_EQ(report.iReportType(), -7);
    EXPECT_EQ(IniProgram().ReportTemplates, reports);
    EXPECT_FALSE(IOCellarIsDirty());

    // The tag reports are kept in the setting of their kind.
    report.Read(QStringLiteral("( Selected Tags )"));
    report.Set_sReportSetupIsTag(QStringLiteral("Y"));
    report.Save(QStringLiteral("( Selected Tags )"));
    EXPECT_EQ(IniProgram().TagDefaultFieldsPrintable, report.ToCsv());
    EXPECT_TRUE(IniProgram().TagDefaultFieldsAdhesive.isEmpty());
    // Setting the label mark clears the tag mark, so the next save goes to the adhesive setting.
    // The mark decides this, not the name passed to Save.
    report.Set_sReportSetupIsLabel(QStringLiteral("Y"));
    report.Save(QStringLiteral("( Print Barcoded Tags )"));
    EXPECT_EQ(IniProgram().TagDefaultFieldsAdhesive, report.ToCsv());
    EXPECT_EQ(IniProgram().ReportTemplates, reports);
    EXPECT_FALSE(IOCellarIsDirty());
}

TEST(TRuleOrReportLists, DeletingMarksTheCellarChangedOnlyWhenTheLineWasThere)
{
    IniProgram().ReportTemplates = {l1(kHeadingLine), factoryLine("[ Menu ]")};
    TRuleOrReport report;
    // The object was never marked as a report, so it is the second argument that points Delete at
    // the report list.
    report.Delete(QStringLiteral("[ Nothing ]"), true);
    EXPECT_FALSE(IOCellarIsDirty());
    EXPECT_EQ(IniProgram().ReportTemplates.size(), 2);
    report.Delete(QStringLiteral("[ MENU ]"), true);
    EXPECT_TRUE(IOCellarIsDirty());
    EXPECT_EQ(IniProgram().ReportTemplates, QStringList{l1(kHeadingLine)});
}

// Filling an empty list does not mark the cellar as changed, and running the pass again must leave
// the list as it is, since it would otherwise grow with repeated calls.
TEST(TRuleOrReportCompletion, AnEmptyListGetsTheHeadingAndTheFactoryReportsInSortedOrder)
{
    ReportCompleteReportTemplates();
    QStringList expected{l1(kHeadingLine)};
    for (const char *name : kSortedFactoryNames)
        expected << factoryLine(name);
    EXPECT_EQ(IniProgram().ReportTemplates, expected);
    EXPECT_FALSE(IOCellarIsDirty());

    ReportCompleteReportTemplates();
    EXPECT_EQ(IniProgram().ReportTemplates, expected) << "a second pass adds nothing";
}

// A factory report counts as present when its name appears anywhere in a stored name, in any case,
// so "[ Menu ] for guests" stands in for "[ Menu ]". Of five lines two obsolete ones go, and six
// of the eight factory reports are appended, which makes nine.
TEST(TRuleOrReportCompletion, ReportsTheUserRenamedOrMentionsAreNotAddedAgain)
{
    const QString guests = QStringLiteral(R"("[ Menu ] for guests",Y,,,,,---,"Report Cellar Menu,,10,NNN,Wine Name")");
    const QString shouting = QStringLiteral(R"([ WINES ADDED ],Y,,,,,---,"Report Cellar Transactions,,10,NNN,Stock")");
    IniProgram().ReportTemplates = {l1(kHeadingLine), guests, shouting,
                                    QStringLiteral(R"([ Tags Added ],Y,,,,,---,",,,,")"),
                                    QStringLiteral(R"([ Tags Zurodoz ],Y,,,,,---,",,,,")")};
    ReportCompleteReportTemplates();
    const QStringList &list = IniProgram().ReportTemplates;
    QStringList names;
    // Names are taken as the first item of each line, which also removes the quotes that may
    // surround a stored name.
    for (const QString &line : list)
        names << StrCSVItem(0, line);
    EXPECT_EQ(names, (QStringList{"Name", "[ Menu ] for guests", "[ WINES ADDED ]", "[ Inventory Check ]",
                                  "[ Inventory Value ]", "[ Rack Contents ]", "[ Tag Inventory ]",
                                  "[ Tags Not Yet Printed ]", "[ Wines Zurodoz ]"}));
    EXPECT_EQ(list.at(1), guests);
    EXPECT_EQ(list.at(2), shouting);
    EXPECT_TRUE(IOCellarIsDirty()) << "the obsolete reports were removed";
}
