#pragma once
#include "engine/core/SceneManager.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class BoardViewController;
class LightSweepGFX;
class VFXBoardParticlesProxy;

// The board's item-view content as the editor would lay it out: the item template with its parts
// and animation records, the particle lender with its effect templates, the merge burst, the
// light sweep and the board view's clips.
class BoardItemViewBuild {
public:
    // The template the board's item pool copies.
    static engine::Template ItemViewTemplate(AnimationProxy* animations, VFXBoardParticlesProxy* particles);
    // The particle lender with its three effect templates, and its forwarding component, on one
    // object under parent.
    static VFXBoardParticlesProxy* Particles(engine::GameObject* parent);
    // The burst a merge plays; inactive until then.
    static engine::ParticleSystem* MergeEffect(engine::GameObject* parent);
    // A light sweep over the button, played each time the button is enabled.
    static LightSweepGFX* LightSweep(engine::GameObject* button, AnimationProxy* animations);
    // The board view's clips, merge effect and flight times.
    static void Reactions(BoardViewController* board, engine::ParticleSystem* mergeEffect);
};

}  // namespace tolvanne
