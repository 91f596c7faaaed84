#include "app/script/TutorialCommands.h"

#include <nlohmann/json.hpp>

#include "engine/attribution/AttributionClient.h"
#include "shell/tutorial/TutorialController.h"
#include "shell/tutorial/TutorialStep.h"

namespace tolvanne::host {

namespace {

nlohmann::json Runner(const TutorialController& tutorial, bool nonLinear) {
    const TutorialStep* step =
        nonLinear ? tutorial.currentNonlinearTutorialStep() : tutorial.currentTutorialStep();
    return {
        {"stepID", nonLinear ? tutorial.currentNonlinearTutorialStepID() : tutorial.currentTutorialStepID()},
        {"step", step ? nlohmann::json(step->name()) : nlohmann::json()},
        {"autoEndPending", tutorial.AutoEndPending(nonLinear)},
        {"tapWaitPending", tutorial.TapWaitPending(nonLinear)}};
}

}  // namespace

std::string RunTutorialCommand(const ScriptCommand& c) {
    TutorialController* tutorial = TutorialController::instance();
    if (!tutorial) return "the tutorial is not in the scene";
    if (c.text == "end") {
        tutorial->ForceEndCurrentStep();
        return {};
    }
    if (!c.value.empty()) {
        TutorialStep* step = TutorialStep::Load(c.value);
        if (!step) return "no tutorial step " + c.value;
        tutorial->debugStep = step;
    }
    if (!tutorial->debugStep) return "the tutorial has no developer's step";
    tutorial->ForceStartDebugStep();
    return {};
}

nlohmann::json DumpTutorial() {
    const TutorialController* tutorial = TutorialController::instance();
    if (!tutorial) return nullptr;
    nlohmann::json armed = nlohmann::json::array();
    for (const auto& a : TutorialController::ArmedTriggers())
        armed.push_back({{"triggerID", a.triggerID},
                         {"procedureName", a.procedureName},
                         {"key", a.key},
                         {"stepID", a.stepID}});
    nlohmann::json procedures = nlohmann::json::object();
    for (const std::int32_t id : TutorialController::RegisteredClientIDs())
        procedures[std::to_string(id)] = TutorialController::ClientProcedureNames(id);
    nlohmann::json events = nlohmann::json::object();
    for (const std::int32_t id : TutorialController::RegisteredTriggerIDs())
        events[std::to_string(id)] = TutorialController::TriggerProcedureNames(id);
    const TutorialStep* debug = tutorial->debugStep.get();
    return {{"linear", Runner(*tutorial, false)},
            {"nonLinear", Runner(*tutorial, true)},
            {"completed", TutorialController::CompletedNonLinearSteps()},
            {"armed", std::move(armed)},
            {"clients", TutorialController::RegisteredClientIDs()},
            {"triggers", TutorialController::RegisteredTriggerIDs()},
            {"targets", TutorialController::RegisteredTargetIDs()},
            {"procedures", std::move(procedures)},
            {"events", std::move(events)},
            {"debugStep", debug ? nlohmann::json(debug->name()) : nlohmann::json()},
            {"unreadableRecordKept", tutorial->HoldsUnreadableRecord()}};
}

nlohmann::json DumpAttribution() {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& e : engine::AttributionClient::Events())
        events.push_back({{"name", e.name}, {"values", e.values}, {"frame", e.frame}});
    return {{"events", std::move(events)}};
}

}  // namespace tolvanne::host
