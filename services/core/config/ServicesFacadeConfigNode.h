/*
 * Holds the start-up defaults of the core: it initializes by itself, does not wait for remote
 * configuration and has a services object with empty names.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/core/config/ConfigNode.h"
#include "services/core/config/ServicesConfig.h"

namespace Palvorn {

// The "servicesFacade" section: how the core starts and which implementation serves each role.
class ServicesFacadeConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "servicesFacade";
    // Starts with the value of ConfigKey, so a change to one has to be made in both.
    static constexpr const char* ServicesConfigPath = "servicesFacade/servicesConfig";
    static constexpr const char* DefaultFileName = "Services Facade Config Node";

    bool initializeCoreAutomatically = true;
    std::string remoteConfigHandlerTypeName = "Palvorn.Initialization.PluginsRemoteConfigHandler";
    bool waitForRemoteConfig = false;
    // Created with the node, so a reader finds an object even before anything fills it.
    std::shared_ptr<ServicesConfig> servicesConfig = std::make_shared<ServicesConfig>();
    std::vector<std::string> ignoredInitializationFailureTypes;

    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn
