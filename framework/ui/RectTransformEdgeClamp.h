#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace tolvanne {

// Stretches a rectangle from its world x to the reference screen's right edge (1080).
class RectTransformEdgeClamp : public engine::UIBehaviour {
public:
    static constexpr float kReferenceWidth = 1080;

    engine::Ref<engine::RectTransform> targetTransform;

    void RecalculateSize();
    void Awake() override { RecalculateSize(); }
    void OnCanvasHierarchyChanged() override { RecalculateSize(); }
    std::string typeName() const override { return "RectTransformEdgeClamp"; }
};

}  // namespace tolvanne
