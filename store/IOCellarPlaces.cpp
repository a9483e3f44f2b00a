/*
 * Keeps a change counter in module state; two equal readings mean that no change was reported in
 * between.
 */
#include "store/IOCellarPlaces.h"

#include "platform/ModuleState.h"

namespace
{

struct TPlacesState {
    quint64 stamp = 0;
};

TPlacesState &PlacesState()
{
    static platform::TModuleState<TPlacesState> state("IOCellarPlaces");
    return state.get();
}

} // namespace

quint64 IOCellarPlacesStamp()
{
    return PlacesState().stamp;
}

void IOCellarPlacesChanged()
{
    ++PlacesState().stamp;
}
