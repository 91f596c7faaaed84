/*
 * Brings the game up and takes it down around one engine instance. The constructor only settles
 * the folders and creates the engine; Boot then sets up folders, log, device, native bridge and
 * input, in that order, and loads the first scene. The destructor also has to cope with a Boot
 * that stopped early.
 */
#include "app/GameHost.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/platform/Application.h"
#include "engine/platform/InputHook.h"
#include "game/GameScenes.h"
#include "services/utilities/Application.h"

namespace tolvanne::host {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
    // result is /home/u/.local/share/tolvanne; with neither, a folder under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tolvanne";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tolvanne";
    return "./tolvanne-data";
}

GameHost::GameHost(const HostOptions& options, engine::Clock::Mode clockMode) : options_(options) {
    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
    if (options_.contentDir.empty()) options_.contentDir = TOLVANNE_CONTENT_DIR;
    engine_ = std::make_unique<engine::Engine>(clockMode);
}

GameHost::~GameHost() {
    // The engine shuts down while the bridge attached to it is still in place, and the bridge is
    // reset before the engine is freed. The log listener goes last, so exceptions logged during
    // shutdown are still counted.
    engine::PrivacyPopupClass::Reset();
    engine_->Shutdown();
    engine::NativeBridge::Reset();
    engine::NativeDevice::Reset();
    engine_.reset();
    if (logListener_) engine::Debug::RemoveListener(logListener_);
    engine::Debug::SetLogFile("");
}

bool GameHost::Boot(std::string* error) {
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (ec) {
        if (error) *error = "cannot create the data folder " + options_.dataDir + ": " + ec.message();
        return false;
    }
    auto& settings = engine::Application::settings();
    engine::Application::ConfigureFolders(options_.dataDir, options_.contentDir);
    settings.isBatchMode = options_.headless;
    Palvorn::Utilities::Application::CacheRuntimeValues();

    // One log per run; the previous run's stays beside it.
    const std::string log = options_.dataDir + "/Player.log";
    // Must come before SetLogFile opens the new log. A failed rename only lands in ec and does not
    // stop the boot.
    if (fs::exists(log, ec)) fs::rename(log, options_.dataDir + "/Player-prev.log", ec);
    engine::Debug::SetLogFile(log);
    // The listener holds its own copy of the counter's pointer rather than this object, and counts
    // exceptions only, not other log types.
    logListener_ = engine::Debug::AddListener([f = failures_](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Exception) ++*f;
    });

    // The device: its locale (and the engine's device language with it) and the platform classes.
    std::string locale = options_.locale;
    // Headless runs default to a fixed locale, so their result does not depend on the machine's
    // environment. The word "none" gives a device without a locale and leaves systemLanguage as it
    // was.
    if (locale.empty()) locale = options_.headless ? "en-US" : engine::NativeDevice::EnvironmentLocale();
    if (locale == "none") {
        engine::NativeDevice::SetLocale(std::nullopt);
    } else {
        engine::NativeDevice::SetLocale(locale);
        settings.systemLanguage = engine::NativeDevice::LanguageName(locale);
    }
    engine::NativeBridge::Reset();
    engine::NativeDevice::RegisterPlatformClasses();
    engine::NativeBridge::Attach(*engine_);

    engine::InstallInput(*engine_);
    auto& scenes = engine_->scenes();
    GameScenes::RegisterAll(scenes);
    if (!scenes.LoadSceneNow(GameScenes::FirstScene()).IsValid()) {
        if (error) *error = "the first scene could not be loaded";
        return false;
    }
    return true;
}

}  // namespace tolvanne::host
