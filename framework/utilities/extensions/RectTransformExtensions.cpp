/*
 * Changes a rectangle's pivot and shifts its local position to make up for it. Unrotated and
 * unscaled at width 100, going from pivot x 0 to 0.5 gives an offset of -50, so local x rises by
 * 50.
 */
#include "framework/utilities/extensions/RectTransformExtensions.h"

#include "engine/ui/RectTransform.h"

namespace tolvanne {

void RectTransformExtensions::SetPivot(engine::RectTransform* rect, engine::Vector2 pivot) {
    if (!engine::IsAlive(rect)) return;
    const engine::RectF r = rect->rect();
    const engine::Vector2 delta = rect->pivot() - pivot;
    const engine::Vector3 scale = rect->localScale();
    const engine::Vector3 offset =
        rect->rotation() * engine::Vector3(delta.x * r.width * scale.x, delta.y * r.height * scale.y, 0);
    rect->setPivot(pivot);
    rect->setLocalPosition(rect->localPosition() - offset);
}

}  // namespace tolvanne
