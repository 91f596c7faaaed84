/*
 * Turns a tutorial step's content file into a live asset, and with it the chain of steps that
 * follows. Load returns the asset already held under the name, or creates an empty one and has
 * Read fill it from JSON. Read parses into a plain record first, copies that into the asset, then
 * calls Load for the follow-up, so one call recurses down the chain until a step names no
 * follow-up, is already loaded or fails to load.
 */
#include "shell/tutorial/TutorialStep.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[Tutorial] ";

// A step's file: the asset's fields, the follow-up by name.
struct StepFile {
    std::int32_t id = 0;
    TutorialPointerSettings pointerSettings;
    TutorialVignetteSettings vignetteSettings;
    TutorialTextCloudSettings textCloudSettings;
    float autoEndAfterSeconds = 0;
    bool endOnScreenTap = false;
    float endOnScreenTapDelayInSeconds = 0;
    bool skipOnLoading = false;
    std::string stepToTrigger;
    std::vector<ClientData> onStartClients;
    std::vector<ClientData> onEndClients;
    TriggerData stepStartTrigger;
    TriggerData stepEndTrigger;
    bool nonLinear = false;
    bool ignoreSaving = false;
    bool showTapToContinueText = false;
    // A new step field needs an entry in this list and a copy in Read to reach the asset.
    TOLVANNE_RECORD(StepFile, id, pointerSettings, vignetteSettings, textCloudSettings, autoEndAfterSeconds,
                    endOnScreenTap, endOnScreenTapDelayInSeconds, skipOnLoading, stepToTrigger,
                    onStartClients, onEndClients, stepStartTrigger, stepEndTrigger, nonLinear, ignoreSaving,
                    showTapToContinueText)
};

TutorialStep* Loaded(std::string_view name) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    for (TutorialStep* step : e->FindAssetsOfType<TutorialStep>())
        if (step->name() == name) return step;
    return nullptr;
}

}  // namespace

TutorialStep* TutorialStep::Load(std::string_view name) {
    if (TutorialStep* step = Loaded(name)) return step;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    // The name "Intro" gives the resource "Tutorial/Intro".
    const std::string resource = std::string(kFolder) + std::string(name);
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogError(std::string(kTag) + "Missing tutorial step " + resource);
        return nullptr;
    }
    // Made before its follow-ups are read, so a chain that comes back to it finds it.
    TutorialStep* step = e->CreateAsset<TutorialStep>(std::string(name));
    if (!step->Read(*text)) {
        // Left alive, the empty asset would be found by name and returned as loaded by the next
        // Load.
        engine::Object::DestroyImmediate(step);
        return nullptr;
    }
    return step;
}

bool TutorialStep::Read(std::string_view json) {
    auto read = engine::json::FromJson<StepFile>(json);
    if (!read.ok()) {
        engine::Debug::LogError(std::string(kTag) + "Unreadable tutorial step " + name() + ": " +
                                read.error());
        return false;
    }
    // A mismatched field costs only a warning: the step still loads, with that field at its
    // StepFile default.
    for (const std::string& field : read.report.mismatched)
        engine::Debug::LogWarning(std::string(kTag) + "Tutorial step " + name() + " keeps the default of " +
                                  field);
    StepFile& file = read.value;
    id = file.id;
    pointerSettings = file.pointerSettings;
    vignetteSettings = file.vignetteSettings;
    textCloudSettings = file.textCloudSettings;
    autoEndAfterSeconds = file.autoEndAfterSeconds;
    endOnScreenTap = file.endOnScreenTap;
    endOnScreenTapDelayInSeconds = file.endOnScreenTapDelayInSeconds;
    skipOnLoading = file.skipOnLoading;
    onStartClients = std::move(file.onStartClients);
    onEndClients = std::move(file.onEndClients);
    stepStartTrigger = std::move(file.stepStartTrigger);
    stepEndTrigger = std::move(file.stepEndTrigger);
    nonLinear = file.nonLinear;
    ignoreSaving = file.ignoreSaving;
    showTapToContinueText = file.showTapToContinueText;
    stepToTrigger.reset();
    // Resolved last, when the other fields are set and Read can no longer fail, so a chain that
    // loops back here links to a filled step that Load will not destroy. The reset above clears an
    // earlier follow-up when the new text names none.
    if (!file.stepToTrigger.empty()) stepToTrigger = Load(file.stepToTrigger);
    return true;
}

}  // namespace tolvanne
