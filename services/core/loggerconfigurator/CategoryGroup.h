#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/logging/CategoryConfig.h"

namespace Palvorn::FilteredLoggerConfigurator {

// A named list of category entries.
class CategoryGroup {
public:
    CategoryGroup() = default;
    explicit CategoryGroup(std::string groupName, bool lockCategories = false)
        : disableNameChanges(true), disableCategoriesChanges(lockCategories), name(std::move(groupName)) {}

    // For the configuration editor only; never read from or written to the configuration.
    bool disableNameChanges = false;
    bool disableCategoriesChanges = false;

    std::string name = "New Group";
    std::vector<std::shared_ptr<FilteredLogger::CategoryConfig>> categories;
};

}  // namespace Palvorn::FilteredLoggerConfigurator
