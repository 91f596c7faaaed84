#pragma once
#include <cstdint>
#include <functional>

#include "board/economy/ExperienceController.h"
#include "board/economy/ExperienceState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// Forwards one to one to the experience controller, for callers holding a reference set in the editor.
class ExperienceProxy : public engine::Component {
public:
    using StateListener = std::function<void(ExperienceState)>;

    ExperienceState AddExperience(std::int32_t amount) const {
        return ExperienceController::AddExperience(amount);
    }
    // Static: the popups follow the level without a proxy of their own.
    static std::int32_t GetLevel() { return ExperienceController::GetLevel(); }
    ExperienceState GetLatestExperienceState() const {
        return ExperienceController::GetLatestExperienceState();
    }

    // The latest amount replaces an earlier one; nothing is added up or saved.
    void AddWaitingExperience(std::int32_t amount) const { ExperienceController::WaitingExperience(amount); }
    std::int32_t CheckExpWaiting() const { return ExperienceController::GetWaitingExperience(); }

    engine::ListenerToken AddOnExperienceDataLoadedListener(StateListener listener) const {
        return ExperienceController::onExperienceDataLoaded().Add(std::move(listener));
    }
    void RemoveOnExperienceDataLoadedListener(engine::ListenerToken token) const {
        ExperienceController::onExperienceDataLoaded().Remove(token);
    }
    engine::ListenerToken AddOnExperienceAddedListener(StateListener listener) const {
        return ExperienceController::onExperienceAdded().Add(std::move(listener));
    }
    void RemoveOnExperienceAddedListener(engine::ListenerToken token) const {
        ExperienceController::onExperienceAdded().Remove(token);
    }
    engine::ListenerToken AddOnLevelChangedListener(StateListener listener) const {
        return ExperienceController::onLevelChanged().Add(std::move(listener));
    }
    void RemoveOnLevelChangedListener(engine::ListenerToken token) const {
        ExperienceController::onLevelChanged().Remove(token);
    }
};

}  // namespace tolvanne
