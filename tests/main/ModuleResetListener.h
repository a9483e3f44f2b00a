#pragma once

#include "platform/ModuleState.h"

#include <gtest/gtest.h>

// Every test starts from the modules' start state: settings, caches, hooks and installed seams.
class ModuleResetListener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override { platform::ResetAllModules(); }
};

inline void InstallModuleResetListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModuleResetListener);
}
