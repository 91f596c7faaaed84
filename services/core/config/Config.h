#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "services/core/config/JsonConfigNode.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn {

// The root of the loaded configuration. It hands out typed nodes built from its subtrees and
// shares each one while someone holds it (the configuration itself holds them only weakly);
// patches reach the live nodes in place.
class Config : public PropertyTree {
public:
    Config();
    // Over an existing tree: the same maps (not copies) and the same layout.
    explicit Config(const PropertyTree& tree);
    ~Config() override;

    // The node under the key; a node with its built-in defaults when the key has no subtree or
    // the subtree cannot be read.
    Utilities::Instance GetDeserializedPropertyTree(const Utilities::Type* type, std::string_view key);
    template <class T>
    std::shared_ptr<T> GetDeserializedPropertyTree(std::string_view key) {
        return GetDeserializedPropertyTree(Utilities::TypeOf<T>(), key).template Share<T>();
    }

    // The node for a given subtree, through the cache.
    Utilities::Instance DeserializePropertyTree(const std::shared_ptr<PropertyTree>& tree,
                                                const Utilities::Type* type);
    template <class T>
    std::shared_ptr<T> DeserializePropertyTree(const std::shared_ptr<PropertyTree>& tree) {
        return DeserializePropertyTree(tree, Utilities::TypeOf<T>()).template Share<T>();
    }

    // A JsonConfigNode type's derived key; empty for any other type.
    static std::string GetConfigNodeKey(const Utilities::Type* type);
    template <class T>
    static std::string GetConfigNodeKey() {
        return GetConfigNodeKey(Utilities::TypeOf<T>());
    }
    template <class T>
    std::shared_ptr<T> GetConfigNode() {
        const std::string key = GetConfigNodeKey<T>();
        if (key.empty()) {
            ReportMissingNodeKey(Utilities::TypeOf<T>());
            return nullptr;
        }
        return GetDeserializedPropertyTree<T>(key);
    }
    template <class T>
    std::shared_ptr<T> GetConfigNode(std::string_view key) {
        return GetDeserializedPropertyTree<T>(key);
    }

    // Merges the patch, then updates the live nodes of its top-level keys in place.
    void Update(const PropertyTree& patch) override;
    void OnObjectChanged() override;

    // Forgets every cached node built from a subtree (the default nodes stay).
    void ClearWeakReferences();

private:
    struct WeakNode {
        const Utilities::Type* type = nullptr;
        std::weak_ptr<void> holder;
        void* address = nullptr;
    };
    struct CachedNode {
        std::weak_ptr<PropertyTree> tree;  // guards against a new tree at a freed address
        WeakNode node;
    };

    static WeakNode Remember(const Utilities::Instance& node);
    static Utilities::Instance Recall(const WeakNode& node);
    Utilities::Instance Build(const std::shared_ptr<PropertyTree>& tree, const Utilities::Type* type);
    Utilities::Instance DefaultNode(const Utilities::Type* type, std::string_view key);
    Utilities::Instance LiveNodeOf(const PropertyTree* tree) const;
    static void ReportMissingNodeKey(const Utilities::Type* type);

    std::map<const PropertyTree*, CachedNode> deserializedObjectsReferences_;
    std::map<std::string, WeakNode, std::less<>> defaultObjectsReferences_;
};

}  // namespace Palvorn
