/*
 * Answers alpha, interaction and raycast queries by walking from an object up through the enabled
 * groups, and tells active widgets below a group when its flags change. The three queries share
 * ForEachGroupUp and cache nothing, so they reflect the current settings. Enabling and disabling
 * also notify the subtree, because either can change the answers.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Works on copies of both lists because a callback may add or remove components or children; the
// shared pointers keep the entries alive, and the destroyed() checks skip those that an earlier
// callback destroyed. An inactive child is skipped with its whole subtree.
void NotifyGroupChanged(const GameObject* go) {
    for (auto& c : std::vector<std::shared_ptr<Component>>(go->components()))
        if (!c->destroyed() && c->isActiveAndEnabled())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) b->OnCanvasGroupChanged();
    for (auto& ch : std::vector<std::shared_ptr<GameObject>>(go->children()))
        if (!ch->destroyed() && ch->activeSelf()) NotifyGroupChanged(ch.get());
}

// Returning false from fn ends the walk at once. A group that ignores its parents ends it only
// after the remaining groups on the same object have been visited.
template <class Fn>
void ForEachGroupUp(const GameObject* go, Fn fn) {
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false;
        for (auto* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->isActiveAndEnabled()) continue;
            if (!fn(cg)) return;
            stop = stop || cg->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

void CanvasGroup::setAlpha(float a) {
    if (!AssignIfChanged(alpha_, a)) return;
    Changed(false);
}

void CanvasGroup::setInteractable(bool on) {
    if (!AssignIfChanged(interactable_, on)) return;
    Changed(true);
}

void CanvasGroup::setBlocksRaycasts(bool on) {
    if (!AssignIfChanged(blocksRaycasts_, on)) return;
    Changed(true);
}

void CanvasGroup::setIgnoreParentGroups(bool on) {
    if (!AssignIfChanged(ignoreParentGroups_, on)) return;
    Changed(true);
}

void CanvasGroup::Changed(bool flags) {
    // A disabled group is skipped by the queries, so its changes matter to nobody until OnEnable
    // notifies.
    if (!isActiveAndEnabled()) return;
    UiSystem::Touch();
    // Alpha changes every frame in fades: only flag changes concern the widgets below.
    if (flags && gameObject()) NotifyGroupChanged(gameObject());
}

void CanvasGroup::OnEnable() {
    if (auto* rt = rectTransform()) rt->group_ = this;
    UiSystem::Touch();
    if (gameObject()) NotifyGroupChanged(gameObject());
}

void CanvasGroup::OnDisable() {
    if (auto* rt = rectTransform(); rt && rt->group_ == this) rt->group_ = nullptr;
    UiSystem::Touch();
    if (gameObject()) NotifyGroupChanged(gameObject());
}

// Multiplies the alphas met on the way: 0.5 under 0.5 gives 0.25, and no group at all gives 1.
float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    ForEachGroupUp(go, [&](CanvasGroup* g) {
        a *= g->alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    ForEachGroupUp(go, [&](CanvasGroup* g) {
        // Overwriting is enough: the walk stops at the first false, so ok ends up true only if
        // every visited group allows interaction.
        ok = g->interactable();
        return ok;
    });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    ForEachGroupUp(go, [&](CanvasGroup* g) {
        ok = g->blocksRaycasts();
        return ok;
    });
    return ok;
}

}  // namespace engine
