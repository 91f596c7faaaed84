#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/RectTransformSettings.h"

namespace tolvanne {

// Re-anchors a rectangle once at start when the screen is taller (or flatter) than a ratio.
class AspectRatioRectTransformSetter : public engine::Component {
public:
    enum class Mode { OverrideIfLessThan = 0, OverrideIfMoreThan = 1 };

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> canvasRectTransform;
    engine::Ref<engine::RectTransform> targetRectTransform;
    RectTransformSettings overridenRectTransformSettings;
    Mode mode = Mode::OverrideIfLessThan;
    float targetAspectRatio = 0;  // height / width

    void OverrideRectSettings();
    void Start() override;
    std::string typeName() const override { return "AspectRatioRectTransformSetter"; }
};

}  // namespace tolvanne
