#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "services/core/config/JsonConfigNode.h"
#include "services/core/loggerconfigurator/BuildFilterSettings.h"
#include "services/core/loggerconfigurator/CategoryGroup.h"
#include "services/logging/ILoggerOutputConfig.h"

namespace Palvorn::FilteredLoggerConfigurator {

// The logger section of the core configuration, itself an output configuration for the logger.
// It always replaces the built-in engine-console configuration.
class LoggerConfiguratorConfigNode : public JsonConfigNode, public FilteredLogger::ILoggerOutputConfig {
public:
    LoggerConfiguratorConfigNode();

    std::shared_ptr<BuildFilterSettings> releaseBuildFilterSettings = std::make_shared<BuildFilterSettings>(
        FilteredLogger::Severity::Warning | FilteredLogger::Severity::Error);
    std::shared_ptr<BuildFilterSettings> devBuildFilterSettings = std::make_shared<BuildFilterSettings>();
    std::shared_ptr<BuildFilterSettings> editorFilterSettings = std::make_shared<BuildFilterSettings>();
    std::shared_ptr<CategoryGroup> predefinedCategories =
        std::make_shared<CategoryGroup>("Predefined Categories", true);
    std::vector<std::shared_ptr<FilteredLogger::CategoryConfig>> customCategories;
    std::vector<std::shared_ptr<CategoryGroup>> groupedCategories;

    // The shipped build's settings are the release ones.
    const BuildFilterSettings& CurrentBuildFilterSettings() const;

    // Predefined, then custom, then each group's entries; rebuilt after an external update.
    const std::vector<FilteredLogger::CategoryConfig>* Categories() const override;
    FilteredLogger::Severity TypeFilter() const override;
    const Utilities::Type* OutputProviderType() const override;
    bool DisableBuiltInOutput() const override { return true; }

protected:
    void OnContentExternallyUpdated() override;

private:
    mutable std::mutex cacheMutex_;
    mutable std::optional<std::vector<FilteredLogger::CategoryConfig>> allCategories_;
};

}  // namespace Palvorn::FilteredLoggerConfigurator
