/*
 * Reports the tree preview as JSON, starting from the TreePreviewPopupController and following its
 * references to the popup object, the tutorial component and the row of item views. The popup and
 * tutorial are optional, and their absence turns into false or null values rather than ending the
 * dump. Only a missing engine or controller makes the whole result null.
 */
#include "app/dumps/TreePreviewDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/feedback/TreePreviewItemView.h"
#include "shell/feedback/TreePreviewPopupController.h"
#include "shell/feedback/TreePreviewTutorial.h"

namespace tolvanne::host {

nlohmann::json DumpTreePreview() {
    engine::Engine* e = engine::Engine::Current();
    const TreePreviewPopupController* c = e ? e->FindObjectOfType<TreePreviewPopupController>(true) : nullptr;
    if (!c) return nullptr;
    nlohmann::json out;
    const engine::GameObject* popup = c->popupParent.get();
    out["shown"] = popup && popup->activeInHierarchy();
    const engine::CanvasGroup* group = popup ? popup->GetComponent<engine::CanvasGroup>() : nullptr;
    // Null means there is no popup or no canvas group on it, which differs from a group faded to
    // 0.
    out["alpha"] = group ? nlohmann::json(group->alpha()) : nlohmann::json(nullptr);
    out["deactivationPending"] = c->deactivationPending();
    // Looked up from the controller itself; without a tutorial, "showPending" is false.
    const TreePreviewTutorial* tutorial = c->GetComponent<TreePreviewTutorial>();
    out["showPending"] = tutorial && tutorial->showPending();
    // Counts the whole list, including the null and inactive views that "items" leaves out.
    out["views"] = c->treePreviewItemViews.size();
    nlohmann::json items = nlohmann::json::array();
    for (std::size_t i = 0; i < c->treePreviewItemViews.size(); ++i) {
        const TreePreviewItemView* view = c->treePreviewItemViews[i].get();
        // Tests the view's own switch, not its parents', so a row that is set up is listed even
        // while the popup is hidden. "index" keeps the place in the full list: with view 1
        // switched off, the entries carry 0 and 2.
        if (!view || !view->gameObject()->activeSelf()) continue;
        const engine::Image* icon = view->mainIcon.get();
        const engine::SpritePtr sprite = icon ? icon->sprite() : nullptr;
        const engine::GameObject* arrow = view->arrow.get();
        items.push_back({{"index", i},
                         {"sprite", sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr)},
                         {"arrow", arrow && arrow->activeSelf()},
                         {"highlighted", view->highlighted()},
                         {"scale", view->transform()->localScale().x},
                         {"appearDelay", view->appearAnimation
                                             ? nlohmann::json(view->appearAnimation->animationData.startDelay)
                                             : nlohmann::json(nullptr)}});
    }
    out["items"] = std::move(items);
    return out;
}

}  // namespace tolvanne::host
