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
