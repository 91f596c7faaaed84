/*
 * Plays haptics through static calls that look up the single controller, and keeps the mute switch
 * as save data. Both play functions ask IsMuted first. Restoring a save sets the switch and then
 * raises onSettingsLoaded, also when it falls back to the default; SetIsMuted requests a save but
 * does not raise the event.
 */
#include "framework/presentation/haptics/VibrationsController.h"

#include <array>
#include <string>

#include "engine/diag/Debug.h"
#include "engine/haptics/Haptics.h"
#include "framework/save/SaveRecordCheck.h"

namespace tolvanne {

engine::Event<bool>& VibrationsController::onSettingsLoaded() {
    // Created on the first call and tied to no controller, so listeners can be added before a
    // controller exists and stay when it is replaced.
    static engine::Event<bool> event;
    return event;
}

bool VibrationsController::IsMuted() {
    const VibrationsController* c = Instance();
    return !c || c->persistentData.isMuted;
}

void VibrationsController::SetIsMuted(bool muted) {
    VibrationsController* c = Instance();
    // Without a controller there is nowhere to keep the switch, and the change is dropped.
    if (!c) return;
    c->persistentData.isMuted = muted;
    // Without a save proxy the switch still changes, but only in memory.
    if (SaveLoadProxy* proxy = c->saveLoadProxy.get()) proxy->RequestLocalSave();
}

void VibrationsController::TapticVibrate(TapticsVibrationType vibrationType) {
    if (vibrationType == TapticsVibrationType::None || IsMuted()) return;
    using T = TapticsVibrationType;
    switch (vibrationType) {
        case T::Success:
            engine::Haptics::Success();
            break;
        case T::Warning:
            engine::Haptics::Warning();
            break;
        case T::Failure:
            engine::Haptics::Failure();
            break;
        case T::Light:
            engine::Haptics::Light();
            break;
        case T::Medium:
            engine::Haptics::Medium();
            break;
        case T::Heavy:
            engine::Haptics::Heavy();
            break;
        case T::Vibrate:
            engine::Haptics::Vibrate();
            break;
        case T::Selection:
            engine::Haptics::Selection();
            break;
        case T::None:
            return;
        default:
            return;  // a value outside the enumeration plays nothing
    }
    // The lines are made once: a tick plays on every tap and must not allocate.
    static const std::array<std::string, 9> kPlayed = [] {
        std::array<std::string, 9> lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i] = "[VibrationsController]: " +
                       std::string(TapticsVibrationTypeName(static_cast<TapticsVibrationType>(i))) +
                       " is played";
        return lines;
    }();
    // The switch above has returned for values outside 1 to 8, so the index stays within the nine
    // lines.
    engine::Debug::Log(kPlayed[static_cast<std::size_t>(vibrationType)]);
}

void VibrationsController::Vibrate(VibrationType type) {
    if (IsMuted()) return;
    // Instance() is not null here, because IsMuted() returns true without a controller.
    if (engine::HapticsVibration* v = Instance()->vibration.get()) v->Vibrate(type == VibrationType::Big);
    engine::Debug::Log("[VibrationsController] <color=green>Vibrate called!</color>");
}

void VibrationsController::CaptureLocalState(std::string& buffer) {
    engine::json::AppendJson(buffer, persistentData);
}

std::optional<std::string> VibrationsController::RefuseLocalRecord(std::string_view data) {
    // An empty record is accepted, since RecreateLocalState answers it with the default state.
    if (data.empty()) return std::nullopt;
    return SaveRecordCheck::Shape(engine::json::FromJson<PersistentData>(data).report);
}

void VibrationsController::RecreateLocalState(std::optional<std::string_view> data) {
    if (!data || data->empty()) return RecreateDefaultStateLocal();
    PersistentData record;
    // Read into a local record first, so a record that fails the check leaves no half-read values
    // in persistentData.
    const auto report = engine::json::FromJsonOverwrite(*data, record);
    if (auto why = SaveRecordCheck::Shape(report)) {
        engine::Debug::LogWarning("[VibrationsController] Unreadable haptics record: " + *why);
        return RecreateDefaultStateLocal();
    }
    persistentData = record;
    // Inverted because listeners are told whether haptics are on: isMuted false raises the event
    // with true.
    onSettingsLoaded().Invoke(!persistentData.isMuted);
}

void VibrationsController::RecreateDefaultStateLocal() {
    persistentData.isMuted = true;
    onSettingsLoaded().Invoke(false);
}

}  // namespace tolvanne
