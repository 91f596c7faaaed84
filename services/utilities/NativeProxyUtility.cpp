/*
 * Holds the state behind the header's templates: the map of proxies by component type and name,
 * and the persistent parent object, both set up on first use.
 */
#include "services/utilities/NativeProxyUtility.h"

#include "engine/core/Engine.h"

namespace Palvorn::Utilities {
namespace {
engine::Ref<engine::GameObject>& Parent() {
    static engine::Ref<engine::GameObject> parent;
    return parent;
}
}  // namespace

std::map<std::type_index, NativeProxyUtility::NameMap>& NativeProxyUtility::Proxies() {
    static std::map<std::type_index, NameMap> proxies;
    return proxies;
}

engine::GameObject* NativeProxyUtility::NativeProxyParent() {
    engine::Ref<engine::GameObject>& parent = Parent();
    if (!parent) {
        engine::GameObject* object = engine::GameObject::Create(NativeProxyParentName);
        engine::DontDestroyOnLoad(object);
        object->transform()->setPosition({});
        object->transform()->setRotation(engine::Quaternion::identity());
        // Stored in the static reference, so later calls return this same object while it lives.
        parent.reset(object);
    }
    return parent.get();
}

}  // namespace Palvorn::Utilities
