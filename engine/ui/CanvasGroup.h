#pragma once
#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

// Alpha, interactability and raycast blocking for a whole subtree; groups multiply down the
// tree unless one ignores its parents.
class CanvasGroup : public UIBehaviour {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on);

    // Through the enabled groups on the object and above it.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

    std::string typeName() const override { return "CanvasGroup"; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed(bool flags);

    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
