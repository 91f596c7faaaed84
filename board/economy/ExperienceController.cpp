#include "board/economy/ExperienceController.h"

namespace tolvanne {

struct ExperienceController::Shared {
    std::int32_t currentExperience = 0;
    std::int32_t missingExperience = 0;
    CloudSaveData cloudSaveData;
    ExperienceState latestExperienceState;
    engine::Event<ExperienceState> onLevelChanged;
    engine::Event<ExperienceState> onExperienceAdded;
    engine::Event<ExperienceState> onExperienceDataLoaded;
};

ExperienceController::Shared& ExperienceController::shared() {
    static Shared state;
    return state;
}

std::int32_t ExperienceController::GetLevel() {
    return 1;
}
ExperienceState ExperienceController::GetLatestExperienceState() {
    return shared().latestExperienceState;
}
ExperienceState ExperienceController::AddExperience(std::int32_t /*amount*/) {
    return {};
}
void ExperienceController::WaitingExperience(std::int32_t amount) {
    shared().missingExperience = amount;
}
std::int32_t ExperienceController::GetWaitingExperience() {
    return shared().missingExperience;
}
std::int32_t ExperienceController::currentExperience() {
    return shared().currentExperience;
}
engine::Event<ExperienceState>& ExperienceController::onLevelChanged() {
    return shared().onLevelChanged;
}
engine::Event<ExperienceState>& ExperienceController::onExperienceAdded() {
    return shared().onExperienceAdded;
}
engine::Event<ExperienceState>& ExperienceController::onExperienceDataLoaded() {
    return shared().onExperienceDataLoaded;
}
const ExperienceController::CloudSaveData& ExperienceController::cloudSaveData() {
    return shared().cloudSaveData;
}
void ExperienceController::CaptureCloudState(std::string& /*buffer*/) {}
void ExperienceController::RecreateCloudState(std::optional<std::string_view> /*data*/) {}
void ExperienceController::RecreateDefaultStateCloud() {}
void ExperienceController::Awake() {}
void ExperienceController::ResetStaticState() {
    shared() = {};
}
void ExperienceController::Loaded() {}

}  // namespace tolvanne
