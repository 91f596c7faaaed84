/*
 * Forwards the static calls of Log to one process-wide Logger, which GetLogger creates on first
 * use and keeps in a shared Facade. During that creation GetLogger returns null to the building
 * thread, while other threads wait on the mutex. Each caller handles the null in its own way:
 * writes go straight to the engine console, filter questions answer yes and changes to the
 * settings are dropped.
 */
#include "services/logging/Log.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/diag/Debug.h"

namespace Palvorn::FilteredLogger {
namespace {

// owner holds the object, and logger is the pointer other threads may read without the lock.
// builder has a meaning only while constructing is true.
struct Facade {
    std::mutex creation;
    std::unique_ptr<Logger> owner;
    std::atomic<Logger*> logger{nullptr};
    std::atomic<bool> constructing{false};
    std::thread::id builder;
};

Facade& State() {
    static Facade* f = new Facade();  // never destroyed: messages may arrive during static teardown
    return *f;
}

bool BuildingOnThisThread() {
    Facade& f = State();
    // The flag is read first: builder is written before it is set, so a thread that sees true
    // reads a complete id.
    return f.constructing.load() && f.builder == std::this_thread::get_id();
}

// While the logger is being built, its own construction prints straight to the engine console.
void PrintDirect(Severity severity, std::string_view text, const engine::Object* context) {
    // No filter applies here. None or a combined mask such as Info | Warning matches no case and
    // prints nothing.
    switch (severity) {
        case Severity::Error:
            engine::Debug::LogError(text, context);
            break;
        case Severity::Warning:
            engine::Debug::LogWarning(text, context);
            break;
        case Severity::Info:
            engine::Debug::Log(text, context);
            break;
        default:
            break;
    }
}

bool Decide(const std::shared_ptr<const OutputConfiguration>& configuration, std::uint32_t priority,
            Severity severity) {
    Logger* logger = Log::GetLogger();
    if (!logger || !configuration) return true;
    Logger::CallCategories none;
    none.generated = true;  // category entries never apply to this question
    // The caller's shared pointer keeps the configuration alive while the logger uses the raw one.
    return logger->CanDisplayLog(configuration.get(), priority, severity, none, CallSite());
}

}  // namespace

Logger* Log::GetLogger() {
    Facade& f = State();
    if (Logger* l = f.logger.load(std::memory_order_acquire)) return l;
    // Must come before the lock: the mutex is not recursive, and this thread already holds it
    // while building.
    if (BuildingOnThisThread()) return nullptr;
    std::lock_guard lock(f.creation);  // other threads wait until the creation ends
    // Another thread may have finished the creation while this one waited.
    if (Logger* l = f.logger.load(std::memory_order_acquire)) return l;
    // The id is stored before the flag, as BuildingOnThisThread relies on that order.
    f.builder = std::this_thread::get_id();
    f.constructing.store(true);
    f.owner = std::make_unique<Logger>();
    f.owner->LoadOutputsConfigs();
    // Published only after the configurations are loaded; the release store pairs with the acquire
    // loads, so a thread that gets the pointer also sees the loaded state.
    f.logger.store(f.owner.get(), std::memory_order_release);
    f.constructing.store(false);
    return f.owner.get();
}

bool Log::IsCreated() {
    return GetLogger() != nullptr;
}
bool Log::IsConstructing() {
    return State().constructing.load();
}

bool Log::AutogenerateCategories() {
    Logger* l = GetLogger();
    return l && l->AutogenerateCategories();
}

void Log::SetAutogenerateCategories(bool on) {
    if (Logger* l = GetLogger()) l->SetAutogenerateCategories(on);
}

void Log::AddConfig(const std::shared_ptr<ILoggerOutputConfig>& config, CallSite site) {
    if (Logger* l = GetLogger()) l->AddConfig(config, std::move(site));
}

void Log::RemoveConfig(const ILoggerOutputConfig* config) {
    if (Logger* l = GetLogger()) l->RemoveConfig(config);
}

bool Log::CanDisplayLog(Severity severity) {
    return CanDisplayLog(Logger::DefaultPriority, severity);
}

bool Log::CanDisplayLog(std::uint32_t priority, Severity severity) {
    Logger* l = GetLogger();
    return !l || Decide(l->DefaultOutputConfiguration(), priority, severity);
}

bool Log::CanDisplayLog(const ILoggerOutputConfig* config, Severity severity) {
    return CanDisplayLog(config, Logger::DefaultPriority, severity);
}

bool Log::CanDisplayLog(const ILoggerOutputConfig* config, std::uint32_t priority, Severity severity) {
    Logger* l = GetLogger();
    // An unregistered configuration is found as null, which Decide answers with yes.
    return !l || Decide(l->FindConfiguration(config), priority, severity);
}

void Log::Write(Severity severity, const LogText& message, std::uint32_t priority,
                const engine::Object* context) {
    Logger* l = GetLogger();
    if (!l) return PrintDirect(severity, message.text(), context);
    if (context)
        l->Log(message.text(), priority, severity, context, message.site());
    else
        l->Log(message.text(), priority, severity, message.site());
}

void Log::Write(Severity severity, const MessageArgs& message, std::uint32_t priority,
                const engine::Object* context, const CallSite& site) {
    Logger* l = GetLogger();
    // The text is formatted here only for direct printing; the logger otherwise receives the
    // unformatted arguments.
    if (!l) return PrintDirect(severity, message.GetMessage(), context);
    if (context)
        l->LogFormat(message, priority, severity, context, site);
    else
        l->LogFormat(message, priority, severity, site);
}

void Log::Write(Severity severity, const LogBuilder& builder, std::uint32_t priority,
                const engine::Object* context) {
    Logger* l = GetLogger();
    // Calling an empty std::function would throw, so it counts as empty text. The temporary string
    // lives until PrintDirect returns.
    if (!l) return PrintDirect(severity, builder.build() ? builder.build()() : std::string(), context);
    if (context)
        l->Log(builder.build(), priority, severity, context, builder.site());
    else
        l->Log(builder.build(), priority, severity, builder.site());
}

}  // namespace Palvorn::FilteredLogger
