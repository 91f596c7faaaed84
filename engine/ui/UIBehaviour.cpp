/*
 * Finds the rect transform of the component's object or adds one on demand, giving null when there
 * is no object to add it to.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const {
    return RectTransform::From(transform());
}

RectTransform* UIBehaviour::EnsureRectTransform() {
    if (RectTransform* r = rectTransform()) return r;
    return gameObject() ? gameObject()->AddComponent<RectTransform>() : nullptr;
}

}  // namespace engine
