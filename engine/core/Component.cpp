/*
 * Links a component to its game object and to the current engine. Names and the transform come
 * from the object, while enabling, routines and destruction go through the engine, which keeps the
 * lifecycle flags and runs the callbacks.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Returned by reference, so it has to outlive the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::setName(std::string n) {
    if (gameObject_) gameObject_->setName(std::move(n));
}

void Component::setEnabled(bool on) {
    if (enabled_ == on || destroyed()) return;
    enabled_ = on;
    Engine* e = Engine::Current();
    // On an inactive object only the flag changes; AwakenAndEnable reads it once the object is
    // active.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on)
        e->AwakenAndEnable(this);
    else
        e->Disable(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current()->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle) Engine::Current()->StopRoutine(handle.id());
}

void Component::StopAllRoutines() {
    Engine::Current()->StopRoutinesOf(this);
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                             std::free);
    std::string n = status == 0 && d ? d.get() : mangled;
    // Namespaces make dumps noisy; keep the class name.
    const auto pos = n.rfind("::");
    // "engine::Transform" has its last "::" at 6, so the text from 8 on is "Transform".
    return pos == std::string::npos ? n : n.substr(pos + 2);
}

void Component::DestroyNow() {
    if (destroyed()) return;
    Engine* e = Engine::Current();
    if (gameObject_ && gameObject_->transform() == this) return;  // a transform goes with its object
    // OnDisable comes before OnDestroy, and a component that never awoke gets no OnDestroy. Detach
    // is last, so both callbacks can still reach the game object.
    e->Disable(this);
    e->StopRoutinesOf(this);
    if (awoken_) Engine::SafeCall(this, "OnDestroy", [this] { OnDestroy(); });
    e->Unregister(this);
    MarkDestroyed();
    if (gameObject_) gameObject_->Detach(this);
}

}  // namespace engine
