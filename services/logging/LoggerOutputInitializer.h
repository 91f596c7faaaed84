#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/base/AtomicEvent.h"
#include "services/logging/ILoggerOutputConfigLoader.h"

namespace Palvorn::FilteredLogger {

class Logger;

// Registers with the logger what every output-configuration loader of the program loads, and
// swaps a configuration whenever its loader reports a change.
class LoggerOutputInitializer {
public:
    explicit LoggerOutputInitializer(Logger* logger);
    LoggerOutputInitializer(const LoggerOutputInitializer&) = delete;
    LoggerOutputInitializer& operator=(const LoggerOutputInitializer&) = delete;
    ~LoggerOutputInitializer();

    // Discovery and first loading; once, while the logger is being made.
    void LoadOutputsConfigs();
    // Every registered loader class of a module that is not ignored, one instance each.
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> GetOutputLoaders() const;
    void OutputLoaderOnLoggerOutputConfigChangedFrom(const std::shared_ptr<ILoggerOutputConfig>& newOutput,
                                                     const std::shared_ptr<ILoggerOutputConfig>& oldOutput);

    const std::vector<std::string>& IgnoredAssemblies() const { return ignoredAssemblies_; }

private:
    std::vector<std::string> ignoredAssemblies_;
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders_;
    std::vector<EventToken> subscriptions_;
    Logger* logger_;
};

}  // namespace Palvorn::FilteredLogger
