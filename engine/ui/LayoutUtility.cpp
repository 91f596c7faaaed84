/*
 * Boils the layout elements on one object down to one size per axis, where axis 0 is width and 1
 * is height. GetLayoutProperty runs the priority contest for one getter, and the min, preferred
 * and flexible readers are thin wrappers that choose the getter by axis. GetSizes runs the same
 * contest for three values at once, so its rules have to stay in line with GetLayoutProperty.
 * Nothing is cached here beyond the component roles kept by the rectangle.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect,
                                       const std::function<float(const ILayoutElement&)>& get,
                                       float defaultValue) {
    // The default is not used here: a null or detached rectangle gives 0 whatever the caller
    // passed.
    if (!rect || !rect->gameObject()) return 0;
    float value = defaultValue;
    // A start far below ordinary priorities lets the first element with a usable value win, even
    // at priority -1.
    int priority = -1 << 30;
    const auto& roles = rect->roles();
    for (size_t i = 0; i < roles.elements.size(); ++i) {
        const Component* c = roles.elementOwners[i];
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        const ILayoutElement* e = roles.elements[i];
        const float v = get(*e);
        // This comes before the priority test, so a high-priority element that answers -1 does not
        // hide a lower one.
        if (v < 0) continue;
        const int p = e->layoutPriority();
        if (p > priority) {
            // A higher priority replaces the value even when it is smaller: 50 at priority 0, then
            // 20 at priority 1, gives 20.
            value = v;
            priority = p;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform* rect, int axis) {
    Sizes out;
    if (!rect || !rect->gameObject()) return out;
    // One running contest per size, so the winner for the minimum may be a different element from
    // the winner for the flexible size.
    struct Pick {
        float value = 0;
        int priority = -1 << 30;
        void Offer(float v, int p) {
            if (v < 0) return;
            if (p > priority) {
                value = v;
                priority = p;
            } else if (p == priority && v > value) {
                value = v;
            }
        }
    } mn, pf, fx;
    const auto& roles = rect->roles();
    for (size_t i = 0; i < roles.elements.size(); ++i) {
        const Component* c = roles.elementOwners[i];
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        const ILayoutElement* e = roles.elements[i];
        const int p = e->layoutPriority();
        mn.Offer(axis == 0 ? e->minWidth() : e->minHeight(), p);
        pf.Offer(axis == 0 ? e->preferredWidth() : e->preferredHeight(), p);
        fx.Offer(axis == 0 ? e->flexibleWidth() : e->flexibleHeight(), p);
    }
    out.min = mn.value;
    // With a minimum of 80 and a preferred size of 50 the result is 80, as in GetPreferredSize.
    out.preferred = std::max(mn.value, pf.value);
    out.flexible = fx.value;
    return out;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0)
        return std::max(GetLayoutProperty(
                            rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                        GetLayoutProperty(
                            rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
    return std::max(GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                    GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine
