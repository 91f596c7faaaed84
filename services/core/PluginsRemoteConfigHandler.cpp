/*
 * Takes the remote parameter's name from the configuration and, if there is one, subscribes to the
 * core's successful start. Both callbacks run before Initialize and Deinitialize return.
 */
#include "services/core/PluginsRemoteConfigHandler.h"

#include "services/core/Core.h"
#include "services/core/PluginsRemoteHandlerConfig.h"
#include "services/core/config/Config.h"
#include "services/core/roles/IPluginsService.h"

namespace Palvorn::Initialization {

// The subscribed lambda captures this, so the subscription must not outlive the handler.
PluginsRemoteConfigHandler::~PluginsRemoteConfigHandler() {
    Core::InitializationSucceeded.Remove(coreSubscription_);
}

void PluginsRemoteConfigHandler::Initialize(std::function<void()> configDownloadedCallback) {
    const auto config = Core::Config();
    const auto node = config ? config->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(
                                   PluginsRemoteHandlerConfig::ConfigKey)
                             : nullptr;
    coreDiffKey_ = node ? node->coreDiffKey : std::string();
    // An empty name means no subscription, and a repeated Initialize keeps the one it has instead
    // of adding a second.
    if (!coreDiffKey_.empty() && !coreSubscription_)
        coreSubscription_ = Core::InitializationSucceeded.Add([this] { OnCoreInitialized(); });
    if (configDownloadedCallback) configDownloadedCallback();
}

void PluginsRemoteConfigHandler::OnCoreInitialized() {
    // The patch would come from the plugins role's remote configuration; that role has no
    // implementation here, so there is nothing to read.
    if (!Core::Plugins()) return;
}

void PluginsRemoteConfigHandler::Deinitialize(std::function<void()> callback) {
    Core::InitializationSucceeded.Remove(coreSubscription_);
    // An empty token lets a later Initialize subscribe again.
    coreSubscription_ = {};
    if (callback) callback();
}

}  // namespace Palvorn::Initialization
