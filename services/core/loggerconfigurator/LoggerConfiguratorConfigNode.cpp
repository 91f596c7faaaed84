/*
 * Answers the logger's queries from the section's fields: filter and output class come from the
 * settings for the running kind of build, categories from three sources merged into one cached
 * list. The list is built under a mutex on first request. An external update drops it, so the next
 * request builds it again.
 */
#include "services/core/loggerconfigurator/LoggerConfiguratorConfigNode.h"

#include "services/utilities/Application.h"

namespace Palvorn::FilteredLoggerConfigurator {

LoggerConfiguratorConfigNode::LoggerConfiguratorConfigNode() = default;

const BuildFilterSettings& LoggerConfiguratorConfigNode::CurrentBuildFilterSettings() const {
    // Used when the chosen settings pointer is null, so callers get a valid reference either way.
    static const BuildFilterSettings none;
    const auto& settings =
        Utilities::Application::IsDevelopmentBuild ? devBuildFilterSettings : releaseBuildFilterSettings;
    return settings ? *settings : none;
}

FilteredLogger::Severity LoggerConfiguratorConfigNode::TypeFilter() const {
    return CurrentBuildFilterSettings().typeFilter;
}

const Utilities::Type* LoggerConfiguratorConfigNode::OutputProviderType() const {
    return CurrentBuildFilterSettings().OutputProviderType();
}

const std::vector<FilteredLogger::CategoryConfig>* LoggerConfiguratorConfigNode::Categories() const {
    std::lock_guard lock(cacheMutex_);
    if (!allCategories_) {
        std::vector<FilteredLogger::CategoryConfig> all;
        const auto add = [&all](const std::vector<std::shared_ptr<FilteredLogger::CategoryConfig>>& entries) {
            for (const auto& entry : entries)
                if (entry) all.push_back(*entry);
        };
        if (predefinedCategories) add(predefinedCategories->categories);
        add(customCategories);
        for (const auto& group : groupedCategories)
            if (group) add(group->categories);
        allCategories_ = std::move(all);
    }
    // The pointer refers to the cached list itself, so it holds only until an external update
    // resets the cache.
    return &*allCategories_;
}

void LoggerConfiguratorConfigNode::OnContentExternallyUpdated() {
    // A patch may have changed the entries in place: the combined list is built again, so the
    // re-registration that follows filters by the patched entries.
    std::lock_guard lock(cacheMutex_);
    allCategories_.reset();
}

}  // namespace Palvorn::FilteredLoggerConfigurator
