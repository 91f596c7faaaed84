#include "board/view/BlockedAreaView.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationController.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

void BlockedAreaView::Initialize(std::int32_t targetLevel, engine::RectF area, engine::Vector3 worldPosition,
                                 float width, float height, ClickHandler onAreaClicked) {
    targetLevel_ = targetLevel;
    area_ = area;
    onAreaClicked_ = std::move(onAreaClicked);
    unlockedLook_ = false;
    hiding_ = false;
    transform()->setPosition(worldPosition);
    transform()->setLocalScale(engine::Vector3::one());
    if (auto* rect = engine::RectTransform::From(transform())) rect->setSizeDelta({width, height});
    if (levelText) levelText->setText(std::to_string(targetLevel));
}

void BlockedAreaView::SetUnlockedState() {
    unlockedLook_ = true;
    std::string text;
    if (!LocalizationController::TryGetTranslation("UI/TAP", text)) text = "UI/TAP";
    if (levelText) levelText->setText(text);
    transform()->SetAsLastSibling();
}

void BlockedAreaView::PlayHideAnimation(std::function<void()> onAnimationCompleted) {
    hiding_ = true;
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [this, done = std::move(onAnimationCompleted)] {
            hiding_ = false;
            if (done) done();
        },
        1);
}

void BlockedAreaView::OnPointerClick(engine::PointerEventData& /*e*/) {
    if (onAreaClicked_) {
        const ClickHandler handler = onAreaClicked_;
        handler(this);
    }
}

}  // namespace tolvanne
