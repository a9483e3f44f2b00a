/*
 * Keeps all settings in one shared state object; the three short accessors return references into
 * it, not copies.
 */
#include "foundation/IniSettings.h"

#include "platform/ModuleState.h"

TIniState &IniState()
{
    static platform::TModuleState<TIniState> state("IniSettings");
    return state.get();
}

TIniProgram &IniProgram()
{
    return IniState().Program;
}

TIniCellar &IniCellar()
{
    return IniState().Cellar;
}

TIniReference &IniReference()
{
    return IniState().Reference;
}
