#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "services/logging/CallSite.h"
#include "services/logging/ILoggerOutputConfig.h"
#include "services/logging/MessageArgs.h"
#include "services/logging/OutputConfiguration.h"
#include "services/logging/Severity.h"

namespace engine {
class Object;
}

namespace Palvorn::FilteredLogger {

class LoggerOutputInitializer;

using MessageBuilder = std::function<std::string()>;

// Sends each message to every registered output whose filter accepts it, in list order.
// Message text is produced only for accepting outputs. Registration replaces the list as a whole,
// so a message being dispatched on another thread always sees a complete list.
class Logger {
public:
    static constexpr std::uint32_t DefaultPriority = 0;
    using ConfigurationList = std::vector<std::shared_ptr<const OutputConfiguration>>;

    // The categories of one call: generated at most once, shared by every output of the call.
    struct CallCategories {
        bool generated = false;
        std::vector<std::string> list;
    };

    // Installs the built-in engine-console configuration.
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void Log(std::string_view message, std::uint32_t priority, Severity severity, CallSite site = {});
    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object* context, CallSite site = {});
    void Log(const MessageBuilder& builder, std::uint32_t priority, Severity severity, CallSite site = {});
    void Log(const MessageBuilder& builder, std::uint32_t priority, Severity severity,
             const engine::Object* context, CallSite site = {});

    // The text is built for each accepting output.
    void LogFormat(const MessageArgs& message, std::uint32_t priority, Severity severity, CallSite site = {});
    void LogFormat(const MessageArgs& message, std::uint32_t priority, Severity severity,
                   const engine::Object* context, CallSite site = {});

    // The filter decision for one configuration; fills `categories` from the call site when needed.
    bool CanDisplayLog(const OutputConfiguration* configuration, std::uint32_t priority, Severity severity,
                       CallCategories& categories, const CallSite& site) const;

    // Lets the output initializer register what the program's loaders load (once; the facade does
    // it while it makes the process's logger).
    void LoadOutputsConfigs();

    void AddConfig(const std::shared_ptr<ILoggerOutputConfig>& config, CallSite site = {});
    void RemoveConfig(const ILoggerOutputConfig* config);

    // The first registered configuration that disables the built-in output, else the built-in one;
    // none until the first addition or removal.
    std::shared_ptr<const OutputConfiguration> DefaultOutputConfiguration() const;
    // The registration of this very configuration object, or none.
    std::shared_ptr<const OutputConfiguration> FindConfiguration(const ILoggerOutputConfig* config) const;
    ConfigurationList OutputConfigurations() const;
    const std::shared_ptr<const OutputConfiguration>& BuiltInOutputConfiguration() const { return builtIn_; }

    bool AutogenerateCategories() const { return autogenerateCategories_.load(); }
    void SetAutogenerateCategories(bool on) { autogenerateCategories_.store(on); }

    const std::string& LogClassName() const { return logClassName_; }
    const std::string& LoggerClassName() const { return loggerClassName_; }

private:
    std::shared_ptr<const OutputConfiguration> ProcessConfig(
        const std::shared_ptr<ILoggerOutputConfig>& config, const ConfigurationList& list,
        const CallSite& site);
    static std::shared_ptr<const OutputConfiguration> ComputeDefault(
        const ConfigurationList& list, const std::shared_ptr<const OutputConfiguration>& builtIn);
    std::shared_ptr<const ConfigurationList> Snapshot() const;
    void Publish(std::shared_ptr<const ConfigurationList> list,
                 std::shared_ptr<const OutputConfiguration> def);

    template <class Print>
    void Dispatch(std::uint32_t priority, Severity severity, const CallSite& site, Print&& print);

    std::string logClassName_;
    std::string loggerClassName_;
    std::shared_ptr<const OutputConfiguration> builtIn_;

    mutable std::mutex listMutex_;  // guards the two pointers below, never held while printing
    std::shared_ptr<const ConfigurationList> configurations_;
    std::shared_ptr<const OutputConfiguration> default_;
    std::recursive_mutex registrationMutex_;  // one registration change at a time

    std::atomic<bool> autogenerateCategories_{false};
    std::unique_ptr<LoggerOutputInitializer> outputInitializer_;
};

}  // namespace Palvorn::FilteredLogger
