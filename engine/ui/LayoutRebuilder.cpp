#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
template <class I>
std::vector<I*> Enabled(const RectTransform* rect) {
    std::vector<I*> out;
    for (auto& c : rect->gameObject()->components())
        if (!c->destroyed() && c->isActiveAndEnabled())
            if (auto* i = dynamic_cast<I*>(c.get())) out.push_back(i);
    return out;
}

bool HasEnabled(const RectTransform* rect, bool groupOnly) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return false;
    for (auto& c : rect->gameObject()->components()) {
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (groupOnly ? dynamic_cast<ILayoutGroup*>(c.get()) != nullptr : dynamic_cast<ILayoutController*>(c.get()) != nullptr)
            return true;
    }
    return false;
}

std::vector<RectTransform*> RectChildren(const RectTransform* rect) {
    std::vector<RectTransform*> out;
    for (auto& ch : rect->gameObject()->children())
        if (!ch->destroyed())
            if (auto* r = dynamic_cast<RectTransform*>(ch->transform())) out.push_back(r);
    return out;
}

template <class Fn>
void Calculate(RectTransform* rect, Fn fn) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    auto elements = Enabled<ILayoutElement>(rect);
    // A rectangle with no layout elements ends the walk: controllers deeper down are roots of their own.
    if (elements.empty() && !HasEnabled(rect, true)) return;
    for (RectTransform* ch : RectChildren(rect)) Calculate(ch, fn);
    for (ILayoutElement* e : elements) fn(*e);
}

template <class Fn>
void Control(RectTransform* rect, Fn fn) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    auto controllers = Enabled<ILayoutController>(rect);
    if (controllers.empty()) return;
    // Self-fitting first, so groups lay children out in the fitted rectangle.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) fn(*c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) fn(*c);
    for (RectTransform* ch : RectChildren(rect)) Control(ch, fn);
}
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || rect->destroyed() || !rect->gameObject()) return;
    RectTransform* root = rect;
    auto* parent = dynamic_cast<RectTransform*>(rect->parent());
    while (parent && HasEnabled(parent, true)) {
        root = parent;
        parent = dynamic_cast<RectTransform*>(parent->parent());
    }
    if (root == rect && !HasEnabled(root, false)) return;
    if (UiSystem* ui = UiSystem::Get()) ui->QueueLayoutRebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    Rebuild(rect);
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || root->destroyed() || !root->gameObject()) return;
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

}  // namespace engine
