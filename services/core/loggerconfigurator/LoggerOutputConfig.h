#pragma once
#include "services/core/loggerconfigurator/LoggerConfiguratorConfigNode.h"

namespace Palvorn::FilteredLoggerConfigurator {

// Older name of the logger section, kept for configurations that still name it so.
class LoggerOutputConfig : public LoggerConfiguratorConfigNode {};

}  // namespace Palvorn::FilteredLoggerConfigurator
