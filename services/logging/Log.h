#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "services/logging/ILoggerOutputConfig.h"
#include "services/logging/LogBuilder.h"
#include "services/logging/LogText.h"
#include "services/logging/Logger.h"
#include "services/logging/Severity.h"

namespace engine {
class Object;
}

namespace Palvorn::FilteredLogger {

// The publisher layers' logging facade over the one process-wide Logger, made on first use.
// Callers pass no category: the logger derives it from the calling method when a filter needs it.
class Log {
public:
    // The logger; none only for calls made from inside its own construction.
    static Logger* GetLogger();
    // False only for calls made from inside the logger's construction; the first use creates it.
    static bool IsCreated();
    static bool IsConstructing();

    static bool AutogenerateCategories();
    static void SetAutogenerateCategories(bool on);
    static void AddConfig(const std::shared_ptr<ILoggerOutputConfig>& config, CallSite site = {});
    static void RemoveConfig(const ILoggerOutputConfig* config);

    // The default configuration's decision for a message without categories; yes without one.
    static bool CanDisplayLog(Severity severity);
    static bool CanDisplayLog(std::uint32_t priority, Severity severity);
    // That registered configuration's decision without categories; yes when it is not registered.
    static bool CanDisplayLog(const ILoggerOutputConfig* config, Severity severity);
    static bool CanDisplayLog(const ILoggerOutputConfig* config, std::uint32_t priority, Severity severity);

    static void Info(const LogText& message) { Write(Severity::Info, message, Logger::DefaultPriority); }
    static void Info(const LogText& message, std::uint32_t priority) { Write(Severity::Info, message, priority); }
    static void Info(const LogText& message, const engine::Object* context) {
        Write(Severity::Info, message, Logger::DefaultPriority, context);
    }
    static void Info(const LogText& message, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Info, message, priority, context);
    }
    static void Info(const LogBuilder& builder) { Write(Severity::Info, builder, Logger::DefaultPriority); }
    static void Info(const LogBuilder& builder, std::uint32_t priority) { Write(Severity::Info, builder, priority); }
    static void Info(const LogBuilder& builder, const engine::Object* context) {
        Write(Severity::Info, builder, Logger::DefaultPriority, context);
    }
    static void Info(const LogBuilder& builder, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Info, builder, priority, context);
    }

    static void Warning(const LogText& message) { Write(Severity::Warning, message, Logger::DefaultPriority); }
    static void Warning(const LogText& message, std::uint32_t priority) { Write(Severity::Warning, message, priority); }
    static void Warning(const LogText& message, const engine::Object* context) {
        Write(Severity::Warning, message, Logger::DefaultPriority, context);
    }
    static void Warning(const LogText& message, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Warning, message, priority, context);
    }
    static void Warning(const LogBuilder& builder) { Write(Severity::Warning, builder, Logger::DefaultPriority); }
    static void Warning(const LogBuilder& builder, std::uint32_t priority) { Write(Severity::Warning, builder, priority); }
    static void Warning(const LogBuilder& builder, const engine::Object* context) {
        Write(Severity::Warning, builder, Logger::DefaultPriority, context);
    }
    static void Warning(const LogBuilder& builder, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Warning, builder, priority, context);
    }

    static void Error(const LogText& message) { Write(Severity::Error, message, Logger::DefaultPriority); }
    static void Error(const LogText& message, std::uint32_t priority) { Write(Severity::Error, message, priority); }
    static void Error(const LogText& message, const engine::Object* context) {
        Write(Severity::Error, message, Logger::DefaultPriority, context);
    }
    static void Error(const LogText& message, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Error, message, priority, context);
    }
    static void Error(const LogBuilder& builder) { Write(Severity::Error, builder, Logger::DefaultPriority); }
    static void Error(const LogBuilder& builder, std::uint32_t priority) { Write(Severity::Error, builder, priority); }
    static void Error(const LogBuilder& builder, const engine::Object* context) {
        Write(Severity::Error, builder, Logger::DefaultPriority, context);
    }
    static void Error(const LogBuilder& builder, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Error, builder, priority, context);
    }

private:
    static void Write(Severity severity, const LogText& message, std::uint32_t priority,
                      const engine::Object* context = nullptr);
    static void Write(Severity severity, const LogBuilder& builder, std::uint32_t priority,
                      const engine::Object* context = nullptr);
};

}  // namespace Palvorn::FilteredLogger
