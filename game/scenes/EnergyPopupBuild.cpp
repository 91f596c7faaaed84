/*
 * Builds the popup that offers energy for gems or for a video, the low-energy glow on the board
 * screen, and the object that reports board events to analytics. The board model is looked up once
 * and given to both the popup and the analytics. The popup's visuals come first; its controller is
 * then added while the root is inactive, so that it wakes with its references filled. Last, a
 * proxy on the same root is written back to the board model. Sound, wallet and animation are found
 * by object name, so they have to exist before the call.
 */
#include "game/scenes/EnergyPopupBuild.h"

#include <functional>
#include <string>

#include "board/economy/EconomyProxy.h"
#include "board/economy/ExperienceProxy.h"
#include "board/economy/GameplayAnalyticsManager.h"
#include "board/economy/OutOfEnergyController.h"
#include "board/economy/OutOfEnergyControllerProxy.h"
#include "board/model/GameplayController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kDim{0, 0, 0, 0.6f};
using palette::kWindow;
constexpr engine::Color kOption{0.93f, 0.88f, 0.78f, 1};
using palette::kInk;
constexpr engine::Color kGems{0.32f, 0.55f, 0.86f, 1};
constexpr engine::Color kVideo{0.35f, 0.62f, 0.45f, 1};
constexpr engine::Color kExit{0.78f, 0.36f, 0.32f, 1};
constexpr engine::Color kGlow{1, 0.85f, 0.3f, 0.45f};
// A white rounded tile: the video button's look once a video is there, and the glow's shape.
constexpr const char* kRounded = "UI/AdsAvailable";
// The top panel's energy counter: its path below the board screen, and its centre from the
// screen's top left corner.
constexpr const char* kEnergyCounterPath = "TopPanel/EnergyCounter";
constexpr engine::Vector2 kEnergyCounterPlace{307.5f, -95};
constexpr engine::Vector2 kGlowSize{255, 130};
constexpr engine::Vector2 kTitleMin{0.05f, 0.84f}, kTitleMax{0.85f, 0.97f};
constexpr const char* kGemPicture = "icon_gem";

// Components added to an inactive object wake once it is switched on, with their fields set.
void Inactive(engine::GameObject* go, const std::function<void(engine::GameObject*)>& build) {
    go->SetActive(false);
    build(go);
    go->SetActive(true);
}

engine::Text* Label(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                    const std::string& text, int size) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, kInk,
                                    engine::TextAnchor::MiddleCenter);
    label->setRaycastTarget(false);
    return label;
}

engine::Text* ButtonLabel(CustomButton* button) {
    return button->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
}

// One offer: a caption, the energy it grants and its button.
engine::GameObject* Option(engine::GameObject* window, const char* name, engine::Vector2 min,
                           engine::Vector2 max, const std::string& caption, engine::Text** reward) {
    // The reward text starts empty and goes back through the out parameter, so that the caller can
    // hand it to the controller. The button is not made here: the caller adds it in the strip
    // below 0.36, under the icon and reward that start at 0.42.
    auto* option = SceneBuild::Node(window, name, min, max);
    SceneBuild::Panel(option, kOption)->setRaycastTarget(false);
    Label(option, "Caption", {0.05f, 0.78f}, {0.95f, 0.96f}, caption, 44);
    Label(option, "EnergyIcon", {0.05f, 0.42f}, {0.45f, 0.76f}, "\u26A1", 110)
        ->setColor(engine::Color{0.95f, 0.7f, 0.1f, 1});
    *reward = Label(option, "RewardAmount", {0.45f, 0.42f}, {0.95f, 0.76f}, "", 96);
    return option;
}

// The price with the gem's picture before it.
void GemPrice(CustomButton* button) {
    // The icon takes the button's width from 0.1 to 0.4 and the label is moved to start at 0.4, so
    // the two boxes meet without overlapping.
    auto* icon =
        SceneBuild::Panel(SceneBuild::Node(button->gameObject(), "GemIcon", {0.1f, 0.14f}, {0.4f, 0.86f}),
                          engine::Color::white());
    icon->setSprite(engine::Sprites::Get(kGemPicture));
    icon->setPreserveAspect(true);
    icon->setRaycastTarget(false);
    auto* label = engine::RectTransform::From(button->transform()->Find("Label"));
    label->setAnchorMin({0.4f, 0});
    label->setAnchorMax({0.92f, 1});
}

// "Out of energy" while energy is low (the glow's threshold), a plain offer of more above it.
void Titles(OutOfEnergyController* controller, engine::Text* out, engine::Text* more) {
    // The callback is kept by the controller and may run long after this method, so it holds Refs
    // and checks each one before use. A missing controller or wallet counts as low energy, which
    // picks the out-of-energy title. The threshold itself is low too: with a threshold of 10,
    // energy 10 shows the first title and 11 the second.
    const engine::Ref<OutOfEnergyController> popup(controller);
    const engine::Ref<engine::Text> outRef(out), moreRef(more);
    const auto show = [popup, outRef, moreRef] {
        OutOfEnergyController* c = popup.get();
        const EconomyProxy* wallet = c ? c->economyControllerProxy.get() : nullptr;
        const bool low = !wallet || wallet->GetCurrencyAmount(CurrencyType::Energy) <= c->lowEnergyThreshold;
        if (engine::Text* t = outRef.get()) t->gameObject()->SetActive(low);
        if (engine::Text* t = moreRef.get()) t->gameObject()->SetActive(!low);
    };
    // Run once here so that one title shows from the start and the other is hidden, then again
    // when the popup opens, as the energy may have changed in between.
    show();
    controller->AddOnPopupOpened(show);
}

// A light pulsing behind the energy counter while energy runs low: under the top panel's counter
// when it is there, else at its place on the board screen.
engine::GameObject* Glow(engine::GameObject* boardScreen, OutOfEnergyController* controller) {
    engine::GameObject* glow = nullptr;
    // The counter is looked up once, at build time. One added to the board screen later is not
    // picked up, and the glow stays at the fixed place.
    if (engine::Transform* counter = boardScreen->transform()->Find(kEnergyCounterPath)) {
        glow = SceneBuild::Node(counter->gameObject(), "LowEnergyLightVFX", {0.5f, 0.5f}, {0.5f, 0.5f});
        // First among the counter's children, so it draws before its siblings and lies behind
        // them.
        glow->transform()->SetAsFirstSibling();
    } else {
        glow = SceneBuild::Node(boardScreen, "LowEnergyLightVFX", {0, 1}, {0, 1});
        engine::RectTransform::From(glow->transform())->setAnchoredPosition(kEnergyCounterPlace);
    }
    auto* rect = engine::RectTransform::From(glow->transform());
    // Both branches anchor the glow to a single point, so the size delta is its whole size, 255 by
    // 130, and the middle pivot makes the position that of its centre.
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta(kGlowSize);
    auto* light = SceneBuild::Panel(glow, kGlow);
    light->setSprite(engine::Sprites::Get(kRounded));
    light->setType(engine::ImageType::Sliced);
    light->setRaycastTarget(false);
    AnimationUnit grow;
    grow.animationTarget = AnimationTarget::LocalScale;
    grow.duration = 0.6f;
    grow.fromVector3 = engine::Vector3::one();
    grow.toVector3 = {1.12f, 1.12f, 1};
    AnimationUnit shrink = grow;
    shrink.fromVector3 = grow.toVector3;
    shrink.toVector3 = engine::Vector3::one();
    shrink.transformTarget = glow->transform();
    AnimationStage up;
    up.units = {grow};
    AnimationStage down;
    down.units = {shrink};
    controller->lowEnergyLightVFXAnimationData.outerLoopCount = -1;
    controller->lowEnergyLightVFXAnimationData.stages = {up, down};
    return glow;
}

void Popup(engine::GameObject* boardScreen, GameplayController* model, AnimationProxy* animations) {
    auto* root = SceneBuild::Node(nullptr, "OutOfEnergyPopup");
    SceneBuild::RootCanvas(root, EnergyPopupBuild::kSortingOrder);
    // On the root, above both the dim and the window, so fading the group fades the two together.
    auto* group = root->AddComponent<engine::CanvasGroup>();
    SceneBuild::FullScreenPanel(SceneBuild::Node(root, "Dim"), kDim);
    auto* window = SceneBuild::Node(root, "Content", {0.06f, 0.3f}, {0.94f, 0.7f});
    SceneBuild::Panel(window, kWindow);
    // One of the two shows, by the energy at the opening: the energy button opens it at any level.
    auto* outTitle = PresentationBuild::Keyed(
        Label(window, "Title", kTitleMin, kTitleMax,
              PresentationBuild::Text("UI/OUT_OF_ENERGY_TITLE", "Out of energy"), 72),
        "UI/OUT_OF_ENERGY_TITLE", "Out of energy");
    auto* moreTitle =
        PresentationBuild::Keyed(Label(window, "MoreEnergyTitle", kTitleMin, kTitleMax,
                                       PresentationBuild::Text("UI/MORE_ENERGY_TITLE", "More energy"), 72),
                                 "UI/MORE_ENERGY_TITLE", "More energy");
    auto* counter = Label(window, "CurrentEnergyCounter", {0.2f, 0.72f}, {0.8f, 0.84f}, "", 56);

    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    engine::Text* gemsReward = nullptr;
    engine::Text* videoReward = nullptr;
    auto* gems = Option(window, "ForDiamondsOption", {0.04f, 0.05f}, {0.48f, 0.68f},
                        PresentationBuild::Text("UI/OUT_OF_ENERGY_GEMS", "Refill with gems"), &gemsReward);
    auto* video = Option(window, "ForAdsOption", {0.52f, 0.05f}, {0.96f, 0.68f},
                         PresentationBuild::Text("UI/OUT_OF_ENERGY_VIDEO", "Watch a video"), &videoReward);
    PresentationBuild::Keyed(gems, "UI/OUT_OF_ENERGY_GEMS", "Refill with gems");
    PresentationBuild::Keyed(video, "UI/OUT_OF_ENERGY_VIDEO", "Watch a video");
    auto* gemsButton = PresentationBuild::PopupButton(gems, "ForDiamondsButton", {0.1f, 0.06f}, {0.9f, 0.36f},
                                                      kGems, "", sfx);
    auto* videoButton = PresentationBuild::PopupButton(video, "ForAdsButton", {0.1f, 0.06f}, {0.9f, 0.36f},
                                                       kVideo, "\u25B6", sfx);
    GemPrice(gemsButton);
    auto* exit = PresentationBuild::PopupButton(window, "ExitButton", {0.87f, 0.86f}, {0.97f, 0.97f}, kExit,
                                                "\u2715", sfx);

    // The window and its buttons were built on the active root; what has to wait is the
    // controller. It is added first and given proxies that join the object after it, so it may not
    // wake until the last field is set.
    Inactive(root, [&](engine::GameObject* go) {
        auto* c = go->AddComponent<OutOfEnergyController>();
        c->adSpotData = {0, EnergyPopupBuild::kAdPlacement};
        c->canvasEnergyInfoPopup = group;
        c->popupContent = window;
        c->forDiamondsOption = gems;
        c->forAdsOption = video;
        c->forDiamondsButton = gemsButton;
        c->forAdsButton = videoButton;
        c->exitButton = exit;
        c->forDiamondsButtonImage = gemsButton->gameObject()->GetComponent<engine::Image>();
        c->forAdsButtonImage = videoButton->gameObject()->GetComponent<engine::Image>();
        c->buttonAdsAvailable = engine::Sprites::Get(kRounded);
        // Sliced keeps the size of the rounded corners when the sprite is stretched over the wide
        // button. The type is set now because the sprite itself goes to the controller, to be put
        // on when a video is available.
        c->forAdsButtonImage->setType(engine::ImageType::Sliced);
        c->diamondCost = ButtonLabel(gemsButton);
        c->adRewardAmount = videoReward;
        c->diamondRewardAmount = gemsReward;
        c->currentEnergyCounter = counter;
        c->inactiveTap = engine::AudioClip::Load("Select");
        c->diamondSpend = engine::AudioClip::Load("Consume");
        // The glow is a child of the board screen, not of the popup, so hiding the popup's content
        // does not hide it. The call also fills the glow's animation data on the controller, which
        // is why it takes the controller.
        c->lowEnergyLightVFX = Glow(boardScreen, c);
        c->openPopupInfoAnimationData =
            PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
        c->closePopupInfoAnimationData =
            PresentationBuild::PopupAnimation(window->transform(), group, false, 0.2f);
        c->gameplayController = model;
        // The object named AdsController decides the source: when it exists, its own AdsProxy is
        // used, even if that lookup yields null. The object named AdsProxy is tried when there is
        // no AdsController.
        engine::GameObject* adsObject = SceneBuild::FindObject("AdsController");
        c->adsProxy =
            adsObject ? adsObject->GetComponent<AdsProxy>() : SceneBuild::FindIn<AdsProxy>("AdsProxy");
        c->sfxProxy = sfx;
        c->analyticsProxy = go->AddComponent<AnalyticsProxy>();
        c->analyticsConfig = GameAssets::DTDAnalytics();
        c->economyControllerProxy = SceneBuild::FindIn<EconomyProxy>("EconomyController");
        c->commandBufferControllerProxy =
            SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
        c->iapShopProxy = go->AddComponent<IAPShopProxy>();
        c->floatingTextProxy = boardScreen->GetComponent<FloatingTextProxy>();
        c->localizationProxy = go->AddComponent<LocalizationProxy>();
        c->animationProxy = animations;
        // Comes after the wallet is set, because the titles are chosen at once from the current
        // energy; earlier, the missing wallet would count as low.
        Titles(c, outTitle, moreTitle);
        // Client and trigger carry the same id, so a changed id has to reach both; the shared
        // constant sees to that.
        go->AddComponent<TutorialClientProxy>()->id = EnergyPopupBuild::kTutorialId;
        go->AddComponent<TutorialTriggerProxy>()->id = EnergyPopupBuild::kTutorialId;
    });
    // Added once the root is active again, so it does not wait for a later wake. Without a board
    // model the popup is still built, but no model refers to it.
    auto* proxy = root->AddComponent<OutOfEnergyControllerProxy>();
    if (model) model->outOfEnergyControllerProxy = proxy;
}

// Reports the board's moments to both analytics channels.
void Analytics(GameplayController* model) {
    // The manager is added before the proxies it uses, which works because nothing on the object
    // wakes until the whole block has run.
    Inactive(engine::GameObject::Create("GameplayAnalyticsManager"), [&](engine::GameObject* go) {
        auto* manager = go->AddComponent<GameplayAnalyticsManager>();
        manager->analyticsConfig = GameAssets::DTDAnalytics();
        manager->analyticsProxy = go->AddComponent<AnalyticsProxy>();
        manager->controller = model;
        manager->experienceProxy = go->AddComponent<ExperienceProxy>();
    });
}

}  // namespace

void EnergyPopupBuild::EnergyPopup(engine::GameObject* boardScreen) {
    auto* model = SceneBuild::FindIn<GameplayController>("GameplayController");
    Popup(boardScreen, model, SceneBuild::FindIn<AnimationProxy>("AnimationController"));
    Analytics(model);
}

}  // namespace tolvanne
