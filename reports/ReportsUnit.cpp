/*
 * Plugs the reports code into the configuration and the report editor at program start and takes
 * it out again at the end. Both seams receive pointers to members of one module state object, so
 * that object has to outlive the installation. Init fills the seams before it starts the rules
 * engine, and Final stops the engine before it empties them.
 */
#include "reports/ReportsUnit.h"

#include "foundation/CellarRecord.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "platform/ModuleState.h"
#include "reports/DoLblDialog.h"
#include "reports/ReportEditor.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"

namespace
{

struct TReportsUnitState {
    // The configuration's neighbours as installed at start, with the reports' slot filled.
    TIniNeighbours ini;
    // The report editor's tag layout opens the designer.
    TReportEditorNeighbours editor;
    bool installed = false;
};

TReportsUnitState &UnitState()
{
    static platform::TModuleState<TReportsUnitState> state("ReportsUnit");
    return state.get();
}

} // namespace

void ReportsUnitInit()
{
    TReportsUnitState &s = UnitState();
    s.ini = IniNeighbours();
    s.ini.CompleteReportTemplates = ReportCompleteReportTemplates;
    s.ini.CreatePreviousWinesRule = RuleCreatePreviousWinesRule;
    TIniNeighboursSeam::Install(&s.ini);
    s.editor.TagLayout = [](const QString &definition) {
        QString line = definition;
        return LblDialogEdit(BlankCellarRecord(), line, IniProgram().PrintTagsByDefault == QLatin1String("Y"))
                   ? line
                   : QString();
    };
    // An editor neighbour that is already in place is kept; this one goes in only when the seam is
    // empty.
    if (!TReportEditorSeam::IsInstalled()) TReportEditorSeam::Install(&s.editor);
    s.installed = true;
    RulesEngineInit();
}

void ReportsUnitFinal()
{
    RulesEngineFinal();
    TReportsUnitState &s = UnitState();
    // The address check takes back only this unit's own object, so neighbours installed by other
    // code since then stay in place.
    if (s.installed && TIniNeighboursSeam::IsInstalled() && &TIniNeighboursSeam::Get() == &s.ini)
        TIniNeighboursSeam::Install(nullptr);
    if (s.installed && TReportEditorSeam::IsInstalled() && &TReportEditorSeam::Get() == &s.editor)
        TReportEditorSeam::Install(nullptr);
    s.installed = false;
}
