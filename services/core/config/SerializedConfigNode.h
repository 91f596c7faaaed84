#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "services/core/config/ConfigNode.h"
#include "services/properties/PropertyTree.h"

namespace Palvorn {

// A configuration node that carries free-form data besides its fields, kept as JSON text and
// parsed on first use.
class SerializedConfigNode : public ConfigNode {
public:
    std::string serializedGenericData;
    std::shared_ptr<PropertyTree> genericData;
    bool isDirty = false;

    // Parsed from the text the first time; an unreadable text gives an empty tree.
    const std::shared_ptr<PropertyTree>& GenericData();
    // The tree at a "/"-separated path; null at the first missing level.
    std::shared_ptr<PropertyTree> GetGenericData(std::string_view path);
    // The same walk, adding an empty tree for each missing level.
    std::shared_ptr<PropertyTree> GetOrCreateGenericData(std::string_view path);
    void MarkDirty();
    // Writes the tree back to the text when it changed.
    void UpdateIfDirty();
};

}  // namespace Palvorn
