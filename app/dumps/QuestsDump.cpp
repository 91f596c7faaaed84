/*
 * Describes the building quests as two lists, the quests set up and the bubbles on screen,
 * followed by the controller's counters. Regular and redesign bubbles share one array and are told
 * apart by kind. DumpQuests gives null without a quest controller, and Bubble relies on ScreenRect
 * for the place a tap would have to hit.
 */
#include "app/dumps/QuestsDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/MetaMapUIController.h"
#include "meta/QuestController.h"
#include "meta/QuestView.h"

namespace tolvanne::host {

namespace {

// The screen rectangle of the bubble's cloud, or of the bubble when it has none.
nlohmann::json ScreenRect(const QuestView& view) {
    engine::Transform* of = view.transform();
    if (engine::LayoutElement* cloud = view.cloudLayoutElement.get()) {
        // When the maximized look is switched off and a minimized one exists, the rectangle comes
        // from the minimized object, because that is the part in use. Otherwise the cloud is
        // measured.
        if (view.maximizedState && !view.maximizedState->activeSelf() && view.minimizedState)
            of = view.minimizedState->transform();
        else
            of = cloud->transform();
    }
    const engine::RectTransform* rect = engine::RectTransform::From(of);
    if (!rect) {
        const auto p = of->position();
        // Without a RectTransform there is no size, so the position is returned with zero width
        // and height.
        return {p.x, p.y, 0, 0};
    }
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonal, and taking min and max keeps the size positive even if the
    // rectangle is mirrored. Corners (30, 40) and (10, 90) give [10, 40, 20, 50].
    const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
    return {x0, y0, x1 - x0, y1 - y0};
}

nlohmann::json Bubble(const QuestView& view, const char* kind) {
    const engine::CanvasGroup* check = view.checkmark.get();
    return {{"kind", kind},
            {"map", view.Map()},
            {"building", view.Id()},
            {"rect", ScreenRect(view)},
            {"shown", view.gameObject()->activeInHierarchy()},
            {"maximized", view.IsMaximized()},
            {"affordable", check && check->alpha() > 0.5f},
            {"bouncing", view.DoesBubbleBounce()},
            {"clickable", view.IsClickable()},
            {"label", view.currencyAmountLabel ? view.currencyAmountLabel->text() : std::string()}};
}

}  // namespace

nlohmann::json DumpQuests() {
    const QuestController* quests = QuestController::instance();
    if (!quests) return nullptr;
    nlohmann::json out;
    nlohmann::json set = nlohmann::json::array();
    for (const auto& [key, data] : quests->QuestDatas())
        set.push_back({{"map", key.x},
                       {"building", key.y},
                       {"price", data.currencyAmount},
                       {"currencyType", data.currencyType},
                       {"bubble", quests->QuestViews().count(key) > 0}});
    out["quests"] = std::move(set);
    nlohmann::json bubbles = nlohmann::json::array();
    for (const auto& [key, view] : quests->QuestViews())
        if (const QuestView* v = view.get()) bubbles.push_back(Bubble(*v, "quest"));
    for (const auto& [key, view] : quests->QuestViewsRedesign())
        if (const QuestView* v = view.get()) bubbles.push_back(Bubble(*v, "redesign"));
    out["bubbles"] = std::move(bubbles);
    out["pending"] = quests->PendingCreations();
    out["QuestCompletedCount"] = quests->QuestCompletedCount();
    const MetaMapUIController* ui = quests->metaMapUIController.get();
    out["homeMode"] = ui ? nlohmann::json(ui->homeVisible) : nlohmann::json(nullptr);
    return out;
}

}  // namespace tolvanne::host
