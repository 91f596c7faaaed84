/*
 * Keeps the experience total in one static block and turns a change into an ExperienceState that
 * is stored, announced and returned. GetLevel works the level out anew from the meta map, which it
 * reaches through the live instance, so Awake has to run before the map counts. RecreateCloudState
 * checks a save record, fills the static block and ends in Loaded; CaptureCloudState writes the
 * same two amounts out.
 */
#include "board/economy/ExperienceController.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"
#include "meta/MetaMapProxy.h"

namespace tolvanne {

// Belongs to no instance, so the amounts and the listeners stay when a controller object is
// destroyed.
struct ExperienceController::Shared {
    std::int32_t currentExperience = 0;
    std::int32_t missingExperience = 0;
    CloudSaveData cloudSaveData;
    ExperienceState latestExperienceState;
    engine::Event<ExperienceState> onLevelChanged;
    engine::Event<ExperienceState> onExperienceAdded;
    engine::Event<ExperienceState> onExperienceDataLoaded;
};

namespace {

// a + b (or a - b) held within 32 bits.
std::int32_t Saturated(std::int64_t value) {
    // The sum has to be formed in 64 bits before it gets here: 2147483647 + 1 arrives as
    // 2147483648 and leaves as 2147483647 instead of overflowing.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ExperienceController::Shared& ExperienceController::shared() {
    // Built on first use, so listeners can join before a controller exists.
    static Shared state;
    return state;
}

// Listeners are dropped as well, so they have to join again afterwards. The instance reference is
// left as it is.
void ExperienceController::ResetStaticState() {
    Shared& s = shared();
    s.currentExperience = 0;
    s.missingExperience = 0;
    s.cloudSaveData = {};
    s.latestExperienceState = {};
    s.onLevelChanged.RemoveAll();
    s.onExperienceAdded.RemoveAll();
    s.onExperienceDataLoaded.RemoveAll();
}

std::int32_t ExperienceController::GetLevel() {
    const ExperienceController* current = instance_.get();
    const MetaMapProxy* metaMap = current ? current->metaMapProxy.get() : nullptr;
    // Building levels that sum to 7 give level 8. Without a live instance or a meta map the sum
    // counts as 0 and the level is 1.
    return Saturated(static_cast<std::int64_t>(metaMap ? metaMap->GetSumOfBuildingsLevels() : 0) + 1);
}

ExperienceState ExperienceController::GetLatestExperienceState() {
    return shared().latestExperienceState;
}

void ExperienceController::WaitingExperience(std::int32_t amount) {
    // Raises no event and asks for no save; the amount reaches the record at the next
    // CaptureCloudState, unless AddExperience sets it to 0 first.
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

ExperienceState ExperienceController::AddExperience(std::int32_t amount) {
    Shared& s = shared();
    // An addition settles the waiting amount whatever its own size, even 0.
    s.missingExperience = 0;
    const std::int32_t previous = s.currentExperience;
    s.currentExperience = Saturated(static_cast<std::int64_t>(previous) + amount);
    const std::int32_t level = GetLevel();
    // Experience comes with a building level, which has raised the player level already: every
    // non-zero amount announces a level.
    ExperienceState state;
    state.newLevelAchieved = amount != 0;
    state.currentExperienceAmount = s.currentExperience;
    state.previousExperienceAmount = previous;
    state.currentLevel = level;
    // At level 8 with an amount of 3 this gives 5, and nextLevelExperienceAmount is 8, so the two
    // lie apart by exactly the amount added.
    state.currentLevelExperienceAmount = level < 1 ? 0 : Saturated(static_cast<std::int64_t>(level) - amount);
    state.nextLevelExperienceAmount = level;
    state.missingExp = 0;
    // This event goes out before the latest state is replaced, so a listener calling
    // GetLatestExperienceState here still reads the earlier one and has to use its argument. By
    // onExperienceAdded the two agree.
    if (state.newLevelAchieved) s.onLevelChanged.Invoke(state);
    s.latestExperienceState = state;
    s.onExperienceAdded.Invoke(state);
    // Requested after the listeners have run. Without a live instance or a save proxy the new
    // total stays in memory until a later capture.
    if (instance_ && instance_->saveLoadProxy) {
        instance_->saveLoadProxy->RequestCloudSave();
        instance_->saveLoadProxy->RequestLocalSave();
    }
    return state;
}

// ---- Save record ---------------------------------------------------------------------------

void ExperienceController::CaptureCloudState(std::string& buffer) {
    // The amounts go through cloudSaveData first, so that its getter shows what was written. The
    // JSON is appended; text already in the buffer stays.
    Shared& s = shared();
    s.cloudSaveData.experienceAmount = s.currentExperience;
    s.cloudSaveData.waitingAmount = s.missingExperience;
    buffer += engine::json::ToJson(s.cloudSaveData);
}

namespace {

// Returns the first reason to refuse, or nullopt for a good record. The read report comes first,
// so the amounts are judged only once the shape has passed.
std::optional<std::string> ExperienceRefusal(
    const engine::json::ReadResult<ExperienceController::CloudSaveData>& read) {
    if (auto why = SaveRecordCheck::Shape(read.report)) return why;
    if (auto why = SaveRecordCheck::NotNegative("experienceAmount", read.value.experienceAmount)) return why;
    return SaveRecordCheck::NotNegative("waitingAmount", read.value.waitingAmount);
}

}  // namespace

std::optional<std::string> ExperienceController::RefuseCloudRecord(std::string_view data) {
    // An empty record is no reason to refuse: RecreateCloudState answers it with the default
    // state.
    if (data.empty()) return std::nullopt;
    return ExperienceRefusal(engine::json::FromJson<CloudSaveData>(data));
}

void ExperienceController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || data->empty()) {
        RecreateDefaultStateCloud();
        return;
    }
    auto read = engine::json::FromJson<CloudSaveData>(*data);
    // The same check as in RefuseCloudRecord, made again here so that a bad record never reaches
    // the static state, even when nobody asked beforehand.
    if (auto why = ExperienceRefusal(read)) {
        SaveRecordCheck::LogRefusal("[Experience]", "experience", read.ok(), "starting from none", *why);
        RecreateDefaultStateCloud();
        return;
    }
    Shared& s = shared();
    s.cloudSaveData = std::move(read.value);
    s.currentExperience = s.cloudSaveData.experienceAmount;
    s.missingExperience = s.cloudSaveData.waitingAmount;
    const std::int32_t level = GetLevel();
    // Filled by position, so the order must match the fields of ExperienceState. At level 8 the
    // two level bounds are 7 and 8, and the previous amount is 0 because loading adds nothing.
    s.latestExperienceState = {false, s.currentExperience, 0, level, level <= 0 ? 0 : level - 1,
                               level, s.missingExperience};
    Loaded(level);
}

void ExperienceController::RecreateDefaultStateCloud() {
    Shared& s = shared();
    s.currentExperience = 0;
    s.latestExperienceState = {false, 0, 0, 1, 0, 1, 0};
    Loaded(GetLevel());
}

// Both ways of loading end here, after latestExperienceState has been set, since that is what the
// listeners receive.
void ExperienceController::Loaded(std::int32_t level) {
    engine::DTDAnalytics::CurrentLevel(level);
    shared().onExperienceDataLoaded.Invoke(shared().latestExperienceState);
    if (analyticsConfig && analyticsConfig->Data().login)
        DTDSendAnalytics::SendAnalytics(EventTable::login, {{"device", engine::SystemInfo::deviceModel()}});
}

// ---- Lifetime ----------------------------------------------------------------------------

void ExperienceController::Awake() {
    // The earlier live controller stays; this one's object goes.
    if (instance_ && instance_.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // Set before the providers below are registered, because GetLevel finds the meta map through
    // this reference.
    instance_.reset(this);
    DTDSendAnalytics::SetAnalytics(analyticsConfig.get());
    // The provider holds no level; it asks GetLevel when called, so a raised building shows
    // without registering again.
    AnalyticsController::TextProvider text = [] { return std::to_string(GetLevel()); };
    if (analyticsProxy)
        analyticsProxy->RegisterUniversalParameter("player_level", std::move(text));
    else
        AnalyticsController::RegisterUniversalParameter("player_level", std::move(text));
    DTDSendAnalytics::RegisterUniversalParameter(
        "player_level", DTDSendAnalytics::LongProvider([] { return static_cast<std::int64_t>(GetLevel()); }));
}

}  // namespace tolvanne
