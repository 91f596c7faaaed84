/*
 * Logs and records each requested text, then passes it on to FloatingTextController; moving and
 * hiding are passed on directly. Recording comes first, so a text that the controller's cooldown
 * drops still appears in the log and the kept list.
 */
#include "shell/FloatingTextProxy.h"

#include <cstdio>

#include "engine/diag/Debug.h"
#include "shell/effects/FloatingTextController.h"

namespace tolvanne {

void FloatingTextProxy::Keep(const std::string& text, engine::Vector3 position) const {
    // snprintf cuts its output to fit the buffer, so huge coordinates shorten the log line instead
    // of overrunning it.
    char where[96];
    std::snprintf(where, sizeof where, " at (%.1f, %.1f, %.1f)", position.x, position.y, position.z);
    engine::Debug::Log("[FloatingText] " + text + where, this);
    lastTexts_.push_back({text, position});
    while (lastTexts_.size() > kKeptTexts) lastTexts_.pop_front();
}

void FloatingTextProxy::ShowText(const std::string& text, engine::Vector3 position) const {
    Keep(text, position);
    FloatingTextController::ShowText(text, position);
}

void FloatingTextProxy::ShowTextIgnoreCooldown(const std::string& text, engine::Vector3 position) const {
    Keep(text, position);
    FloatingTextController::ShowTextIgnoreCooldown(text, position);
}

void FloatingTextProxy::SetPosition(const engine::Transform* anchor) const {
    FloatingTextController::SetPosition(anchor);
}

void FloatingTextProxy::HideAllTexts() const {
    FloatingTextController::HideAllTexts();
}

}  // namespace tolvanne
