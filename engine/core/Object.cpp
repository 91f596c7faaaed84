/*
 * Issues object and listener ids and starts destruction, either queued on the engine or at once.
 * Dropping alive_ is what makes Refs and bound listeners treat an object as gone.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
// Starts at 1 because a ListenerToken with id 0 counts as empty.
std::atomic<std::uint64_t> g_nextListenerId{1};
}  // namespace

namespace detail {
std::uint64_t NextListenerId() {
    return g_nextListenerId.fetch_add(1);
}
std::weak_ptr<void> LifetimeOf(const Object* o) {
    return o ? o->lifetime() : std::weak_ptr<void>();
}
}  // namespace detail

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)), alive_(std::make_shared<int>(0)) {}
Object::~Object() = default;

// Repeated calls queue the object once. Without an engine it is destroyed immediately.
void Object::Destroy(Object* obj) {
    if (!obj || obj->destroyed() || obj->destroyPending_) return;
    obj->destroyPending_ = true;
    if (Engine* e = Engine::Current()) {
        e->QueueDestroy(obj);
    } else {
        obj->DestroyNow();
    }
}

// Proceeds even when a deferred destroy is already pending.
void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed()) return;
    obj->destroyPending_ = true;
    obj->DestroyNow();
}

}  // namespace engine
