/*
 * Keeps the generator's state in a registered module state, so resetting all modules puts it back
 * to 0; each draw steps that state before scaling it.
 */
#include "platform/Random.h"

#include "platform/ModuleState.h"

namespace platform
{
namespace
{

struct TRandomState {
    quint32 state = 0;
};

TRandomState &RandomState()
{
    static TModuleState<TRandomState> state("Random");
    return state.get();
}

} // namespace

void RandSeed(quint32 seed)
{
    RandomState().state = seed;
}

quint32 RandState()
{
    return RandomState().state;
}

int RandomBelow(int n)
{
    quint32 &state = RandomState().state;
    state = state * 134775813u + 1u;
    if (n <= 0) return 0;
    return int((quint64(state) * quint64(n)) >> 32);
}

} // namespace platform
