#pragma once

#include "platform/ModuleState.h"

#include <atomic>

// A seam: an interface with a default that a later module or a test installs. The only joints of
// this kind are where logic must reach the user interface, or a module that is not built yet; inside
// the logic library a module calls another directly.
//
//   class RackServices { public: virtual ~RackServices() = default; virtual int RackLabelToIndex(...); };
//   using TRackSeam = platform::TSeam<RackServices>;          // the interface is its own default
//   TRackSeam::Get().RackLabelToIndex(...);                    // installed one, or the default
//   TRackSeam::Install(&realRacks);                            // the owner at start; nullptr: default
//   TRackSeam::Scoped fake(&fakeRacks);                        // a test, for one scope
//
// An installation is not owned. Every seam goes back to its default when the modules are reset, so a
// test never sees what another installed.
namespace platform
{

template <typename Interface, typename Default = Interface> class TSeam
{
public:
    static Interface &Get()
    {
        Interface *installed = Slot().load(std::memory_order_acquire);
        return installed ? *installed : Fallback();
    }

    static bool IsInstalled() { return Slot().load(std::memory_order_acquire) != nullptr; }

    // Not owned; nullptr restores the default.
    static void Install(Interface *implementation) { Slot().store(implementation, std::memory_order_release); }

    // Installs for the lifetime of a scope and then puts back what was there.
    class Scoped
    {
    public:
        explicit Scoped(Interface *implementation) : previous_(Slot().exchange(implementation)) {}
        ~Scoped() { Slot().store(previous_, std::memory_order_release); }
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        Interface *previous_;
    };

private:
    static std::atomic<Interface *> &Slot()
    {
        static std::atomic<Interface *> slot{nullptr};
        static const bool registered = [] {
            RegisterModuleReset("seam", [] { slot.store(nullptr, std::memory_order_release); });
            return true;
        }();
        (void)registered;
        return slot;
    }

    static Interface &Fallback()
    {
        static Default fallback;
        return fallback;
    }
};

} // namespace platform
