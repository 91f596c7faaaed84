// The process's logger is made before any case runs, over a configuration without a logger
// section: it keeps the built-in console configuration, so every case sees every line it logs.
// Cases that need a configuration of their own (the shipped one included) set their folders.
#include <gtest/gtest.h>

#include "engine/TempFolder.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "services/core/config/ConfigTools.h"
#include "services/logging/Log.h"
#include "services/utilities/Application.h"

namespace {

class ServicesTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        enginetest::TempFolder empty("tolvanne-empty");
        auto& settings = engine::Application::settings();
        const engine::ApplicationSettings saved = settings;
        settings.dataPath = empty.path();
        settings.persistentDataPath = empty.path();
        Palvorn::Utilities::Application::CacheRuntimeValues();
        engine::Debug::SetEchoToStderr(false);
        Palvorn::FilteredLogger::Log::IsCreated();
        engine::Debug::SetEchoToStderr(true);
        Palvorn::ConfigTools::ResetConfigCache();
        settings = saved;
        Palvorn::Utilities::Application::CacheRuntimeValues();
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ServicesTestEnvironment);

}  // namespace
