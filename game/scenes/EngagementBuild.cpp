/*
 * Sets up three separate features of the game scene: a count of play days, two local
 * notifications, and a prompt asking for a rating. Their builders run one after the other and pass
 * nothing between them. The first two create scene objects of their own; the prompt goes on the
 * game canvas, where its window is built before the controller is given the references. Services
 * are looked up by object name or added beside their user. The play days, the daily reminder and
 * the prompt also get a save module attached under their own name.
 */
#include "game/scenes/EngagementBuild.h"

#include "board/economy/EconomyProxy.h"
#include "board/economy/EnergyPushNotification.h"
#include "board/economy/ExperienceProxy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/notifications/DailyPushNotification.h"
#include "framework/presentation/notifications/PushNotificationsController.h"
#include "framework/presentation/notifications/PushNotificationsProxy.h"
#include "framework/presentation/rateus/URLOpener.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/analytics/PlayDaysController.h"
#include "shell/orders/TasksControllerProxy.h"
#include "shell/popups/PopupProxy.h"
#include "shell/rateus/RateUsController.h"

namespace tolvanne {

namespace {

using palette::kInk;
using palette::kWindow;
constexpr engine::Color kStar{0.98f, 0.76f, 0.2f, 1};
constexpr engine::Color kLater{0.55f, 0.55f, 0.6f, 1};
constexpr engine::Color kRate{0.35f, 0.62f, 0.45f, 1};
constexpr int kStars = 5;

template <class T>
T* Find(const char* object) {
    return SceneBuild::FindIn<T>(object);
}

void PlayDays() {
    auto* go = engine::GameObject::Create("PlayDaysController");
    auto* playDays = go->AddComponent<PlayDaysController>();
    playDays->tasksControllerProxy = go->AddComponent<TasksControllerProxy>();
    GameSaveModules::Attach(go, "PlayDaysController");
}

void Notifications() {
    auto* go = engine::GameObject::Create("PushNotificationsController");
    go->AddComponent<PushNotificationsController>();
    // Both notifications share this proxy and the localization proxy after it, which live on the
    // controller's object, while the notifications sit on objects of their own.
    auto* proxy = go->AddComponent<PushNotificationsProxy>();
    auto* localization = go->AddComponent<LocalizationProxy>();

    auto* dailyObject = engine::GameObject::Create("DailyPushNotification");
    auto* daily = dailyObject->AddComponent<DailyPushNotification>();
    // The reminder takes spot 0 and the energy notice spot 1, and their device ids differ too, so
    // scheduling one does not replace the other.
    daily->SpotID = 0;
    daily->id = EngagementBuild::kDailyReminderId;
    daily->notificationsProxy = proxy;
    daily->localizationProxy = localization;
    daily->config = GameAssets::LocalNotifications();
    GameSaveModules::Attach(dailyObject, "DailyPushNotification");

    auto* energy =
        engine::GameObject::Create("EnergyPushNotification")->AddComponent<EnergyPushNotification>();
    energy->SpotID = 1;
    energy->id = EngagementBuild::kEnergyNoticeId;
    energy->notificationsProxy = proxy;
    energy->localizationProxy = localization;
    energy->config = GameAssets::LocalNotifications();
    // Beyond what the daily reminder gets, the energy notice needs the wallet and the gameplay
    // settings; it has no save module attached here.
    energy->economyProxy = Find<EconomyProxy>("EconomyController");
    energy->settings = GameAssets::GameplayInternal();
}

engine::Text* Wrapped(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                      const std::string& text, int size) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, kInk,
                                    engine::TextAnchor::MiddleCenter);
    // Lets a long translation break into lines inside its box instead of running past the window's
    // sides.
    label->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    return label;
}

// The prompt: a dimmed screen with a window of stars, the normal and the safe wording, and the
// later and rate buttons. The controller sits beside the popup, which it switches on and off.
void RateUsPopup(engine::GameObject* canvas, AnimationProxy* animations) {
    auto* root = SceneBuild::Node(canvas, "RateUsPopup");
    auto* popup = SceneBuild::Node(root, "Popup");
    SceneBuild::OverlayCanvas(popup, 400);
    SceneBuild::FullScreenPanel(popup, engine::Color{0, 0, 0, 0.55f});
    auto* window = SceneBuild::Node(popup, "Window", {0.08f, 0.3f}, {0.92f, 0.7f});
    SceneBuild::Panel(window, kWindow);
    // The group is on the window and not on the popup, so its alpha leaves the dimmed background
    // behind it untouched.
    auto* group = window->AddComponent<engine::CanvasGroup>();
    PresentationBuild::Keyed(
        SceneBuild::Label(SceneBuild::Node(window, "Title", {0.05f, 0.8f}, {0.95f, 0.96f}),
                          PresentationBuild::Text("UI/RATE_US_TITLE", "Enjoying Tolvanne?"), 72, kInk,
                          engine::TextAnchor::MiddleCenter),
        "UI/RATE_US_TITLE", "Enjoying Tolvanne?");
    auto* stars = SceneBuild::Node(window, "Stars", {0.1f, 0.6f}, {0.9f, 0.78f});
    for (int i = 0; i < kStars; ++i) {
        // Each star gets a fifth of the row: star 2 spans 0.4 to 0.6. Without the cast the
        // division would be between integers and give 0 for every index from 0 to 4, stacking the
        // stars at the left.
        const float left = static_cast<float>(i) / kStars;
        SceneBuild::Label(
            SceneBuild::Node(stars, "Star" + std::to_string(i), {left, 0}, {left + 1.0f / kStars, 1}),
            "\u2605", 110, kStar, engine::TextAnchor::MiddleCenter);
    }
    auto* text = Wrapped(window, "Text", {0.06f, 0.32f}, {0.94f, 0.58f},
                         PresentationBuild::Text("UI/RATE_US_TEXT", "Rate us in the store!"), 46);
    // The safe wording's box runs from 0.32 to 0.78, over both the normal text (up to 0.58) and
    // the stars (0.6 to 0.78). It takes the place of the two, so they must not be on screen
    // together with it.
    auto* safeText =
        Wrapped(window, "TextSafe", {0.06f, 0.32f}, {0.94f, 0.78f},
                PresentationBuild::Text("UI/RATE_US_TEXT_SAFE", "Tell others what you think!"), 50);
    PresentationBuild::Keyed(text, "UI/RATE_US_TEXT", "Rate us in the store!");
    PresentationBuild::Keyed(safeText, "UI/RATE_US_TEXT_SAFE", "Tell others what you think!");
    // Hidden to begin with, so the window holds the normal text and the stars until the wording is
    // switched.
    safeText->gameObject()->SetActive(false);
    auto* sfx = Find<SFXProxy>("SFXController");
    auto* later =
        PresentationBuild::PopupButton(window, "LaterButton", {0.08f, 0.06f}, {0.46f, 0.26f}, kLater,
                                       PresentationBuild::Text("UI/RATE_US_LATER", "Later"), sfx);
    auto* rate = PresentationBuild::PopupButton(window, "RateButton", {0.54f, 0.06f}, {0.92f, 0.26f}, kRate,
                                                PresentationBuild::Text("UI/RATE_US_RATE", "Rate us"), sfx);
    PresentationBuild::Keyed(later->gameObject(), "UI/RATE_US_LATER", "Later");
    PresentationBuild::Keyed(rate->gameObject(), "UI/RATE_US_RATE", "Rate us");
    // The editor's binding of the rate button to the store page.
    auto* opener = rate->gameObject()->AddComponent<URLOpener>();
    opener->URL = EngagementBuild::kStoreUrl;
    // The button has two users: this listener opens the page, and the controller receives the same
    // button below. Opening the page does not depend on what the controller does with the tap.
    rate->onClick.Add(opener, &URLOpener::Open);

    auto* controller = root->AddComponent<RateUsController>();
    controller->analyticsConfig = GameAssets::DTDAnalytics();
    controller->rateUsPopup = popup;
    controller->laterButton = later;
    controller->rateUsButton = rate;
    controller->starsContainer = stars;
    controller->rateUsText = text->gameObject();
    controller->rateUsTextSafe = safeText->gameObject();
    controller->experienceProxy = root->AddComponent<ExperienceProxy>();
    // The result of this attachment is kept, unlike that of the other two modules: the controller
    // reaches its save through it.
    controller->saveLoadProxy = GameSaveModules::Attach(root, "RateUsController");
    controller->commandBufferControllerProxy = Find<CommandBufferControllerProxy>("CommandBufferController");
    controller->rateUsConfig = GameAssets::RateUs();
    controller->animationProxy = animations;
    controller->openPopupAnimation =
        PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
    controller->closePopupAnimation =
        PresentationBuild::PopupAnimation(window->transform(), group, false, 0.2f);
    // The prompt shows and hides itself: its place in the popup queue only passes the open on and
    // reports the close.
    auto* popupProxy = root->AddComponent<PopupProxy>();
    popupProxy->spotData = {EngagementBuild::kRateUsPopupName, EngagementBuild::kRateUsPopupId};
    popupProxy->preOpenOnly = true;
    popupProxy->preCloseOnly = true;
    controller->popupProxy = popupProxy;
}

}  // namespace

// The objects holding the wallet, the sound and the command buffer have to be in the scene by now;
// the builders look them up by name once and do not try again.
void EngagementBuild::GameScene(engine::GameObject* canvas, AnimationProxy* animations) {
    PlayDays();
    Notifications();
    RateUsPopup(canvas, animations);
}

}  // namespace tolvanne
