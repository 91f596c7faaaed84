/*
 * Ties the core's life to two scene manager hooks: one touches it after a scene load, the other
 * shuts it down with the engine. Exceptions from either call end here as log entries.
 */
#include "services/core/CoreStartup.h"

#include <exception>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "services/core/Core.h"
#include "services/core/host/ThreadUtility.h"

namespace Palvorn {

void CoreStartup::Register(engine::SceneManager& scenes) {
    scenes.AddRuntimeHook(engine::SceneManager::HookTime::AfterSceneLoad, [] { AfterFirstSceneLoaded(); });
    scenes.AddRuntimeHook(engine::SceneManager::HookTime::AtShutdown, [] { AtEngineShutdown(); });
}

void CoreStartup::AtEngineShutdown() {
    // IsCreated has to be asked first, because IsInitialized goes through Core::Initializer and
    // would make and perhaps start the core.
    if (!Core::IsCreated() || !Core::IsInitialized()) return;
    try {
        Core::ShutDown(true);
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("Core shutdown failed: ") + e.what());
    } catch (...) {
        engine::Debug::LogException("Core shutdown failed");
    }
}

void CoreStartup::AfterFirstSceneLoaded() {
    Utilities::ThreadUtility::SetMainThreadId();
    try {
        Core::Initializer();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("Core start-up failed: ") + e.what());
    } catch (...) {
        engine::Debug::LogException("Core start-up failed");
    }
}

}  // namespace Palvorn
