/*
 * Describes the core's types to the type registrar: the service interfaces, the roles with their
 * configuration keys and default implementations, the configuration nodes with their fields, and
 * the services the core brings itself. RegisterCoreTypes holds the descriptions, and
 * EnsureCoreTypesRegistered hands it over once, after the logging and configuration types on which
 * it builds. That happens while static objects are initialised, and Core::Initializer asks again
 * before it makes the initializer. Type names, keys and field names are given as text, so renaming
 * a C++ class or member does not change them all by itself.
 */
#include "services/core/CoreTypeRegistration.h"

#include "services/core/ActivityConfigNode.h"
#include "services/core/ActivityService.h"
#include "services/core/InputConfigNode.h"
#include "services/core/InputService.h"
#include "services/core/PluginsRemoteConfigHandler.h"
#include "services/core/PluginsRemoteHandlerConfig.h"
#include "services/core/config/ConfigNode.h"
#include "services/core/config/ConfigTools.h"
#include "services/core/config/ConfigurationTypeRegistration.h"
#include "services/core/config/DiagnosticsConfig.h"
#include "services/core/config/JsonConfigNode.h"
#include "services/core/config/ServicesConfig.h"
#include "services/core/config/ServicesFacadeConfigNode.h"
#include "services/core/host/EngineHostService.h"
#include "services/core/loggerconfigurator/BuildFilterSettings.h"
#include "services/core/loggerconfigurator/CategoryGroup.h"
#include "services/core/loggerconfigurator/LoggerConfiguratorConfigNode.h"
#include "services/core/loggerconfigurator/LoggerConfiguratorOutputLoader.h"
#include "services/core/loggerconfigurator/LoggerConfiguratorService.h"
#include "services/core/loggerconfigurator/LoggerOutputConfig.h"
#include "services/core/model/AsyncCoreService.h"
#include "services/core/model/CoreService.h"
#include "services/core/model/IAsyncCoreService.h"
#include "services/core/model/IRemoteConfigHandler.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/core/roles/IActivityService.h"
#include "services/core/roles/IAdvertsService.h"
#include "services/core/roles/IAssetsService.h"
#include "services/core/roles/IAudioService.h"
#include "services/core/roles/IDataService.h"
#include "services/core/roles/IDateTimeProviderService.h"
#include "services/core/roles/IEngineHostService.h"
#include "services/core/roles/IInputService.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/core/roles/ILoggerConfiguratorService.h"
#include "services/core/roles/IPluginsService.h"
#include "services/core/roles/IStateService.h"
#include "services/core/roles/IStoreService.h"
#include "services/core/roles/IUIService.h"
#include "services/logging/ILoggerOutputConfigLoader.h"
#include "services/logging/LoggingTypeRegistration.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn {
namespace {

// Prefix of the role keys: "audioServiceType" becomes
// "servicesFacade/servicesConfig/audioServiceType".
constexpr const char* kServicesConfig = "servicesFacade/servicesConfig/";

// Declares one role as an ICoreService and attaches its configuration key, its default
// implementation and the failsCore setting. The default is a type name in text, so the core needs
// no header of an implementation that lives elsewhere. The template keyword before Implements is
// needed because the builder's type depends on Role.
template <class Role>
void RegisterRole(Utilities::TypeRegistrar& r, const char* key, const char* defaultType, bool failsCore) {
    r.Interface<Role>()
        .template Implements<ICoreService>()
        .With(ServiceTypeKeyAttribute(std::string(kServicesConfig) + key, defaultType))
        .With(ServiceInitializationConfigurationAttribute(failsCore));
}

}  // namespace

void RegisterCoreTypes(Utilities::TypeRegistrar& r) {
    using namespace FilteredLoggerConfigurator;

    // Sets the module name for the registrations that follow, up to the second SetModule call
    // further down. A new type of the core itself therefore belongs above that call, not at the
    // end of the function.
    r.SetModule("Core");
    r.Interface<ICoreServiceBase>();
    r.Interface<ICoreService>().Implements<ICoreServiceBase>();
    r.Interface<IAsyncCoreService>().Implements<ICoreService>();
    r.Class<CoreService>().Abstract().Implements<ICoreService>();
    r.Class<AsyncCoreService>().Abstract().Implements<IAsyncCoreService>();
    r.Interface<IRemoteConfigHandler>();

    // The default names use dots where C++ has double colons. Those for the activity, engine host,
    // logger configurator and input roles belong to classes registered further down, so a change
    // of such a class's name or namespace has to be repeated here.
    RegisterRole<IActivityService>(r, "activityModuleType", "Palvorn.ActivityService", true);
    RegisterRole<IEngineHostService>(r, "engineHostServiceType", "Palvorn.Orvane.EngineHostService", true);
    RegisterRole<ILoggerConfiguratorService>(r, "loggerConfiguratorServiceType",
                                             "Palvorn.FilteredLoggerConfigurator.LoggerConfiguratorService",
                                             true);
    RegisterRole<ILocalizationService>(r, "localizationServiceType",
                                       "Palvorn.Localization.LocalizationService", true);
    RegisterRole<IInputService>(r, "inputServiceType", "Palvorn.Input.InputService", true);
    RegisterRole<IAssetsService>(r, "assetsServiceType", "Palvorn.Assets.AssetsService", true);
    RegisterRole<IDataService>(r, "dataServiceType", "Palvorn.Data.DataService", true);
    RegisterRole<IAudioService>(r, "audioServiceType", "Palvorn.Audio.AudioService", true);
    RegisterRole<IStateService>(r, "stateServiceType", "Palvorn.States.StateService", true);
    RegisterRole<IUIService>(r, "uiModuleType", "Palvorn.UI.UIService", true);
    RegisterRole<IAdvertsService>(r, "advertsServiceType", "Palvorn.Advertisements.AdvertsService", true);
    // This role and the date-time role below pass false for failsCore; the other twelve pass true.
    RegisterRole<IPluginsService>(r, "pluginsServiceType", "Palvorn.TestPlugins.TestPluginsService", false);
    // The store's default implementation is outside this system.
    RegisterRole<IStoreService>(r, "storeServiceType", "", true);
    // Unlike the other roles, this one has no slot in Core's facade and no accessor of its own
    // there.
    RegisterRole<IDateTimeProviderService>(r, "dateTimeServiceType", "", false);

    // Each field name repeats the last part of a role key above, such as "audioServiceType", so
    // the two spellings have to stay equal. The activity, engine host, input and UI keys have no
    // field here.
    r.Class<ServicesConfig>()
        .Field("assetsServiceType", &ServicesConfig::assetsServiceType)
        .Field("advertsServiceType", &ServicesConfig::advertsServiceType)
        .Field("audioServiceType", &ServicesConfig::audioServiceType)
        .Field("dataServiceType", &ServicesConfig::dataServiceType)
        .Field("localizationServiceType", &ServicesConfig::localizationServiceType)
        .Field("loggerConfiguratorServiceType", &ServicesConfig::loggerConfiguratorServiceType)
        .Field("pluginsServiceType", &ServicesConfig::pluginsServiceType)
        .Field("stateServiceType", &ServicesConfig::stateServiceType)
        .Field("storeServiceType", &ServicesConfig::storeServiceType)
        .Field("dateTimeServiceType", &ServicesConfig::dateTimeServiceType);
    // Core::Initializer reads initializeCoreAutomatically from this node to decide whether the
    // first use of the core also starts the services.
    r.Class<ServicesFacadeConfigNode>()
        .Base<ConfigNode>()
        .Field("initializeCoreAutomatically", &ServicesFacadeConfigNode::initializeCoreAutomatically)
        .Field("remoteConfigHandlerTypeName", &ServicesFacadeConfigNode::remoteConfigHandlerTypeName)
        .Field("waitForRemoteConfig", &ServicesFacadeConfigNode::waitForRemoteConfig)
        .Field("servicesConfig", &ServicesFacadeConfigNode::servicesConfig)
        .Field("ignoredInitializationFailureTypes",
               &ServicesFacadeConfigNode::ignoredInitializationFailureTypes);
    r.Class<DiagnosticsConfig>().Base<ConfigNode>().Field("throwExceptions",
                                                          &DiagnosticsConfig::throwExceptions);

    r.Class<PluginsRemoteHandlerConfig>().Base<ConfigNode>().Field("coreDiffKey",
                                                                   &PluginsRemoteHandlerConfig::coreDiffKey);
    // Registered under a spelled-out name. The interface it implements is the type of Core's
    // RemoteConfigHandler slot.
    r.Class<Initialization::PluginsRemoteConfigHandler>("Palvorn.Initialization.PluginsRemoteConfigHandler")
        .Implements<IRemoteConfigHandler>();

    // The core's own services, in their start-up declarations.
    r.Class<Orvane::EngineHostService>()
        .Base<CoreService>()
        .Implements<IEngineHostService>()
        .FormerlyKnownAs("Palvorn.Orvane.EngineHost")
        .With(RequiredServicesAttribute())
        .With(InitializeAfterServicesAttribute::Of<ILoggerConfiguratorService>());
    r.Class<ActivityConfigNode>().Base<ConfigNode>().Field("activityStateKey",
                                                           &ActivityConfigNode::activityStateKey);
    // The required list is empty while the order names three roles: the service is placed after
    // the logger, state and UI services but does not depend on them, and its own start reads
    // nothing but the configuration.
    r.Class<ActivityService>()
        .Base<AsyncCoreService>()
        .Implements<IActivityService>()
        .With(RequiredServicesAttribute())
        .With(InitializeAfterServicesAttribute::Of<ILoggerConfiguratorService, IStateService, IUIService>());
    r.Class<Input::InputConfigNode>().Base<ConfigNode>().Field("createEventSystem",
                                                               &Input::InputConfigNode::createEventSystem);
    r.Class<Input::InputService>()
        .Base<CoreService>()
        .Implements<IInputService>()
        .With(RequiredServicesAttribute())
        .With(InitializeAfterServicesAttribute::Of<ILoggerConfiguratorService>());

    // The logger configuration: its section is keyed by its class and this module's name.
    r.SetModule("LoggerConfigurator");
    r.Class<BuildFilterSettings>()
        .Field("outputType", &BuildFilterSettings::outputType)
        .Field("typeFilter", &BuildFilterSettings::typeFilter)
        .Field("autogenerateCategories", &BuildFilterSettings::autogenerateCategories);
    r.Class<CategoryGroup>()
        .Field("name", &CategoryGroup::name)
        .Field("categories", &CategoryGroup::categories);
    // The node is also an ILoggerOutputConfig, an interface of the logging layer, so logging code
    // can work with it without knowing the configurator.
    r.Class<LoggerConfiguratorConfigNode>()
        .Base<JsonConfigNode>()
        .Implements<FilteredLogger::ILoggerOutputConfig>()
        .Field("releaseBuildFilterSettings", &LoggerConfiguratorConfigNode::releaseBuildFilterSettings)
        .Field("devBuildFilterSettings", &LoggerConfiguratorConfigNode::devBuildFilterSettings)
        .Field("editorFilterSettings", &LoggerConfiguratorConfigNode::editorFilterSettings)
        .Field("predefinedCategories", &LoggerConfiguratorConfigNode::predefinedCategories)
        .Field("customCategories", &LoggerConfiguratorConfigNode::customCategories)
        .Field("groupedCategories", &LoggerConfiguratorConfigNode::groupedCategories);
    // Lists no fields of its own; its link to those above is the Base call.
    r.Class<LoggerOutputConfig>().Base<LoggerConfiguratorConfigNode>();
    r.Interface<FilteredLogger::ILoggerOutputConfigLoader>();
    r.Class<LoggerConfiguratorOutputLoader>().Implements<FilteredLogger::ILoggerOutputConfigLoader>();
    // Names no service to start after, while the engine host, activity and input services each
    // name this role. Adding one of those three here would make the start order circular.
    r.Class<LoggerConfiguratorService>()
        .Base<AsyncCoreService>()
        .Implements<ILoggerConfiguratorService>()
        .FormerlyKnownAs("FilteredLoggerConfigurator.LoggerConfigurator")
        .FormerlyKnownAs("FilteredLoggerConfigurator.LoggerConfiguratorService")
        .With(RequiredServicesAttribute());
}

// May be called repeatedly: the local static runs the lambda once, other threads wait for it, and
// if it throws, the next call tries again. Nothing called from the lambda may call this function,
// because re-entering the initialisation of a local static is undefined.
void EnsureCoreTypesRegistered() {
    static const bool added = [] {
        // Logging and configuration types go first, because the core's descriptions build on
        // ILoggerOutputConfig, ConfigNode and JsonConfigNode without registering them.
        FilteredLogger::EnsureLoggingTypesRegistered();
        EnsureConfigurationTypesRegistered();
        // Hands the function over instead of calling it, so code after this line should not assume
        // that RegisterCoreTypes has already run.
        Utilities::ReflectionUtility::AddModule("Palvorn.Core", &RegisterCoreTypes);
        for (const char* section : {ActivityConfigNode::ConfigKey, Input::InputConfigNode::ConfigKey,
                                    PluginsRemoteHandlerConfig::ConfigKey})
            ConfigTools::AddRequiredSection(section);
        return true;
    }();
    (void)added;
}

namespace {
// Queued before anything runs, so that lookups by name find the core's types: the logger finds
// the configurator's output loader among them when it is made, whoever logs first. Whatever
// links the core calls the function above, so this object is never dropped.
[[maybe_unused]] const bool registeredAtStart = (EnsureCoreTypesRegistered(), true);
}  // namespace

}  // namespace Palvorn
