/*
 * Builds the canvas for short pop-up texts and wires a controller to a view, and the view to a
 * pool of labels made from one template. The pool and view share the "View" node, while the
 * controller sits on the canvas root above them. GameScene wires from the bottom up, so each
 * component exists before the next one refers to it.
 */
#include "game/scenes/FloatingTextBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/SceneBuild.h"
#include "shell/effects/FloatingText.h"
#include "shell/effects/FloatingTextController.h"
#include "shell/effects/FloatingTextPool.h"
#include "shell/effects/FloatingTextView.h"

namespace tolvanne {

namespace {

constexpr int kPoolSize = 4;
constexpr float kTextHeight = 96;
constexpr float kRiseHalf = 60;            // canvas units: a text rises 120
constexpr float kAnimationSeconds = 0.5f;  // the rise, and the fade

// A short dark label with light words; it never catches touches.
engine::Template TextTemplate() {
    // The builder captures nothing and touches only the root it is handed, so it can still run
    // after this function has returned.
    return {"FloatingText", [](engine::GameObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                rect->setAnchorMin({0.5f, 0.5f});
                rect->setAnchorMax({0.5f, 0.5f});
                // Both anchors meet at the centre, so this is the full size, 400 by 96, whatever
                // the parent measures.
                rect->setSizeDelta({400, kTextHeight});
                SceneBuild::Panel(&root, engine::Color{0.12f, 0.1f, 0.14f, 0.8f})->setRaycastTarget(false);
                // One group on the root covers panel and label, so a single alpha fades both
                // together.
                auto* group = root.AddComponent<engine::CanvasGroup>();
                group->setBlocksRaycasts(false);
                group->setInteractable(false);
                auto* label =
                    SceneBuild::Label(SceneBuild::Node(&root, "Text"), "", 44,
                                      engine::Color{1, 0.97f, 0.86f, 1}, engine::TextAnchor::MiddleCenter);
                label->setRaycastTarget(false);
                auto* text = root.AddComponent<FloatingText>();
                text->canvasGroup = group;
                text->text = label;
            }};
}

}  // namespace

FloatingTextController* FloatingTextBuild::GameScene() {
    auto* canvas = SceneBuild::Node(nullptr, "FloatingTexts");
    // At 35 the texts draw over the reward flights at 30, yet under the connection popup at 900.
    SceneBuild::RootCanvas(canvas, kSortingOrder);
    auto* area = SceneBuild::Node(canvas, "View");
    auto* pool = area->AddComponent<FloatingTextPool>();
    pool->itemTemplate = TextTemplate();
    pool->poolParent = area->transform();
    pool->setInitialPoolSize(kPoolSize);
    // Template, parent and initial size are all set before this call.
    pool->Initialize();
    auto* view = area->AddComponent<FloatingTextView>();
    view->floatingTextPool = pool;
    view->offset = {0, kRiseHalf, 0};
    view->animationTimeInSeconds = kAnimationSeconds;
    view->scaledCanvas = canvas->transform();

    auto* controller = canvas->AddComponent<FloatingTextController>();
    controller->floatingTextSettings = GameAssets::FloatingTexts();
    controller->floatingTextView = view;
    return controller;
}

}  // namespace tolvanne
