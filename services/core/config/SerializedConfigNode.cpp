/*
 * Keeps the same free-form data as JSON text and as a tree parsed from it, and walks that tree by
 * path. Edits go to the tree and need a MarkDirty after them, since UpdateIfDirty rewrites the
 * text only when the flag is set and the tree exists.
 */
#include "services/core/config/SerializedConfigNode.h"

#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/logging/Log.h"

namespace Palvorn {

namespace {

// Hands each segment to the step and stops at the first null tree. "a/b" gives "a", then "b"; a
// trailing separator adds nothing, while a leading one gives an empty key. An empty path answers
// the starting tree.
template <class Step>
std::shared_ptr<PropertyTree> Walk(std::shared_ptr<PropertyTree> tree, std::string_view path, Step step) {
    while (tree && !path.empty()) {
        const std::size_t at = path.find(PropertyTree::ConfigTreeSeparatorChar);
        const std::string_view segment = path.substr(0, at);
        path = at == std::string_view::npos ? std::string_view() : path.substr(at + 1);
        tree = step(*tree, std::string(segment));
    }
    return tree;
}

}  // namespace

const std::shared_ptr<PropertyTree>& SerializedConfigNode::GenericData() {
    if (!genericData) {
        try {
            genericData = Serialization::Json::GetPropertyTreeFromJson(serializedGenericData);
        } catch (const Serialization::InvalidJsonFormatException& e) {
            FilteredLogger::Log::Error(e.what());
            // The empty tree is kept, so the unreadable text is parsed and logged once, not on
            // each access.
            genericData = std::make_shared<PropertyTree>();
        }
    }
    return genericData;
}

std::shared_ptr<PropertyTree> SerializedConfigNode::GetGenericData(std::string_view path) {
    return Walk(GenericData(), path,
                [](PropertyTree& level, const std::string& key) { return level.GetPropertyTree(key); });
}

std::shared_ptr<PropertyTree> SerializedConfigNode::GetOrCreateGenericData(std::string_view path) {
    return Walk(GenericData(), path, [](PropertyTree& level, const std::string& key) {
        if (std::shared_ptr<PropertyTree> existing = level.GetPropertyTree(key)) return existing;
        auto created = std::make_shared<PropertyTree>();
        level.AddPropertyTree(key, created);
        // Read back from the level, so that the walk goes on in the tree now held under the key.
        return level.GetPropertyTree(key);
    });
}

void SerializedConfigNode::MarkDirty() {
    isDirty = true;
    isUpToDateWithConfig = false;
}

void SerializedConfigNode::UpdateIfDirty() {
    if (isDirty && genericData)
        serializedGenericData = Serialization::Json::GetJsonFromPropertyTree(*genericData);
    isDirty = false;
}

}  // namespace Palvorn
