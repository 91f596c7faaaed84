/*
 * Drives two image fills, each with a stored amount that is the source for the image and the
 * starting point of the next ease. The direct setters turn a value and its range into a fraction,
 * while the lerping ones take a target fill and share Lerp, which is handed the stored field and
 * routine of its side.
 */
#include "framework/ui/ReadonlySlider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

float ReadonlySlider::Fraction(float value, float minValue, float maxValue) {
    // An empty range would divide by zero.
    if (minValue == maxValue) return 0;
    // A value of 30 in 20 to 60 gives 10 / 40 = 0.25; values outside the range stop at 0 or 1.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void ReadonlySlider::SetFrontImageFillAmount(float value, float minValue, float maxValue) {
    // Stored even without an image, so the getters still answer.
    frontImageFillAmount = Fraction(value, minValue, maxValue);
    if (engine::Image* i = frontImage.get()) i->setFillAmount(frontImageFillAmount);
}

void ReadonlySlider::SetBackImageFillAmount(float value, float minValue, float maxValue) {
    backImageFillAmount = Fraction(value, minValue, maxValue);
    if (engine::Image* i = backImage.get()) i->setFillAmount(backImageFillAmount);
}

void ReadonlySlider::SetFrontImageWithLerping(float speed, float targetValue) {
    Lerp(frontImage.get(), frontImageFillAmount, _frontImageCoroutine, speed, targetValue);
}

void ReadonlySlider::SetBackImageWithLerping(float speed, float targetValue) {
    Lerp(backImage.get(), backImageFillAmount, _backImageCoroutine, speed, targetValue);
}

void ReadonlySlider::Lerp(engine::Image* image, float& stored, engine::RoutineHandle& routine, float speed,
                          float target) {
    // An inactive object can't run the ease, so the end value is set at once.
    if (!gameObject()->activeInHierarchy()) {
        stored = std::clamp(target, 0.0f, 1.0f);
        if (image) image->setFillAmount(stored);
        return;
    }
    // Two running eases would both write the same stored fill.
    if (routine) StopRoutine(routine);
    engine::Ref<engine::Image> ref = image;
    // Starts from the stored fill, so an interrupted ease continues from where it stopped. The
    // lambda holds a Ref because the image may be destroyed midway, and refers to the field itself
    // so that the getters follow each step.
    routine = BehaviourExtensions::LerpValue(this, speed, stored, target, [ref, &stored](float v) {
        stored = v;
        if (engine::Image* i = ref.get()) i->setFillAmount(v);
    });
}

void ReadonlySlider::OnValidate() {
    if (engine::Image* i = frontImage.get()) {
        i->setType(engine::Image::Type::Filled);
        i->setFillAmount(frontImageFillAmount);
    }
    if (engine::Image* i = backImage.get()) {
        i->setType(engine::Image::Type::Filled);
        i->setFillAmount(backImageFillAmount);
    }
}

}  // namespace tolvanne
