/*
 * Follows the chain from controller to view to pool and reports what each link holds. Only a
 * missing controller makes the whole dump null; a missing settings object, view or pool just
 * leaves its own part null, empty or zero.
 */
#include "app/dumps/FloatingTextsDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "shell/effects/FloatingText.h"
#include "shell/effects/FloatingTextController.h"

namespace tolvanne::host {

nlohmann::json DumpFloatingTexts() {
    const FloatingTextController* c = FloatingTextController::instance.get();
    if (!c) return nullptr;
    nlohmann::json out;
    const FloatingTextSettings* settings = c->floatingTextSettings.get();
    // Null tells missing settings apart from a cooldown of 0.
    out["cooldown"] = settings ? nlohmann::json(settings->cooldown) : nlohmann::json(nullptr);
    out["lastTextShowTime"] = c->lastTextShowTime;
    nlohmann::json texts = nlohmann::json::array();
    const FloatingTextView* view = c->floatingTextView.get();
    // Without a view the array stays empty, and references that no longer lead to a text are
    // skipped.
    if (view)
        for (const auto& ref : view->activeTexts())
            if (const FloatingText* text = ref.get()) {
                const engine::Vector3 at = text->transform()->position();
                texts.push_back(
                    {{"text", text->Text()}, {"position", {at.x, at.y}}, {"alpha", text->Alpha()}});
            }
    out["texts"] = std::move(texts);
    const FloatingTextPool* pool = view ? view->floatingTextPool.get() : nullptr;
    out["pooled"] = pool ? pool->Count() : 0;
    return out;
}

}  // namespace tolvanne::host
