/*
 * Builds the board's item info panel inside the screen's bottom area and fills the fields of its
 * view component. The visible parts come first: background, texts, then buttons, with the parts
 * the view works with stored in its fields as they are made. The services follow, drawn from three
 * places: the scene, the screen object and new components on the panel itself. Tutorial components
 * go on last, because they sit on buttons made earlier. The board screen and the scene's
 * controllers therefore have to exist before the build runs.
 */
#include "game/scenes/InfoPanelBuild.h"

#include <string>

#include "board/economy/BoostersProxy.h"
#include "board/economy/EconomyProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/panels/BoardItemInfoPanelView.h"
#include "board/panels/InventoryViewControllerProxy.h"
#include "board/view/BoardViewController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialTarget.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kPanel{0.98f, 0.95f, 0.87f, 0.96f};
using palette::kInk;
// Also colours the unlock button, which shares the slot with the gem button.
constexpr engine::Color kGemButton{0.45f, 0.75f, 0.42f, 1};
constexpr engine::Color kAdButton{0.98f, 0.72f, 0.25f, 1};
// Also colours the undo button, which takes the sell button's place.
constexpr engine::Color kSellButton{0.95f, 0.83f, 0.4f, 1};
constexpr engine::Color kInfoButton{0.55f, 0.7f, 0.9f, 1};

// Looks the component up in the scene at the moment of the call, so whatever is fetched this way
// must have been built before the panel.
template <class T>
T* Find() {
    return SceneBuild::InScene<T>();
}

// Makes a node between the two corners, given as fractions of the parent, and puts the label on
// it. The label ignores the pointer, so a caption lying on a button does not catch the click meant
// for that button.
engine::Text* Text(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                   const std::string& text, int size, engine::TextAnchor anchor) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, kInk, anchor);
    label->setRaycastTarget(false);
    return label;
}

// Puts the colour panel on the button's own node and hands it over as the target graphic. Callers
// add captions and icons as children of that node.
CustomButton* Button(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                     engine::Color color) {
    auto* node = SceneBuild::Node(parent, name, min, max);
    auto* button = node->AddComponent<CustomButton>();
    button->setTargetGraphic(SceneBuild::Panel(node, color));
    return button;
}

}  // namespace

// Builds nothing when the screen has no BottomArea child. Otherwise the services are read from the
// screen and the scene once, during this call, and nothing here looks them up again later.
void InfoPanelBuild::InfoPanel(engine::GameObject* screen) {
    engine::Transform* area = screen->transform()->Find("BottomArea");
    if (!area) return;
    auto* go = SceneBuild::Node(area->gameObject(), "ItemInfoPanel");
    auto* rect = engine::RectTransform::From(go->transform());
    // Insets from the area's edges: 280 on the left and right, 50 at the bottom, 8 at the top. An
    // area 1000 units wide would leave the panel 1000 - 2 * 280 = 440.
    rect->setOffsetMin({kSideButtonRoom, kBottomClearance});
    rect->setOffsetMax({-kSideButtonRoom, -8});
    SceneBuild::Panel(go, kPanel);

    auto* panel = go->AddComponent<BoardItemInfoPanelView>();
    panel->mainCanvasGroup = go->AddComponent<engine::CanvasGroup>();
    // The panel is cut into bands from the top: title 0.76 to 0.97, description 0.36 to 0.76,
    // action line and buttons below 0.34. The title stops at 0.85 so that the info button,
    // starting at 0.87, has the corner to itself.
    panel->itemTitle =
        Text(go, "Title", {0.03f, 0.76f}, {0.85f, 0.97f}, "", 32, engine::TextAnchor::UpperLeft);
    panel->itemDescription =
        Text(go, "Description", {0.03f, 0.36f}, {0.97f, 0.76f}, "", 22, engine::TextAnchor::UpperLeft);
    panel->itemDescription->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    panel->customButtonInfo = Button(go, "InfoButton", {0.87f, 0.76f}, {0.98f, 0.97f}, kInfoButton);
    Text(panel->customButtonInfo->gameObject(), "Label", {0, 0}, {1, 1}, "i", 30,
         engine::TextAnchor::MiddleCenter);

    // The view gets both this node and the label inside it, so the action line can be switched as
    // one object as well as given new text. It ends at 0.47, short of the video button at 0.5.
    auto* action = SceneBuild::Node(go, "ActionDescription", {0.03f, 0.04f}, {0.47f, 0.34f});
    panel->actionDescription = action;
    panel->actionDescriptionLabel =
        Text(action, "Label", {0, 0}, {1, 1}, "", 22, engine::TextAnchor::MiddleLeft);
    panel->actionDescriptionLabel->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);

    // The right slot holds one of sell, undo, unlock and the gem button; the video button sits left of it.
    const engine::Vector2 rightMin{0.74f, 0.05f}, rightMax{0.97f, 0.33f};
    // Four buttons get this same rectangle and none is switched off here, so two left visible
    // together would cover each other.
    panel->sellButton = Button(go, "SellButton", rightMin, rightMax, kSellButton);
    Text(panel->sellButton->gameObject(), "Label", {0.05f, 0}, {0.5f, 1}, "Sell", 24,
         engine::TextAnchor::MiddleLeft);
    // Right-aligned, so the price ends next to the coin at 0.72 however many digits it has.
    panel->sellCostLabel = Text(panel->sellButton->gameObject(), "Cost", {0.5f, 0}, {0.7f, 1}, "", 24,
                                engine::TextAnchor::MiddleRight);
    // White leaves the sprite's own colours untouched, and the icon ignores the pointer so that a
    // click on the coin still reaches the sell button.
    auto* coin = SceneBuild::Panel(
        SceneBuild::Node(panel->sellButton->gameObject(), "CoinIcon", {0.72f, 0.2f}, {0.95f, 0.8f}),
        engine::Color::white());
    coin->setSprite(engine::Sprites::Get("icon_coin"));
    coin->setPreserveAspect(true);
    coin->setRaycastTarget(false);
    panel->undoButton = Button(go, "UndoButton", rightMin, rightMax, kSellButton);
    PresentationBuild::Keyed(Text(panel->undoButton->gameObject(), "Label", {0, 0}, {1, 1}, "", 24,
                                  engine::TextAnchor::MiddleCenter),
                             "UI/UNDO", "Undo");
    panel->unlockButton = Button(go, "UnlockButton", rightMin, rightMax, kGemButton);
    panel->unlockButtonLabel = Text(panel->unlockButton->gameObject(), "Label", {0, 0}, {1, 1}, "", 24,
                                    engine::TextAnchor::MiddleCenter);
    panel->forDiamondsButton = Button(go, "ForDiamondsButton", rightMin, rightMax, kGemButton);
    // The button has two faces: icon and cost side by side, or the word for free across the whole
    // width. They overlap, so the view holds all three parts to show one face or the other.
    auto* gems = panel->forDiamondsButton->gameObject();
    panel->diamondIcon = SceneBuild::Panel(SceneBuild::Node(gems, "GemIcon", {0.08f, 0.2f}, {0.38f, 0.8f}),
                                           engine::Color::white());
    panel->diamondIcon->setSprite(engine::Sprites::Get("icon_gem"));
    panel->diamondIcon->setRaycastTarget(false);
    panel->forDiamondsCostLabel =
        Text(gems, "Cost", {0.4f, 0}, {0.95f, 1}, "", 24, engine::TextAnchor::MiddleCenter);
    panel->freeLabel = PresentationBuild::Keyed(
        Text(gems, "Free", {0, 0}, {1, 1}, "", 24, engine::TextAnchor::MiddleCenter), "UI/FREE", "Free");
    // Spans 0.5 to 0.72, leaving 0.02 of the panel's width before the right slot at 0.74.
    panel->forAdButton = Button(go, "ForAdButton", {0.5f, 0.05f}, {0.72f, 0.33f}, kAdButton);
    PresentationBuild::Keyed(Text(panel->forAdButton->gameObject(), "Label", {0, 0}, {1, 1}, "", 24,
                                  engine::TextAnchor::MiddleCenter),
                             "UI/VIDEO", "Video");

    // This proxy, the board view, the floating text proxy and the inventory proxy are taken from
    // the screen object, so they must be on it before this call.
    auto* localization = screen->GetComponent<LocalizationProxy>();

    panel->analyticsConfig = GameAssets::DTDAnalytics();
    panel->gameplayConfigurableSettings = GameAssets::GameplaySettings();
    panel->bubbleConfig = GameAssets::Bubbles();
    panel->treeViewPopupProxy = go->AddComponent<TreeViewPopupProxy>();
    panel->controller = Find<GameplayController>();
    panel->viewController = screen->GetComponent<BoardViewController>();
    panel->adsProxy = Find<AdsProxy>();
    panel->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    panel->localizationProxy = localization;
    panel->sfxProxy = Find<SFXProxy>();
    panel->economyProxy = Find<EconomyProxy>();
    panel->iapShopProxy = go->AddComponent<IAPShopProxy>();
    panel->floatingTextProxy = screen->GetComponent<FloatingTextProxy>();
    panel->boostersProxy = Find<BoostersProxy>();
    panel->inventoryViewControllerProxy = screen->GetComponent<InventoryViewControllerProxy>();
    panel->onSellButtonClickedSFX = engine::AudioClip::Load("Sell");
    panel->onDiamondSpendSFX = engine::AudioClip::Load("GemSpend");
    // The three video spots differ just in their placement names, which keep bubble, chest and
    // spawner videos apart.
    panel->bubbleSpotData = {0, kBubblePlacement};
    panel->chestSpeedUpSpotData = {0, kChestPlacement};
    panel->spawnerSpeedUpSpotData = {0, kSpawnerPlacement};

    // The tutorial's procedures, its forced-unlock event and the buttons it points at.
    go->AddComponent<TutorialClientProxy>()->id = kTutorialID;
    // Client and trigger take the same ID from one constant, so a change to it reaches both.
    go->AddComponent<TutorialTriggerProxy>()->id = kTutorialID;
    // The targets sit on the button objects themselves, so they follow the buttons when the layout
    // above is changed.
    panel->unlockButton->gameObject()->AddComponent<TutorialTarget>()->targetID = kUnlockTarget;
    panel->forDiamondsButton->gameObject()->AddComponent<TutorialTarget>()->targetID = kSpeedUpTarget;
    panel->customButtonInfo->gameObject()->AddComponent<TutorialTarget>()->targetID = kInfoTarget;
}

}  // namespace tolvanne
