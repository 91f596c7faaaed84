/*
 * Hands out the node held by the output loader and answers both start and teardown inside the call
 * itself, since it has nothing to wait for.
 */
#include "services/core/loggerconfigurator/LoggerConfiguratorService.h"

#include "services/core/loggerconfigurator/LoggerConfiguratorOutputLoader.h"

namespace Palvorn::FilteredLoggerConfigurator {

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorService::LoggerOutputConfig() const {
    return LoggerConfiguratorOutputLoader::LoggerOutputConfig();
}

void LoggerConfiguratorService::Initialize(std::function<void(bool)> callback) {
    if (callback) callback(true);
}

void LoggerConfiguratorService::Deinitialize(std::function<void()> callback) {
    if (callback) callback();
}

}  // namespace Palvorn::FilteredLoggerConfigurator
