/*
 * Writes the state of the main screen as JSON: which side is shown, the transition cover,
 * scrolling, the panels, the tabs and what currently takes input. Everything hangs on the
 * CanvasController instance, and without it the result is null. The helpers reduce groups and the
 * cover to short values, and the command buffer is asked at the end for the back command.
 */
#include "app/dumps/CanvasDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/ui/CustomButton.h"
#include "shell/CanvasController.h"
#include "shell/screens/TransitionView.h"

namespace tolvanne::host {

namespace {

// Whether the group lets the pointer in (null without the group).
nlohmann::json Input(const engine::Ref<engine::CanvasGroup>& group) {
    // Null keeps a missing group apart from one that is present but lets no pointer in.
    const engine::CanvasGroup* g = group.get();
    if (!g) return nullptr;
    return g->blocksRaycasts();
}

// One visible group is enough, and an empty list counts as not shown. Unset references are
// skipped.
bool Shown(const std::vector<engine::Ref<engine::CanvasGroup>>& groups) {
    return std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g && g->alpha() > 0; });
}

// During a transition the direction decides; at rest the size does. Both sides must be zero or
// less for "closed", so a size of 0 by 5 is "open".
std::string Phase(const TransitionView& cover) {
    if (cover.transitionInProgress) return cover.Closing() ? "closing" : "opening";
    const engine::Vector2 size = cover.CurrentSize();
    return size.x <= 0 && size.y <= 0 ? "closed" : "open";
}

}  // namespace

nlohmann::json DumpCanvas() {
    const CanvasController* c = CanvasController::Instance();
    if (!c) return nullptr;
    nlohmann::json out;
    out["side"] = c->currentlyOnBoard ? "board" : "meta";
    // Visibility is measured from the groups and not derived from "side", so both sides can be
    // shown at once and a mismatch can be seen.
    out["boardShown"] = Shown(c->canvasGroupsBoard);
    out["metaShown"] = Shown(c->canvasGroupsMeta);
    out["screen"] = std::string(ToString(c->CurrentOpenedMetaScreen()));
    out["transitionBlocked"] = c->transitionBlocked;
    out["fireAfterTransition"] = c->FireAfterTransition();
    if (const TransitionView* cover = c->transitionView.get()) {
        const engine::Vector2 size = cover->CurrentSize();
        // The inner braces hold numbers, not string-led pairs, so the JSON library makes them
        // two-element arrays.
        out["cover"] = {{"size", {size.x, size.y}},
                        {"maxSize", {cover->maxSize.x, cover->maxSize.y}},
                        {"animating", cover->transitionInProgress},
                        {"phase", Phase(*cover)}};
    } else {
        out["cover"] = nullptr;
    }
    if (engine::ScrollRect* scroll = c->scrollRect.get())
        out["scroll"] = {{"x", scroll->horizontalNormalizedPosition()}, {"animating", c->ScreenScrolling()}};
    else
        out["scroll"] = nullptr;
    out["topPanelShown"] = c->TopPanelVisible();
    // The position key is left out when there is no panel, unlike the cover and the scroll part,
    // which become null.
    if (const engine::RectTransform* top = c->topPanel.get())
        out["topPanelPosition"] = {top->anchoredPosition().x, top->anchoredPosition().y};
    out["bottomPanelBlocked"] = c->BottomPanelBlocked();
    out["bottomPanelAnimating"] = c->BottomUIAnimating();
    // The panel index is cast to a screen id here, and the tab index below likewise, so the button
    // order has to match the values of MetaScreenId.
    const int highlighted = c->CurrentBottomPanelIndex();
    out["highlightedTab"] = std::string(ToString(static_cast<MetaScreenId>(highlighted)));
    nlohmann::json tabs = nlohmann::json::array();
    for (int i = 0; i < static_cast<int>(c->uiButtons.size()); ++i) {
        const CustomButton* tab = c->uiButtons[static_cast<std::size_t>(i)].get();
        // The backgrounds are a separate list that may be shorter than the buttons. A tab without
        // one is still listed and counts as folded.
        const engine::Image* background = i < static_cast<int>(c->screensBackgrounds.size())
                                              ? c->screensBackgrounds[static_cast<std::size_t>(i)].get()
                                              : nullptr;
        // A tab is unfolded when its background carries the blueOnScreen sprite. The check that
        // this sprite is set keeps a background without a sprite from matching a null one.
        tabs.push_back(
            {{"screen", std::string(ToString(static_cast<MetaScreenId>(i)))},
             {"interactable", tab && tab->interactable()},
             {"unfolded", background && c->blueOnScreen && background->sprite() == c->blueOnScreen}});
    }
    out["tabs"] = std::move(tabs);
    // The "input" entries tell whether each group catches the pointer, which is separate from
    // whether it can be seen.
    out["locks"] = {{"currencyPanelByTutorial", c->CurrencyPanelBlockedDueToTutorials()},
                    {"input",
                     {{"currencyPanel", Input(c->currencyCanvasGroup)},
                      {"bottomPanel", Input(c->bottomPanelCanvasGroup)},
                      {"metaButtons", Input(c->metaButtonsCanvasGroup)},
                      {"playButton", Input(c->playButtonCanvasGroup)},
                      {"homeBuildButton", Input(c->homeBuildButtonCanvasGroup)},
                      {"boardBottomPanel", Input(c->bottomBoardPanelCanvasGroup)},
                      {"storageButton", Input(c->storagePanelCanvasGroup)},
                      {"boardBottomToMeta", Input(c->bottomToMetaPanelCanvasGroup)},
                      {"boardTopToMeta", Input(c->topToMetaPanelCanvasGroup)}}}};
    // The board's bottom panel is also asked for its interactable flag, since a group can catch
    // the pointer while its controls are disabled.
    const engine::CanvasGroup* boardPanel = c->bottomBoardPanelCanvasGroup.get();
    out["boardBottomPanelInteractable"] = boardPanel ? nlohmann::json(boardPanel->interactable()) : nullptr;
    const engine::RectTransform* play = c->playButton.get();
    out["playButtonActive"] = play && play->gameObject()->activeSelf();
    const CommandBufferController* commands = CommandBufferController::Instance();
    // Without a command controller the list is empty and the search below gives false.
    const std::vector<std::string> names = commands ? commands->CommandNames() : std::vector<std::string>{};
    // The canvas's command is recognised by name, so the match relies on it being listed under the
    // controller's own name.
    out["backCommandOnStack"] = std::find(names.begin(), names.end(), c->name()) != names.end();
    return out;
}

}  // namespace tolvanne::host
