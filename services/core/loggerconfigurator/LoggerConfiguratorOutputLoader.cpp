/*
 * Loads the logger section into one node shared by all loaders and passes its external updates on
 * to this loader's listeners. Load replaces the shared node and subscribes to it; an update then
 * travels from the node's event through OnConfigNodeUpdatedExternally to the handlers. The static
 * accessor and AutogenerateCategories read whichever node was loaded last.
 */
#include "services/core/loggerconfigurator/LoggerConfiguratorOutputLoader.h"

#include "engine/platform/Application.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"

namespace Palvorn::FilteredLoggerConfigurator {
namespace {
std::shared_ptr<LoggerConfiguratorConfigNode> g_configNode;
}

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorOutputLoader::LoggerOutputConfig() {
    return g_configNode;
}

LoggerConfiguratorOutputLoader::~LoggerConfiguratorOutputLoader() {
    // The listener captures this loader, so it has to be removed before the loader is gone.
    if (auto node = subscribedNode_.lock()) node->UpdatedExternally.Remove(nodeSubscription_);
}

EventToken LoggerConfiguratorOutputLoader::AddLoggerOutputConfigChangedFrom(ChangedFrom handler) {
    return loggerOutputConfigChangedFrom_.Add(std::move(handler));
}

void LoggerConfiguratorOutputLoader::RemoveLoggerOutputConfigChangedFrom(EventToken token) {
    loggerOutputConfigChangedFrom_.Remove(token);
}

bool LoggerConfiguratorOutputLoader::AutogenerateCategories() const {
    return g_configNode && g_configNode->CurrentBuildFilterSettings().autogenerateCategories;
}

std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerConfiguratorOutputLoader::Load() {
    return LoadConfig();
}

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorOutputLoader::LoadConfig() {
    if (engine::Application::isEditor()) return nullptr;
    // Dropping the earlier listener first keeps a node that is loaded twice from announcing each
    // update twice through this loader.
    if (auto node = subscribedNode_.lock()) node->UpdatedExternally.Remove(nodeSubscription_);
    subscribedNode_.reset();
    const std::shared_ptr<Config> config = ConfigTools::LoadConfig();
    // A configuration without the section gives no configuration, not a default one.
    const std::string key = Config::GetConfigNodeKey<LoggerConfiguratorConfigNode>();
    // A missing section also resets the shared node, so a node from an earlier load does not
    // linger.
    g_configNode = config && !key.empty() && config->ContainsPropertyTreeKey(key)
                       ? config->GetConfigNode<LoggerConfiguratorConfigNode>()
                       : nullptr;
    if (g_configNode) {
        nodeSubscription_ = g_configNode->UpdatedExternally.Add([this] { OnConfigNodeUpdatedExternally(); });
        subscribedNode_ = g_configNode;
    }
    return g_configNode;
}

void LoggerConfiguratorOutputLoader::OnConfigNodeUpdatedExternally() {
    // Old and new are the same node, so handlers cannot find what changed by comparing the two.
    OnLoggerOutputConfigChangedFrom(g_configNode, g_configNode);
}

void LoggerConfiguratorOutputLoader::OnLoggerOutputConfigChangedFrom(
    const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& newConfig,
    const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& oldConfig) {
    if (!loggerOutputConfigChangedFrom_.empty()) loggerOutputConfigChangedFrom_.Invoke(newConfig, oldConfig);
}

}  // namespace Palvorn::FilteredLoggerConfigurator
