/*
 * Builds the ad screen as an object tree and drives the ad's countdown. Create removes the
 * previous overlay, sets up the canvas with a backdrop, a title and the placement's name, and
 * attaches the component last. Each Update then passes the frame's time to AdsClient, which holds
 * the remaining seconds and calls DestroyCurrent when the ad ends. What is kept here is just the
 * reference to the root object.
 */
#include "engine/ads/AdOverlay.h"

#include "engine/ads/AdsClient.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNode.h"

namespace engine {
namespace {

Ref<GameObject>& Current() {
    static Ref<GameObject> current;
    return current;
}

}  // namespace

AdOverlay* AdOverlay::Create(const std::string& kind, const std::string& placement) {
    DestroyCurrent();
    // Without an engine no screen is built, yet AdsClient has already marked the ad as shown, so
    // it can still be ended through the client's controls.
    if (!Engine::Current()) return nullptr;
    GameObject* root = GameObject::Create(ObjectName);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(31000);  // above the game, below the platform's own popups
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(0.5f);
    DontDestroyOnLoad(root);
    CreateUiNode(root, "Backdrop", {0, 0}, {1, 1})
        ->AddComponent<Image>()
        ->setColor(Color(0.08f, 0.1f, 0.16f, 1));
    auto* title = CreateUiNode(root, "Title", {0.05f, 0.55f}, {0.95f, 0.65f})->AddComponent<Text>();
    title->setFontSize(72);
    title->setColor(Color(1, 1, 1, 1));
    title->setAlignment(TextAnchor::MiddleCenter);
    title->setText(kind == "rewarded" ? "Rewarded video" : "Advertisement");
    auto* label = CreateUiNode(root, "Placement", {0.05f, 0.45f}, {0.95f, 0.53f})->AddComponent<Text>();
    label->setFontSize(44);
    label->setColor(Color(0.8f, 0.85f, 0.95f, 1));
    label->setAlignment(TextAnchor::MiddleCenter);
    label->setText(placement);
    Current() = root;
    return root->AddComponent<AdOverlay>();
}

void AdOverlay::DestroyCurrent() {
    if (GameObject* go = Current().get()) Object::Destroy(go);
    Current() = nullptr;
}

void AdOverlay::Update() {
    // Unscaled time lets the ad run down even while the game's time scale is zero.
    AdsClient::Advance(Time::unscaledDeltaTime());
}

}  // namespace engine
