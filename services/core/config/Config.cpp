/*
 * Builds typed nodes from the configuration's subtrees and remembers them weakly, so that requests
 * share a node for as long as someone holds it. A request by key finds the subtree, goes through
 * the cache, has the JSON deserializer build a node if no live one is cached, and ends in a
 * default node when that gives nothing. Update merges a patch into the tree and then uses the same
 * cache, keyed by subtree address, to find the live nodes to change.
 */
#include "services/core/config/Config.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "services/core/config/ConfigNode.h"
#include "services/core/config/ConfigurationTypeRegistration.h"
#include "services/core/config/ExternalObjectUpdater.h"
#include "services/core/config/IContainerUpdateWatcher.h"
#include "services/core/config/IPropertyTreeUpdateWatcher.h"
#include "services/json/JsonDeserializer.h"
#include "services/logging/Log.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {

using FilteredLogger::Log;
using Utilities::Instance;
using Utilities::Type;

namespace {

// The error's own class name without its namespace.
std::string ShortTypeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    // The demangled text is allocated with malloc, so it is released with free, which accepts the
    // null of a failed call.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "std::runtime_error" has its last "::" at 3, so the text from 5 on, "runtime_error", is
    // returned.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool IsDestroyedAsset(const Instance& node) {
    const ConfigNode* asset = node.As<ConfigNode>();
    return asset && asset->destroyed();
}

// Engine asset nodes are hidden, never saved and never unloaded by the engine.
void MarkNode(const Instance& node) {
    if (ConfigNode* asset = node.As<ConfigNode>()) asset->setHideFlags(engine::HideFlags::HideAndDontSave);
}

std::string TypeName(const Type* type) {
    return type ? type->FullName() : std::string("null");
}

}  // namespace

Config::Config() {
    EnsureConfigurationTypesRegistered();
}

Config::Config(const PropertyTree& tree) {
    EnsureConfigurationTypesRegistered();
    SetProperties(tree.PropertiesMap());
    SetPropertyTrees(tree.PropertyTreesMap());
    SetHasSequentialLayout(tree.HasSequentialLayout());
}

Config::~Config() = default;

Config::WeakNode Config::Remember(const Instance& node) {
    WeakNode weak;
    weak.type = node.GetType();
    weak.address = node.Address();
    // The instance's owner, seen as the root object: only its lifetime is kept.
    weak.holder = std::shared_ptr<void>(node.Share<Instance>());
    return weak;
}

// Empty when nobody holds the node any more, or when it is still held but the engine asset has
// been destroyed.
Instance Config::Recall(const WeakNode& node) {
    std::shared_ptr<void> holder = node.holder.lock();
    if (!holder) return {};
    Instance live(node.type, std::move(holder), node.address);
    return IsDestroyedAsset(live) ? Instance() : live;
}

Instance Config::GetDeserializedPropertyTree(const Type* type, std::string_view key) {
    Instance node;
    if (std::shared_ptr<PropertyTree> subtree = GetPropertyTree(key)) {
        try {
            node = DeserializePropertyTree(subtree, type);
        } catch (const std::exception& e) {
            Log::ErrorFormat(
                "Error while deserializing config for key {0}:\n{1}\n{2}\n{3}. Defaulting values", key,
                ShortTypeName(e), e.what(), "");
            node = Instance();
        }
    }
    // Build catches its own exceptions and returns an empty node, so an unreadable subtree can
    // reach the defaults here without passing through the catch above.
    if (!node) node = DefaultNode(type, key);
    MarkNode(node);
    return node;
}

// Default nodes are cached by key, since a missing subtree has no address to cache them under. An
// entry that is dead or of an unsuitable type is overwritten, so each key keeps one default node.
Instance Config::DefaultNode(const Type* type, std::string_view key) {
    auto it = defaultObjectsReferences_.find(key);
    if (it != defaultObjectsReferences_.end()) {
        Instance cached = Recall(it->second);
        // A default node of another type under the same key is not handed out as this one.
        if (cached && type && type->IsAssignableFrom(cached.GetType())) return cached;
    }
    Log::InfoFormat("Could not find property tree data under {0}. Defaulting values!", key);
    Instance created = Utilities::ReflectionUtility::CreateInstance(type);
    if (created) {
        MarkNode(created);
        if (it != defaultObjectsReferences_.end())
            it->second = Remember(created);
        else
            defaultObjectsReferences_.emplace(std::string(key), Remember(created));
    }
    return created;
}

Instance Config::DeserializePropertyTree(const std::shared_ptr<PropertyTree>& tree, const Type* type) {
    if (!tree) return {};
    auto it = deserializedObjectsReferences_.find(tree.get());
    // An entry counts only if its tree is the very one asked for; if that tree has expired, lock()
    // gives null and the node is built anew.
    if (it == deserializedObjectsReferences_.end() || it->second.tree.lock() != tree) {
        Instance built = Build(tree, type);
        if (built) {
            // Entries of trees that a patch replaced are dropped on the way.
            std::erase_if(deserializedObjectsReferences_,
                          [](const auto& entry) { return entry.second.tree.expired(); });
            // Written by key, because the erase above may have removed the entry that `it` pointed
            // to.
            deserializedObjectsReferences_[tree.get()] = CachedNode{tree, Remember(built)};
        }
        return built;
    }
    Instance cached = Recall(it->second.node);
    // The tree has outlived its node. Building again from the tree picks up what patches merged
    // into it meanwhile.
    if (!cached) {
        Instance built = Build(tree, type);
        if (built) it->second.node = Remember(built);
        return built;
    }
    // A request for a base type of the cached node shares that node; an unrelated or more derived
    // type gets a new one, which takes over the cache entry.
    if (!type || !type->IsAssignableFrom(cached.GetType())) {
        Log::ErrorFormat(
            "Requested property tree as type '{0}' is incompatible with instance cache (type '{1}'). "
            "This error might be caused because an incorrect type or property tree key was selected for "
            "getting a deserialized property tree from Config.",
            TypeName(type), TypeName(cached.GetType()));
        Instance built = Build(tree, type);
        if (built) it->second.node = Remember(built);
        return built;
    }
    return cached;
}

Instance Config::Build(const std::shared_ptr<PropertyTree>& tree, const Type* type) {
    try {
        Serialization::DeserializationArgs args;
        Instance node = Serialization::JsonDeserializer::DeserializeFromPropertyTree(type, tree, args);
        MarkNode(node);
        return node;
    } catch (const std::exception& e) {
        Log::ErrorFormat("Json deserialization exception.\n{0}", ShortTypeName(e) + ": " + e.what());
        return {};
    }
}

Instance Config::LiveNodeOf(const PropertyTree* tree) const {
    auto it = deserializedObjectsReferences_.find(tree);
    if (it == deserializedObjectsReferences_.end() || it->second.tree.expired()) return {};
    return Recall(it->second.node);
}

std::string Config::GetConfigNodeKey(const Type* type) {
    const Type* base = Utilities::TypeOf<JsonConfigNode>();
    if (!type || !base || type == base || !base->IsAssignableFrom(type)) return {};
    return JsonConfigNode::GetConfigKey(type);
}

void Config::ReportMissingNodeKey(const Type* type) {
    Log::ErrorFormat(
        "Unable to retrieve config node key for config node of type '{0}'. Please provide config node "
        "explicitly for this type.",
        TypeName(type));
}

void Config::Update(const PropertyTree& patch) {
    // The merge comes first, because the live nodes are then updated with the merged subtree at
    // hand.
    PropertyTree::Update(patch);
    for (const auto& [key, patchSubtree] : patch.PropertyTrees()) {
        const TreePtr* own = PropertyTrees().find(key);
        if (!own || !*own || !patchSubtree) continue;
        // A subtree without a live node is skipped: its next request builds from the merged tree.
        if (Instance node = LiveNodeOf(own->get()))
            ExternalObjectUpdater::UpdateObject(node, *patchSubtree, own->get());
    }
}

void Config::OnObjectChanged() {
    ObjectChanged.Invoke();
    // Finds a node only if the whole configuration was itself deserialized as one, since the cache
    // is keyed by tree address.
    const Instance root = LiveNodeOf(this);
    if (!root) return;
    if (IContainerUpdateWatcher* watcher = root.As<IContainerUpdateWatcher>())
        watcher->OwnerContainerUpdated();
    if (IPropertyTreeUpdateWatcher* watcher = root.As<IPropertyTreeUpdateWatcher>())
        watcher->OwnerPropertyTreeUpdated();
}

// Nodes already held stay alive, but later patches no longer find them, and the next request for a
// subtree builds a new node.
void Config::ClearWeakReferences() {
    deserializedObjectsReferences_.clear();
}

}  // namespace Palvorn
