/*
 * Describes print options, printer and page setup, report headers, HTML templates and tag printing
 * as rows for the configuration pass. Most rows tie one text setting to one key, and the logic
 * sits in the steps between them. Where a step stands decides what it does: before a key it
 * prepares the value that is written, or kept when the file has none; after a key it works on what
 * was found. Moving a row can therefore change both the order of the keys in the file and which
 * value wins.
 */
#include "foundation/DoPref.h"
#include "foundation/Ini.h"
#include "foundation/IniKeys.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"

TIniKeyTable IniCellarPrintOptionKeys()
{
    // The two rows are built together because they share one option set; they are unpacked only to
    // be placed in the table. The last argument tells the builder that this is the cellar's set.
    auto [options, vintages] = IniPrintOptionKeys(kIniSectionCellar, IniCellar().PrintOptions, true);
    return {options, vintages};
}

// The pair is split here so that a step can run between the flags and the vintage count.
TIniKeyTable IniReferencePrintOptionKeys()
{
    auto [options, vintages] = IniPrintOptionKeys(kIniSectionReference, IniReference().PrintOptions, false);
    return {
        options,
        IniStep([] {
            // Flag 25, counted from 0, ends up set in both option sets whatever their letters
            // said. It has to follow the options row, or the letters found there would overwrite
            // it. The cellar's set is filled by another table, so the value set here lasts only if
            // that table has run before this one.
            IniCellar().PrintOptions[25] = 1;
            IniReference().PrintOptions[25] = 1;
        }),
        vintages,
    };
}

// The page sizes, margins and indents are kept as text, which lets an empty text mean "not set
// yet"; the closing step depends on that.
TIniKeyTable IniPrinterKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Printer"), p.Printer),
        IniTextKey(s, QStringLiteral("Tag Page Orientation"), p.TagPageOrientation),
        IniTextKey(s, QStringLiteral("Tag Page Size"), p.TagPageSize),
        IniIntKey(s, QStringLiteral("Printer Orientation"), p.PrinterOrientation),
        IniTextKey(s, QStringLiteral("Printer Page Size"), p.PrinterPageSize),
        IniTextKey(s, QStringLiteral("Printer mm or Inches"), p.PrinterMmOrInches),
        IniTextKey(s, QStringLiteral("Printer Custom Width(mm)"), p.PrinterCustomWidthMm),
        IniTextKey(s, QStringLiteral("Printer Custom Height(mm)"), p.PrinterCustomHeightMm),
        IniTextKey(s, QStringLiteral("Printer Custom Top Margin(mm)"), p.PrinterCustomTopMarginMm),
        IniTextKey(s, QStringLiteral("Printer Custom Bottom Margin(mm)"), p.PrinterCustomBottomMarginMm),
        IniTextKey(s, QStringLiteral("Printer Custom Left Margin(mm)"), p.PrinterCustomLeftMarginMm),
        IniTextKey(s, QStringLiteral("Printer Custom Right Margin(mm)"), p.PrinterCustomRightMarginMm),
        IniTextKey(s, QStringLiteral("Printer Top Margin(mm)"), p.PrinterTopMarginMm),
        IniTextKey(s, QStringLiteral("Printer Bottom Margin(mm)"), p.PrinterBottomMarginMm),
        IniTextKey(s, QStringLiteral("Printer Left Margin(mm)"), p.PrinterLeftMarginMm),
        IniTextKey(s, QStringLiteral("Printer Right Margin(mm)"), p.PrinterRightMarginMm),
        IniTextKey(s, QStringLiteral("Printer Left Indent(mm)"), p.PrinterLeftIndentMm),
        IniTextKey(s, QStringLiteral("Printer Right Indent(mm)"), p.PrinterRightIndentMm),
        IniStep([&p] {
            // One field stands for its whole group: an empty left indent calls in the margin
            // defaults. A file that holds a left indent but lacks another margin does not trigger
            // them, so this field must not be filled earlier in the pass.
            if (p.PrinterLeftIndentMm.isEmpty()) InitPrinterMarginDefaults();
            // The custom page works the same way, with its width as the sign for the group.
            if (p.PrinterCustomWidthMm.isEmpty()) InitCustomPageDefaults();
            // Tested before the header keys, so at start the defaults come first and stored values replace them.
            if (p.ReportHeaderFontSize.isEmpty()) PrefDefaultReportHeader();
        }),
    };
}

// Two steps are woven into the rows: one prepares the grouping, header text and logo before their
// keys, the other puts the footer into its one-line form before it is written.
TIniKeyTable IniReportKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Report Header Top Centre"), p.ReportHeaderTopCentre),
        IniTextKey(s, QStringLiteral("Report Header Top Right"), p.ReportHeaderTopRight),
        IniTextKey(s, QStringLiteral("Report Header Mid Centre"), p.ReportHeaderMidCentre),
        IniTextKey(s, QStringLiteral("Report Header Mid Right"), p.ReportHeaderMidRight),
        IniTextKey(s, QStringLiteral("Report Header Bottom Left"), p.ReportHeaderBottomLeft),
        IniTextKey(s, QStringLiteral("Report Header Bottom Centre"), p.ReportHeaderBottomCentre),
        IniTextKey(s, QStringLiteral("Report Header Bottom Right"), p.ReportHeaderBottomRight),
        IniTextKey(s, QStringLiteral("Report Header Font Name"), p.ReportHeaderFontName),
        IniTextKey(s, QStringLiteral("Report Header Font Size"), p.ReportHeaderFontSize),
        IniColourKey(s, QStringLiteral("Report Header Font Color"), p.ReportHeaderFontColor),
        IniTextKey(s, QStringLiteral("Report Header Font Bold"), p.ReportHeaderFontBold),
        IniTextKey(s, QStringLiteral("Report Header Font Italic"), p.ReportHeaderFontItalic),
        IniTextKey(s, QStringLiteral("Report Name"), p.ReportName),
        IniStep([&p] {
            // Set ahead of its row, "Varietal" is what remains when the file has no such key; a
            // stored text found afterwards replaces it.
            if (p.ReportMenuGroupBy.isEmpty()) p.ReportMenuGroupBy = QStringLiteral("Varietal");
            if (p.ReportHeaderText.isEmpty()) p.ReportHeaderText = QStringLiteral("Brosk");
            // The plain word "Brosk" is not a picture path. Clearing it first lets the next line
            // treat it like an empty logo and put in the path of the standard image.
            if (p.ReportLogo == QLatin1String("Brosk")) p.ReportLogo.clear();
            if (p.ReportLogo.isEmpty()) p.ReportLogo = UtilFolders().ImgDir + QStringLiteral("zurodoz.jpg");
        }),
        IniTextKey(s, QStringLiteral("Report Menu Group By"), p.ReportMenuGroupBy),
        IniTextKey(s, QStringLiteral("Report Header Text"), p.ReportHeaderText),
        // The footer is one line in the file: its line breaks are kept as the two characters "\n".
        IniStep([&p] {
            // The pair must be replaced before the single characters, or one Windows line break
            // would turn into two marks. After the three replacements no real line break is left
            // in the text.
            p.ReportFooterText.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
            p.ReportFooterText.replace(QLatin1Char('\r'), QLatin1String("\\n"));
            p.ReportFooterText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            // Two marks side by side become one, so a blank line in the footer is not kept: "A",
            // an empty line and "B" end as "A\nB". The text is swept once, so four marks in a row
            // leave two.
            p.ReportFooterText.replace(QLatin1String("\\n\\n"), QLatin1String("\\n"));
        }),
        IniTextKey(s, QStringLiteral("Report Footer Text"), p.ReportFooterText),
        IniTextKey(s, QStringLiteral("Report Logo"), p.ReportLogo),
    };
}

TIniKeyTable IniHtmlTemplateKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Html Wine Template"), p.HtmlWineTemplate),
        IniTextKey(s, QStringLiteral("Html Winelist Header"), p.HtmlWinelistHeader),
        IniTextKey(s, QStringLiteral("Html Winelist Body"), p.HtmlWinelistBody),
        IniTextKey(s, QStringLiteral("Html Winelist Footer"), p.HtmlWinelistFooter),
        IniStep([] {
            // Placed after the four template rows, so the template defaults are worked out with
            // the names from the file already in place. The two sound texts are then emptied in
            // each pass, whatever they held before.
            HtmlDefaultTemplateFiles();
            IniState().IniSoundBrosk.clear();
            IniState().IniSoundAdd.clear();
        }),
    };
}

TIniKeyTable IniTagPrintingKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniStep([&p] {
            // The offset rows stand further down, so these texts act as starting values: without a
            // stored left offset for printable tags, "24.50" is kept, while a stored "10.00"
            // replaces it. Printable and adhesive tags have separate pairs, and each of the four
            // is filled on its own.
            if (p.TagPageTopOffsetPrintable.isEmpty()) p.TagPageTopOffsetPrintable = QStringLiteral("0.00");
            if (p.TagPageLeftOffsetPrintable.isEmpty()) p.TagPageLeftOffsetPrintable = QStringLiteral("24.50");
            if (p.TagPageTopOffsetAdhesive.isEmpty()) p.TagPageTopOffsetAdhesive = QStringLiteral("5.00");
            if (p.TagPageLeftOffsetAdhesive.isEmpty()) p.TagPageLeftOffsetAdhesive = QStringLiteral("2.00");
        }),
        IniTextKey(s, QStringLiteral("Tag Default Fields Printable"), p.TagDefaultFieldsPrintable),
        IniTextKey(s, QStringLiteral("Tag Default Fields Adhesive"), p.TagDefaultFieldsAdhesive),
        IniStep([&p] { LogTrace(QStringLiteral(">Previous Printed Tag=") + p.PreviousPrintedTag); }),
        IniWithRepair(IniTextKey(s, QStringLiteral("Previous Printed Tag"), p.PreviousPrintedTag),
                      [&p] { LogTrace(QStringLiteral("<Previous Printed Tag=") + p.PreviousPrintedTag); }),
        IniTextKey(s, QStringLiteral("Print Tags By Default"), p.PrintTagsByDefault, QStringLiteral("Y")),
        IniTextKey(s, QStringLiteral("Tag Page Top Offset Printable"), p.TagPageTopOffsetPrintable),
        IniTextKey(s, QStringLiteral("Tag Page Left Offset Printable"), p.TagPageLeftOffsetPrintable),
        IniTextKey(s, QStringLiteral("Tag Page Top Offset Adhesive"), p.TagPageTopOffsetAdhesive),
        IniTextKey(s, QStringLiteral("Tag Page Left Offset Adhesive"), p.TagPageLeftOffsetAdhesive),
        IniTextKey(s, QStringLiteral("Tag Shop Address"), p.TagShopAddress),
    };
}

// The tag numbers pass through as text with no numeric check here. Only the enabling switch has a
// fallback: an empty text found becomes "N".
TIniKeyTable IniTagNumberKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Tag Enable"), p.TagEnable, QStringLiteral("N")),
        IniTextKey(s, QStringLiteral("Tag Next"), p.TagNext),
        IniTextKey(s, QStringLiteral("Tag Last"), p.TagLast),
        IniTextKey(s, QStringLiteral("Tag Per Bottle"), p.TagPerBottle),
    };
}
