#pragma once
#include <memory>

#include "services/core/model/ICoreService.h"

namespace Palvorn::FilteredLoggerConfigurator {
class LoggerConfiguratorConfigNode;
}

namespace Palvorn {

// The core's facade role for the logger configuration: hands out the loaded logger section.
class ILoggerConfiguratorService : public virtual ICoreService {
public:
    virtual std::shared_ptr<FilteredLoggerConfigurator::LoggerConfiguratorConfigNode> LoggerOutputConfig()
        const = 0;
};

}  // namespace Palvorn
