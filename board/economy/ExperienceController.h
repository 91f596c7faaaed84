#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/economy/ExperienceState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/save/ISaveLoadingClientCloud.h"

namespace tolvanne {

class AnalyticsProxy;
class DTDAnalyticsConfig;
class MetaMapProxy;
class SaveLoadProxy;

// The experience total, the experience still waiting to be added and the latest state, beside the
// player level (one more than the sum of the meta map's building levels). A cloud save module; it
// makes the level known to both analytics channels. The first live instance stays: a later one
// destroys its own object.
class ExperienceController : public engine::Component, public ISaveLoadingClientCloud {
public:
    struct CloudSaveData {
        std::int32_t experienceAmount = 0;
        std::int32_t waitingAmount = 0;
        TOLVANNE_RECORD(CloudSaveData, experienceAmount, waitingAmount)
    };

    // Editor fields.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;  // handed to the custom-event channel
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<MetaMapProxy> metaMapProxy;

    static ExperienceController* instance() { return instance_.get(); }

    // The sum of the meta map's building levels + 1.
    static std::int32_t GetLevel();
    static ExperienceState GetLatestExperienceState();
    static ExperienceState AddExperience(std::int32_t amount);
    static void WaitingExperience(std::int32_t amount);
    static std::int32_t GetWaitingExperience();
    static std::int32_t currentExperience();

    static engine::Event<ExperienceState>& onLevelChanged();
    static engine::Event<ExperienceState>& onExperienceAdded();
    static engine::Event<ExperienceState>& onExperienceDataLoaded();

    // The record last written or read.
    static const CloudSaveData& cloudSaveData();

    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    // Refused for a field of the wrong type or a negative amount.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;

    void Awake() override;

    // The static state as a new run finds it (tests).
    static void ResetStaticState();

private:
    struct Shared;
    static Shared& shared();
    void Loaded(std::int32_t level);

    static inline engine::Ref<ExperienceController> instance_;
};

}  // namespace tolvanne
