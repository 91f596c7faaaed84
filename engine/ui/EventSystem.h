#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

// Routes the pointer (touch 0: the mouse on the desktop, the script's pointer headless) to UI
// handlers each frame, in its Update. Per frame: hover enter/exit, press (down, potential drag),
// drag (begin once past the threshold, then drag), release (up to the pressed object, click when
// released over the pressed object without a drag, drop, then end drag).
class EventSystem : public Component {
public:
    static EventSystem* current();

    int pixelDragThreshold() const { return dragThreshold_; }
    void setPixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // Whether the pointer is over a UI element now.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;
    // Every UI element under a screen point, front first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const;

    const PointerEventData& pointer() const { return data_; }
    // A scroll at the pointer (hosts with a wheel).
    void SendScroll(Vector2 delta);

    // One pass over the pointer; Update runs it.
    void Process();

    // The first object from go up through its parents with an enabled handler of type H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);
    // Calls fn on each enabled handler of type H on go; true when there was one.
    template <class H, class Fn>
    static bool Execute(GameObject* go, Fn fn);
    // Execute on the first object up the chain that has a handler; returns that object.
    template <class H, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* go, Fn fn);

    std::string typeName() const override { return "EventSystem"; }
    void OnEnable() override;
    void OnDisable() override;
    // Only the current one handles the pointer: with a second event system in the scenes (the
    // publisher core makes one too) every press would otherwise reach its target twice.
    void Update() override {
        if (current() == this) Process();
    }

private:
    void HandlePointerExitAndEnter(GameObject* newEnter);
    void Press(GameObject* over);
    void Release(GameObject* over);
    void Drag();

    int dragThreshold_ = 10;
    Ref<GameObject> selected_;
    PointerEventData data_;
    Vector2 lastPosition_;
    bool havePosition_ = false;
    Ref<GameObject> over_;  // what the pointer was last found over
    bool raycastDone_ = false;
};

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        for (auto& c : g->components())
            if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
    return nullptr;
}

template <class H, class Fn>
bool EventSystem::Execute(GameObject* go, Fn fn) {
    if (!IsAlive(go)) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : go->components())
        if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            handlers.emplace_back(c.get());
    for (auto& r : handlers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return !handlers.empty();
}

template <class H, class Fn>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, Fn fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine
