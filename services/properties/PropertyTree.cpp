/*
 * Resolves slash-separated paths through nested levels of leaves and child trees, and merges
 * patches into them. Lookups peel one level off the path and recurse into the child, while the
 * adding calls insert into this level's two maps, which share one key space. RaiseChanged reports
 * additions and removals but stays silent on a level being merged. Update works in two phases:
 * Merge writes the values and queues what changed, then the queue is replayed as events.
 */
#include "services/properties/PropertyTree.h"

#include <utility>
#include <vector>

#include "services/logging/Log.h"
#include "services/properties/ArgumentError.h"
#include "services/properties/JsonProperty.h"

namespace Palvorn {

namespace {

struct PathSplit {
    std::string_view head;
    std::string_view rest;
};

// The first level of a path and the remainder; nothing for a key without a separator.
bool SplitPath(std::string_view key, PathSplit& split) {
    // Only the first separator counts: "a/b/c" gives head "a" and rest "b/c". Both are views into
    // the key, so they live no longer than its text.
    const std::size_t at = key.find(PropertyTree::ConfigTreeSeparatorChar);
    if (at == std::string_view::npos) return false;
    split.head = key.substr(0, at);
    split.rest = key.substr(at + 1);
    return true;
}

}  // namespace

PropertyTree::PropertyTree()
    : properties_(std::make_shared<PropertyMap>()), propertyTrees_(std::make_shared<TreeMap>()) {}

PropertyTree::~PropertyTree() = default;

bool PropertyTree::ContainsKey(std::string_view key) const {
    return ContainsPropertyKey(key) || ContainsPropertyTreeKey(key);
}

// A path is split before anything is looked up, so a leaf stored whole under "a/b" is not found
// here, though GetProperty finds it.
bool PropertyTree::ContainsPropertyKey(std::string_view key) const {
    PathSplit split;
    if (SplitPath(key, split)) {
        const TreePtr* sub = DirectTree(split.head);
        return sub && (*sub)->ContainsPropertyKey(split.rest);
    }
    return DirectProperty(key) != nullptr;
}

bool PropertyTree::ContainsPropertyTreeKey(std::string_view key) const {
    if (propertyTrees_->empty()) return false;
    PathSplit split;
    if (SplitPath(key, split)) {
        const TreePtr* sub = DirectTree(split.head);
        return sub && (*sub)->ContainsPropertyTreeKey(split.rest);
    }
    return DirectTree(key) != nullptr;
}

PropertyTree::TreePtr PropertyTree::GetPropertyTree(std::string_view key) const {
    return ResolveTree(key, key);
}

// Only a missing level before the last one warns: with "a" present, "a/b" returns null silently
// when "b" is absent. The full key travels along so the warning can name the whole path.
PropertyTree::TreePtr PropertyTree::ResolveTree(std::string_view key, std::string_view fullKey) const {
    if (const TreePtr* direct = DirectTree(key)) return *direct;
    PathSplit split;
    if (!SplitPath(key, split)) return nullptr;
    const TreePtr* sub = DirectTree(split.head);
    if (!sub) {
        FilteredLogger::Log::Warning("Requested path " + std::string(fullKey) +
                                     " cannot be resolved in property tree ");
        return nullptr;
    }
    return (*sub)->ResolveTree(split.rest, fullKey);
}

PropertyTree::PropertyPtr PropertyTree::GetProperty(std::string_view key) const {
    if (const PropertyPtr* direct = DirectProperty(key)) return *direct;
    PathSplit split;
    if (!SplitPath(key, split)) return nullptr;
    const TreePtr* sub = DirectTree(split.head);
    return sub ? (*sub)->GetProperty(split.rest) : nullptr;
}

// On an empty tree, "a/b" first adds a child "a", then recurses into it and adds leaf "b" with the
// default. An existing leaf keeps its value. The result is null when the last key names a child
// tree, because AddProperty refuses it.
PropertyTree::PropertyPtr PropertyTree::GetProperty(std::string_view key, const std::string& defaultValue) {
    if (const PropertyPtr* direct = DirectProperty(key)) return *direct;
    PathSplit split;
    if (!SplitPath(key, split)) return AddProperty(std::string(key), defaultValue);
    TreePtr sub;
    if (const TreePtr* existing = DirectTree(split.head)) {
        sub = *existing;
    } else {
        const std::string head(split.head);
        AddPropertyTree(head, std::make_shared<PropertyTree>());
        // Refused when a leaf already holds the name: then the path cannot be made.
        const TreePtr* added = DirectTree(head);
        if (!added) return nullptr;
        sub = *added;
    }
    return sub->GetProperty(split.rest, defaultValue);
}

PropertyTree::PropertyPtr PropertyTree::AddProperty(const std::string& key, std::string value) {
    return AddProperty(key, std::make_shared<Property>(std::move(value)));
}

PropertyTree::PropertyPtr PropertyTree::AddProperty(const std::string& key, PropertyPtr property) {
    if (!property) {
        ArgumentError::Raise("Value cannot be null.", "property");
        return nullptr;
    }
    // The direct checks keep a whole key holding "/" from naming a leaf and a child at once.
    if (ContainsPropertyTreeKey(key) || DirectTree(key) || DirectProperty(key)) {
        ArgumentError::Raise("A property with the same key '" + key +
                                 "' already exists in the property tree. Consider using "
                                 "AddOrUpdateProperty method if you want different behaviour.",
                             "key");
        return nullptr;
    }
    properties_->insert(key, property);
    RaiseChanged();
    return property;
}

PropertyTree::PropertyPtr PropertyTree::AddOrUpdateProperty(const std::string& key, std::string value) {
    // The lookup follows a path, but a miss adds the key whole to this level. On a hit this tree
    // reports a change even if the value was equal or the leaf sits in a deeper level.
    if (PropertyPtr existing = GetProperty(key)) {
        existing->SetValue(std::move(value));
        RaiseChanged();
        return existing;
    }
    return AddProperty(key, std::move(value));
}

void PropertyTree::AddPropertyTree(const std::string& key, TreePtr tree) {
    if (!tree) {
        ArgumentError::Raise("Value cannot be null.", "tree");
        return;
    }
    if (ContainsPropertyKey(key) || DirectProperty(key) || DirectTree(key)) {
        ArgumentError::Raise(
            "A property tree with the same key '" + key + "' already exists in the property tree.", "key");
        return;
    }
    propertyTrees_->insert(key, std::move(tree));
    RaiseChanged();
}

void PropertyTree::RemoveProperty(std::string_view key) {
    if (properties_->erase(key)) RaiseChanged();
}

void PropertyTree::RemovePropertyTree(std::string_view key) {
    if (propertyTrees_->erase(key)) RaiseChanged();
}

void PropertyTree::Update(const PropertyTree& patch) {
    PendingChanges pending;
    // The root passes no pointer to itself, so the caller must keep this tree alive until the
    // events are out.
    Merge(patch, pending, nullptr);
    // Every value is in place before anyone hears of it; deeper levels report first.
    for (auto& level : pending.levels) {
        // Events come back on before the listeners run, so changes they make to this level are
        // reported, while levels still waiting in the queue stay silent. OnObjectChanged runs even
        // when none of the level's values differed.
        level.tree->disableEvents_ = false;
        for (const auto& [property, old] : level.changed) property->SendUpdateEvent(old);
        level.tree->OnObjectChanged();
    }
}

void PropertyTree::Merge(const PropertyTree& patch, PendingChanges& pending, const TreePtr& self) {
    disableEvents_ = true;
    // Copies of the patch's entries: a patch may share its maps with the tree it is merged into.
    const std::vector<TreeMap::Entry> patchTrees = patch.PropertyTrees().entries();
    const std::vector<PropertyMap::Entry> patchProperties = patch.Properties().entries();

    for (const auto& [key, subtree] : patchTrees) {
        if (const TreePtr* own = DirectTree(key)) {
            const TreePtr target = *own;
            // A child shared with the patch already holds the patch's content, so it is left alone
            // and queues no level.
            if (target.get() != subtree.get()) target->Merge(*subtree, pending, target);
        } else {
            // A leaf of that name gives way first, or AddPropertyTree would refuse the key. The
            // subtree is then shared with the patch.
            properties_->erase(key);
            AddPropertyTree(key, subtree);
        }
    }

    PendingChanges::Level level{this, self, {}};
    for (const auto& [key, property] : patchProperties) {
        if (DirectTree(key)) {
            if (property->Value() == "null") {
                propertyTrees_->erase(key);
                AddProperty(key, property);
            } else {
                FilteredLogger::Log::Warning(
                    "The change from PropertyTree to Property is not supported for values other than "
                    "'null'!");
            }
        } else if (const PropertyPtr* own = DirectProperty(key)) {
            const PropertyPtr target = *own;
            if (target.get() == property.get()) continue;
            std::string old = target->Value();
            // The kind is set even when the text stays equal: a number 5 patched with the text "5"
            // becomes quoted but queues no event. A patch leaf that carries no kind counts as a
            // string.
            if (auto* leaf = dynamic_cast<Serialization::JsonProperty*>(target.get())) {
                auto* from = dynamic_cast<const Serialization::JsonProperty*>(property.get());
                leaf->SetObjectType(from ? from->ObjectType() : Serialization::JsonObjectType::String);
            }
            if (target->Update(property->Value())) level.changed.emplace_back(target, std::move(old));
        } else {
            AddProperty(key, property);
        }
    }
    // Pushed after the children have merged, which puts level "a/b" before "a" and "a" before the
    // root.
    pending.levels.push_back(std::move(level));
}

void PropertyTree::OnObjectChanged() {
    ObjectChanged.Invoke();
}

// Null becomes a fresh empty map, since the other methods dereference the pointer unchecked.
// Replacing a map raises no event.
void PropertyTree::SetProperties(std::shared_ptr<PropertyMap> properties) {
    properties_ = properties ? std::move(properties) : std::make_shared<PropertyMap>();
}

void PropertyTree::SetPropertyTrees(std::shared_ptr<TreeMap> trees) {
    propertyTrees_ = trees ? std::move(trees) : std::make_shared<TreeMap>();
}

void PropertyTree::RaiseChanged() {
    if (!disableEvents_) ObjectChanged.Invoke();
}

}  // namespace Palvorn
