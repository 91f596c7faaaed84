#pragma once
#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "services/base/AtomicEvent.h"
#include "services/core/model/CoreFacade.h"
#include "services/core/model/CoreInitializer.h"

namespace Palvorn {

class Config;
class IActivityService;
class IAdvertsService;
class IAssetsService;
class IAudioService;
class IDataService;
class IEngineHostService;
class IInputService;
class ILocalizationService;
class ILoggerConfiguratorService;
class IPluginsService;
class IRemoteConfigHandler;
class IStateService;
class IStoreService;
class IUIService;

// The framework's service locator. Its first use (at the latest once the first scene has loaded)
// loads the configuration and, when the configuration asks for it, starts every service.
// Main thread only.
class Core {
public:
    static std::shared_ptr<Palvorn::Config> Config();
    static std::shared_ptr<IDataService> Data();
    static std::shared_ptr<IEngineHostService> EngineHost();
    static std::shared_ptr<IActivityService> Activity();
    static std::shared_ptr<IStateService> States();
    static std::shared_ptr<IInputService> Input();
    static std::shared_ptr<IAssetsService> Assets();
    static std::shared_ptr<IAdvertsService> Adverts();
    static std::shared_ptr<IAudioService> Audio();
    static std::shared_ptr<ILocalizationService> Localization();
    static std::shared_ptr<ILocalizationService> Locale() { return Localization(); }
    static std::shared_ptr<IPluginsService> Plugins();
    static std::shared_ptr<IStoreService> Store();
    static std::shared_ptr<IUIService> UI();
    static std::shared_ptr<ILoggerConfiguratorService> LoggerConfigurator();
    static std::shared_ptr<IRemoteConfigHandler> RemoteConfigHandler();

    // The scene "Core" that holds the services' objects; made again when it is gone.
    static engine::Scene Scene();

    // Whether anything has used the core in this run (the first use makes it); asking makes nothing.
    static bool IsCreated();
    static bool IsInitialized();
    static bool IsInitializing();
    static bool IsShuttingDown();
    static bool IsDeinitializing();

    static AtomicEvent<> WillInitialize;
    static AtomicEvent<> InitializationSucceeded;
    static AtomicEvent<> InitializationFailed;
    static AtomicEvent<> WillDeinitialize;
    static AtomicEvent<> Deinitialized;

    // Returns at once, without a log and without calling back, while initialised or initialising:
    // callers check IsInitialized and otherwise wait for InitializationSucceeded.
    static void Initialize(std::function<void(bool)> callback = {});

    // The first service, in start order, that is a T; it may not have finished initialising.
    template <class T>
    static std::shared_ptr<T> GetService() {
        return Initializer().GetService<T>();
    }
    template <class T>
    [[deprecated("use GetService")]] static std::shared_ptr<T> GetModule() {
        return GetService<T>();
    }

    static void Deinitialize(std::function<void()> callback = {});
    static void ShutDown(bool clearServiceInstances, std::function<void()> callback = {});
    // Back requests go to the UI or state role; this system has neither, so nothing happens.
    static void RequestBack();

    // Once a run's engine is gone: forgets the initializer, the facade's slots and the cached
    // configuration, so that the next run in this process starts the core as a new process would.
    static void ForgetRun();

    // The one initializer, made (with the automatic start) on first use.
    static CoreInitializer& Initializer();
    static const CoreFacade& Facade();
};

}  // namespace Palvorn
