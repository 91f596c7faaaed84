#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "shell/tutorial/TutorialUIElementSettings.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

namespace tolvanne {

// What the tutorial shows a step with: the pointer, the spotlight and the speech bubble. Each is
// given the settings record of its own kind; a record of another kind is an error and shows
// nothing.
class TutorialUIElement : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Vector2 referenceResolution{1080, 1920};

    // Group alpha 1 or 0.
    virtual void SetVisible(bool visible);
    // target is the target component's object; offset is added to its position.
    virtual void Show(engine::GameObject* target, engine::Vector3 offset,
                      const TutorialUIElementSettings& settings, bool showTapToContinue) = 0;
    virtual void Hide() = 0;
};

}  // namespace tolvanne
