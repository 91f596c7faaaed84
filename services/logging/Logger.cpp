/*
 * Routes each log message through a list of output configurations and prints it on those whose
 * filters accept it. The Log and LogFormat overloads end in Dispatch, which asks CanDisplayLog
 * about one configuration at a time and runs the print callback after a yes. Beside that path,
 * AddConfig and RemoveConfig copy the current list, change the copy and swap it in through
 * Publish, so a published list is not edited. The constructor needs a non-null configurations_
 * before it calls ProcessConfig, because ProcessConfig may itself log.
 */
#include "services/logging/Logger.h"

#include <algorithm>
#include <map>

#include "engine/diag/Debug.h"
#include "services/logging/DefaultOutputConfig.h"
#include "services/logging/LoggerOutputInitializer.h"
#include "services/logging/LoggingTypeRegistration.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::FilteredLogger {
namespace {

// Counts the segments of a dotted name: "A.B.C" has depth 3, and a name without dots, even an
// empty one, has depth 1.
size_t Depth(const std::string& category) {
    return static_cast<size_t>(std::count(category.begin(), category.end(), '.')) + 1;
}

std::string TypeNameOf(const ILoggerOutputConfig& config) {
    if (const Utilities::Type* t = Utilities::ReflectionUtility::GetTypeOf(config)) return t->FullName();
    return typeid(config).name();
}

}  // namespace

Logger::Logger()
    : logClassName_("Palvorn.FilteredLogger.Log"),
      loggerClassName_("Palvorn.FilteredLogger.Logger"),
      configurations_(std::make_shared<const ConfigurationList>()) {
    EnsureLoggingTypesRegistered();  // the built-in configuration is named by its type
    // default_ stays null here, since the constructor sets the list directly and does not go
    // through Publish.
    builtIn_ = ProcessConfig(std::make_shared<DefaultOutputConfig>(), ConfigurationList{}, CallSite());
    configurations_ = std::make_shared<const ConfigurationList>(ConfigurationList{builtIn_});
    SetAutogenerateCategories(true);
}

// Defined here because unique_ptr needs LoggerOutputInitializer to be a complete type to delete
// it. Declared last, outputInitializer_ is destroyed first and drops its loader subscriptions
// while the other members still exist.
Logger::~Logger() = default;

void Logger::LoadOutputsConfigs() {
    if (outputInitializer_) return;
    outputInitializer_ = std::make_unique<LoggerOutputInitializer>(this);
    outputInitializer_->LoadOutputsConfigs();
}

// The lock covers just the pointer copy. The list is const and stays alive for as long as the
// caller holds the returned pointer.
std::shared_ptr<const Logger::ConfigurationList> Logger::Snapshot() const {
    std::lock_guard lock(listMutex_);
    return configurations_;
}

void Logger::Publish(std::shared_ptr<const ConfigurationList> list,
                     std::shared_ptr<const OutputConfiguration> def) {
    std::lock_guard lock(listMutex_);
    configurations_ = std::move(list);
    default_ = std::move(def);
}

Logger::ConfigurationList Logger::OutputConfigurations() const {
    return *Snapshot();
}

std::shared_ptr<const OutputConfiguration> Logger::DefaultOutputConfiguration() const {
    std::lock_guard lock(listMutex_);
    return default_;
}

std::shared_ptr<const OutputConfiguration> Logger::FindConfiguration(
    const ILoggerOutputConfig* config) const {
    for (const auto& c : *Snapshot())
        if (c->config.get() == config) return c;
    return nullptr;
}

template <class Print>
void Logger::Dispatch(std::uint32_t priority, Severity severity, const CallSite& site, Print&& print) {
    CallCategories categories;
    // The list is read again at every step: a change made meanwhile is seen by the next output.
    for (size_t i = 0;; ++i) {
        // This local pointer keeps the entry and its output alive while print runs, even if
        // another thread publishes a new list. An output that logs from inside its own Log does
        // not block on listMutex_.
        const std::shared_ptr<const ConfigurationList> list = Snapshot();
        if (i >= list->size()) break;
        const std::shared_ptr<const OutputConfiguration>& configuration = (*list)[i];
        if (!CanDisplayLog(configuration.get(), priority, severity, categories, site)) continue;
        if (configuration->output) print(*configuration->output);
    }
}

void Logger::Log(std::string_view message, std::uint32_t priority, Severity severity, CallSite site) {
    Dispatch(priority, severity, site,
             [&](Output::ILoggerOutput& out) { out.Log(message, priority, severity); });
}

void Logger::Log(std::string_view message, std::uint32_t priority, Severity severity,
                 const engine::Object* context, CallSite site) {
    Dispatch(priority, severity, site,
             [&](Output::ILoggerOutput& out) { out.Log(message, priority, severity, context); });
}

void Logger::Log(const MessageBuilder& builder, std::uint32_t priority, Severity severity, CallSite site) {
    Dispatch(priority, severity, site, [&](Output::ILoggerOutput& out) {
        // An empty builder gives an empty message instead of throwing std::bad_function_call. This
        // runs once per accepting output, so a builder's side effects may occur several times or
        // not at all.
        const std::string text = builder ? builder() : std::string();
        out.Log(text, priority, severity);
    });
}

void Logger::Log(const MessageBuilder& builder, std::uint32_t priority, Severity severity,
                 const engine::Object* context, CallSite site) {
    Dispatch(priority, severity, site, [&](Output::ILoggerOutput& out) {
        const std::string text = builder ? builder() : std::string();
        out.Log(text, priority, severity, context);
    });
}

void Logger::LogFormat(const MessageArgs& message, std::uint32_t priority, Severity severity, CallSite site) {
    Dispatch(priority, severity, site,
             [&](Output::ILoggerOutput& out) { out.Log(message.GetMessage(), priority, severity); });
}

void Logger::LogFormat(const MessageArgs& message, std::uint32_t priority, Severity severity,
                       const engine::Object* context, CallSite site) {
    Dispatch(priority, severity, site,
             [&](Output::ILoggerOutput& out) { out.Log(message.GetMessage(), priority, severity, context); });
}

// The configuration's severity mask is tested before any category. With a mask of Info and Error
// (5), a Warning (2) gives 2 & 5 = 0 and is refused at once.
bool Logger::CanDisplayLog(const OutputConfiguration* configuration, std::uint32_t priority,
                           Severity severity, CallCategories& categories, const CallSite& site) const {
    if (!configuration) return true;
    if (!Passes(severity, configuration->config->TypeFilter())) return false;
    if (configuration->sortedCategories.empty()) return true;
    // The generated flag, not the list's size, marks the work as done, so an empty result is
    // reused too. While generation is off and nothing was generated, the severity mask alone
    // decides.
    if (!categories.generated) {
        if (!AutogenerateCategories()) return true;
        categories.list = site.Categories();
        categories.generated = true;
    }
    if (categories.list.empty()) return true;
    // Entries run deepest first and the first match is final. If the call has both "A.B" and "A",
    // an "A.B" entry with minimumPriority 5 refuses priority 3 even where "A" would accept it. A
    // call that matches no entry passes.
    for (const CategoryConfig& entry : configuration->sortedCategories) {
        if (std::find(categories.list.begin(), categories.list.end(), entry.category) ==
            categories.list.end())
            continue;
        return Passes(severity, entry.logTypeFilter) && priority >= entry.minimumPriority;
    }
    return true;
}

// Builds the record without publishing it. Null means there is nothing to add: config is null, or
// the same object is already in the list. Warnings logged here go to the outputs published so far,
// which do not yet include this one.
std::shared_ptr<const OutputConfiguration> Logger::ProcessConfig(
    const std::shared_ptr<ILoggerOutputConfig>& config, const ConfigurationList& list, const CallSite& site) {
    if (!config) return nullptr;
    for (const auto& c : list) {
        if (c->config == config) {
            Log(std::string_view("You are trying to load already loaded config."), DefaultPriority,
                Severity::Warning, site);
            return nullptr;
        }
    }
    auto result = std::make_shared<OutputConfiguration>();
    result->config = config;

    const Utilities::Type* provider = config->OutputProviderType();
    bool taken = false;
    // Just the first entry with the same provider type is consulted. If that entry has no output,
    // taken stays false and creation is tried again below.
    for (const auto& c : list) {
        if (c->config->OutputProviderType() != provider) continue;
        if (c->output) {
            result->output = c->output;
            taken = true;
        }
        break;
    }
    if (!taken) {
        result->output =
            Utilities::ReflectionUtility::CreateInstance(provider).Share<Output::ILoggerOutput>();
        // A failed creation does not reject the configuration: its record is kept with a null
        // output, which Dispatch passes over.
        if (!result->output)
            engine::Debug::LogError("Output provider type '" +
                                    std::string(provider ? provider->FullName() : std::string("none")) +
                                    "' of output config '" + TypeNameOf(*config) +
                                    "' cannot be created as a logger output. Its messages are not printed.");
    }

    // A null or empty vector leaves sortedCategories empty, and CanDisplayLog then filters by
    // severity alone.
    if (const std::vector<CategoryConfig>* categories = config->Categories()) {
        std::vector<CategoryConfig> sorted = *categories;
        // A stable sort keeps the configuration's own order within one depth. Equal names have
        // equal depth, so the duplicate listed first stays first and is the one kept.
        std::stable_sort(sorted.begin(), sorted.end(), [](const CategoryConfig& a, const CategoryConfig& b) {
            return Depth(a.category) > Depth(b.category);
        });
        // Testing for exactly 2 reports a name once: with "A" listed three times the count goes 1,
        // 2, 3 and just the second step adds it.
        std::map<std::string, int> counts;
        std::vector<std::string> duplicated;
        for (const CategoryConfig& entry : sorted)
            if (++counts[entry.category] == 2) duplicated.push_back(entry.category);
        if (!duplicated.empty()) {
            Log(
                [name = TypeNameOf(*config), duplicated] {
                    std::string text = "Output config '" + name + "' contains duplicate categories:\n";
                    for (const std::string& d : duplicated) text += d + "\n";
                    text +=
                        "First found category will be used and duplicates will be removed. Remove duplicates "
                        "from "
                        "config to get rid of this warning.";
                    return text;
                },
                DefaultPriority, Severity::Warning, site);
            std::vector<CategoryConfig> unique;
            for (CategoryConfig& entry : sorted) {
                const bool seen = std::any_of(unique.begin(), unique.end(), [&](const CategoryConfig& u) {
                    return u.category == entry.category;
                });
                if (!seen) unique.push_back(std::move(entry));
            }
            sorted = std::move(unique);
        }
        result->sortedCategories = std::move(sorted);
    }
    return result;
}

std::shared_ptr<const OutputConfiguration> Logger::ComputeDefault(
    const ConfigurationList& list, const std::shared_ptr<const OutputConfiguration>& builtIn) {
    for (const auto& c : list)
        if (c->config->DisableBuiltInOutput()) return c;
    return builtIn;
}

// The registration lock is held from reading the list to publishing its successor, so changes on
// two threads cannot overwrite each other's result.
void Logger::AddConfig(const std::shared_ptr<ILoggerOutputConfig>& config, CallSite site) {
    std::lock_guard registration(registrationMutex_);
    const std::shared_ptr<const ConfigurationList> current = Snapshot();
    std::shared_ptr<const OutputConfiguration> processed = ProcessConfig(config, *current, site);
    if (!processed) return;
    ConfigurationList next = *current;
    if (config->DisableBuiltInOutput()) std::erase(next, builtIn_);
    next.push_back(processed);
    auto def = ComputeDefault(next, builtIn_);
    Publish(std::make_shared<const ConfigurationList>(std::move(next)), std::move(def));
}

// Matches by address without dereferencing the argument; a null or unknown pointer publishes
// nothing.
void Logger::RemoveConfig(const ILoggerOutputConfig* config) {
    std::lock_guard registration(registrationMutex_);
    const std::shared_ptr<const ConfigurationList> current = Snapshot();
    ConfigurationList next = *current;
    auto it =
        std::find_if(next.begin(), next.end(), [config](const auto& c) { return c->config.get() == config; });
    if (it == next.end()) return;
    const bool disabledBuiltIn = (*it)->config->DisableBuiltInOutput();
    next.erase(it);
    // The built-in output returns when the last configuration that disables it goes. If A and B
    // both disable it, the list runs [A, B], then [B] after removing A, then [built-in] after
    // removing B.
    if (disabledBuiltIn && std::none_of(next.begin(), next.end(),
                                        [](const auto& c) { return c->config->DisableBuiltInOutput(); }))
        next.push_back(builtIn_);
    auto def = ComputeDefault(next, builtIn_);
    Publish(std::make_shared<const ConfigurationList>(std::move(next)), std::move(def));
}

}  // namespace Palvorn::FilteredLogger
