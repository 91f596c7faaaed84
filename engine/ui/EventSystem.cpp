/*
 * Turns the mouse state of a frame into handler calls. Process refreshes the shared data_, finds
 * the front object under the pointer, then runs hover, press, drag and release in that order.
 * Press records the targets of the whole gesture in data_; Drag and Release work from those
 * records, and Release clears them. Handlers get the same data_ by reference, so what they change
 * in it affects the later steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
Ref<EventSystem> g_current;

// Finds the deepest object that is a or b itself or an ancestor of both. Returns null when either
// is null or they share no ancestor.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
    return g_current.get();
}

void EventSystem::OnEnable() {
    // The latest system enabled takes over as the current one.
    g_current = this;
    if (Engine* e = Engine::Current()) InstallInput(*e);
    UiSystem::Get();
}

void EventSystem::OnDisable() {
    // The check keeps an older system from clearing a newer one when it is disabled.
    if (g_current.get() == this) g_current = nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // Stored before the callbacks run, so they already see the new selection. If OnDeselect
    // selects something else, the test below skips the outdated OnSelect.
    selected_ = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go && selected_.get() == go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    UiSystem* ui = UiSystem::Get();
    return ui ? ui->RaycastAll(screen) : std::vector<RaycastResult>{};
}

// Appends to out without clearing it, so hits already there remain.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    auto hits = RaycastAll(data.position);
    out.insert(out.end(), hits.begin(), hits.end());
}

bool EventSystem::IsPointerOverGameObject() const {
    // Casts anew instead of using over_, so the answer doesn't depend on whether Process has run
    // this frame.
    return !RaycastAll(Input::mousePosition()).empty();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Process handles pointer 0 alone; positive ids, meaning further pointers, are never over the
    // UI here.
    if (pointerId > 0) return false;
    return IsPointerOverGameObject();
}

void EventSystem::SendScroll(Vector2 delta) {
    const auto hits = RaycastAll(Input::mousePosition());
    if (hits.empty()) return;
    data_.scrollDelta = delta;
    ExecuteHierarchy<IScrollHandler>(hits.front().gameObject, [&](IScrollHandler& h) { h.OnScroll(data_); });
    // The delta is valid only during the call, so later events don't carry an old scroll.
    data_.scrollDelta = {};
}

void EventSystem::Process() {
    const Vector2 pos = Input::mousePosition();
    data_.Reset();
    data_.pointerId = 0;
    data_.button = PointerEventData::InputButton::Left;
    data_.position = pos;
    // The first pass has no earlier position, so it reports no movement rather than a jump from
    // the origin.
    data_.delta = havePosition_ ? pos - lastPosition_ : Vector2{};
    lastPosition_ = pos;
    havePosition_ = true;

    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    // The UI is searched only when the pointer moved or went down or up; a still pointer stays
    // over what it was over (unless that is gone).
    if (!raycastDone_ || data_.IsPointerMoving() || down || up) {
        const auto hits = RaycastAll(pos);
        data_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        over_ = data_.pointerCurrentRaycast.gameObject;
        raycastDone_ = true;
    } else if (!over_) {
        data_.pointerCurrentRaycast = RaycastResult{};
    }
    GameObject* over = over_.get();

    // Hover comes first, so a newly reached object gets its enter before its down. If down and up
    // fall in the same frame, Press and Release both run and Drag is skipped.
    HandlePointerExitAndEnter(over);
    if (down) Press(over);
    // The last movement before a release still drags, so a drop lands where the pointer left.
    if (!down && (Input::GetMouseButton(0) || up)) Drag();
    if (up) Release(over);
}

// Sends exits from the old object upward and enters from the new one upward, both stopping at the
// common ancestor. Moving from one button to its sibling in a panel exits the first and enters the
// second, while the panel hears nothing.
void EventSystem::HandlePointerExitAndEnter(GameObject* newEnter) {
    GameObject* oldEnter = data_.pointerEnter.get();
    if (!newEnter || !oldEnter) {
        // Without a usable old or new object there is no common ancestor, so everything hovered is
        // exited. The loop runs over a copy because handlers may lead to changes in the list.
        for (auto& h : std::vector<Ref<GameObject>>(data_.hovered))
            if (h)
                Execute<IPointerExitHandler>(h.get(),
                                             [&](IPointerExitHandler& x) { x.OnPointerExit(data_); });
        data_.hovered.clear();
        if (!newEnter) {
            data_.pointerEnter = nullptr;
            return;
        }
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;
    GameObject* common = FindCommonRoot(oldEnter, newEnter);
    for (GameObject* t = oldEnter; t && t != common; t = t->parent()) {
        Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(data_); });
        std::erase_if(data_.hovered, [&](const Ref<GameObject>& r) { return r.get() == t || !r; });
    }
    data_.pointerEnter = newEnter;
    for (GameObject* t = newEnter; t && t != common; t = t->parent()) {
        Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data_); });
        data_.hovered.emplace_back(t);
    }
}

// Starts a gesture: resets the click and drag flags, updates the selection, sends the down event
// and records who will get the release, click and drag.
void EventSystem::Press(GameObject* over) {
    auto& e = data_;
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;

    // Pressing elsewhere than the selected object drops the selection.
    if (GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);

    // The release target is the object that took the down event, else the click handler.
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    GameObject* click = GetEventHandler<IPointerClickHandler>(over);
    if (!pressed) pressed = click;
    // An object that only listens for the release still gets it.
    if (!pressed) pressed = GetEventHandler<IPointerUpHandler>(over);

    const float now = Time::unscaledTime();
    // Repeated presses count only on the same object and within 0.3 of the previous press. Presses
    // at 1.0, 1.2 and 1.6 give counts 1, 2 and 1, since the last gap is 0.4.
    if (pressed && pressed == e.lastPress.get() && now - e.clickTime < 0.3f)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.lastPress = pressed;

    e.pointerPress = pressed;
    e.rawPointerPress = over;
    e.pointerClick = click;
    // The drag target is looked up separately and may be an ancestor of the pressed object, such
    // as a scrolling list around a button.
    e.pointerDrag = GetEventHandler<IDragHandler>(over);
    // Sent before movement counts as a drag; a handler can clear useDragThreshold here to make the
    // drag begin at the first movement.
    if (GameObject* d = e.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Drag() {
    auto& e = data_;
    GameObject* drag = e.pointerDrag.get();
    if (!drag || !e.IsPointerMoving()) return;
    if (!e.dragging) {
        const float t = static_cast<float>(dragThreshold_);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100 and just starts the drag.
        if (!e.useDragThreshold || (e.pressPosition - e.position).sqrMagnitude() >= t * t) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
            e.eligibleForClick = false;
        }
    }
    if (!e.dragging) return;
    // When the drag belongs to another object, the pressed one is released early. Clearing
    // pointerPress keeps Release from sending it a second up.
    if (e.pointerPress.get() != e.pointerDrag.get()) {
        if (GameObject* p = e.pointerPress.get())
            Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    // Fetched again because the handlers above may have destroyed the target or changed
    // pointerDrag.
    if (GameObject* d = e.pointerDrag.get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(GameObject* over) {
    auto& e = data_;
    if (GameObject* p = e.pointerPress.get())
        Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Looks up the click handler under the release point and compares it with the one from the
    // press. Pressing a button's label and releasing on its icon still clicks, as both lead to the
    // same button.
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    GameObject* click = e.pointerClick.get();
    if (click && click == clickHandler && e.eligibleForClick) {
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (e.pointerDrag && e.dragging) {
        ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
    }
    // The press records are cleared before OnEndDrag, but dragging and pointerDrag still hold
    // during that call and are reset after it.
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerClick = nullptr;
    if (GameObject* d = e.pointerDrag.get(); d && e.dragging)
        Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag = nullptr;
}

}  // namespace engine
