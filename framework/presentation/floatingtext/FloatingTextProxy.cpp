/*
 * Records each requested text in a short list shared by all proxies, then hands it to the
 * registered display if there is one. Moving and hiding texts leave the list alone and do nothing
 * without a display.
 */
#include "framework/presentation/floatingtext/FloatingTextProxy.h"

#include <cstdio>

#include "engine/diag/Debug.h"

namespace tolvanne {

void FloatingTextProxy::Keep(const std::string& text, engine::Vector3 position) const {
    char where[96];
    // Very large coordinates are cut off at 95 characters instead of overrunning the buffer.
    std::snprintf(where, sizeof where, " at (%.1f, %.1f, %.1f)", position.x, position.y, position.z);
    engine::Debug::Log("[FloatingText] " + text + where, this);
    // Added at the back and trimmed from the front: a ninth text pushes out the oldest of eight.
    lastTexts_.push_back({text, position});
    while (lastTexts_.size() > kKeptTexts) lastTexts_.pop_front();
}

void FloatingTextProxy::ShowText(const std::string& text, engine::Vector3 position) const {
    Keep(text, position);
    if (IFloatingTextDisplay* display = Display()) display->DisplayText(text, position);
}

void FloatingTextProxy::ShowTextIgnoreCooldown(const std::string& text, engine::Vector3 position) const {
    Keep(text, position);
    if (IFloatingTextDisplay* display = Display()) display->DisplayTextIgnoreCooldown(text, position);
}

void FloatingTextProxy::SetPosition(const engine::Transform* anchor) const {
    if (IFloatingTextDisplay* display = Display()) display->MoveTexts(anchor);
}

void FloatingTextProxy::HideAllTexts() const {
    if (IFloatingTextDisplay* display = Display()) display->HideTexts();
}

}  // namespace tolvanne
