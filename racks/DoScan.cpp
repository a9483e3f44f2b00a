#include "racks/ScanModel.h"

#include "platform/ModuleState.h"

TScanState &ScanState()
{
    static platform::TModuleState<TScanState> state("DoScan");
    return state.get();
}
