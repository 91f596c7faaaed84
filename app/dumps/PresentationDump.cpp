/*
 * Gathers the state of sound, haptics, running animations and the back-command stack, one dump
 * function for each, and offers two setters for scripts. The dumps work without their controllers:
 * a flag or a null says what is absent, and the static state is still printed. The setters, by
 * contrast, refuse with an error text when their controller is missing.
 */
#include "app/dumps/PresentationDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/DeviceVibrator.h"
#include "engine/haptics/Haptics.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/ExitGamePopupViewController.h"
#include "framework/presentation/sound/SFXController.h"

namespace tolvanne::host {

namespace {

// The sound type's number is also its index into the volumes, so the types must run from 0 to
// SOUND_TYPE_COUNT - 1 without gaps. The output is keyed by name, so two types sharing a name
// would overwrite each other.
nlohmann::json Volumes(const SFXController::Volumes& volumes) {
    nlohmann::json out = nlohmann::json::object();
    for (int t = 0; t < SOUND_TYPE_COUNT; ++t)
        out[std::string(SoundTypeName(static_cast<SoundType>(t)))] =
            volumes[static_cast<std::size_t>(t)].volume;
    return out;
}

}  // namespace

nlohmann::json DumpAudio() {
    nlohmann::json out;
    out["controller"] = static_cast<bool>(SFXController::instance);
    out["volumes"] = Volumes(SFXController::sfxCurrentTypeSettings);
    out["mutedForAds"] = SFXController::AreSoundsMutedDueToAds();
    const auto& cached = SFXController::AdsCachedVolumes();
    // Null means that no volumes are saved away at the moment, which differs from saved volumes
    // that are all zero.
    out["savedAwayVolumes"] = cached ? Volumes(*cached) : nlohmann::json(nullptr);
    nlohmann::json playing = nlohmann::json::array();
    for (const auto& [key, list] : SFXController::currentlyPlayingSounds()) {
        for (const SoundInstanceData& r : list) {
            // Either the pooled item or the source inside it may be gone while the sound is still
            // listed. The entry is kept with an empty clip name, zero volume and pitch and false
            // flags, so a stale instance stays visible in the dump.
            const engine::AudioSource* source = r.audioSource ? r.audioSource->source.get() : nullptr;
            nlohmann::json one;
            one["clipKey"] = key;
            one["clip"] = source && source->clip ? source->clip->name() : "";
            one["id"] = r.id;
            one["type"] = std::string(SoundTypeName(r.type));
            one["volume"] = source ? source->volume : 0.0f;
            one["pitch"] = source ? source->pitch : 0.0f;
            one["loop"] = source && source->loop;
            one["playing"] = source && source->isPlaying();
            // The countdown is shown for instances marked as returning; for the others timeLeft is
            // null, so that a leftover number isn't read as a real countdown.
            one["timeLeft"] = r.returns ? nlohmann::json(r.timeLeft) : nlohmann::json(nullptr);
            playing.push_back(std::move(one));
        }
    }
    out["playing"] = std::move(playing);
    nlohmann::json pool;
    // Without a controller or its pool, the pool value is never filled and stays null instead of
    // showing zero sizes.
    if (SFXController* c = SFXController::instance.get(); c && c->audioSourcePool) {
        const AudioSourcePool* p = c->audioSourcePool.get();
        pool["idle"] = p->Count();
        pool["sources"] = p->GetComponentsInChildren<AudioSourceItem>(true).size();
    }
    out["pool"] = pool;
    return out;
}

nlohmann::json DumpHaptics() {
    nlohmann::json out;
    out["controller"] = VibrationsController::Instance() != nullptr;
    out["muted"] = VibrationsController::IsMuted();
    out["calls"] = engine::Haptics::Calls();
    out["callCount"] = engine::Haptics::CallCount();
    out["deviceApiLevel"] = engine::DeviceVibrator::ApiLevel();
    out["deviceCalls"] = engine::DeviceVibrator::Calls();
    out["deviceCallCount"] = engine::DeviceVibrator::CallCount();
    return out;
}

nlohmann::json DumpAnimations() {
    // Starting from an array makes an idle game print [] for the running animations, where a
    // default value would print null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, routine] : AnimationController::runningAnimations()) {
        nlohmann::json one;
        one["id"] = id;
        one["playing"] = routine->isPlaying;
        one["paused"] = routine->isPaused;
        one["passes"] = routine->elapsedOuterLoopCount;
        one["repetitions"] = routine->elapsedInnerLoopCount;
        one["outerLoopCount"] = routine->animationData.outerLoopCount;
        list.push_back(std::move(one));
    }
    // The table is unordered: sorted by id, the dump reads the same every run.
    std::sort(list.begin(), list.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["id"] < b["id"]; });
    return nlohmann::json{{"controller", static_cast<bool>(AnimationController::instance)},
                          {"running", list}};
}

nlohmann::json DumpBackStack() {
    nlohmann::json out;
    const CommandBufferController* c = CommandBufferController::Instance();
    out["controller"] = c != nullptr;
    // The null test comes first, so a missing controller reads as unlocked with an empty command
    // list; the controller flag tells that case apart.
    out["locked"] = c && c->IsLocked();
    out["commands"] = c ? c->CommandNames() : std::vector<std::string>{};
    // The text joins the popup's state with whether its object is active, for example "hidden
    // (inactive)". It stays "none" when no popup object is found, and with several of them the
    // last one visited wins, since each pass assigns it anew.
    std::string popup = "none";
    for (const auto* go : engine::FindObjectsOfType<ExitGamePopupViewController>(true)) {
        switch (go->state()) {
            case ExitGamePopupViewController::State::Hidden:
                popup = "hidden";
                break;
            case ExitGamePopupViewController::State::Shown:
                popup = "shown";
                break;
            case ExitGamePopupViewController::State::Hiding:
                popup = "hiding";
                break;
        }
        popup += go->gameObject()->activeSelf() ? " (active)" : " (inactive)";
    }
    out["exitPopup"] = popup;
    return out;
}

// The name is looked up before the controller is checked, so a misspelled type is reported as
// unknown even in a scene without sound. The comparison is exact, including case.
std::string SetSoundVolume(const std::string& type, double volume) {
    for (int t = 0; t < SOUND_TYPE_COUNT; ++t)
        if (SoundTypeName(static_cast<SoundType>(t)) == type) {
            if (!SFXController::instance) return "no sound controller in the scene";
            SFXController::SetVolume(static_cast<SoundType>(t), static_cast<float>(volume));
            return "";
        }
    return "unknown sound type '" + type + "'";
}

std::string SetHapticsMuted(bool muted) {
    if (!VibrationsController::Instance()) return "no haptics controller in the scene";
    VibrationsController::SetIsMuted(muted);
    return "";
}

}  // namespace tolvanne::host
