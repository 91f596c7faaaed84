#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace tolvanne {

// A display-only bar of two filled images (front and back), set at once or eased.
class ReadonlySlider : public engine::Component {
public:
    engine::Ref<engine::Image> frontImage;
    engine::Ref<engine::Image> backImage;
    float frontImageFillAmount = 1;
    float backImageFillAmount = 1;

    float FrontImageFillAmount() const { return frontImageFillAmount; }
    float BackImageFillAmount() const { return backImageFillAmount; }
    // The fill is (value - min) / (max - min) within [0, 1]; 0 for an empty range.
    void SetFrontImageFillAmount(float value, float minValue, float maxValue);
    void SetBackImageFillAmount(float value, float minValue, float maxValue);
    void SetFrontImageWithLerping(float speed, float targetValue);
    void SetBackImageWithLerping(float speed, float targetValue);

    // The editor's validation: set images become filled images showing their stored fill.
    void OnValidate();
    std::string typeName() const override { return "ReadonlySlider"; }

private:
    static float Fraction(float value, float minValue, float maxValue);
    void Lerp(engine::Image* image, float& stored, engine::RoutineHandle& routine, float speed, float target);

    engine::RoutineHandle _frontImageCoroutine;
    engine::RoutineHandle _backImageCoroutine;
};

}  // namespace tolvanne
