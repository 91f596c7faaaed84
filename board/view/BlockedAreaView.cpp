/*
 * Shows the panel over a locked board area and passes taps on it to a handler. Initialize resets
 * what an earlier use of the view may have left, then lays out the parts and writes the text;
 * SetUnlockedState later switches the look, working from the size that Initialize gave the panel.
 * RefreshText picks its wording from the unlocked flag and the level, so both have to be set
 * before it runs.
 */
#include "board/view/BlockedAreaView.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationController.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

namespace {

// A child centred on a point of the panel (offsets from its centre).
void Place(engine::Component* part, float x, float y, float width, float height) {
    auto* rect = part ? engine::RectTransform::From(part->transform()) : nullptr;
    if (!rect) return;
    // With both anchors on one point, the size delta is the part's full size and the anchored
    // position its offset from the panel's centre.
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta({std::max(width, 0.0f), std::max(height, 0.0f)});
    rect->setAnchoredPosition({x, y});
}

}  // namespace

void BlockedAreaView::Awake() {
    // The callback holds `this`, so the token is kept for OnDestroy to remove it; otherwise a
    // language change would call a destroyed view.
    languageListener_ =
        LocalizationController::AddOnLanguageChangedListener([this](std::string) { RefreshText(); });
}

void BlockedAreaView::OnDestroy() {
    LocalizationController::RemoveOnLanguageChangedListener(languageListener_);
}

void BlockedAreaView::Initialize(std::int32_t targetLevel, engine::RectF area, engine::Vector3 worldPosition,
                                 float width, float height, ClickHandler onAreaClicked) {
    targetLevel_ = targetLevel;
    area_ = area;
    onAreaClicked_ = std::move(onAreaClicked);
    // Cleared before RefreshText below, or a view reused after unlocking would still show the tap
    // text.
    unlockedLook_ = false;
    hiding_ = false;
    transform()->setPosition(worldPosition);
    transform()->setLocalScale(engine::Vector3::one());
    if (auto* rect = engine::RectTransform::From(transform())) {
        // With the pivot at the top left, the position set above is that corner, and the panel
        // extends right and down from it.
        rect->setPivot({0, 1});
        rect->setSizeDelta({width, height});
    }
    if (lockImage) lockImage->gameObject()->SetActive(true);
    Layout(width, height);
    RefreshText();
}

void BlockedAreaView::Layout(float width, float height) {
    if (width <= 0 || height <= 0) return;
    // The ratio test is multiplied out to avoid a division. For 300 x 200 the lock is 110 wide,
    // the gap 16 and the text 144; the row of 270 starts at -135, putting the lock's centre at -80
    // and the text's at 63.
    if (2 * width >= 3 * height) {
        const float side = 0.55f * height;
        const float gap = 0.08f * height;
        const float textWidth = std::min(0.9f * width - side - gap, 4 * height);
        const float left = -(side + gap + textWidth) / 2;
        Place(lockImage.get(), left + side / 2, 0, side, side);
        Place(levelText.get(), left + side + gap + textWidth / 2, 0, textWidth, 0.45f * height);
        if (levelText) levelText->setAlignment(engine::TextAnchor::MiddleLeft);
    } else {
        // For 100 x 200 the lock's side is min(80, 70) = 70, centred 24 above the middle, with the
        // text centred 50 below it.
        const float side = std::min(0.4f * height, 0.7f * width);
        Place(lockImage.get(), 0, 0.12f * height, side, side);
        Place(levelText.get(), 0, -0.25f * height, 0.9f * width, 0.25f * height);
        if (levelText) levelText->setAlignment(engine::TextAnchor::MiddleCenter);
    }
}

void BlockedAreaView::RefreshText() {
    if (!levelText) return;
    std::string text;
    if (unlockedLook_) {
        if (!LocalizationController::TryGetTranslation(kTapTerm, text)) {
            engine::Debug::LogWarning(std::string("[BoardView] No translation of ") + kTapTerm, this);
            text.clear();
        }
    } else {
        const std::string number = std::to_string(targetLevel_);
        if (LocalizationController::TryGetTranslation(kLevelTerm, text)) {
            const std::size_t at = text.find("[NUM]");
            // Replaces the five characters of the first placeholder; a translation without one is
            // shown as it is.
            if (at != std::string::npos) text.replace(at, 5, number);
        } else {
            engine::Debug::LogWarning(std::string("[BoardView] No translation of ") + kLevelTerm, this);
            text = number;
        }
    }
    levelText->setText(std::move(text));
}

void BlockedAreaView::SetUnlockedState() {
    unlockedLook_ = true;
    if (lockImage) lockImage->gameObject()->SetActive(false);
    if (auto* rect = engine::RectTransform::From(transform())) {
        const engine::Vector2 size = rect->sizeDelta();
        // The height is also bound to the width, so a tall narrow panel gets a low text box: 100 x
        // 200 gives min(90, 30) = 30.
        Place(levelText.get(), 0, 0, 0.9f * size.x, std::min(0.45f * size.y, 0.3f * size.x));
        if (levelText) levelText->setAlignment(engine::TextAnchor::MiddleCenter);
    }
    RefreshText();
    transform()->SetAsLastSibling();
}

void BlockedAreaView::PlayHideAnimation(std::function<void()> onAnimationCompleted) {
    hiding_ = true;
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [this, done = std::move(onAnimationCompleted)] {
            // Cleared before the callback, so a callback that reuses the view finds it no longer
            // hiding.
            hiding_ = false;
            if (done) done();
        },
        1);
}

void BlockedAreaView::OnPointerClick(engine::PointerEventData& /*e*/) {
    if (onAreaClicked_) {
        // Called through a copy, because the handler may initialize this view again and replace
        // the stored function while it is still running.
        const ClickHandler handler = onAreaClicked_;
        handler(this);
    }
}

}  // namespace tolvanne
