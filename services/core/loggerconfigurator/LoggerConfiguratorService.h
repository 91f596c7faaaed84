#pragma once
#include <functional>
#include <memory>

#include "services/core/model/AsyncCoreService.h"
#include "services/core/roles/ILoggerConfiguratorService.h"

namespace Palvorn::FilteredLoggerConfigurator {

// Lists the logger configuration among the core's services; starting and stopping it has no
// effect on logging.
class LoggerConfiguratorService : public AsyncCoreService, public virtual ILoggerConfiguratorService {
public:
    std::shared_ptr<LoggerConfiguratorConfigNode> LoggerOutputConfig() const override;

protected:
    void Initialize(std::function<void(bool)> callback) override;
    void Deinitialize(std::function<void()> callback) override;
};

}  // namespace Palvorn::FilteredLoggerConfigurator
