/*
 * Builds the tables for the page colours, the page behaviour and the window layout, each bound to
 * the shared settings. Besides plain keys, two tables contain steps that work on several settings
 * at once: one gives the layout its starting values from the open main form or from fixed numbers,
 * the other fills empty page settings and then derives marked values from them. Both steps depend
 * on their place in the table, the first ahead of its keys and the second behind them.
 */
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniKeys.h"
#include "foundation/Logger.h"

namespace
{

// The main form's size and splitters as they are now, or the first-run defaults without a main form.
void windowGeometryDefaults()
{
    TIniProgram &p = IniProgram();
    TIniMainFormGeometry g;
    // The callback may be unset, so it is tested before the call; if it returns false, the fixed
    // numbers are used as well.
    if (IniNeighbours().MainFormGeometry && IniNeighbours().MainFormGeometry(g)) {
        LogTrace(QStringLiteral("Init Mainform not nil"));
        // The state becomes 0 even with an open form; only the position and the sizes are taken
        // from it.
        p.FormState = 0;
        p.FormTop = g.top;
        p.FormLeft = g.left;
        p.FormWidth = g.width;
        p.FormHeight = g.height;
        LogTrace(QStringLiteral("Init Main Top,left,width,height=") + QString::number(g.top) + QLatin1Char(' ') +
                 QString::number(g.left) + QLatin1Char(' ') + QString::number(g.width) + QLatin1Char(' ') +
                 QString::number(g.height));
        p.CellarDetailsHeight = g.cellarDetailsHeight;
        p.WineDetailsHeight = g.wineDetailsHeight;
    } else {
        LogTrace(QStringLiteral("Init Mainform is nil"));
        p.FormState = 0;
        p.FormTop = 0;
        p.FormLeft = 0;
        p.FormWidth = 800;
        p.FormHeight = 400;
        p.CellarDetailsHeight = 258;
        p.WineDetailsHeight = 258;
    }
    // Both cases end here, so the two note pages go back to index 0 whether or not there is a
    // form.
    IniCellar().NotesPageIndex = 0;
    IniReference().NotesPageIndex = 0;
}

} // namespace

TIniKeyTable IniColourKeys()
{
    // IniInitialiseVariables sets these three fields to 0 before its reading pass.
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniColourKey(s, QStringLiteral("Cellar Color"), p.CellarColor),
        IniColourKey(s, QStringLiteral("Alternate Cellar Color"), p.AlternateCellarColor),
        IniColourKey(s, QStringLiteral("Reference Color"), p.ReferenceColor),
    };
}

TIniKeyTable IniPageKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Alternate Cellar"), p.AlternateCellar),
        IniTextKey(s, QStringLiteral("Alternate Cellar Enabled"), p.AlternateCellarEnabled),
        IniTextKey(s, QStringLiteral("Copy Barcode To SKU"), p.CopyBarcodeToSKU),
        IniTextKey(s, QStringLiteral("Auto Clear All Add Wine Fields"), p.AutoClearAllAddWineFields),
        IniTextKey(s, QStringLiteral("Auto Clear All Add Wine Fields After Add"), p.AutoClearAllAddWineFieldsAfterAdd),
        IniTextKey(s, QStringLiteral("Auto Clear All Cellar Fields"), p.AutoClearAllCellarFields),
        IniTextKey(s, QStringLiteral("Auto Clear All Cellar Fields After Brosk"), p.AutoClearAllCellarFieldsAfterBrosk),
        IniTextKey(s, QStringLiteral("Auto Clear All Cellar Fields After Modify"),
                   p.AutoClearAllCellarFieldsAfterModify),
        IniTextKey(s, QStringLiteral("Autosize Addwine Columns"), p.AutosizeAddwineColumns),
        IniTextKey(s, QStringLiteral("Autosize AddWine Columns On Startup"), p.AutosizeAddWineColumnsOnStartup),
        IniTextKey(s, QStringLiteral("Autosize Cellar Columns"), p.AutosizeCellarColumns),
        IniTextKey(s, QStringLiteral("Autosize Cellar Columns On Startup"), p.AutosizeCellarColumnsOnStartup),
        IniTextKey(s, QStringLiteral("Add Varietal Notes to Winemaker Notes"), p.AddVarietalNotesToWinemakerNotes,
                   QStringLiteral("Y")),
        IniTextKey(s, QStringLiteral("Start Page"), p.StartPage),
        IniTextKey(s, QStringLiteral("Brosk Append Note To"), p.BroskAppendNoteTo),
        IniTextKey(s, QStringLiteral("Brosk Append Note Text"), p.BroskAppendNoteText),
        IniStep([&p] {
            // The default is the name of field 196 at this moment, with every "2005" cut out, so
            // it follows the field name table instead of being a fixed text.
            if (p.BroskAppendNoteTo.isEmpty())
                p.BroskAppendNoteTo = InitFieldNameOfIndex(196_fn).remove(QStringLiteral("2005"));
            if (p.AutoClearAllCellarFieldsAfterModify.isEmpty())
                p.AutoClearAllCellarFieldsAfterModify = QStringLiteral("Y");
            // The plain settings must be filled before the comparisons below, which look for "N"
            // and "Y" and would pass over an empty text.
            if (p.AutosizeAddwineColumns.isEmpty()) p.AutosizeAddwineColumns = QStringLiteral("N");
            if (p.AutosizeCellarColumns.isEmpty()) p.AutosizeCellarColumns = QStringLiteral("N");
            if (p.AutosizeCellarColumnsOnStartup.isEmpty()) p.AutosizeCellarColumnsOnStartup = QStringLiteral("Y");
            if (p.AutosizeAddWineColumnsOnStartup.isEmpty()) p.AutosizeAddWineColumnsOnStartup = QStringLiteral("Y");
            // Anything but "N" counts as on. With both add-wine settings empty, the lines above
            // give "N" and "Y", and "N" becomes "N1" here. A value that already ends in 1 matches
            // neither comparison, so a repeated run adds no second digit.
            if (p.AutosizeAddWineColumnsOnStartup != QLatin1String("N")) {
                if (p.AutosizeAddwineColumns == QLatin1String("N"))
                    p.AutosizeAddwineColumns = QStringLiteral("N1");
                else if (p.AutosizeAddwineColumns == QLatin1String("Y"))
                    p.AutosizeAddwineColumns = QStringLiteral("Y1");
            }
            // The cellar grid takes the same route: two empty settings become "N" and "Y" above,
            // and the "N" then turns into "N1".
            if (p.AutosizeCellarColumnsOnStartup != QLatin1String("N") && p.AutosizeCellarColumns == QLatin1String("N"))
                p.AutosizeCellarColumns = QStringLiteral("N1");
            // Only an empty page name is replaced; another text is kept without a check against
            // the known pages.
            if (p.StartPage.isEmpty()) p.StartPage = QStringLiteral("Search");
        }),
    };
}

TIniKeyTable IniWindowKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    // The geometry step comes first because it overwrites its fields without looking at them.
    // Behind the keys it would replace the stored layout with the present form's, or with 800 by
    // 400. The scan form, graph and rack wizard fields get no starting value from it.
    return {
        IniStep(windowGeometryDefaults),
        IniIntKey(s, QStringLiteral("Form State"), p.FormState),
        IniIntKey(s, QStringLiteral("Form Top"), p.FormTop),
        IniIntKey(s, QStringLiteral("Form Left"), p.FormLeft),
        IniIntKey(s, QStringLiteral("Form Width"), p.FormWidth),
        IniIntKey(s, QStringLiteral("Form Height"), p.FormHeight),
        IniIntKey(s, QStringLiteral("ScanForm Top"), p.ScanFormTop),
        IniIntKey(s, QStringLiteral("ScanForm Left"), p.ScanFormLeft),
        IniTextKey(s, QStringLiteral("Graph TopLeftHeightWidth"), p.GraphTopLeftHeightWidth),
        IniIntKey(s, QStringLiteral("Cellar Details Height"), p.CellarDetailsHeight),
        IniIntKey(s, QStringLiteral("Wine Details Height"), p.WineDetailsHeight),
        IniIntKey(kIniSectionCellar, QStringLiteral("Notes Page Index"), IniCellar().NotesPageIndex),
        IniIntKey(kIniSectionReference, QStringLiteral("Notes Page Index"), IniReference().NotesPageIndex),
        IniIntKey(s, QStringLiteral("Rack Wizard State"), p.RackWizardState),
        IniIntKey(s, QStringLiteral("Rack Wizard Top"), p.RackWizardTop),
        IniIntKey(s, QStringLiteral("Rack Wizard Left"), p.RackWizardLeft),
        IniIntKey(s, QStringLiteral("Rack Wizard Width"), p.RackWizardWidth),
        IniIntKey(s, QStringLiteral("Rack Wizard Height"), p.RackWizardHeight),
    };
}
