#include "platform/ModuleState.h"

#include <mutex>
#include <vector>

namespace platform
{

namespace
{

struct TRegistered {
    const char *module;
    TModuleReset reset;
};

struct TRegistry {
    std::recursive_mutex mutex; // a reset may touch a module that registers on first use
    std::vector<TRegistered> resets;
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

} // namespace

void RegisterModuleReset(const char *module, TModuleReset reset)
{
    std::lock_guard lock(Registry().mutex);
    Registry().resets.push_back({module, std::move(reset)});
}

void ResetAllModules()
{
    std::lock_guard lock(Registry().mutex);
    // Index loop: a reset may register a module it touches for the first time.
    for (size_t i = 0; i < Registry().resets.size(); ++i)
        Registry().resets[i].reset();
}

int RegisteredModuleCount()
{
    std::lock_guard lock(Registry().mutex);
    return int(Registry().resets.size());
}

} // namespace platform
