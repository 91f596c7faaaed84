/*
 * Builds the panel along the top of the board screen: the level badge, the energy, coin and gem
 * counters, and the settings button. One helper makes every counter, and the energy and gem
 * counters then get their extras through the presenter it returns. The panel's own view receives
 * the buttons last, along with the forwarding components for the screens they lead to. Positions
 * are fixed distances from the panel's left edge, except for the settings button, which is tied to
 * the right edge.
 */
#include "game/scenes/TopPanelBuild.h"

#include <string>

#include "board/economy/CurrencyPanelView.h"
#include "board/economy/CurrencyPresenter.h"
#include "board/economy/EnergyView.h"
#include "board/economy/ExperienceProxy.h"
#include "board/economy/LevelView.h"
#include "board/economy/OutOfEnergyControllerProxy.h"
#include "board/model/CurrencyType.h"
#include "board/model/GameplayControllerProxy.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleSystem.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/SettingsUiControllerProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

using palette::kInk;
constexpr engine::Color kCounterText{1, 0.98f, 0.93f, 1};
// The row's centre line, below the panel's top edge; the countdown hangs under the energy counter.
constexpr float kRowY = -95;
// The counters' centres are 270 units apart, which leaves 55 between the pills. An icon sticks out
// 42 units to the left of its pill, so 13 remain free.
constexpr engine::Vector2 kCounterSize{215, 90};
// The amount's span of the counter: clear of the icon over its left end and, where it has one, of
// the "+" inside its right end.
constexpr float kAmountFrom = 0.2f;
// On a 215 unit counter the amount spans 43 to about 140. The icon covers the first 42, and the
// "+", 68 wide and centred 38 from the right end, starts at 143. Changing any of these sizes means
// working the span out again.
constexpr float kAmountTo = 0.65f;
constexpr float kAmountToWithoutButton = 0.9f;
constexpr float kHintSeconds = 2.5f;

// A rectangle of the given size whose pivot sits at its anchor point in the parent.
engine::GameObject* Placed(engine::GameObject* parent, const char* name, engine::Vector2 anchor,
                           engine::Vector2 size, engine::Vector2 offset) {
    // Both anchors are the same point, so the size delta is the real size and does not change with
    // the parent. The offset runs from that point to the rectangle's centre.
    auto* go = SceneBuild::Node(parent, name, anchor, anchor);
    auto* rect = engine::RectTransform::From(go->transform());
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(offset);
    return go;
}

// Raycasts are left as they are because the buttons receive their taps through this picture;
// purely decorative uses switch them off themselves.
engine::Image* Picture(engine::GameObject* go, const char* sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::Get(sprite));
    image->setPreserveAspect(true);
    return image;
}

CustomButton* Button(engine::GameObject* go, engine::Image* image, SFXProxy* sfx) {
    auto* button = go->AddComponent<CustomButton>();
    button->setTargetGraphic(image);
    button->sfxProxy = sfx;
    return button;
}

// A counter centred at x: the dark pill, the currency's icon over its left end and the amount.
CurrencyPresenter* Counter(engine::GameObject* panel, const char* name, CurrencyType type, const char* icon,
                           float x, bool withButton) {
    auto* go = Placed(panel, name, {0, 1}, kCounterSize, {x, kRowY});
    auto* pill = go->AddComponent<engine::Image>();
    pill->setSprite(engine::Sprites::Get("Hud/Pill"));
    // Slicing keeps the pill's rounded ends in shape while its middle stretches to the counter's
    // width.
    pill->setType(engine::Image::Type::Sliced);
    pill->setRaycastTarget(false);
    auto* picture = Picture(Placed(go, "Icon", {0, 0.5f}, {84, 84}, {0, 0}), icon);
    picture->setRaycastTarget(false);
    auto* presenter = go->AddComponent<CurrencyPresenter>();
    presenter->currencyType = type;
    auto* amount = SceneBuild::Node(go, "Amount", {kAmountFrom, 0},
                                    {withButton ? kAmountTo : kAmountToWithoutButton, 1});
    // The label starts empty and is handed to the presenter, so no made-up amount is on show
    // before the real one.
    presenter->amountLabel =
        SceneBuild::Label(amount, "", 46, kCounterText, engine::TextAnchor::MiddleCenter);
    presenter->amountLabel->setRaycastTarget(false);
    return presenter;
}

// The "+" at a counter's right end.
CustomButton* PlusButton(engine::GameObject* counter, const char* name, SFXProxy* sfx) {
    auto* go = Placed(counter, name, {1, 0.5f}, {68, 68}, {-38, 0});
    return Button(go, Picture(go, "Hud/Plus"), sfx);
}

// The energy counter's infinity look over its amount, and the countdown below it.
void EnergyParts(CurrencyPresenter* counter) {
    // Expects a counter built with a "+" button: the infinity picture is centred on the amount's
    // shorter span, at 0.425 of the width or about 91 units.
    engine::GameObject* go = counter->gameObject();
    auto* look = Placed(go, "Infinity", {(kAmountFrom + kAmountTo) / 2, 0.5f}, {100, 64}, {0, 0});
    auto* image = look->AddComponent<engine::Image>();
    image->setPreserveAspect(true);
    image->setRaycastTarget(false);
    counter->infinityImage = image;
    // The presenter gets both sprites to choose from, and the picture starts on the one without
    // infinity.
    counter->noneGFX = engine::Sprites::Get("Hud/None");
    counter->infinityEnergy = engine::Sprites::Get("Hud/Infinity");
    image->setSprite(counter->noneGFX);

    auto* countdown = Placed(go, "Countdown", {0.5f, 0}, {200, 50}, {0, -32});
    auto* group = countdown->AddComponent<engine::CanvasGroup>();
    // The countdown starts invisible through its alpha, and it does not block taps, since an
    // invisible group would otherwise still catch them.
    group->setAlpha(0);
    group->setBlocksRaycasts(false);
    auto* view = go->AddComponent<EnergyView>();
    view->refilEnergyCounter = SceneBuild::Label(countdown, "", 36, kInk, engine::TextAnchor::MiddleCenter);
    view->canvasGroup = group;
    view->currencyPresenter = counter;
    view->gameplayControllerProxy = go->AddComponent<GameplayControllerProxy>();
}

// Sparks over the gem counter when gems are spent.
void SpendEffect(CurrencyPresenter* counter) {
    auto* go = engine::GameObject::Create("SpendVFX", counter->transform());
    auto* particles = go->AddComponent<engine::ParticleSystem>();
    // The burst must wait for a spend; playing on awake would show sparks as soon as the panel
    // appears. At speed 140 for 0.45 s, a spark travels about 63 units.
    particles->playOnAwake = false;
    particles->sprite = engine::Sprites::Get("ItemView/Sparkle");
    particles->startColor = engine::Color(0.6f, 0.85f, 1, 1);
    particles->burstCount = 12;
    particles->duration = 0.5f;
    particles->startLifetime = 0.45f;
    particles->startSpeed = 140;
    particles->startSize = 14;
    particles->sortingOrder = 20;
    counter->spendEffectParticles = particles;
}

// The level badge; its tap shows the hint below it for a moment.
void LevelBadge(engine::GameObject* panel, SFXProxy* sfx) {
    // The badge covers 15 to 145 units from the panel's left edge, and the energy icon begins at
    // 158.
    auto* go = Placed(panel, TopPanelBuild::kLevelBadge, {0, 1}, {130, 130}, {80, kRowY});
    auto* badge = Picture(go, "Hud/LevelBadge");
    auto* button = Button(go, badge, sfx);
    auto* view = go->AddComponent<LevelView>();
    view->animationProxy = SceneBuild::FindIn<AnimationProxy>("AnimationController");
    view->experienceProxy = go->AddComponent<ExperienceProxy>();
    view->levelLabel = SceneBuild::Label(SceneBuild::Node(go, "Level"), "1", 64, engine::Color::white(),
                                         engine::TextAnchor::MiddleCenter);
    view->levelLabel->setRaycastTarget(false);

    // The bubble hangs from the badge's lower left corner by its own upper left corner, so it
    // opens down and to the right. It covers 25 to 545 units from the panel's left edge; centred
    // under the badge, it would run off the screen.
    auto* bubble = SceneBuild::Node(go, "HintBubble", {0, 0}, {0, 0});
    auto* rect = engine::RectTransform::From(bubble->transform());
    rect->setPivot({0, 1});
    rect->setSizeDelta({520, 130});
    rect->setAnchoredPosition({10, -10});
    auto* background = bubble->AddComponent<engine::Image>();
    background->setSprite(engine::Sprites::Get("Hud/HintBubble"));
    background->setType(engine::Image::Type::Sliced);
    background->setRaycastTarget(false);
    auto* hint = SceneBuild::Label(
        SceneBuild::Node(bubble, "Text", {0.05f, 0.08f}, {0.95f, 0.92f}),
        PresentationBuild::Text("UI/LEVEL_HINT", "Restore buildings on the map to raise your level!"), 34,
        kInk, engine::TextAnchor::MiddleCenter);
    PresentationBuild::Keyed(hint, "UI/LEVEL_HINT", "Restore buildings on the map to raise your level!");
    // The text area is 0.9 of 520, or 468 units wide, and the hint needs more than one line at
    // this size.
    hint->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    hint->setRaycastTarget(false);
    view->xpHintBubble = bubble;

    // It pops up, stays a moment and goes.
    AnimationUnit pop;
    pop.animationTarget = AnimationTarget::LocalScale;
    pop.transformTarget = bubble->transform();
    pop.duration = 0.2f;
    pop.fromVector3 = {0.6f, 0.6f, 1};
    pop.toVector3 = engine::Vector3::one();
    // The copy keeps the target and the end value. With both ends at full scale it changes nothing
    // visible and only fills 2.5 s, so the animation ends 2.7 s after the tap.
    AnimationUnit stay = pop;
    stay.duration = kHintSeconds;
    stay.fromVector3 = engine::Vector3::one();
    AnimationStage in;
    in.units = {pop};
    AnimationStage hold;
    hold.units = {stay};
    view->xpHintBubbleAnimation.stages = {in, hold};
    // The view sits on the same object as the button, so the handler and its target live and go
    // together.
    button->onClick.Add(view, &LevelView::ToggleHintBubble);
}

}  // namespace

// The sound proxy and the canvas controller are looked up during this call, so both must be in the
// scene before it. The counters come before their "+" buttons, which are created as children of
// the counters and draw over them.
void TopPanelBuild::TopPanel(engine::GameObject* screen) {
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    auto* panel = SceneBuild::Node(screen, "TopPanel", {0, 1}, {1, 1});
    auto* rect = engine::RectTransform::From(panel->transform());
    rect->setPivot({0.5f, 1});
    rect->setSizeDelta({0, kHeight});

    LevelBadge(panel, sfx);
    CurrencyPresenter* energy =
        Counter(panel, kEnergyCounter, CurrencyType::Energy, "Hud/Energy", 307.5f, true);
    EnergyParts(energy);
    // The coin counter has no "+", so its amount may run to 0.9 of the width, and nothing later
    // needs its presenter.
    Counter(panel, kCoinsCounter, CurrencyType::Coins, "Hud/Coins", 577.5f, false);
    CurrencyPresenter* gems = Counter(panel, kGemsCounter, CurrencyType::Gems, "Hud/Gems", 847.5f, true);
    SpendEffect(gems);

    auto* view = panel->AddComponent<CurrencyPanelView>();
    view->energyShopButton = PlusButton(energy->gameObject(), "EnergyButton", sfx);
    view->diamondsShopButton = PlusButton(gems->gameObject(), "GemsButton", sfx);
    // The button takes the 10 to 120 units next to the right edge, while the gem counter ends at
    // 955 from the left. The two stay apart only on a panel more than 1075 units wide.
    auto* settings = Placed(panel, "SettingsButton", {1, 1}, {110, 110}, {-65, kRowY});
    view->settingsButton = Button(settings, Picture(settings, "Hud/Settings"), sfx);
    view->settingsUiControllerProxy = panel->AddComponent<SettingsUiControllerProxy>();
    view->outOfEnergyControllerProxy = panel->AddComponent<OutOfEnergyControllerProxy>();
    auto* canvas = panel->AddComponent<CanvasControllerProxy>();
    canvas->canvasController = SceneBuild::InScene<CanvasController>();
    view->canvasControllerProxy = canvas;
    view->iapShopProxy = panel->AddComponent<IAPShopProxy>();
}

}  // namespace tolvanne
