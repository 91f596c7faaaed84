#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"

// Field markers for editor tools over the configuration; nothing at run time reads them.

namespace Palvorn {

// Field marker that makes the editor offer a drop-down of values; no effect at run time.
class SelectorAttribute : public Utilities::Attribute {
public:
    bool DisplayLabel = true;
    bool AllowEmpty = false;
    bool AllowManualInput = false;
    bool AllowSearch = true;
    bool SearchCaseSensitive = false;
    std::string EmptyLabel = "<Empty>";
    std::string UndefinedItemsWarning = "No items found";
    std::vector<std::string> InsertElements;

    // Empty at run time.
    const std::vector<std::string>& Elements() const { return elements_; }

private:
    std::vector<std::string> elements_;
};

// Editor drop-down of values taken from the configuration.
class ConfigValueSelectorAttribute : public SelectorAttribute {
public:
    std::string Path;
    std::string FieldName;
};

// Editor drop-down of values taken from the configuration.
class ConfigNestedValueSelectorAttribute : public SelectorAttribute {
public:
    std::string Path;
    std::string FieldName;
    bool OnlyLeaves = false;
};

// Editor drop-down of values taken from the configuration.
class ConfigsMultipleValueSelectorAttribute : public SelectorAttribute {
public:
    std::vector<std::string> Paths;
    std::vector<std::string> FieldNames;
};

// Field marker for editor tools; nothing at run time reads it.
class DontSerializeToConfig : public Utilities::Attribute {};

}  // namespace Palvorn
