/*
 * Routes static text requests to the current controller's view and holds the cooldown clock they
 * share. Awake makes the newest controller current and registers it with FloatingTextProxy as the
 * display, so requests through that interface end in the same static calls. Without a current
 * controller the calls do nothing.
 */
#include "shell/effects/FloatingTextController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"

namespace tolvanne {

engine::Ref<FloatingTextController> FloatingTextController::instance;

void FloatingTextController::Awake() {
    if (FloatingTextController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    FloatingTextProxy::SetDisplay(this);
}

void FloatingTextController::OnDestroy() {
    // A replaced controller may be destroyed after its successor's Awake; without this check it
    // would unregister the successor.
    if (instance.get() != this) return;
    instance = nullptr;
    FloatingTextProxy::SetDisplay(nullptr);
}

void FloatingTextController::Show(const std::string& text, engine::Vector3 position) {
    if (FloatingTextView* view = floatingTextView.get()) view->ShowText(text, position);
    // Both show paths restart the cooldown here, including the one that ignores it.
    lastTextShowTime = engine::Time::time();
}

void FloatingTextController::ShowText(const std::string& text, engine::Vector3 position) {
    FloatingTextController* c = instance.get();
    if (!c) return;
    const FloatingTextSettings* settings = c->floatingTextSettings.get();
    const float cooldown = settings ? settings->cooldown : 0.0f;
    // The comparison is strict: with a cooldown of 2 and the last text at 10, a request at 12 is
    // dropped and one at 12.5 is shown. Without settings the cooldown is 0, which still drops a
    // second text at the same clock time.
    if (engine::Time::time() > c->lastTextShowTime + cooldown) c->Show(text, position);
}

void FloatingTextController::ShowTextIgnoreCooldown(const std::string& text, engine::Vector3 position) {
    if (FloatingTextController* c = instance.get()) c->Show(text, position);
}

void FloatingTextController::SetPosition(const engine::Transform* anchor) {
    FloatingTextController* c = instance.get();
    FloatingTextView* view = c ? c->floatingTextView.get() : nullptr;
    if (view && anchor) view->transform()->setPosition(anchor->position() + engine::Vector3{0, 30, 0});
}

void FloatingTextController::HideAllTexts() {
    if (FloatingTextController* c = instance.get())
        if (FloatingTextView* view = c->floatingTextView.get()) view->HideAllTexts();
}

}  // namespace tolvanne
