#include "reports/ReportsUnit.h"

#include "foundation/Ini.h"
#include "platform/ModuleState.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"

namespace
{

struct TReportsUnitState {
    // The configuration's neighbours as installed at start, with the reports' slot filled.
    TIniNeighbours ini;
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
    s.installed = true;
    RulesEngineInit();
}

void ReportsUnitFinal()
{
    RulesEngineFinal();
    TReportsUnitState &s = UnitState();
    if (s.installed && TIniNeighboursSeam::IsInstalled() && &TIniNeighboursSeam::Get() == &s.ini)
        TIniNeighboursSeam::Install(nullptr);
    s.installed = false;
}
