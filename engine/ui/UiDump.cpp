/*
 * Collects the state of one UI object into a JSON object. Name, path, activity, alpha, visibility
 * and component types are written for any object, while rect, text, sprite and interactable appear
 * only when the matching component exists.
 */
#include "engine/ui/UiDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CornerBounds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

nlohmann::json DumpUi(const GameObject& go) {
    nlohmann::json j;
    j["name"] = go.name();
    j["path"] = go.path();
    const bool active = go.activeInHierarchy();
    j["active"] = active;
    j["activeSelf"] = go.activeSelf();

    if (auto* rt = RectTransform::From(go.transform())) {
        const auto c = rt->GetWorldCorners();
        const Vector2 flat[4] = {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
        // Takes the box around the four corners, so a rotated element reports its enclosing
        // rectangle, not its own width and height.
        const RectF r = CornerBounds::Of(flat).rect();
        j["rect"] = {r.x, r.y, r.width, r.height};
    }

    const float groupAlpha = CanvasGroup::EffectiveAlpha(&go);
    const Graphic* g = go.GetComponent<Graphic>();
    // A group alpha of 0.5 and a colour alpha of 0.5 give 0.25. Without an enabled graphic the
    // colour counts as 1.
    const float alpha = groupAlpha * (g && g->isActiveAndEnabled() ? g->color().a : 1.f);
    j["alpha"] = alpha;

    // Visible: drawn this frame by some canvas with something to show.
    bool drawn = false;
    if (active && g && g->isActiveAndEnabled())
        if (UiSystem* ui = UiSystem::Find())
            for (const UiBatch& b : ui->batches())
                for (const UiDrawItem& item : b.items)
                    if (item.graphic == g && item.draw) drawn = true;
    j["visible"] = drawn && alpha > 0;

    if (const auto* t = go.GetComponent<Text>()) j["text"] = t->text();
    // Comes after Text on purpose of order: an object holding both reports the input field's text.
    if (const auto* f = go.GetComponent<InputField>()) j["text"] = f->text();
    if (const auto* img = go.GetComponent<Image>()) {
        const SpritePtr s = img->overrideSprite();
        j["sprite"] = s ? s->name : std::string();
    }
    if (const auto* sel = go.GetComponent<Selectable>()) j["interactable"] = sel->IsInteractable();

    nlohmann::json types = nlohmann::json::array();
    // Destroyed components can still be in the list, so they are filtered out.
    for (auto& c : go.components())
        if (!c->destroyed()) types.push_back(c->typeName());
    j["components"] = types;
    return j;
}

}  // namespace engine
