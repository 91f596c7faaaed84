// Every save module's stored record: records come from the backend account or the device, which
// another device, an edited save or a dying phone can leave in any shape. The first byte picks the
// module and the kind of its record, the rest is the record text. No input crashes or reads out of
// range; the module's rebuild follows its check; and what it writes after the rebuild, from an
// accepted record or from its fallback for a refused one, is a record it accepts, so nothing
// refused goes back into the snapshots (the tutorial keeps a refused record as it was, by design).
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "board/economy/BubbleController.h"
#include "board/economy/EconomyController.h"
#include "board/economy/ExperienceController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/panels/InventoryController.h"
#include "board/panels/StorageController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "framework/ads/IAPController.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/notifications/DailyPushNotification.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/TimerController.h"
#include "shell/analytics/PlayDaysController.h"
#include "shell/orders/TaskViewController.h"
#include "shell/orders/TasksController.h"
#include "shell/rateus/RateUsController.h"
#include "shell/tutorial/TutorialController.h"
#include "shop/AdsInitializer.h"

namespace {

using tolvanne::ISaveLoadingClientCloud;
using tolvanne::ISaveLoadingClientLocal;

struct Module {
    const char* name;
    ISaveLoadingClientLocal* local = nullptr;
    ISaveLoadingClientCloud* cloud = nullptr;
    bool keepsRefused = false;  // holds a refused record and writes it back unchanged

    std::optional<std::string> Refuse(std::string_view text) const {
        return local ? local->RefuseLocalRecord(text) : cloud->RefuseCloudRecord(text);
    }
    void Recreate(std::string_view text) const {
        if (local)
            local->RecreateLocalState(text);
        else
            cloud->RecreateCloudState(text);
    }
    std::string Capture() const {
        std::string out;
        if (local)
            local->CaptureLocalState(out);
        else
            cloud->CaptureCloudState(out);
        return out;
    }
};

// Never destroyed: at exit the modules' class-wide state may already be gone when the engine would
// destroy its components. What the modules write (analytics lines, preferences) goes to a
// temporary folder, removed at exit.
engine::Engine& TheEngine() {
    static engine::Engine* const e = [] {
        static std::string folder =
            (std::filesystem::temp_directory_path() / "tolvanne-fuzz-XXXXXX").string();
        if (mkdtemp(folder.data())) {
            engine::Application::settings().persistentDataPath = folder;
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            });
        }
        return new engine::Engine;
    }();
    return *e;
}

template <class T>
T* Make(const char* name) {
    auto* go = engine::GameObject::Create(name);
    T* module = go->AddComponent<T>();
    go->AddComponent<tolvanne::SaveLoadProxy>();
    return module;
}

// Every module of the game scene's save table, each on its own object, made once.
const std::vector<Module>& Modules() {
    static const std::vector<Module> modules = [] {
        engine::Engine& e = TheEngine();
        auto* internal = e.CreateAsset<tolvanne::GameplayInternalSettings>("Internal");
        e.BeginLifecycleBatch();
        engine::GameObject::Create("Timers")->AddComponent<tolvanne::TimerController>();
        auto* wallet = Make<tolvanne::EconomyController>("EconomyController");
        wallet->gameplayInternalSettings = internal;
        auto* experience = Make<tolvanne::ExperienceController>("ExperienceController");
        auto* inventory = Make<tolvanne::InventoryController>("InventoryController");
        auto* storage = Make<tolvanne::StorageController>("StorageController");
        auto* bubbles = Make<tolvanne::BubbleController>("BubbleController");
        auto* ads = Make<tolvanne::AdsInitializer>("AdsInitializer");
        auto* iap = Make<tolvanne::IAPController>("IAPController");
        auto* orders = Make<tolvanne::TasksController>("TasksController");
        auto* portraits = Make<tolvanne::TaskViewController>("TaskViewController");
        auto* tutorial = Make<tolvanne::TutorialController>("TutorialController");
        auto* sound = Make<tolvanne::SFXController>("SFXController");
        auto* haptics = Make<tolvanne::VibrationsController>("VibrationsController");
        auto* days = Make<tolvanne::PlayDaysController>("PlayDaysController");
        auto* reminder = Make<tolvanne::DailyPushNotification>("DailyPushNotification");
        auto* rating = Make<tolvanne::RateUsController>("RateUsController");
        e.EndLifecycleBatch();
        e.RunFrame(1.0 / 60);
        return std::vector<Module>{
            {"wallet (local)", wallet, nullptr},
            {"wallet", nullptr, wallet},
            {"experience", nullptr, experience},
            {"inventory", nullptr, inventory},
            {"storage", nullptr, storage},
            {"bubble quota", bubbles, nullptr},
            {"ads", nullptr, ads},
            {"purchases", nullptr, iap},
            {"orders", nullptr, orders},
            {"order portraits", portraits, nullptr},
            {"tutorial", nullptr, tutorial, true},
            {"sound", sound, nullptr},
            {"haptics", haptics, nullptr},
            {"play days", nullptr, days},
            {"reminder", nullptr, reminder},
            {"rate-us", nullptr, rating},
        };
    }();
    return modules;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    if (size == 0) return 0;
    const std::vector<Module>& modules = Modules();
    const Module& module = modules[data[0] % modules.size()];
    const std::string_view text = fuzzing::Text(data + 1, size - 1);

    const std::optional<std::string> refusal = module.Refuse(text);
    module.Recreate(text);
    TheEngine().RunFrame(1.0 / 60);
    const std::string written = module.Capture();
    if (refusal && module.keepsRefused) return 0;
    const std::optional<std::string> again = module.Refuse(written);
    fuzzing::Check(!again, std::string(module.name) + " writes a record it refuses (" + again.value_or("") +
                               "):\n" + written + "\nafter " + (refusal ? "refusing" : "accepting") + ":\n" +
                               std::string(text));
    return 0;
}
