/*
 * Shows pooled texts that rise, hold and fade, each driven by its own routine. ShowText takes a
 * text from the pool, nudges its position off the side edges and starts Animate under a random id.
 * Animate ends in Finish, which gives the text back and drops the id. HideAllTexts cuts this short
 * for the whole set. Awake has to run first, since the edge test needs the rectangle it finds.
 */
#include "shell/effects/FloatingTextView.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Random.h"
#include "engine/ui/RectTransform.h"
#include "shell/effects/FloatingText.h"

namespace tolvanne {

namespace {
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void FloatingTextView::Awake() {
    rect_ = engine::RectTransform::From(transform());
}

engine::Vector3 FloatingTextView::CanvasScale() const {
    const engine::Transform* canvas = scaledCanvas.get();
    return canvas ? canvas->localScale() : engine::Vector3::one();
}

void FloatingTextView::ShowText(const std::string& text, engine::Vector3 position) {
    FloatingTextPool* pool = floatingTextPool.get();
    if (!pool) return;
    FloatingText* shown = pool->GetItemFromPool();
    if (!shown) return;
    pool->EnablePoolItem(shown);
    shown->SetText(text);
    activeTexts_.emplace_back(shown);

    // Away from the screen's edges, sideways only: pushed by the padding, not clamped.
    const engine::RectTransform* rect = rect_.get();
    const float screenWidth = rect ? rect->rect().width : 0.0f;
    const float width = shown->GetWidth();
    const float scale = CanvasScale().x;
    // With a width of 1000, a text of 200, a padding of 60 and a scale of 2, the right bound is
    // (1000 - 100 - 60) * 2 = 1680, so x 1700 becomes 1580.
    if (position.x > (screenWidth - width * 0.5f - padding) * scale)
        position.x -= padding * scale;
    else if (position.x < width * scale * 0.5f)
        position.x += padding * scale;

    std::int32_t id = 0;
    // Drawn again while taken: a repeated id would overwrite the handle of a running animation,
    // and HideAllTexts could no longer stop it.
    do {
        id = engine::Random::Range(std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    } while (activeAnimations_.count(id) != 0);
    const engine::RoutineHandle handle = StartRoutine(Animate(shown, position, id));
    // Finish erases the id, so an entry for a routine that is no longer running would stay in the
    // map.
    if (handle.running()) activeAnimations_[id] = handle;
}

engine::Routine FloatingTextView::Animate(engine::Ref<FloatingText> text, engine::Vector3 position,
                                          std::int32_t id) {
    engine::Debug::Log("Showing text!");
    const float riseScale = CanvasScale().y;
    const engine::Vector3 half{offset.x, offset.y * riseScale, offset.z};
    const engine::Vector3 from = position - half;
    const engine::Vector3 to = position + half;
    // Progress per frame: 0.1 s frames over 0.5 s add 0.2 each. A time of 0 or less finishes the
    // phase in one step.
    const auto step = [this] {
        return animationTimeInSeconds > 0 ? engine::Time::deltaTime() / animationTimeInSeconds : 1.0f;
    };

    // Rise while fading in.
    float t = 0;
    while (t < 1) {
        t += step();
        // Asked again each frame, because the text may be destroyed during a wait.
        if (FloatingText* shown = text.get()) {
            shown->transform()->setPosition(from + (to - from) * Clamp01(t));
            shown->SetAlpha(Clamp01(t));
        }
        co_await engine::Wait::NextFrame();
    }
    // Hold, about a second.
    float held = engine::Time::deltaTime();
    while (held < 1) {
        held += engine::Time::deltaTime();
        co_await engine::Wait::NextFrame();
    }
    // Fade out.
    t = 0;
    float alpha = 1;
    while (t < 1) {
        const float s = step();
        t += s;
        alpha -= s;
        if (FloatingText* shown = text.get()) shown->SetAlpha(Clamp01(alpha));
        co_await engine::Wait::NextFrame();
    }
    Finish(text.get(), id);
}

void FloatingTextView::Finish(FloatingText* text, std::int32_t id) {
    activeTexts_.erase(
        std::remove_if(activeTexts_.begin(), activeTexts_.end(),
                       [text](const engine::Ref<FloatingText>& t) { return !t || t.get() == text; }),
        activeTexts_.end());
    if (FloatingTextPool* pool = floatingTextPool.get()) pool->PutItemBackToPool(text);
    activeAnimations_.erase(id);
}

void FloatingTextView::HideAllTexts() {
    // A stopped routine does not reach Finish, so the texts are returned to the pool below
    // instead.
    for (const auto& [id, handle] : activeAnimations_) StopRoutine(handle);
    activeAnimations_.clear();
    FloatingTextPool* pool = floatingTextPool.get();
    for (const auto& ref : activeTexts_)
        if (FloatingText* text = ref.get(); text && pool) pool->PutItemBackToPool(text);
    activeTexts_.clear();
}

}  // namespace tolvanne
