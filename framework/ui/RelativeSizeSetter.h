#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace tolvanne {

// Sizes a rectangle as fractions of another one's size, whenever its own dimensions change.
class RelativeSizeSetter : public engine::UIBehaviour {
public:
    engine::Ref<engine::RectTransform> targetRectTransform;
    engine::Ref<engine::RectTransform> relativeTo;
    float widthPercentage = 1;  // 1 = the full size
    float heightPercentage = 1;

    void SetSize();
    void SetSize(float widthFraction, float heightFraction, engine::RectTransform* relative);
    void OnRectTransformDimensionsChange() override { SetSize(); }
    std::string typeName() const override { return "RelativeSizeSetter"; }
};

}  // namespace tolvanne
