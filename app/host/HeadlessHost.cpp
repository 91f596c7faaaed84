#include "app/host/HeadlessHost.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/script/AdsCommands.h"
#include "app/dumps/BackendDump.h"
#include "app/script/BoardCommands.h"
#include "app/dumps/BoardDump.h"
#include "app/script/BoardViewCommands.h"
#include "app/dumps/BoardViewDump.h"
#include "app/script/BridgesCommands.h"
#include "app/dumps/BridgesDump.h"
#include "app/dumps/BundlesDump.h"
#include "app/script/CanvasCommands.h"
#include "app/dumps/CanvasDump.h"
#include "app/dumps/ConsentDump.h"
#include "app/dumps/EnergyPopupDump.h"
#include "app/dumps/EngagementDump.h"
#include "app/dumps/FlightsDump.h"
#include "app/dumps/FloatingTextsDump.h"
#include "app/dumps/HudDump.h"
#include "app/dumps/InfoPanelDump.h"
#include "app/script/InventoryCommands.h"
#include "app/dumps/LanguageMenuDump.h"
#include "app/dumps/LocalizationDump.h"
#include "app/dumps/NativeDump.h"
#include "app/script/OrdersCommands.h"
#include "app/dumps/PopupsDump.h"
#include "app/dumps/PrefsDump.h"
#include "app/dumps/PresentationDump.h"
#include "app/dumps/SaveDump.h"
#include "app/dumps/SceneDump.h"
#include "app/dumps/SettingsDump.h"
#include "app/script/StorageCommands.h"
#include "app/dumps/TapParticlesDump.h"
#include "app/dumps/TreePopupDump.h"
#include "app/dumps/TreePreviewDump.h"
#include "app/script/TutorialCommands.h"
#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/notifications/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"

namespace tolvanne::host {

void HeadlessHost::WriteLine(const nlohmann::json& j) {
    // Stored texts may hold any bytes; invalid UTF-8 is replaced so the line stays JSON.
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void HeadlessHost::Frame() {
    // Platform answers in flight land before the frame, so they reach the game at a predictable
    // frame; the bound keeps a stuck platform from hanging the run.
    engine::NativeBridge::WaitForWorkInFlight(kNativeWorkBound);
    game_.http().WaitForAnswers(kNativeWorkBound);
    // Downloads run in real time: while one the script started runs, frames keep its pace, so a
    // "wait" lasts as long for the transfer as for the game.
    if (assets_.Busy()) std::this_thread::sleep_until(lastFrame_ + std::chrono::microseconds(16667));
    lastFrame_ = std::chrono::steady_clock::now();
    game_.engine().RunFrame(kFrame);
    ++frames_;
}

void HeadlessHost::RunSeconds(double seconds) {
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames && !game_.engine().quitRequested(); ++i) Frame();
}

bool HeadlessHost::Run(const ParsedScript& script) {
    for (std::size_t i = skipLeading_; i < script.commands.size(); ++i) {
        const ScriptCommand& c = script.commands[i];
        if (c.kind == ScriptCommand::Kind::Quit || game_.engine().quitRequested()) break;
        if (!Execute(c)) return false;
    }
    return true;
}

bool HeadlessHost::Execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    using engine::Input;
    auto& e = game_.engine();
    switch (c.kind) {
        case K::Wait:
            RunSeconds(c.seconds);
            break;
        case K::Frames:
            for (long long i = 0; i < c.number && !e.quitRequested(); ++i) Frame();
            break;
        case K::Key: {
            const auto key = engine::KeyCodeFromName(c.text);
            Input::FeedKeyDown(key);
            Frame();
            Input::FeedKeyUp(key);
            Frame();
            break;
        }
        case K::PointerDown:
            Input::FeedPointerDown({c.x1, c.y1});
            Frame();
            break;
        case K::PointerMove:
            Input::FeedPointerMove({c.x1, c.y1});
            Frame();
            break;
        case K::PointerUp:
            Input::FeedPointerUp({c.x1, c.y1});
            Frame();
            break;
        case K::Tap:
            Input::FeedPointerDown({c.x1, c.y1});
            Frame();
            Input::FeedPointerUp({c.x1, c.y1});
            Frame();
            break;
        case K::Drag: {
            // Ten moves, a frame each, so per-frame drag tracking sees the path.
            constexpr int kSteps = 10;
            Input::FeedPointerDown({c.x1, c.y1});
            Frame();
            for (int i = 1; i <= kSteps; ++i) {
                const float t = static_cast<float>(i) / kSteps;
                Input::FeedPointerMove({c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t});
                Frame();
            }
            Input::FeedPointerUp({c.x2, c.y2});
            Frame();
            break;
        }
        case K::Background:
            // The app leaves the foreground, the device clock runs on without frames, and it returns.
            e.SetApplicationFocus(false);
            e.SetApplicationPaused(true);
            e.clock().advance(c.seconds);
            // The device shows what came due meanwhile; the game hears of none of it.
            engine::NotificationCenter::DeliverDue(e.clock().utcNowSeconds(), false);
            e.SetApplicationPaused(false);
            e.SetApplicationFocus(true);
            Frame();
            break;
        case K::SetClock:
            e.clock().setUtcSeconds(c.number);
            break;
        case K::DumpPrefs:
            WriteLine(nlohmann::json{{"prefs", DumpPrefs()}});
            break;
        case K::DumpScene:
            WriteLine(nlohmann::json{{"frame", e.time().frameCount}, {"scenes", DumpScenes()}});
            break;
        case K::DumpConsent:
            WriteLine(nlohmann::json{{"consent", DumpConsent()}});
            break;
        case K::DumpNative:
            WriteLine(nlohmann::json{{"native", DumpNative()}});
            break;
        case K::DumpBackend:
            WriteLine(nlohmann::json{{"backend", DumpBackend(game_)}});
            break;
        case K::Backend:
            if (!ApplyBackend(game_, c)) {
                std::cerr << "tolvanne: line " << c.line
                          << ": the backend switches act on the in-process server only\n";
                return false;
            }
            Frame();
            break;
        case K::PrivacyPopup: {
            const bool done =
                c.text == "accept" ? engine::PrivacyPopupClass::Accept() : engine::PrivacyPopupClass::Back();
            // A later run finds the consents given and shows nothing: not an error.
            if (!done) std::cerr << "tolvanne: line " << c.line << ": no privacy popup is shown\n";
            Frame();
            break;
        }
        case K::Device:
            ApplyDevice(c);
            break;
        case K::Analytics:
        case K::RemoteConfig:
        case K::Push:
        case K::InApp:
        case K::GameServices:
            if (!ApplyPlatform(c)) return false;
            break;
        case K::DumpAnalytics:
            WriteLine(nlohmann::json{{"analytics", DumpAnalytics()}});
            break;
        case K::DumpRemoteConfig: {
            nlohmann::json dump = DumpRemoteConfig();
            dump["startup"] = DumpRemoteConfigStartup();
            WriteLine(nlohmann::json{{"remoteConfig", dump}});
            break;
        }
        case K::DumpSave:
            WriteLine(nlohmann::json{{"save", DumpSave()}});
            break;
        case K::Save:
            ApplySave(c.text);
            Frame();
            break;
        case K::DumpPush:
            WriteLine(nlohmann::json{{"push", DumpPush()}});
            break;
        case K::DumpInApp:
            WriteLine(nlohmann::json{{"inapp", DumpInApp()}});
            break;
        case K::DumpCrash:
            WriteLine(nlohmann::json{{"crash", DumpCrash()}});
            break;
        case K::DumpGameServices:
            WriteLine(nlohmann::json{{"gameServices", DumpGameServices()}});
            break;
        case K::Screenshot:
            if (!Screenshot(c.text)) return false;
            break;
        case K::LocalizationSet:
            SetLocalizationLanguage(c.text);
            break;
        case K::DumpLocalization:
            WriteLine(nlohmann::json{{"localization", DumpLocalization()}});
            break;
        case K::DumpLabel:
            WriteLine(nlohmann::json{{"label", DumpLabel(c)}});
            break;
        case K::DumpBundles:
            WriteLine(nlohmann::json{{"bundles", DumpBundles(game_)}});
            break;
        case K::Content:
            if (!ApplyContent(game_, c)) {
                std::cerr << "tolvanne: line " << c.line
                          << ": content hide acts on the in-process server only\n";
                return false;
            }
            break;
        case K::Assets:
        case K::Serve: {
            const std::string problem = c.kind == K::Assets ? assets_.Run(c) : assets_.Serve(c);
            if (!problem.empty()) std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
            Frame();
            break;
        }
        case K::DumpAssets:
            WriteLine(nlohmann::json{{"assets", assets_.Dump()}});
            break;
        case K::BoardSpawn:
        case K::BoardRemove:
        case K::BoardBlock:
        case K::BoardUnblockNext:
        case K::BoardTap:
        case K::BoardDrop:
        case K::BoardMove:
        case K::BoardUnlock:
        case K::BoardForceUnlock:
        case K::BoardForceRecharge:
        case K::BoardPop:
        case K::BoardSell:
        case K::BoardUndo:
        case K::StoragePut:
        case K::StorageTake:
        case K::StorageAddSlot:
        case K::BoardSimulate:
        case K::MetaQuests:
        case K::WalletAdd:
        case K::WalletSubtract:
        case K::WalletInfinity: {
            const std::string problem = RunBoardCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::DumpBoard:
            WriteLine(nlohmann::json{{"board", DumpBoard()}});
            break;
        case K::DumpBoardView:
            WriteLine(nlohmann::json{{"boardView", DumpBoardView()}});
            break;
        case K::DumpInfoPanel:
            WriteLine(nlohmann::json{{"infoPanel", DumpInfoPanel()}});
            break;
        case K::BoardLeave: {
            const std::string problem = RunBoardViewCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::CanvasPress:
        case K::SettingsPress: {
            std::string problem;
            const auto point = c.kind == K::CanvasPress ? CanvasButtonPoint(c, problem)
                                                        : SettingsButtonPoint(c.text, problem);
            if (!point) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Input::FeedPointerDown(*point);
            Frame();
            Input::FeedPointerUp(*point);
            Frame();
            break;
        }
        case K::Canvas: {
            const std::string problem = RunCanvasCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::DumpCanvas:
            WriteLine(nlohmann::json{{"canvas", DumpCanvas()}});
            break;
        case K::DumpWallet:
            WriteLine(nlohmann::json{{"wallet", DumpWallet()}});
            break;
        case K::DumpOrders:
            WriteLine(nlohmann::json{{"orders", DumpOrders()}});
            break;
        case K::DumpRewards:
            WriteLine(nlohmann::json{{"rewards", DumpRewards(c.text)}});
            break;
        case K::DumpTimeText:
            WriteLine(nlohmann::json{{"timeText", DumpTimeText(c.number)}});
            break;
        case K::OrdersCollect:
        case K::OrdersRow: {
            const std::string problem = c.kind == K::OrdersRow ? RunOrdersRowCommand(c) : RunOrdersCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::Reward:
        case K::InventoryPop:
        case K::XpAdd:
        case K::XpWait:
        case K::MetaBuildingLevels: {
            const std::string problem = RunInventoryCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                // Popping an empty or locked inventory is a state worth seeing, not a script error.
                if (c.kind != K::InventoryPop) return false;
            }
            Frame();
            break;
        }
        case K::DumpInventory:
            WriteLine(nlohmann::json{{"inventory", DumpInventory()}});
            break;
        case K::DumpStorage:
            WriteLine(nlohmann::json{{"storage", DumpStorage()}});
            break;
        case K::DumpTreePopup:
            WriteLine(nlohmann::json{{"treePopup", DumpTreePopup()}});
            break;
        case K::TreePopup:
        case K::FlashSale: {
            const std::string problem = RunTreePopupCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::DevAddItem:
        case K::DevLevelUp:
        case K::DevLevelDown:
        case K::DevDelete: {
            const std::string problem = RunDeveloperCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::DumpLevel:
            WriteLine(nlohmann::json{{"level", DumpLevel()}});
            break;
        case K::DumpHud:
            WriteLine(nlohmann::json{{"hud", DumpHud()}});
            break;
        case K::DumpAudio:
            WriteLine(nlohmann::json{{"audio", DumpAudio()}});
            break;
        case K::DumpHaptics:
            WriteLine(nlohmann::json{{"haptics", DumpHaptics()}});
            break;
        case K::DumpAnimations:
            WriteLine(nlohmann::json{{"animations", DumpAnimations()}});
            break;
        case K::DumpBackStack:
            WriteLine(nlohmann::json{{"backStack", DumpBackStack()}});
            break;
        case K::SoundVolume:
        case K::HapticsMute: {
            const std::string problem = c.kind == K::SoundVolume ? SetSoundVolume(c.text, c.seconds)
                                                                 : SetHapticsMuted(c.value == "on");
            if (!problem.empty()) std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
            Frame();  // the save it asked for is written after the frame
            break;
        }
        case K::Ads:
        case K::Store: {
            const std::string problem = c.kind == K::Ads ? RunAdsCommand(c) : RunStoreCommand(c);
            if (!problem.empty()) std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
            Frame();
            break;
        }
        case K::DumpAds:
            WriteLine(nlohmann::json{{"ads", DumpAds()}});
            break;
        case K::DumpStore:
            WriteLine(nlohmann::json{{"store", DumpStore()}});
            break;
        case K::DumpIap:
            WriteLine(nlohmann::json{{"iap", DumpIap()}});
            break;
        case K::DumpPlayDays:
            WriteLine(nlohmann::json{{"playdays", DumpPlayDays()}});
            break;
        case K::DumpNotifications:
            WriteLine(nlohmann::json{{"notifications", DumpNotifications()}});
            break;
        case K::DumpRating:
            WriteLine(nlohmann::json{{"rating", DumpRating()}});
            break;
        case K::DumpFlights:
            WriteLine(nlohmann::json{{"flights", DumpFlights()}});
            break;
        case K::DumpSettings:
            WriteLine(nlohmann::json{{"settings", DumpSettings()}});
            break;
        case K::DumpEnergyPopup:
            WriteLine(nlohmann::json{{"energyPopup", DumpEnergyPopup()}});
            break;
        case K::Notifications:
            engine::NotificationCenter::SetUnavailable(c.value == "on");
            break;
        case K::DumpFloatingTexts:
            WriteLine(nlohmann::json{{"floatingTexts", DumpFloatingTexts()}});
            break;
        case K::DumpTreePreview:
            WriteLine(nlohmann::json{{"treePreview", DumpTreePreview()}});
            break;
        case K::DumpTapParticles:
            WriteLine(nlohmann::json{{"tapParticles", DumpTapParticles()}});
            break;
        case K::DumpPopups:
            WriteLine(nlohmann::json{{"popups", DumpPopups()}});
            break;
        case K::Popups:
            StartPostLevelUpPopups();
            Frame();
            break;
        case K::LanguageMenu: {
            const std::string problem = RunLanguageMenuCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::DumpLanguageMenu:
            WriteLine(nlohmann::json{{"languageMenu", DumpLanguageMenu()}});
            break;
        case K::Tutorial: {
            const std::string problem = RunTutorialCommand(c);
            if (!problem.empty()) {
                std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
                return false;
            }
            Frame();
            break;
        }
        case K::DumpTutorial:
            WriteLine(nlohmann::json{{"tutorial", DumpTutorial()}});
            break;
        case K::DumpAttribution:
            WriteLine(nlohmann::json{{"attribution", DumpAttribution()}});
            break;
        case K::Quit:
            break;
    }
    return true;
}

void HeadlessHost::ApplyDevice(const ScriptCommand& c) {
    if (c.text == "ad-tracking")
        engine::NativeDevice::SetAdTrackingLimited(c.value == "limited");
    else if (c.text == "ad-id")
        engine::NativeDevice::SetAdIdHeld(c.value == "hold");
    else if (c.text == "ad-id-error")
        engine::NativeDevice::SetAdIdError(c.value == "none" ? "" : c.value);
}

std::size_t HeadlessHost::ApplyLeadingDeviceCommands(const ParsedScript& script) {
    std::size_t applied = 0;
    for (const ScriptCommand& c : script.commands) {
        if (c.kind == ScriptCommand::Kind::Device)
            ApplyDevice(c);
        else if (c.kind == ScriptCommand::Kind::Notifications)
            engine::NotificationCenter::SetUnavailable(c.value == "on");
        else if (IsPlatformSetting(c))
            ApplyPlatformSetting(c);
        else
            break;
        ++applied;
    }
    return applied;
}

bool HeadlessHost::IsPlatformSetting(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    if (c.kind == K::RemoteConfig)
        return c.text == "set" || c.text == "fail" || c.text == "hold" || c.text == "break-read";
    if (c.kind == K::Push) return c.text == "token-fail";
    if (c.kind == K::GameServices) return c.text == "auto";
    return false;
}

bool HeadlessHost::ApplyPlatform(const ScriptCommand& c) {
    if (IsPlatformSetting(c)) {
        ApplyPlatformSetting(c);
        return true;
    }
    const std::string problem = RunPlatformCommand(c);
    if (!problem.empty()) std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
    Frame();
    return true;
}

bool HeadlessHost::Screenshot(const std::string& file) {
    auto frame = engine::RenderPipeline::Render(engine::Screen::width(), engine::Screen::height());
    std::string error;
    if (!frame || !engine::SaveTexturePng(*frame, file, &error)) {
        std::cerr << "tolvanne: cannot write the screenshot " << file << ": " << error << "\n";
        return false;
    }
    return true;
}

int RunHeadless(const HostOptions& options) {
    ParsedScript script;
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile);
        if (!in) {
            std::cerr << "tolvanne: cannot read the script " << options.scriptFile << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = ParseScript(text.str());
        if (!script.errors.empty()) {
            for (auto& err : script.errors)
                std::cerr << "tolvanne: " << options.scriptFile << " " << err << "\n";
            return 2;
        }
    }
    const std::size_t leading = HeadlessHost::ApplyLeadingDeviceCommands(script);
    GameHost game(options, engine::Clock::Mode::Manual);
    std::string error;
    if (!game.Boot(&error)) {
        std::cerr << "tolvanne: " << error << "\n";
        return 1;
    }
    HeadlessHost host(game, std::cout);
    host.SkipLeading(leading);
    bool ok = true;
    if (!options.scriptFile.empty())
        ok = host.Run(script);
    else
        host.RunSeconds(options.seconds);
    if (ok && !options.screenshotFile.empty()) ok = host.Screenshot(options.screenshotFile);
    return ok && game.failures() == 0 ? 0 : 1;
}

}  // namespace tolvanne::host
