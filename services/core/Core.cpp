/*
 * Holds the core's single initializer and the slots in which its services are published, and makes
 * both on demand. An accessor first calls Initializer, which on first use registers the types,
 * loads the configuration and may start the services. The initializer is given the facade, whose
 * setters fill the slots that the accessors read. Initialize, Deinitialize and ShutDown wrap the
 * initializer's own calls with events, and the last two also with state flags.
 */
#include "services/core/Core.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/core/config/ServicesFacadeConfigNode.h"
#include "services/core/host/ThreadUtility.h"
#include "services/core/model/IRemoteConfigHandler.h"
#include "services/core/roles/IActivityService.h"
#include "services/core/roles/IAdvertsService.h"
#include "services/core/roles/IAssetsService.h"
#include "services/core/roles/IAudioService.h"
#include "services/core/roles/IDataService.h"
#include "services/core/roles/IEngineHostService.h"
#include "services/core/roles/IInputService.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/core/roles/ILoggerConfiguratorService.h"
#include "services/core/roles/IPluginsService.h"
#include "services/core/roles/IStateService.h"
#include "services/core/roles/IStoreService.h"
#include "services/core/roles/IUIService.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn {
namespace {

// What one run has gathered, kept in one struct so that ForgetRun can drop it with a single
// assignment.
struct Slots {
    std::shared_ptr<Palvorn::Config> config;
    std::shared_ptr<IDataService> data;
    std::shared_ptr<IEngineHostService> engineHost;
    std::shared_ptr<IActivityService> activity;
    std::shared_ptr<IStateService> states;
    std::shared_ptr<IInputService> input;
    std::shared_ptr<IAssetsService> assets;
    std::shared_ptr<IAdvertsService> adverts;
    std::shared_ptr<IAudioService> audio;
    std::shared_ptr<ILocalizationService> localization;
    std::shared_ptr<IPluginsService> plugins;
    std::shared_ptr<IStoreService> store;
    std::shared_ptr<IUIService> ui;
    std::shared_ptr<ILoggerConfiguratorService> loggerConfigurator;
    std::shared_ptr<IRemoteConfigHandler> remoteConfigHandler;
    engine::Scene scene;
    bool isShuttingDown = false;
    bool isDeinitializing = false;
};

Slots& S() {
    // Built on the first call, so use from another file's static initialisation finds it ready.
    static Slots slots;
    return slots;
}

// Pairs a name and a role type with a setter for one member: SlotFor("Data", &Slots::data) deduces
// IDataService for T, and its setter writes S().data. The setter looks S() up when it is called,
// so it holds no pointer into the slots.
template <class T>
FacadeSlot SlotFor(std::string name, std::shared_ptr<T> Slots::*member) {
    return FacadeSlot{std::move(name), Utilities::TypeOf<T>(),
                      [member](const Utilities::Instance& value) { S().*member = value.Share<T>(); }};
}

std::unique_ptr<CoreInitializer>& InitializerSlot() {
    static std::unique_ptr<CoreInitializer> initializer;
    return initializer;
}

// A slot's value, after the first use of the core has run its automatic start.
template <class T>
std::shared_ptr<T> Touched(std::shared_ptr<T> Slots::*member) {
    // While a start is under way Initializer returns at once, so a service that asks for a slot
    // not filled yet gets null.
    Core::Initializer();
    return S().*member;
}

void OnInitializationSucceeded() {
    Core::InitializationSucceeded.Invoke();
}
void OnInitializationFailed() {
    Core::InitializationFailed.Invoke();
}

}  // namespace

AtomicEvent<> Core::WillInitialize;
AtomicEvent<> Core::InitializationSucceeded;
AtomicEvent<> Core::InitializationFailed;
AtomicEvent<> Core::WillDeinitialize;
AtomicEvent<> Core::Deinitialized;

const CoreFacade& Core::Facade() {
    static const CoreFacade facade = [] {
        CoreFacade f;
        f.name = "Core";
        // A role added to Slots needs an entry here too; without one nothing in this file fills
        // its member and its accessor returns null. The configuration has its own setter below.
        f.slots = {SlotFor("Data", &Slots::data),
                   SlotFor("EngineHost", &Slots::engineHost),
                   SlotFor("Activity", &Slots::activity),
                   SlotFor("States", &Slots::states),
                   SlotFor("Input", &Slots::input),
                   SlotFor("Assets", &Slots::assets),
                   SlotFor("Adverts", &Slots::adverts),
                   SlotFor("Audio", &Slots::audio),
                   SlotFor("Localization", &Slots::localization),
                   SlotFor("Plugins", &Slots::plugins),
                   SlotFor("Store", &Slots::store),
                   SlotFor("UI", &Slots::ui),
                   SlotFor("LoggerConfigurator", &Slots::loggerConfigurator),
                   SlotFor("RemoteConfigHandler", &Slots::remoteConfigHandler)};
        f.setConfig = [](std::shared_ptr<Palvorn::Config> config) { S().config = std::move(config); };
        f.loadConfig = [] { return ConfigTools::LoadConfig(); };
        f.pumpMainThread = [] { Utilities::ThreadUtility::InvokeAwaitingCallbacks(); };
        return f;
    }();
    return facade;
}

CoreInitializer& Core::Initializer() {
    auto& initializer = InitializerSlot();
    if (initializer) return *initializer;
    EnsureCoreTypesRegistered();
    // The slot is filled before the configuration is loaded and the start begins, because
    // Initialize and the accessors call back into this function and must find the initializer
    // there instead of making a second one.
    initializer = std::make_unique<CoreInitializer>(&Facade());
    // The automatic start: the configuration is loaded once, and decides whether to start.
    initializer->InitializeLocalConfig();
    // This start has no callback, so its outcome shows in the events and in IsInitialized.
    if (initializer->ServicesFacadeConfigNode()->initializeCoreAutomatically) Initialize();
    return *initializer;
}

std::shared_ptr<Palvorn::Config> Core::Config() {
    return Touched(&Slots::config);
}
std::shared_ptr<IDataService> Core::Data() {
    return Touched(&Slots::data);
}
std::shared_ptr<IEngineHostService> Core::EngineHost() {
    return Touched(&Slots::engineHost);
}
std::shared_ptr<IActivityService> Core::Activity() {
    return Touched(&Slots::activity);
}
std::shared_ptr<IStateService> Core::States() {
    return Touched(&Slots::states);
}
std::shared_ptr<IInputService> Core::Input() {
    return Touched(&Slots::input);
}
std::shared_ptr<IAssetsService> Core::Assets() {
    return Touched(&Slots::assets);
}
std::shared_ptr<IAdvertsService> Core::Adverts() {
    return Touched(&Slots::adverts);
}
std::shared_ptr<IAudioService> Core::Audio() {
    return Touched(&Slots::audio);
}
std::shared_ptr<ILocalizationService> Core::Localization() {
    return Touched(&Slots::localization);
}
std::shared_ptr<IPluginsService> Core::Plugins() {
    return Touched(&Slots::plugins);
}
std::shared_ptr<IStoreService> Core::Store() {
    return Touched(&Slots::store);
}
std::shared_ptr<IUIService> Core::UI() {
    return Touched(&Slots::ui);
}
std::shared_ptr<ILoggerConfiguratorService> Core::LoggerConfigurator() {
    return Touched(&Slots::loggerConfigurator);
}
std::shared_ptr<IRemoteConfigHandler> Core::RemoteConfigHandler() {
    return Touched(&Slots::remoteConfigHandler);
}

engine::Scene Core::Scene() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return {};
    engine::Scene& scene = S().scene;
    // The scene is cached until it becomes invalid or is unloaded. The initializer is not touched
    // here, so asking for the scene does not start the core.
    if (!scene.IsValid() || !scene.isLoaded()) scene = e->scenes().CreateScene("Core");
    return scene;
}

bool Core::IsCreated() {
    return InitializerSlot() != nullptr;
}

void Core::ForgetRun() {
    // The initializer goes first, while the slots still hold their services.
    InitializerSlot().reset();
    S() = Slots{};
    ConfigTools::ResetConfigCache();
}

bool Core::IsInitialized() {
    return Initializer().IsInitialized();
}
bool Core::IsInitializing() {
    return Initializer().IsInitializing();
}
bool Core::IsShuttingDown() {
    return S().isShuttingDown;
}
bool Core::IsDeinitializing() {
    return S().isDeinitializing;
}

void Core::Initialize(std::function<void(bool)> callback) {
    CoreInitializer& initializer = Initializer();
    // If this call is itself the first use and the automatic start has succeeded or is still
    // running, it returns here and its callback is dropped.
    if (initializer.IsInitialized() || initializer.IsInitializing()) return;
    WillInitialize.Invoke();
    initializer.InitializeLocalConfig();
    initializer.Initialize([callback = std::move(callback)](bool result) {
        if (result)
            OnInitializationSucceeded();
        else
            OnInitializationFailed();
        if (callback) callback(result);
    });
}

void Core::Deinitialize(std::function<void()> callback) {
    CoreInitializer& initializer = Initializer();
    WillDeinitialize.Invoke();
    // Set after WillDeinitialize, so handlers of that event still see IsDeinitializing as false,
    // and before the initializer is called, because the callback passed to it clears the flag.
    S().isDeinitializing = true;
    // Asks for the root objects of the core's scene to be destroyed before the initializer stops
    // the services; ShutDown has no such step.
    for (engine::GameObject* root : Scene().GetRootGameObjects()) engine::Object::Destroy(root);
    initializer.Deinitialize(true, [callback = std::move(callback)] {
        S().isDeinitializing = false;
        Deinitialized.Invoke();
        if (callback) callback();
    });
}

void Core::ShutDown(bool clearServiceInstances, std::function<void()> callback) {
    CoreInitializer& initializer = Initializer();
    // Set before WillDeinitialize, so a handler can tell a shutdown from a plain Deinitialize.
    S().isShuttingDown = true;
    WillDeinitialize.Invoke();
    S().isDeinitializing = true;
    initializer.Deinitialize(clearServiceInstances, [callback = std::move(callback)] {
        // Both flags are cleared first, so handlers of Deinitialized and the callback see a
        // finished shutdown.
        S().isDeinitializing = false;
        S().isShuttingDown = false;
        Deinitialized.Invoke();
        if (callback) callback();
    });
}

void Core::RequestBack() {}

}  // namespace Palvorn
