#pragma once

#include <functional>
#include <utility>

// Module state: every module keeps what it changes at run time in one struct, reached through one
// accessor and put back to its start by one registered reset. The usual shape, in the module's .cpp:
//
//   namespace {
//   struct TRackState { int nextTag = 1; QStringList names; };
//   }
//   static TRackState &RackState()
//   {
//       static platform::TModuleState<TRackState> state("Rack");
//       return state.get();
//   }
//
// A module whose state other modules read declares the struct in its header and the accessor there.
// The state is made on first use, so no module depends on the order in which static objects start,
// and only used modules take part in a reset.
namespace platform
{

using TModuleReset = std::function<void()>;

// Adds a reset to the list that ResetAllModules runs, in the order of registration.
void RegisterModuleReset(const char *module, TModuleReset reset);

// Puts every registered module back to its start (tests run it before each test).
void ResetAllModules();

// How many modules registered a reset (diagnostics and tests).
int RegisteredModuleCount();

template <typename State> class TModuleState
{
public:
    // `extraReset` runs after the state is back to its defaults, for what a plain assignment cannot
    // do (closing a file, telling a thread to stop).
    explicit TModuleState(const char *module, std::function<void(State &)> extraReset = {})
    {
        RegisterModuleReset(module, [this, extra = std::move(extraReset)]() {
            value_ = State{};
            if (extra) extra(value_);
        });
    }
    TModuleState(const TModuleState &) = delete;
    TModuleState &operator=(const TModuleState &) = delete;

    State &get() { return value_; }

private:
    State value_{};
};

} // namespace platform
