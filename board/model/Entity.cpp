/*
 * Keeps item ids unique through one shared set: GenerateID draws until it finds an unused id, and
 * RemoveEntityID frees it again.
 */
#include "board/model/Entity.h"

#include <limits>

#include "engine/platform/Random.h"

namespace tolvanne {

std::unordered_set<std::int32_t>& Entity::entityIDs() {
    static std::unordered_set<std::int32_t> ids = [] {
        std::unordered_set<std::int32_t> set;
        set.reserve(64);
        return set;
    }();
    return ids;
}

Entity Entity::FromTemplate(const Entity& templateItem) {
    Entity copy = templateItem;
    // Until this call the copy still carries the template's id.
    copy.GenerateID();
    return copy;
}

void Entity::GenerateID() {
    auto& ids = entityIDs();
    std::int32_t id = 0;
    do {
        // Starts at 1 because 0 means no item.
        id = engine::Random::Range(1, std::numeric_limits<std::int32_t>::max());
    } while (ids.contains(id));
    ID = id;
    ids.insert(id);
}

void Entity::RemoveEntityID() const {
    entityIDs().erase(ID);
}

}  // namespace tolvanne
