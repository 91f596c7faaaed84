/*
 * Keeps a pool of effect objects for each kind and lends them out by index. A request takes the
 * first inactive object in the kind's list, or makes one from the template when none is free, then
 * activates it and moves it under the caller's transform. The caller gives the index back with the
 * same kind. The object's own active flag is the sole record of lending, so toggling it elsewhere
 * changes what counts as free.
 */
#include "board/view/VFXBoardParticleController.h"

#include <cstddef>

#include "engine/math/Vector3.h"

namespace tolvanne {

engine::Ref<VFXBoardParticleController> VFXBoardParticleController::instance;

const char* ParticleTypeName(VFXBoardParticleController::ParticleType type) {
    using T = VFXBoardParticleController::ParticleType;
    switch (type) {
        case T::None:
            return "None";
        case T::Spawner:
            return "Spawner";
        case T::Chest:
            return "Chest";
        case T::Bubble:
            return "Bubble";
    }
    return "None";
}

void VFXBoardParticleController::Awake() {
    // The newest controller wins: the earlier one's whole object is destroyed, not just the
    // component.
    if (VFXBoardParticleController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
}

void VFXBoardParticleController::OnDestroy() {
    // A replaced controller can be destroyed after its successor has registered, so the reference
    // is cleared just by its current holder.
    if (instance.get() == this) instance = nullptr;
}

std::vector<engine::Ref<engine::GameObject>>* VFXBoardParticleController::ListOf(ParticleType type) {
    switch (type) {
        case ParticleType::Spawner:
            return &spawnerVFXParticles;
        case ParticleType::Chest:
            return &chestVFXParticles;
        case ParticleType::Bubble:
            return &bubbleVFXParticles;
        default:
            return nullptr;
    }
}

const std::vector<engine::Ref<engine::GameObject>>* VFXBoardParticleController::ListOf(
    ParticleType type) const {
    return const_cast<VFXBoardParticleController*>(this)->ListOf(type);
}

const engine::Template* VFXBoardParticleController::TemplateOf(ParticleType type) const {
    switch (type) {
        case ParticleType::Spawner:
            return &spawnerVFXParticleSystem;
        case ParticleType::Chest:
            return &chestVFXParticleSystem;
        case ParticleType::Bubble:
            return &bubbleVFXParticleSystem;
        default:
            return nullptr;
    }
}

int VFXBoardParticleController::CountInUse(ParticleType type) const {
    const auto* list = ListOf(type);
    if (!list) return 0;
    int n = 0;
    for (const auto& effect : *list)
        if (effect && effect->activeSelf()) ++n;
    return n;
}

std::int32_t VFXBoardParticleController::SetParticles(ParticleType type, engine::Transform* parent) {
    auto* list = ListOf(type);
    if (!list) return -1;
    // The list's size stands for "no free effect". With three effects of which the second is
    // inactive, the loop yields 1; with all three active, the index stays 3, which is also where
    // the new one lands.
    std::size_t index = list->size();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::GameObject* effect = (*list)[i].get();
        // Its own flag, not the hierarchy's: an effect held by a view on a hidden screen stays lent.
        if (effect && !effect->activeSelf()) {
            index = i;
            break;
        }
    }
    if (index == list->size()) {
        // The template pointer is not null here, because TemplateOf covers the same three kinds as
        // ListOf.
        engine::GameObject* made = engine::Instantiate(*TemplateOf(type), particleContainer.get());
        if (!made) return -1;
        list->emplace_back(made);
    }
    engine::GameObject* effect = (*list)[index].get();
    effect->SetActive(true);
    effect->transform()->SetParent(parent, true);
    effect->transform()->setLocalPosition(engine::Vector3{});
    return static_cast<std::int32_t>(index);
}

void VFXBoardParticleController::TurnOffParticles(ParticleType type, std::int32_t index) {
    auto* list = ListOf(type);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return;
    engine::GameObject* effect = (*list)[static_cast<std::size_t>(index)].get();
    if (!effect) return;
    // The entry stays in the list, so indices held by other borrowers remain valid.
    effect->transform()->SetParent(particleContainer.get(), true);
    effect->SetActive(false);
}

}  // namespace tolvanne
