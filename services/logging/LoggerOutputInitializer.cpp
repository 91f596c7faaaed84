/*
 * Finds the loader classes in the type registry, makes one instance of each and feeds the
 * configurations they load to the logger. LoadOutputsConfigs subscribes to each loader and
 * registers its first result; later changes arrive through the subscribed callback, which replaces
 * the old configuration. Both paths end by setting whether the logger generates categories.
 */
#include "services/logging/LoggerOutputInitializer.h"

#include <algorithm>
#include <exception>

#include "services/logging/Logger.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::FilteredLogger {

using Utilities::ReflectionUtility;
using Utilities::Type;

LoggerOutputInitializer::LoggerOutputInitializer(Logger* logger)
    // The platform's and the tool chain's modules; the program's own modules are never on it.
    : ignoredAssemblies_{"System", "std", "engine", "GTest", "benchmark"}, logger_(logger) {}

// The callbacks capture this, so they must be detached before the object goes. Token i belongs to
// loader i; the second bound covers a loading pass that an exception ended before every loader was
// subscribed.
LoggerOutputInitializer::~LoggerOutputInitializer() {
    for (size_t i = 0; i < loaders_.size() && i < subscriptions_.size(); ++i)
        loaders_[i]->RemoveLoggerOutputConfigChangedFrom(subscriptions_[i]);
}

std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> LoggerOutputInitializer::GetOutputLoaders() const {
    // The loaders are those of the modules on the registry: a layer with a loader (the core's
    // logger configurator) queues its types before anything runs.
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> out;
    const Type* contract = Utilities::TypeOf<ILoggerOutputConfigLoader>();
    if (!contract) return out;
    for (const Type* t : ReflectionUtility::GetInheritingTypes(contract)) {
        if (t->IsInterface() || t->IsAbstract()) continue;
        if (std::find(ignoredAssemblies_.begin(), ignoredAssemblies_.end(), t->ModuleName()) !=
            ignoredAssemblies_.end())
            continue;
        // A loader that cannot be made is skipped without a message.
        try {
            if (auto loader = ReflectionUtility::CreateInstance(t).Share<ILoggerOutputConfigLoader>())
                out.push_back(std::move(loader));
        } catch (...) {
        }
    }
    return out;
}

void LoggerOutputInitializer::LoadOutputsConfigs() {
    loaders_ = GetOutputLoaders();
    if (loaders_.empty()) {
        logger_->SetAutogenerateCategories(true);
        return;
    }
    bool autogenerate = false;
    for (const auto& loader : loaders_) {
        // Subscribing before Load, and for every loader, keeps the two vectors aligned. A loader
        // that returns null or throws a std::exception stays subscribed and can still deliver a
        // configuration later.
        subscriptions_.push_back(
            loader->AddLoggerOutputConfigChangedFrom([this](const std::shared_ptr<ILoggerOutputConfig>& n,
                                                            const std::shared_ptr<ILoggerOutputConfig>& o) {
                OutputLoaderOnLoggerOutputConfigChangedFrom(n, o);
            }));
        std::shared_ptr<ILoggerOutputConfig> config;
        try {
            config = loader->Load();
        } catch (const std::exception&) {
            config = nullptr;
        }
        if (!config) continue;
        logger_->AddConfig(config);
        // One loader asking for categories is enough, but here a loader counts only if it
        // delivered a configuration. The change handler below asks all loaders.
        autogenerate = autogenerate || loader->AutogenerateCategories();
    }
    logger_->SetAutogenerateCategories(autogenerate);
}

void LoggerOutputInitializer::OutputLoaderOnLoggerOutputConfigChangedFrom(
    const std::shared_ptr<ILoggerOutputConfig>& newOutput,
    const std::shared_ptr<ILoggerOutputConfig>& oldOutput) {
    // Removal comes first, so a loader may report the same object as old and new: AddConfig would
    // otherwise refuse it as already loaded. Each step publishes its own list, so a message logged
    // in between sees neither configuration.
    if (oldOutput) logger_->RemoveConfig(oldOutput.get());
    if (newOutput) logger_->AddConfig(newOutput);
    bool autogenerate = false;
    for (const auto& loader : loaders_) autogenerate = autogenerate || loader->AutogenerateCategories();
    logger_->SetAutogenerateCategories(autogenerate);
}

}  // namespace Palvorn::FilteredLogger
