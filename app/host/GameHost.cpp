#include "app/host/GameHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/ads/AdsClient.h"
#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/gameservices/PlayGamesPlatform.h"
#include "engine/io/PrivateFiles.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/net/DefaultHttpClient.h"
#include "engine/notifications/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "engine/platform/InputHook.h"
#include "engine/platform/WorkerPool.h"
#include "engine/push/PushMessagingClass.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "engine/store/StoreClient.h"
#include "engine/text/CultureInfo.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "framework/ads/IAPController.h"
#include "framework/services/AssetBundleController.h"
#include "game/scenes/GameScenes.h"
#include "sdk/facade/ZKSDK.h"
#include "services/assets/AssetFileDownloadRequest.h"
#include "services/assets/FileDownloadProcessor.h"
#include "services/core/Core.h"
#include "services/core/config/ConfigTools.h"
#include "services/core/host/ThreadUtility.h"
#include "services/utilities/Application.h"

namespace tolvanne::host {

namespace fs = std::filesystem;

namespace {

// The culture the device's runtime writes numbers and dates in: the tag's own, else its language's
// first, else the invariant one.
const engine::CultureInfo& DeviceCulture(const std::string& tag) {
    if (const engine::CultureInfo* exact = engine::CultureInfo::Find(tag)) return *exact;
    const engine::CultureInfo* language = engine::CultureInfo::Find(tag.substr(0, tag.find('-')));
    const engine::CultureInfo& culture = language ? *language : engine::CultureInfo::Invariant();
    engine::Debug::LogWarning("[Device] No culture for the locale '" + tag + "': numbers and dates use " +
                              (language ? "'" + std::string(culture.name()) + "'" : "the invariant one") +
                              ".");
    return culture;
}

}  // namespace

std::string DefaultDataDir() {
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
    engine::PrivacyPopupClass::Reset();
    engine::AdsClient::Reset();
    // Downloads still running end here, their outcomes delivered, before the engine goes.
    Palvorn::Assets::AssetFileDownloadRequest::CancelAll();
    Palvorn::Assets::FileDownloadProcessor::WaitIdle();
    Palvorn::Utilities::ThreadUtility::InvokeAwaitingCallbacks();
    engine_->Shutdown();
    engine::RemoteConfigClass::SetSource(nullptr);
    // The analytics lines handed over are in the file when the run ends.
    engine::AnalyticsEventFile::Flush();
    engine::backend::BackendClient::SetCurrent(nullptr);
    engine::DefaultHttpClient::Set(nullptr);
    backendClient_.reset();
    http_.reset();
    fileServer_.reset();
    backendServer_.reset();
    // The device first: what it cancels starts no work after the bridge has joined its workers.
    engine::NativeDevice::Reset();
    engine::NativeBridge::Reset();
    engine::NotificationCenter::Detach();
    engine_.reset();
    // The core went down with the engine; the next run in this process starts its own.
    Palvorn::Core::ForgetRun();
    if (logListener_) engine::Debug::RemoveListener(logListener_);
    engine::Debug::SetLogFile("");
    engine::CultureInfo::SetCurrent(engine::CultureInfo::Invariant());
    // No worker thread outlives the run: a process forked after it would find pools without them.
    engine::WorkerPool::ParkAll();
}

bool GameHost::Boot(std::string* error) {
    // The player's data is for the player alone: a folder this run creates is private.
    std::string why;
    if (!engine::CreatePrivateFolders(options_.dataDir, &why)) {
        if (error) *error = "cannot create the data folder " + options_.dataDir + ": " + why;
        return false;
    }
    std::error_code ec;
    auto& settings = engine::Application::settings();
    engine::Application::ConfigureFolders(options_.dataDir, options_.contentDir);
    settings.isBatchMode = options_.headless;
    settings.isDevelopmentBuild = options_.developer;
    Palvorn::Utilities::Application::CacheRuntimeValues();

    // One log per run; the previous run's stays beside it.
    const std::string log = options_.dataDir + "/Player.log";
    if (fs::exists(log, ec)) fs::rename(log, options_.dataDir + "/Player-prev.log", ec);
    engine::Debug::SetLogFile(log);
    logListener_ = engine::Debug::AddListener([f = failures_](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Exception) ++*f;
    });

    // The device: its locale (and the engine's device language with it) and the platform classes.
    std::string locale = options_.locale;
    if (locale.empty()) locale = options_.headless ? "en-US" : engine::NativeDevice::EnvironmentLocale();
    if (locale == "none") {
        engine::NativeDevice::SetLocale(std::nullopt);
        engine::CultureInfo::SetCurrent(engine::CultureInfo::Invariant());
    } else {
        engine::NativeDevice::SetLocale(locale);
        settings.systemLanguage = engine::NativeDevice::LanguageName(locale);
        engine::CultureInfo::SetCurrent(DeviceCulture(locale));
    }
    engine::NativeDevice::SetAnswerLatency(std::chrono::milliseconds(options_.platformLatencyMs));
    engine::NativeBridge::Reset();
    engine::NativeDevice::RegisterPlatformClasses();
    engine::NativeBridge::Attach(*engine_);
    if (!options_.remoteConfigFile.empty())
        engine::RemoteConfigClass::SetValuesFile(options_.remoteConfigFile);
    if (options_.noGameServices) engine::PlayGamesPlatform::SetAvailable(false);
    ConfigureAdsAndStore();
    if (!options_.launchNotificationFile.empty()) {
        std::ifstream in(options_.launchNotificationFile, std::ios::binary);
        // One byte past the limit is enough to refuse a larger file without holding all of it.
        std::string text(engine::PlayerActivityClass::kMaxLaunchExtrasBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        std::vector<std::pair<std::string, std::string>> extras;
        std::string why = "it cannot be read";
        if (in.bad() || !in.is_open() || !engine::PlayerActivityClass::ParseLaunchExtras(text, extras, why)) {
            if (error)
                *error = "cannot read the launch extras " + options_.launchNotificationFile + ": " + why;
            return false;
        }
        engine::PlayerActivityClass::SetLaunchExtras(std::move(extras));
    }

    if (!StartBackend(error)) return false;
    if (!StartFileServer(error)) return false;
    engine::InstallInput(*engine_);
    // The device's notifications from the data folder; what came due while the game was away shows.
    engine::NotificationCenter::Attach(*engine_);
    auto& scenes = engine_->scenes();
    GameScenes::RegisterAll(scenes);
    if (!scenes.LoadSceneNow(GameScenes::FirstScene()).IsValid()) {
        if (error) *error = "the first scene could not be loaded";
        return false;
    }
    return true;
}

// The ads client and the store start fresh for each run; the layers' shared state with them. The
// receipt key is a setting of the environment, so it is on no command line; without it the store
// uses the data folder's own key.
void GameHost::ConfigureAdsAndStore() {
    AdsController::ResetSharedState();
    ConfigurableInterstitial::ResetSharedState();
    IAPController::ResetSharedState();
    ZKSDK::Reset();
    engine::AdsClient::Reset();
    engine::AdsClient::Configure({options_.adSeconds});
    engine::StoreClient::Reset();
    engine::StoreClient::Settings store;
    store.storeKind = options_.storeKind;
    store.currency = options_.storeCurrency;
    store.dataFolder = options_.dataDir;
    if (const char* key = std::getenv("TOLVANNE_STORE_RECEIPT_KEY")) store.receiptKey = key;
    engine::StoreClient::Configure(store);
}

bool GameHost::StartBackend(std::string* error) {
    std::string url = options_.backendUrl;
    if (url.empty()) {
        engine::backend::BackendServer::Options server;
        server.dbPath = options_.dataDir + "/backend.db";
        server.titleId = options_.backendTitleId;
        server.contentDir = TOLVANNE_BUNDLE_DIR;
        // The device's copy of the cloud: a damaged one is set aside, and the game's own copies
        // fill a fresh one.
        server.moveAsideDamagedDatabase = true;
        // The device clock, read from the server's threads; its offset comes on top.
        engine::Engine* e = engine_.get();
        server.nowMillis = [e] { return e->clock().utcNowMillis(); };
        backendServer_ = std::make_unique<engine::backend::BackendServer>(std::move(server));
        std::string why;
        if (!backendServer_->Start(&why)) {
            if (error) *error = "the backend could not start: " + why;
            return false;
        }
        url = backendServer_->url();
    }
    http_ = std::make_unique<engine::HttpClient>(*engine_);
    engine::backend::BackendClient::Settings settings;
    settings.url = url;
    settings.titleId = options_.backendTitleId;
    // Headless frames wait for answers; a short timeout keeps a dead address from stalling runs.
    settings.timeout = std::chrono::milliseconds(options_.headless ? 3000 : 10000);
    // Remote values: the backend's map over the file's while it answers (asked on the fetch's
    // worker), the file's alone otherwise.
    engine::RemoteConfigClass::SetSource([settings] {
        engine::RemoteConfigClass::SourceAnswer answer;
        engine::backend::BackendError error;
        if (auto values = engine::backend::BackendClient::FetchTitleRemoteConfig(settings, &error)) {
            answer.json = nlohmann::json(*values).dump();
        } else {
            answer.error = error.errorMessage;
            engine::Debug::Log("[RemoteConfig] The backend gave no remote values (" + error.ErrorName() +
                               ": " + error.errorMessage + "); the file's values stand");
        }
        return answer;
    });
    backendClient_ = std::make_unique<engine::backend::BackendClient>(*http_, settings);
    engine::backend::BackendClient::SetCurrent(backendClient_.get());
    engine::DefaultHttpClient::Set(http_.get());
    AssetBundleController::contentServerUrl =
        options_.contentServerUrl.empty() ? url : options_.contentServerUrl;
    return true;
}

}  // namespace tolvanne::host

namespace tolvanne::host {

bool GameHost::StartFileServer(std::string* error) {
    if (options_.serveDir.empty()) return true;
    fileServer_ = std::make_unique<engine::FileServer>(options_.serveDir);
    std::string why;
    if (!fileServer_->Start(&why)) {
        if (error) *error = "the file server could not start: " + why;
        return false;
    }
    // For this run only: the stored configuration patch stays as it is. The folder's own
    // "CoreAssets.json", when there, adds its members (the fixture resources).
    nlohmann::json section = nlohmann::json::object();
    if (std::ifstream in(fs::path(options_.serveDir) / "CoreAssets.json"); in) {
        section = nlohmann::json::parse(in, nullptr, false);
        if (!section.is_object()) {
            if (error) *error = "the served folder's CoreAssets.json is not a JSON object";
            return false;
        }
    }
    section["serverConfig"] = {{"url", fileServer_->url()}};
    const nlohmann::json patch{{"CoreAssets", section}};
    Palvorn::ConfigTools::ApplyPatch(patch.dump(), false);
    engine::Debug::Log("[Host] Serving " + options_.serveDir + " at " + fileServer_->url());
    return true;
}

}  // namespace tolvanne::host
