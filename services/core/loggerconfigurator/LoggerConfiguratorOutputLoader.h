#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "services/base/AtomicEvent.h"
#include "services/core/loggerconfigurator/LoggerConfiguratorConfigNode.h"
#include "services/logging/ILoggerOutputConfigLoader.h"

namespace Palvorn::FilteredLoggerConfigurator {

// Loads the logger section of the core configuration and re-announces it whenever a patch
// updates it.
class LoggerConfiguratorOutputLoader : public FilteredLogger::ILoggerOutputConfigLoader {
public:
    LoggerConfiguratorOutputLoader() = default;
    LoggerConfiguratorOutputLoader(const LoggerConfiguratorOutputLoader&) = delete;
    LoggerConfiguratorOutputLoader& operator=(const LoggerConfiguratorOutputLoader&) = delete;
    ~LoggerConfiguratorOutputLoader() override;

    EventToken AddLoggerOutputConfigChangedFrom(ChangedFrom handler) override;
    void RemoveLoggerOutputConfigChangedFrom(EventToken token) override;
    bool AutogenerateCategories() const override;
    std::shared_ptr<FilteredLogger::ILoggerOutputConfig> Load() override;

    // The section loaded last, shared by every loader.
    static std::shared_ptr<LoggerConfiguratorConfigNode> LoggerOutputConfig();

private:
    std::shared_ptr<LoggerConfiguratorConfigNode> LoadConfig();
    void OnConfigNodeUpdatedExternally();
    void OnLoggerOutputConfigChangedFrom(
        const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& newConfig,
        const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& oldConfig);

    AtomicEvent<const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>&,
                const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>&>
        loggerOutputConfigChangedFrom_;
    // The node this loader listens to; the shared node may outlive the loader.
    std::weak_ptr<LoggerConfiguratorConfigNode> subscribedNode_;
    engine::ListenerToken nodeSubscription_;
};

}  // namespace Palvorn::FilteredLoggerConfigurator
