/*
 * Builds the orders row of the board screen and wires its controller. A masked viewport clips a
 * content strip that widens with its cards, and the scroll view moves that strip sideways. Fixed
 * children go into the strip first and the pooled cards follow them, so the controller is told how
 * many children to skip. Most services are looked up in the scene at build time, so they have to
 * exist by then; others are reached through forwarding components on the row.
 */
#include "game/scenes/TaskRowBuild.h"

#include "board/economy/ExperienceProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/view/BoardViewController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/TaskCardBuild.h"
#include "game/scenes/TopPanelBuild.h"
#include "meta/MetaMapViewProxy.h"
#include "shell/CanvasController.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shell/orders/TaskHintController.h"
#include "shell/orders/TaskItemsAnimationController.h"
#include "shell/orders/TaskViewController.h"
#include "shell/orders/TaskViewPool.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialTarget.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne {

namespace {

constexpr float kScrollSeconds = 0.3f;
constexpr float kLeadingSpace = 8;

// The meta map's view is built after the orders: the row reads it through its forwarding component.
MetaMapViewProxy* MetaMapView() {
    // A proxy already in the scene is reused, so a second one is created only if none is found.
    if (auto* found = SceneBuild::InScene<MetaMapViewProxy>(true)) return found;
    return engine::GameObject::Create("MetaMapViewProxy")->AddComponent<MetaMapViewProxy>();
}

// The fixed children before the cards: a leading space, the board hints' link to the row and the
// anchor the row scrolls back to.
void FixedChildren(engine::GameObject* content, TaskViewController* row) {
    // The number of children made here must equal kFixedChildren, which the controller uses as the
    // index offset of its cards: with three, the first card is child 3. Adding or removing one
    // means changing that constant.
    auto* space = SceneBuild::Node(content, "LeadingSpace");
    auto* spaceLayout = space->AddComponent<engine::LayoutElement>();
    spaceLayout->setMinWidth(kLeadingSpace);
    spaceLayout->setPreferredWidth(kLeadingSpace);
    auto* hint = SceneBuild::Node(content, "TaskHint");
    // The hint link and the anchor take no width and no spacing in the layout, but they still
    // count as children for the card offset.
    hint->AddComponent<engine::LayoutElement>()->setIgnoreLayout(true);
    hint->AddComponent<TaskHintController>()->taskViewController = row;
    auto* anchor = SceneBuild::Node(content, "ScrollAnchor");
    anchor->AddComponent<engine::LayoutElement>()->setIgnoreLayout(true);
}

}  // namespace

TaskViewController* TaskRowBuild::TaskRow(engine::GameObject* screen) {
    auto* rowObject = SceneBuild::Node(screen, kRowName, {0, 1}, {1, 1});
    auto* rowRect = SceneBuild::RectOf(rowObject);
    // With the pivot on the top edge, the position below places the row's top at the panel's lower
    // edge, and the height extends downwards from there.
    rowRect->setPivot({0.5f, 1});
    rowRect->setSizeDelta({0, kRowHeight});
    rowRect->setAnchoredPosition({0, -TopPanelBuild::kHeight});
    auto* group = rowObject->AddComponent<engine::CanvasGroup>();

    // The scroll view: a clipped viewport over content that grows with its cards.
    auto* viewport = SceneBuild::Node(rowObject, "Viewport");
    viewport->AddComponent<engine::RectMask2D>();
    // The content is pinned to the viewport's left edge at full height; with its pivot on the left
    // as well, added width goes to the right and the first cards stay put.
    auto* content = SceneBuild::Node(viewport, "Content", {0, 0}, {0, 1});
    auto* contentRect = SceneBuild::RectOf(content);
    contentRect->setPivot({0, 0.5f});
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    layout->setSpacing(kSpacing);
    layout->setChildAlignment(engine::TextAnchor::MiddleLeft);
    // The cards keep the 210 by 220 size they were built with instead of being stretched to the
    // 240 unit row.
    layout->setChildControlWidth(false);
    layout->setChildControlHeight(false);
    layout->setChildForceExpandWidth(false);
    layout->setChildForceExpandHeight(false);
    // A shrinking card gives its place back as it hides.
    layout->setChildScaleWidth(true);
    // The scroll range follows the content's width, so the fitter has to track the cards: each
    // card at full scale adds 210 + 12 = 222 units.
    content->AddComponent<engine::ContentSizeFitter>()->setHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = rowObject->AddComponent<engine::ScrollRect>();
    scroll->setContent(contentRect);
    scroll->setViewport(SceneBuild::RectOf(viewport));
    scroll->setHorizontal(true);
    scroll->setVertical(false);
    // Clamped stops the strip at its ends without any overshoot.
    scroll->setMovementType(engine::ScrollRect::MovementType::Clamped);

    // The target hangs on the row and not on the content, where it would be laid out like a card
    // and upset the card offset.
    auto* target = SceneBuild::Anchored(rowObject, "TutorialTaskTarget", {0, 0.5f}, {10, 10});
    target->AddComponent<TutorialTarget>()->targetID = kTaskTargetId;

    auto* row = rowObject->AddComponent<TaskViewController>();
    // This has to run before any card enters the content, or the fixed children would not come
    // first. It needs the controller for the hint link, so it follows the controller's creation.
    FixedChildren(content, row);
    row->id = kCallerId;
    row->gameplayController = SceneBuild::FindIn<GameplayController>("GameplayController");
    // Looks on the screen object itself, so the board view must already be attached there.
    row->boardViewController = screen->GetComponent<BoardViewController>();
    // The pool's object stays on the row while its cards go into the content, so the pool itself
    // takes no place among the cards.
    row->taskViewPool = TaskCardBuild::CardPool(rowObject, content->transform());
    row->taskViewPool->setInitialPoolSize(kPoolSize);
    row->parentContentList = contentRect;
    row->taskScrollRect = scroll;
    row->taskCanvas = group;
    // A screen without a parent leaves the canvas controller unset.
    if (engine::Transform* canvas = screen->transform()->parent())
        row->canvasController = canvas->gameObject()->GetComponent<CanvasController>();
    row->metaMapViewController = MetaMapView();
    // The flight is built on the screen, outside the viewport, since the mask would otherwise clip
    // items on their way from the board. Being created after the row, it also draws above it.
    row->taskItemsAnimationController = TaskCardBuild::ItemsAnimation(screen);
    row->configurableSettings = GameAssets::GameplaySettings();
    row->treeViewPopupProxy = rowObject->AddComponent<TreeViewPopupProxy>();
    row->adsProxy = rowObject->AddComponent<AdsProxy>();
    row->sfxProxy = SceneBuild::FindIn<SFXProxy>("SFXController");
    row->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    row->saveLoadProxy = GameSaveModules::Attach(rowObject, "TaskViewController");
    row->flashSaleProxy = rowObject->AddComponent<FlashSaleProxy>();
    row->experienceProxy = rowObject->AddComponent<ExperienceProxy>();
    row->analyticsConfig = GameAssets::DTDAnalytics();
    row->matchingItemCheckmark = engine::Sprites::Get("ItemView/Mark");
    row->matchingItemCheckmarkPosition = MatchingItemHighlightPosition::TopRight;
    row->taskComplete = engine::AudioClip::Load("TaskComplete");
    row->adSpotData = {0, kInterstitialPlacement};
    row->tutorialTaskTarget = target->transform();
    row->taskListIndexOffset = kFixedChildren;
    row->taskViewScrollAnimationDurationInSeconds = kScrollSeconds;
    rowObject->AddComponent<TutorialClientProxy>()->id = kTutorialId;
    rowObject->AddComponent<TutorialTriggerProxy>()->id = kTutorialId;
    return row;
}

}  // namespace tolvanne
