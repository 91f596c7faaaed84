#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"

namespace engine {
class Transform;
}

namespace tolvanne {

class BoardItemView;
class BoardSlot;
class TutorialPointer;

// The board view's part in the tutorial: procedures on the selection and the drag locks,
// triggers on selections, and target objects kept over board cells for the tutorial's pointer.
class BoardViewTutorialController : public engine::Component,
                                    public ITutorialClient,
                                    public ITutorialTrigger {
public:
    static constexpr std::int32_t TUTORIAL_TIMED_CHEST_TREE_INDEX = 13;
    static constexpr std::int32_t TUTORIAL_SPAWNER_TREE_INDEX = 0;
    static constexpr std::int32_t FIRST_SPAWNER_CELL = 32;

    // Editor: the targets and the cells they stand on (x + y * gridWidth).
    engine::Ref<engine::Transform> tutorialFirstMergeTarget;
    std::int32_t tutorialFirstMergeTargetIndex = 0;
    engine::Ref<engine::Transform> tutorialSecondMergeTarget;
    std::int32_t tutorialSecondMergeTargetIndex = 0;
    engine::Ref<engine::Transform> tutorialThirdMergeTarget;
    std::int32_t tutorialThirdMergeTargetIndex = 0;
    engine::Ref<engine::Transform> tutorialSpawnTarget;
    std::int32_t tutorialSpawnTargetIndex = 0;
    engine::Ref<engine::Transform> tutorialStarTarget;
    engine::Ref<engine::Transform> tutorialBlockedAreaTarget;
    engine::Ref<TutorialPointer> tutorialPointer;
    std::vector<std::int32_t> starTargetTreeIds;

    // The selection handlers the triggers registered last.
    engine::ListenerToken onTutorialItemSelected;
    engine::ListenerToken onTutorialItemSelectedSpawner;
    // Listeners of the showcase trigger, by the tutorial's listener object.
    std::vector<ITutorialTrigger::Listener> onL12SecondTaskShowcaseTutorialCompleted;

    // One frame after the board view is created: the four fixed targets go to their cells.
    void Init(const std::vector<engine::Ref<BoardSlot>>& cells);
    void SetStarTarget(std::int32_t treeID, const BoardSlot* cell);
    void SetStarTarget(engine::Vector3 worldPosition);
    void SetBloackAreaTarget(engine::Vector3 worldPosition);
    void HideTutorialPointer();
    void MarkL12SecondTaskShowCaseCompleted();

    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;

    std::string typeName() const override { return "BoardViewTutorialController"; }
};

}  // namespace tolvanne
