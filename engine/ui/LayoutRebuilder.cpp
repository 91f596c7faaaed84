/*
 * Finds which rectangle a layout change affects and recomputes the tree below it. Marking climbs
 * to the topmost group and queues it with UiSystem; Rebuild then measures children before parents
 * and places parents before children, one axis after the other.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// The two lists run in parallel: owners[i] is the component behind items[i], and they must have
// equal length.
template <class I>
std::vector<I*> EnabledOf(const std::vector<I*>& items, const std::vector<const Component*>& owners) {
    std::vector<I*> out;
    for (size_t i = 0; i < items.size(); ++i)
        if (!owners[i]->destroyed() && owners[i]->isActiveAndEnabled()) out.push_back(items[i]);
    return out;
}

bool HasEnabled(const RectTransform* rect, bool groupOnly) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return false;
    const auto& roles = rect->roles();
    for (const Component* c : groupOnly ? roles.groupOwners : roles.controllerOwners)
        if (!c->destroyed() && c->isActiveAndEnabled()) return true;
    return false;
}

// Inactive children are included; Calculate and Control turn them away themselves.
std::vector<RectTransform*> RectChildren(const RectTransform* rect) {
    std::vector<RectTransform*> out;
    for (auto& ch : rect->gameObject()->children())
        if (!ch->destroyed())
            if (auto* r = RectTransform::From(ch->transform())) out.push_back(r);
    return out;
}

template <class Fn>
void Calculate(RectTransform* rect, Fn fn) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    auto elements = EnabledOf(rect->roles().elements, rect->roles().elementOwners);
    // A rectangle with no layout elements ends the walk: controllers deeper down are roots of their own.
    if (elements.empty() && !HasEnabled(rect, true)) return;
    // Children go first because a group adds up their sizes in its own calculation.
    for (RectTransform* ch : RectChildren(rect)) Calculate(ch, fn);
    for (ILayoutElement* e : elements) fn(*e);
}

template <class Fn>
void Control(RectTransform* rect, Fn fn) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    auto controllers = EnabledOf(rect->roles().controllers, rect->roles().controllerOwners);
    // Unlike Calculate, this walk ends at a rectangle without an enabled controller even if it has
    // layout elements.
    if (controllers.empty()) return;
    // Self-fitting first, so groups lay children out in the fitted rectangle.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) fn(*c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) fn(*c);
    // Children come last, since their controllers work within the rectangles just set.
    for (RectTransform* ch : RectChildren(rect)) Control(ch, fn);
}
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || rect->destroyed() || !rect->gameObject()) return;
    RectTransform* root = rect;
    auto* parent = RectTransform::From(rect->parent());
    // Climbs while each parent has an enabled group. A text in group B inside group A queues A; a
    // plain parent in between would stop the climb at B.
    while (parent && HasEnabled(parent, true)) {
        root = parent;
        parent = RectTransform::From(parent->parent());
    }
    // With no group above and no enabled controller of its own, there is nothing to rebuild.
    if (root == rect && !HasEnabled(root, false)) return;
    if (UiSystem* ui = UiSystem::Get()) ui->QueueLayoutRebuild(root);
}

// Runs at once from this rectangle down; unlike marking, it does not climb to parent groups.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    Rebuild(rect);
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || root->destroyed() || !root->gameObject()) return;
    // The order matters: widths are set before heights are measured, because a height can depend
    // on the width, as with wrapped text.
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

}  // namespace engine
