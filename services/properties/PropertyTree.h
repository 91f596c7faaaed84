#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "services/properties/OrderedMap.h"
#include "services/properties/SmartProperty.h"

namespace Palvorn {

// One level of the framework's configuration: text leaves and child trees, each walked in
// insertion order. A key names a leaf or a child, never both. Lookups take paths whose levels are
// separated by "/"; adding and removing take keys whole.
class PropertyTree {
public:
    using Property = SmartProperty<std::string>;
    using PropertyPtr = std::shared_ptr<Property>;
    using TreePtr = std::shared_ptr<PropertyTree>;
    using PropertyMap = OrderedMap<PropertyPtr>;
    using TreeMap = OrderedMap<TreePtr>;

    static constexpr char ConfigTreeSeparatorChar = '/';

    PropertyTree();
    PropertyTree(const PropertyTree&) = delete;
    PropertyTree& operator=(const PropertyTree&) = delete;
    virtual ~PropertyTree();

    bool ContainsKey(std::string_view key) const;
    bool ContainsPropertyKey(std::string_view key) const;
    bool ContainsPropertyTreeKey(std::string_view key) const;

    // Null when the path does not resolve; a missing intermediate level is warned about.
    TreePtr GetPropertyTree(std::string_view key) const;
    // Null when the path does not resolve.
    PropertyPtr GetProperty(std::string_view key) const;
    // Get-or-create: missing levels and the leaf itself are added and stay.
    PropertyPtr GetProperty(std::string_view key, const std::string& defaultValue);

    // Null, with an argument error, when the key is taken.
    PropertyPtr AddProperty(const std::string& key, std::string value);
    PropertyPtr AddProperty(const std::string& key, PropertyPtr property);
    PropertyPtr AddOrUpdateProperty(const std::string& key, std::string value);
    // The tree itself is stored, not a copy.
    void AddPropertyTree(const std::string& key, TreePtr tree);
    void RemoveProperty(std::string_view key);
    void RemovePropertyTree(std::string_view key);

    // Merges a patch: objects merge recursively, leaves replace leaf values, a "null" leaf
    // replaces a child tree; nothing is removed otherwise. Values change silently first and the
    // change events go out once the whole patch is in.
    virtual void Update(const PropertyTree& patch);
    virtual void OnObjectChanged();

    const PropertyMap& Properties() const { return *properties_; }
    const TreeMap& PropertyTrees() const { return *propertyTrees_; }
    // The maps themselves, for trees that share them.
    const std::shared_ptr<PropertyMap>& PropertiesMap() const { return properties_; }
    const std::shared_ptr<TreeMap>& PropertyTreesMap() const { return propertyTrees_; }
    void SetProperties(std::shared_ptr<PropertyMap> properties);
    void SetPropertyTrees(std::shared_ptr<TreeMap> trees);

    // Set for a tree read from a JSON array; its keys are then "0", "1", ….
    bool HasSequentialLayout() const { return hasSequentialLayout_; }
    void SetHasSequentialLayout(bool sequential) { hasSequentialLayout_ = sequential; }

    // Raised after the tree's own content changed, unless events are disabled.
    engine::Event<> ObjectChanged;

protected:
    bool EventsDisabled() const { return disableEvents_; }
    void SetEventsDisabled(bool disabled) { disableEvents_ = disabled; }

private:
    const PropertyPtr* DirectProperty(std::string_view key) const { return properties_->find(key); }
    const TreePtr* DirectTree(std::string_view key) const { return propertyTrees_->find(key); }
    TreePtr ResolveTree(std::string_view key, std::string_view fullKey) const;

    // What a merge changed, level by level, deepest levels first.
    struct PendingChanges {
        struct Level {
            PropertyTree* tree;
            TreePtr keepAlive;  // a listener may drop a child tree before its turn comes
            std::vector<std::pair<PropertyPtr, std::string>> changed;
        };
        std::vector<Level> levels;
    };
    void Merge(const PropertyTree& patch, PendingChanges& pending, const TreePtr& self);
    void RaiseChanged();

    std::shared_ptr<PropertyMap> properties_;
    std::shared_ptr<TreeMap> propertyTrees_;
    bool hasSequentialLayout_ = false;
    bool disableEvents_ = false;
};

}  // namespace Palvorn
