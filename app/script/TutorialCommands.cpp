/*
 * Connects the script's tutorial line and two dump lines to the tutorial controller and the
 * attribution client. A tutorial line is checked and packed into a ScriptCommand by the parsing
 * lambda; the running lambda then hands that command to RunTutorialCommand, whose returned text
 * goes to the host's FrameUnless. The dump lines gather state into JSON instead. The controller is
 * looked up afresh on each call, so a line that comes before the tutorial exists gets an error
 * text or a JSON null, not a null dereference.
 */
#include "app/script/TutorialCommands.h"

#include <nlohmann/json.hpp>

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/attribution/AttributionClient.h"
#include "shell/tutorial/TutorialController.h"
#include "shell/tutorial/TutorialStep.h"

namespace tolvanne::host {

namespace {

// One flag picks all four values, so the id, the step and the two pending waits describe the same
// runner. Both runners therefore come out with the same keys.
nlohmann::json Runner(const TutorialController& tutorial, bool nonLinear) {
    const TutorialStep* step =
        nonLinear ? tutorial.currentNonlinearTutorialStep() : tutorial.currentTutorialStep();
    // A braced list made up of name and value pairs becomes a JSON object. A default-built json is
    // null, which is how a runner without a step shows.
    return {
        {"stepID", nonLinear ? tutorial.currentNonlinearTutorialStepID() : tutorial.currentTutorialStepID()},
        {"step", step ? nlohmann::json(step->name()) : nlohmann::json()},
        {"autoEndPending", tutorial.AutoEndPending(nonLinear)},
        {"tapWaitPending", tutorial.TapWaitPending(nonLinear)}};
}

}  // namespace

// Only "end" is compared here: any other text takes the debug-step path, which relies on the
// parser having let through just those two words.
std::string RunTutorialCommand(const ScriptCommand& c) {
    TutorialController* tutorial = TutorialController::instance();
    if (!tutorial) return "the tutorial is not in the scene";
    if (c.text == "end") {
        tutorial->ForceEndCurrentStep();
        return {};
    }
    // The step is loaded into a local first, so an unknown name returns its error before debugStep
    // is touched and the earlier developer's step stays in place.
    if (!c.value.empty()) {
        TutorialStep* step = TutorialStep::Load(c.value);
        if (!step) return "no tutorial step " + c.value;
        tutorial->debugStep = step;
    }
    // Without a NAME this uses whatever debugStep already holds, which may be a step stored by an
    // earlier line with a NAME.
    if (!tutorial->debugStep) return "the tutorial has no developer's step";
    tutorial->ForceStartDebugStep();
    return {};
}

nlohmann::json DumpTutorial() {
    const TutorialController* tutorial = TutorialController::instance();
    if (!tutorial) return nullptr;
    // Made an array explicitly: a default-built json would stay null when nothing is armed, and
    // readers would get null instead of an empty list.
    nlohmann::json armed = nlohmann::json::array();
    for (const auto& a : TutorialController::ArmedTriggers())
        armed.push_back({{"triggerID", a.triggerID},
                         {"procedureName", a.procedureName},
                         {"key", a.key},
                         {"stepID", a.stepID}});
    // JSON object keys are text, so the ids are converted. They sort as text too: client 10 comes
    // before client 2.
    nlohmann::json procedures = nlohmann::json::object();
    for (const std::int32_t id : TutorialController::RegisteredClientIDs())
        procedures[std::to_string(id)] = TutorialController::ClientProcedureNames(id);
    nlohmann::json events = nlohmann::json::object();
    for (const std::int32_t id : TutorialController::RegisteredTriggerIDs())
        events[std::to_string(id)] = TutorialController::TriggerProcedureNames(id);
    const TutorialStep* debug = tutorial->debugStep.get();
    // The three containers built above are moved into the result, so they must not be read after
    // this statement.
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
    // The outer braces hold one pair, giving an object with one member. With a single pair of
    // braces this would be a two-element array.
    return {{"events", std::move(events)}};
}

void RegisterTutorialCommands(ScriptRegistry& registry) {
    registry.Add(
        {"tutorial",
         {R"md(| `tutorial end` | `ForceEndCurrentStep`: the current linear step ends (its follow-up starts); one frame |)md",
          R"md(| `tutorial debug-step [NAME]` | `ForceStartDebugStep`: the current linear step ends and the developer's step starts on the linear runner (the scene's is the chain's first step; NAME, a step under `assets/Tutorial/`, becomes it first); an unknown NAME stops the script; one frame |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             // The size counts the command word itself, so "tutorial end" has size 2 and "tutorial
             // end x" is refused. Testing the size first also means word 1 is not asked of a
             // one-word line.
             const bool end = in.size() == 2 && in.word(1) == "end";
             const bool debug = (in.size() == 2 || in.size() == 3) && in.word(1) == "debug-step";
             if (!end && !debug) {
                 in.Fail("expected tutorial end or tutorial debug-step [NAME]");
                 return false;
             }
             c.text = in.word(1);
             // With no third word the value is left alone, and RunTutorialCommand takes an empty
             // value to mean the present developer's step.
             if (in.size() == 3) c.value = in.word(2);
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, RunTutorialCommand(c)); },
         nullptr});
    registry.AddDump(
        "dump tutorial", "tutorial", [](ScriptHost&) { return DumpTutorial(); },
        {R"md(| `dump tutorial` | `{"tutorial":{"linear":{"stepID","step","autoEndPending","tapWaitPending"},"nonLinear":{...},"completed":[ids],"armed":[{"triggerID","procedureName","key","stepID"}],"clients":[ids],"triggers":[ids],"targets":[ids],"procedures":{id:[names]},"events":{id:[names]},"debugStep","unreadableRecordKept"}}`: each runner's current step id and step asset (null when none runs) with its pending waits, the finished non-linear steps, the armed start triggers with their 32-bit keys, the live registered client, trigger and target ids, the procedure names of each client and the event names each trigger offers both to subscribe and to unsubscribe, the developer's step, and whether an unreadable tutorial record is being kept as it is; null before the game scene |)md"});
    registry.AddDump(
        "dump attribution", "attribution", [](ScriptHost&) { return DumpAttribution(); },
        {R"md(| `dump attribution` | `{"attribution":{"events":[{"name","values":{key: text},"frame"}]}}`: the attribution client's in-app events, oldest first |)md"});
}

}  // namespace tolvanne::host
