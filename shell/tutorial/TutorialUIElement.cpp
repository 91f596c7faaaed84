/*
 * Shows or hides an element through its group's alpha alone; without a group nothing happens.
 */
#include "shell/tutorial/TutorialUIElement.h"

#include "engine/ui/CanvasGroup.h"

namespace tolvanne {

void TutorialUIElement::SetVisible(bool visible) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->setAlpha(visible ? 1.f : 0.f);
}

}  // namespace tolvanne
