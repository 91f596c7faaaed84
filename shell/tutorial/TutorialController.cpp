/*
 * Runs tutorial steps on two runners, one linear and one non-linear, over process-wide tables of
 * clients, triggers and targets. Steps refer to these by id and name, and the tables are searched
 * at the moment of use. StartOn runs a step's start procedures, shows its elements and sets up its
 * ends: a timeout, a tap or a trigger. EndOn takes that down, reports the step and starts the
 * follow-up. Non-linear steps are armed on start triggers and begin when one fires. The save
 * methods keep the linear position and the completed non-linear ids, and restoring arms and starts
 * steps from them.
 */
#include "shell/tutorial/TutorialController.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/analytics/DTDAnalytics.h"
#include "engine/attribution/AttributionClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"
#include "shell/tutorial/TutorialStep.h"
#include "shell/tutorial/TutorialTarget.h"
#include "shell/tutorial/TutorialUIElement.h"

namespace tolvanne {

namespace {

constexpr const char* kLogTag = "<color=blue>[Tutorial]</color> ";
constexpr const char* kErrorTag = "[Tutorial] ";
// The capacities are starting reservations, not limits; the containers grow past them.
constexpr std::size_t kTableCapacity = 10;
constexpr std::size_t kScratchCapacity = 32;
constexpr std::size_t kProcedureCapacity = 16;

using Listener = ITutorialTrigger::Listener;

// Whether a registered component still exists. Registrations of objects outside the engine (no
// lifetime to follow) count as alive.
struct Life {
    std::weak_ptr<void> life;
    bool tracked = false;
    bool alive() const { return !tracked || !life.expired(); }

    // The object is null when the registered interface is not also an engine object. Such an entry
    // is untracked and never expires by itself.
    static Life Of(const void* component, const engine::Object* object) {
        Life l;
        if (component && object) {
            l.life = object->lifetime();
            l.tracked = true;
        }
        return l;
    }
};

struct ClientEntry {
    ITutorialClient* client = nullptr;
    Life life;
    ITutorialClient::Procedures procedures;
};

struct TriggerEntry {
    ITutorialTrigger* trigger = nullptr;
    Life life;
    ITutorialTrigger::Procedures subscribe;
    ITutorialTrigger::Procedures unsubscribe;
};

// One armed start trigger. The action has to be the same shared listener that was given to
// subscribe, since it is what unsubscribe receives later. The entry is live only while both its
// controller and its trigger exist; Arm may replace it once either is gone. The key serves logs
// and listings, not lookup.
struct ArmedEntry {
    std::int32_t triggerID = 0;
    std::string procedureName;
    std::uint32_t key = 0;
    engine::Ref<TutorialStep> step;
    std::int32_t stepID = 0;
    Listener action;
    Life triggerLife;
    engine::Ref<TutorialController> owner;
    bool live() const { return owner && triggerLife.alive(); }
};

// The class-wide tables: one set per process, as components of every scene load register here.
struct Tables {
    std::unordered_map<std::int32_t, ClientEntry> tutorialClients;
    std::unordered_map<std::int32_t, TriggerEntry> tutorialTriggers;
    std::unordered_map<std::int32_t, engine::Ref<TutorialTarget>> tutorialTargets;
    // Armed start triggers, told apart by the (trigger id, name) pair itself.
    std::vector<ArmedEntry> nonLinearTriggers;
    // Saved in the record's completedLinearSteps field. EndOn adds an id only if it is not in the
    // list yet.
    std::vector<std::int32_t> completedNonLinearSteps;
    // Scratch maps shared by the registrations. They are emptied before and after each fill, so
    // one component's procedures cannot end up in another's table.
    ITutorialClient::Procedures tutorialProcedures;
    ITutorialTrigger::Procedures tutorialTriggerProcedures;

    Tables() {
        tutorialClients.reserve(kTableCapacity);
        tutorialTriggers.reserve(kTableCapacity);
        tutorialTargets.reserve(kTableCapacity);
        nonLinearTriggers.reserve(kTableCapacity);
        completedNonLinearSteps.reserve(kTableCapacity);
        tutorialProcedures.reserve(kScratchCapacity);
        tutorialTriggerProcedures.reserve(kScratchCapacity);
    }
};

Tables& T() {
    static Tables tables;
    return tables;
}

// A destroyed component's entry stays in the map but counts as absent here, which lets a later
// component take over its id. The result points into the table, so copy what you need before
// calling code that may register something.
const ClientEntry* LiveClient(std::int32_t id) {
    const auto found = T().tutorialClients.find(id);
    return found != T().tutorialClients.end() && found->second.life.alive() ? &found->second : nullptr;
}

const TriggerEntry* LiveTrigger(std::int32_t id) {
    const auto found = T().tutorialTriggers.find(id);
    return found != T().tutorialTriggers.end() && found->second.life.alive() ? &found->second : nullptr;
}

TutorialTarget* LiveTarget(std::int32_t id) {
    const auto found = T().tutorialTargets.find(id);
    return found != T().tutorialTargets.end() ? found->second.get() : nullptr;
}

// The operation a live trigger offers under the name, copied: calling it may register or
// unregister components, which would move the table's entries.
std::function<void(const Listener&)> TriggerOperation(std::int32_t id, const std::string& name,
                                                      bool subscribe) {
    // A trigger that is gone and a name it does not offer both give an empty function; callers
    // test for that before calling.
    const TriggerEntry* entry = LiveTrigger(id);
    if (!entry) return {};
    const auto& table = subscribe ? entry->subscribe : entry->unsubscribe;
    const auto found = table.find(name);
    return found != table.end() ? found->second : std::function<void(const Listener&)>{};
}

std::vector<ArmedEntry>::iterator FindArmed(std::int32_t triggerID, const std::string& name) {
    auto& armed = T().nonLinearTriggers;
    return std::find_if(armed.begin(), armed.end(), [&](const ArmedEntry& e) {
        return e.triggerID == triggerID && e.procedureName == name;
    });
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Sorted because an unordered map has no defined order; callers get the same list for the same
// registrations.
template <class Map>
std::vector<std::int32_t> SortedLiveKeys(const Map& map, auto alive) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, entry] : map)
        if (alive(entry)) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

template <class Table>
std::vector<std::string> SortedNames(const Table& table) {
    std::vector<std::string> names;
    names.reserve(table.size());
    for (const auto& [name, op] : table) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Empty text counts as blank, since all_of is true for an empty range. The save methods treat
// blank text as having no record.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string_view StepIdKey() {
    return AnalyticsStrings::DimensionName(AnalyticsStrings::Dimensions::step_id);
}

// Looks only at finger 0 and only at the frame in which it goes down, so a finger that is already
// resting on the screen is not a press.
bool PressBeganThisFrame() {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.fingerId == 0 && touch.phase == engine::TouchPhase::Began) return true;
    }
    return false;
}

void HideElement(const engine::Ref<TutorialUIElement>& element) {
    if (TutorialUIElement* e = element.get()) e->Hide();
}

void ShowElement(const engine::Ref<TutorialUIElement>& element, std::int32_t targetID, engine::Vector3 offset,
                 const TutorialUIElementSettings& settings, bool tapToContinue) {
    TutorialUIElement* e = element.get();
    if (!e) return;
    // An element whose target is not registered or no longer exists is skipped without a log
    // entry; the step itself still runs.
    TutorialTarget* target = LiveTarget(targetID);
    if (!target) return;
    e->Show(target->gameObject(), offset, settings, tapToContinue);
}

}  // namespace

// ---- Class-wide registration ---------------------------------------------------------------------

void TutorialController::RegisterClient(std::int32_t id, ITutorialClient* client) {
    if (!client) return;
    Tables& t = T();
    // The first live registration keeps the id. The test uses LiveClient, not mere presence in the
    // map, so a component of a newly loaded scene can replace one that was destroyed.
    if (const ClientEntry* existing = LiveClient(id); existing && existing->client) {
        engine::Debug::LogError(std::string(kErrorTag) + "Client id " + std::to_string(id) +
                                " is registered already; the later registration is rejected");
        return;
    }
    t.tutorialProcedures.clear();
    // The procedures are read once, here. A name the client would offer only later is not found by
    // RunProcedures.
    client->GetTutorialProcedures(t.tutorialProcedures);
    ClientEntry entry;
    entry.client = client;
    entry.life = Life::Of(client, dynamic_cast<const engine::Object*>(client));
    entry.procedures.reserve(kProcedureCapacity);
    for (const auto& [name, action] : t.tutorialProcedures) entry.procedures.emplace(name, action);
    t.tutorialProcedures.clear();
    t.tutorialClients.insert_or_assign(id, std::move(entry));
}

void TutorialController::RegisterTrigger(std::int32_t id, ITutorialTrigger* trigger) {
    if (!trigger) return;
    Tables& t = T();
    if (const TriggerEntry* existing = LiveTrigger(id); existing && existing->trigger) {
        engine::Debug::LogError(std::string(kErrorTag) + "Trigger id " + std::to_string(id) +
                                " is registered already; the later registration is rejected");
        return;
    }
    TriggerEntry entry;
    entry.trigger = trigger;
    entry.life = Life::Of(trigger, dynamic_cast<const engine::Object*>(trigger));
    entry.subscribe.reserve(kProcedureCapacity);
    entry.unsubscribe.reserve(kProcedureCapacity);
    t.tutorialTriggerProcedures.clear();
    trigger->GetEventRegistrationProcedures(t.tutorialTriggerProcedures);
    for (const auto& [name, op] : t.tutorialTriggerProcedures) entry.subscribe.emplace(name, op);
    // The scratch map is used twice. Without this clear the subscribe operations would also land
    // in the unsubscribe table.
    t.tutorialTriggerProcedures.clear();
    trigger->GetEventDeregistrationProcedures(t.tutorialTriggerProcedures);
    for (const auto& [name, op] : t.tutorialTriggerProcedures) entry.unsubscribe.emplace(name, op);
    t.tutorialTriggerProcedures.clear();
    t.tutorialTriggers.insert_or_assign(id, std::move(entry));
}

void TutorialController::RegisterTarget(TutorialTarget* target) {
    if (!target || target->destroyed()) return;
    // A second live target with the same id is dropped without an error, unlike clients and
    // triggers.
    if (LiveTarget(target->ID())) return;
    T().tutorialTargets.insert_or_assign(target->ID(), engine::Ref<TutorialTarget>(target));
}

bool TutorialController::CheckIfNLTutorialStepIsDone(std::int32_t idTutorial) {
    return Contains(T().completedNonLinearSteps, idTutorial);
}

std::uint32_t TutorialController::ArmedKey(std::int32_t triggerID, std::string_view procedureName) {
    // FNV-1a over the id's bytes and the name: stable across runs and platforms.
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    const auto id = static_cast<std::uint32_t>(triggerID);
    // Shifting takes the id's low byte first whatever the machine's byte order: 258 mixes 2, 1, 0,
    // 0.
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>((id >> shift) & 0xffu));
    for (const char c : procedureName) mix(static_cast<unsigned char>(c));
    return hash;
}

std::vector<std::int32_t> TutorialController::RegisteredClientIDs() {
    return SortedLiveKeys(T().tutorialClients, [](const ClientEntry& e) { return e.life.alive(); });
}

std::vector<std::int32_t> TutorialController::RegisteredTriggerIDs() {
    return SortedLiveKeys(T().tutorialTriggers, [](const TriggerEntry& e) { return e.life.alive(); });
}

std::vector<std::int32_t> TutorialController::RegisteredTargetIDs() {
    return SortedLiveKeys(T().tutorialTargets, [](const engine::Ref<TutorialTarget>& e) { return bool(e); });
}

std::vector<std::string> TutorialController::ClientProcedureNames(std::int32_t id) {
    const ClientEntry* entry = LiveClient(id);
    return entry ? SortedNames(entry->procedures) : std::vector<std::string>{};
}

std::vector<std::string> TutorialController::TriggerProcedureNames(std::int32_t id) {
    const TriggerEntry* entry = LiveTrigger(id);
    if (!entry) return {};
    std::vector<std::string> names = SortedNames(entry->subscribe);
    // Lists only names that can be both subscribed and unsubscribed; a step that uses any other
    // name could not remove its listener again.
    std::erase_if(names, [entry](const std::string& name) { return !entry->unsubscribe.contains(name); });
    return names;
}

std::vector<TutorialController::ArmedTrigger> TutorialController::ArmedTriggers() {
    std::vector<ArmedTrigger> out;
    for (const ArmedEntry& e : T().nonLinearTriggers)
        if (e.live()) out.push_back({e.triggerID, e.procedureName, e.key, e.stepID});
    return out;
}

// Returns the table itself, not a copy, so the contents change as steps complete or a record is
// restored.
const std::vector<std::int32_t>& TutorialController::CompletedNonLinearSteps() {
    return T().completedNonLinearSteps;
}

void TutorialController::ResetForTesting() {
    Tables& t = T();
    t.tutorialClients.clear();
    t.tutorialTriggers.clear();
    t.tutorialTargets.clear();
    t.nonLinearTriggers.clear();
    t.completedNonLinearSteps.clear();
    t.tutorialProcedures.clear();
    t.tutorialTriggerProcedures.clear();
}

// ---- Lifetime ------------------------------------------------------------------------------------

void TutorialController::Awake() {
    // The controller that woke last becomes the instance.
    instance_.reset(this);
    linear_.nonLinear = false;
    nonLinear_.nonLinear = true;
    const engine::Ref<TutorialController> self(this);
    // Each runner gets one end listener, made once and reused for all its steps, so that EndOn and
    // OnDestroy unsubscribe the very pointer StartOn subscribed. It has to exist before the first
    // step starts.
    linear_.endListener = std::make_shared<const std::function<void()>>([self] {
        if (TutorialController* c = self.get()) c->EndCurrentStep();
    });
    nonLinear_.endListener = std::make_shared<const std::function<void()>>([self] {
        if (TutorialController* c = self.get()) c->EndCurrentStepNonlinear();
    });
    // The saved position is a linear step's id and is read back as its index.
    for (std::size_t i = 0; i < tutorialStepsLinear.size(); ++i) {
        const TutorialStep* step = tutorialStepsLinear[i].get();
        if (!step)
            engine::Debug::LogWarning(std::string(kErrorTag) + "No linear step at index " +
                                      std::to_string(i));
        else if (step->id != static_cast<std::int32_t>(i))
            engine::Debug::LogWarning(std::string(kErrorTag) + "Linear step " + step->name() + " has id " +
                                      std::to_string(step->id) + " at index " + std::to_string(i) +
                                      ": a restore resumes by index");
    }
    const std::string stepId(StepIdKey());
    // The step id is left blank here; ReportEnd fills it in before each send and reuses the tree.
    onTutorialStepCompleted_ =
        analyticsProxy
            ? analyticsProxy->CreateNewTree(AnalyticsStrings::EventType::tutorial_step_event, {{stepId, ""}})
            : AnalyticsController::CreateNewTree(AnalyticsStrings::EventType::tutorial_step_event,
                                                 {AnalyticsParameter{stepId, ""}});
}

void TutorialController::OnDestroy() {
    // What this component subscribed goes with it: the end triggers of its current steps and its
    // armed start triggers.
    for (Runner* runner : {&linear_, &nonLinear_}) {
        CancelWaits(*runner);
        // This is deliberately not EndOn: only the end trigger's listener is removed. No end
        // procedures run, nothing is reported or marked as completed, and no follow-up starts.
        if (TutorialStep* step = runner->current.get()) {
            const TriggerData& end = step->stepEndTrigger;
            if (auto unsubscribe = TriggerOperation(end.clientID, end.procedureName, false))
                unsubscribe(runner->endListener);
        }
        runner->current.reset();
    }
    auto& armed = T().nonLinearTriggers;
    // The entries are moved out first and unsubscribed afterwards. Unsubscribing calls into the
    // triggers, which might change the armed list and invalidate the loop's iterator. The moved
    // copies also keep the actions alive during those calls. Entries whose controller is already
    // gone are cleared along with this one's.
    std::vector<ArmedEntry> mine;
    for (auto it = armed.begin(); it != armed.end();) {
        if (it->owner.get() == this || !it->owner) {
            mine.push_back(std::move(*it));
            it = armed.erase(it);
        } else {
            ++it;
        }
    }
    for (const ArmedEntry& e : mine)
        if (auto unsubscribe = TriggerOperation(e.triggerID, e.procedureName, false)) unsubscribe(e.action);
    // Another controller may have become the instance since, and it must stay registered.
    if (instance_.get() == this) instance_.reset();
}

// ---- Runners -------------------------------------------------------------------------------------

void TutorialController::StartTutorialSequence(TutorialStep* step) {
    StartOn(linear_, step);
}

void TutorialController::EndCurrentStep() {
    EndOn(linear_);
}

void TutorialController::StartNonlinearTutorialSequence(TutorialStep* step) {
    StartOn(nonLinear_, step);
}

void TutorialController::EndCurrentStepNonlinear() {
    EndOn(nonLinear_);
}

void TutorialController::ForceEndCurrentStep() {
    EndCurrentStep();
}

void TutorialController::ForceStartDebugStep() {
    TutorialStep* step = debugStep.get();
    if (!step) return;
    if (linear_.current) EndCurrentStep();
    StartTutorialSequence(step);
}

bool TutorialController::AutoEndPending(bool nonLinear) const {
    return (nonLinear ? nonLinear_ : linear_).autoEnd.running();
}

bool TutorialController::TapWaitPending(bool nonLinear) const {
    return (nonLinear ? nonLinear_ : linear_).tapWait.running();
}

// Clearing the handles makes AutoEndPending and TapWaitPending report false at once.
void TutorialController::CancelWaits(Runner& runner) {
    if (runner.autoEnd) StopRoutine(runner.autoEnd);
    if (runner.tapWait) StopRoutine(runner.tapWait);
    runner.autoEnd = {};
    runner.tapWait = {};
}

void TutorialController::RunProcedures(const std::vector<ClientData>& clients) const {
    // A copy: a procedure may change the step that holds the list.
    const std::vector<ClientData> entries = clients;
    for (const ClientData& entry : entries) {
        // Looked up again for each entry, because an earlier procedure may have changed the
        // registrations. Unknown ids, unknown names and empty functions are skipped silently.
        const ClientEntry* client = LiveClient(entry.clientID);
        if (!client) continue;
        const auto found = client->procedures.find(entry.procedureName);
        if (found == client->procedures.end() || !found->second) continue;
        // Copied so that the function survives its own call even if that call replaces the
        // client's table entry.
        const std::function<void()> procedure = found->second;
        procedure();
    }
}

void TutorialController::ShowElements(const Runner& runner, const TutorialStep& step) const {
    const bool tap = step.showTapToContinueText;
    ShowElement(vignette, step.vignetteSettings.targetID, step.vignetteSettings.offset, step.vignetteSettings,
                tap);
    // Only the pointer is separate for each runner. The vignette and the text cloud are shared, so
    // a step on one runner takes them over from the other.
    ShowElement(runner.nonLinear ? pointerNL : pointer, step.pointerSettings.targetID,
                step.pointerSettings.offset, step.pointerSettings, tap);
    ShowElement(textCloud, step.textCloudSettings.targetID, step.textCloudSettings.offset,
                step.textCloudSettings, tap);
}

// Puts the step on the runner without ending the one already there; end procedures, reporting and
// completion belong to EndOn. A null step changes nothing.
void TutorialController::StartOn(Runner& runner, TutorialStep* step) {
    if (!step) return;
    // Anything the player does from here on replaces a record that could not be read.
    unreadableRecord_.reset();
    CancelWaits(runner);
    // StartOn and EndOn both raise the epoch, so comparing it with this copy shows whether a call
    // made below has moved the runner on. If the epoch is 7 here and a start procedure ends the
    // step, it becomes 8, and the rest of this setup must not be applied to whatever runs now.
    const std::uint64_t epoch = ++runner.epoch;
    HideElement(runner.nonLinear ? pointerNL : pointer);
    HideElement(vignette);
    // Set before the start procedures run, so that a procedure asking to end the current step
    // finds this one.
    runner.current = step;
    runner.currentID = step->id;
    engine::Debug::Log(std::string(kLogTag) +
                       (runner.nonLinear ? "Starting nonlinear step " : "Starting step ") + step->name());
    RunProcedures(step->onStartClients);
    if (runner.epoch != epoch) return;  // a procedure moved this runner on
    ShowElements(runner, *step);

    const bool nonLinear = runner.nonLinear;
    const std::int32_t stepID = step->id;
    if (step->autoEndAfterSeconds > 0) {
        const engine::RoutineHandle wait = StartRoutine(AutoEndWait(nonLinear, step->autoEndAfterSeconds));
        // The handle is stored only if the runner is still on this step; otherwise it could
        // overwrite the handle of a newer step's wait.
        if (runner.epoch == epoch) runner.autoEnd = wait;
    }
    if (step->endOnScreenTap && runner.epoch == epoch) {
        // With no delay and a press in this same frame, the wait has nothing to wait for and goes
        // straight to EndOn. The epoch check after it keeps a finished wait's handle from being
        // stored over that of a follow-up.
        const engine::RoutineHandle wait =
            StartRoutine(TapWait(nonLinear, step->endOnScreenTapDelayInSeconds));
        if (runner.epoch == epoch) runner.tapWait = wait;
    }
    // The end trigger comes last, so a trigger that fires while being subscribed ends a step that
    // is fully set up. If the trigger is not registered or does not offer the name, the step
    // depends on its timeout, its tap or an explicit end call.
    if (runner.epoch == epoch) {
        const TriggerData& end = step->stepEndTrigger;
        if (auto subscribe = TriggerOperation(end.clientID, end.procedureName, true))
            subscribe(runner.endListener);
    }
    // Sent when the completion step starts, not when it ends. It uses the id saved above because
    // the runner may be on another step by now.
    if (!nonLinear && stepID == TutorialStep::kCompletionStepID)
        engine::AttributionClient::SendEvent("tutorial_complete");
}

void TutorialController::EndOn(Runner& runner) {
    const engine::Ref<TutorialStep> ending = runner.current;
    TutorialStep* step = ending.get();
    if (!step) return;
    // Over from here: its waits go and a later end call on this runner finds no step, unless the
    // follow-up starts.
    CancelWaits(runner);
    // Tells a StartOn still on the call stack that its step is over, so it sets up nothing more.
    ++runner.epoch;
    runner.current.reset();

    RunProcedures(step->onEndClients);
    const TriggerData& end = step->stepEndTrigger;
    if (auto unsubscribe = TriggerOperation(end.clientID, end.procedureName, false))
        unsubscribe(runner.endListener);
    // A linear step's end hides both pointers, while a non-linear step's end leaves the linear
    // pointer in place.
    if (!runner.nonLinear) HideElement(pointer);
    HideElement(pointerNL);
    HideElement(vignette);
    HideElement(textCloud);
    // The step's own nonLinear flag decides this, not the runner it ran on. Steps with
    // ignoreSaving are not recorded as completed.
    if (step->nonLinear && !step->ignoreSaving && !Contains(T().completedNonLinearSteps, runner.currentID))
        T().completedNonLinearSteps.push_back(runner.currentID);
    engine::Debug::Log(std::string(kLogTag) + (runner.nonLinear ? "Ending nonlinear step " : "Ending step ") +
                       step->name());
    // Has to come before the follow-up, because the report reads currentID, which the follow-up
    // replaces.
    ReportEnd(runner);
    // Without a follow-up, currentID stays on the step that just ended, and that is the position a
    // save stores.
    if (TutorialStep* next = step->stepToTrigger.get()) {
        runner.currentID = next->id;
        StartOn(runner, next);
    }
    // Requested after the follow-up has started, so a save made now holds the new position and not
    // the finished step's.
    RequestCloudSave();
}

void TutorialController::ReportEnd(const Runner& runner) {
    const std::int32_t id = runner.currentID;
    if (onTutorialStepCompleted_) {
        AnalyticsController::AddOrSetParameter(onTutorialStepCompleted_, StepIdKey(), std::to_string(id));
        AnalyticsController::LogEventTree(onTutorialStepCompleted_, !runner.nonLinear);
    }
    // Everything below reports linear steps only; for a non-linear step the event tree is the
    // whole report.
    if (runner.nonLinear) return;
    DTDSendAnalytics::SendAnalytics(EventTable::tutorial, {{DTDSendAnalytics::Key(EventKeys::step_id), id}});
    const DTDAnalyticsConfig* config = analyticsConfig.get();
    if (!config || !config->Data().tutorial) return;
    // The client's tutorial report counts from 1; -1 marks the start and -2 the last designed step.
    if (id == 0) engine::DTDAnalytics::Tutorial(-1);
    // Step 0 sends -1 and then 1, step 5 sends 6, and step 31 sends 32 and then -2. An id of -1
    // sends nothing, as it would otherwise give 0.
    if (id != -1) engine::DTDAnalytics::Tutorial(id + 1);
    if (id == 31) engine::DTDAnalytics::Tutorial(-2);
}

void TutorialController::RequestCloudSave() const {
    if (SaveLoadProxy* proxy = saveLoadProxy.get()) proxy->RequestCloudSave();
}

// ---- Waits ---------------------------------------------------------------------------------------

engine::Routine TutorialController::AutoEndWait(bool nonLinear, float seconds) {
    // The starting frame's time is already counted. With 0.25 seconds and 0.1-second frames the
    // rest goes 0.15, 0.05, -0.05, so the step ends three frames later.
    float remaining = seconds;
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        co_await engine::Wait::NextFrame();
    }
    // The runner still holds the step this wait was made for, because both StartOn and EndOn
    // cancel the waits of the step they replace or end.
    Runner& runner = nonLinear ? nonLinear_ : linear_;
    // Dropped before EndOn, whose CancelWaits would otherwise stop the routine that is making this
    // very call.
    runner.autoEnd = {};
    EndOn(runner);
}

// Runs down the delay and then waits for a new press. One that began during the delay does not
// count, even if it is still held, because only the frame in which a press starts is looked at.
engine::Routine TutorialController::TapWait(bool nonLinear, float delay) {
    float remaining = delay;
    for (;;) {
        if (remaining > 0) remaining -= engine::Time::deltaTime();
        // The first look at the pointer is in the frame the delay runs out.
        if (remaining <= 0 && PressBeganThisFrame()) break;
        co_await engine::Wait::NextFrame();
    }
    Runner& runner = nonLinear ? nonLinear_ : linear_;
    runner.tapWait = {};
    EndOn(runner);
}

engine::Routine TutorialController::StartLinearNextFrame() {
    co_await engine::Wait::NextFrame();
    // Read after the wait, so a position restored or changed in the meantime is the one that
    // starts. A position outside the list starts nothing.
    const std::int32_t id = linear_.currentID;
    if (id < 0 || static_cast<std::size_t>(id) >= tutorialStepsLinear.size()) co_return;
    StartTutorialSequence(tutorialStepsLinear[static_cast<std::size_t>(id)].get());
}

// ---- Non-linear steps ----------------------------------------------------------------------------

void TutorialController::Arm(TutorialStep* step) {
    if (!step) return;
    const TriggerData& start = step->stepStartTrigger;
    // An id of zero or less means the step has no start trigger. This case and a trigger that is
    // not registered pass silently; a name the trigger lacks and a pair that is already taken are
    // logged as errors. Triggers therefore have to register before their steps are armed.
    if (start.clientID <= 0) return;
    const TriggerEntry* trigger = LiveTrigger(start.clientID);
    if (!trigger) return;
    const std::uint32_t key = ArmedKey(start.clientID, start.procedureName);
    const auto fail = [&] {
        engine::Debug::LogError(std::to_string(start.clientID) + ", " + start.procedureName + ", " +
                                std::to_string(step->id) + ", " + std::to_string(key));
    };
    auto& armed = T().nonLinearTriggers;
    if (auto found = FindArmed(start.clientID, start.procedureName); found != armed.end()) {
        // A trigger and name pair can hold one live step. A second step on the same pair is
        // refused and the first one stays armed.
        if (found->live()) {
            fail();
            return;
        }
        // Left by a scene that has gone: its trigger or its controller is no more.
        armed.erase(found);
    }
    auto subscribe = TriggerOperation(start.clientID, start.procedureName, true);
    if (!subscribe) {
        fail();
        return;
    }
    const engine::Ref<TutorialController> self(this);
    const engine::Ref<TutorialStep> target(step);
    const std::int32_t triggerID = start.clientID;
    const std::string name = start.procedureName;
    ArmedEntry entry;
    entry.triggerID = triggerID;
    entry.procedureName = name;
    entry.key = key;
    entry.step = target;
    entry.stepID = step->id;
    entry.triggerLife = trigger->life;
    entry.owner = self;
    // Captures the pair and the Refs instead of a pointer to the entry, since the armed list moves
    // its elements when it grows or shrinks.
    entry.action = std::make_shared<const std::function<void()>>([self, triggerID, name, target] {
        if (TutorialController* c = self.get()) c->OnArmedTriggerFired(triggerID, name, target.get());
    });
    // The entry goes in before subscribing, so a trigger that fires at once finds it and can
    // disarm it. Subscribing through the local copy matters too: that same call may erase the
    // element from the list.
    armed.push_back(entry);
    subscribe(entry.action);
}

void TutorialController::OnArmedTriggerFired(std::int32_t triggerID, const std::string& procedureName,
                                             TutorialStep* step) {
    if (!step || CheckIfNLTutorialStepIsDone(step->id)) return;
    auto& armed = T().nonLinearTriggers;
    const auto found = FindArmed(triggerID, procedureName);
    // Held here until the step has started: the handler running now is this object.
    const Listener action = found != armed.end() ? found->action : Listener{};
    const std::uint32_t key = ArmedKey(triggerID, procedureName);
    if (auto unsubscribe = TriggerOperation(triggerID, procedureName, false)) {
        // The listener is passed back so the trigger can remove exactly this subscription and
        // leave any others under the same name alone.
        if (action) unsubscribe(action);
    } else if (!LiveTrigger(triggerID)) {
        engine::Debug::LogError(std::string(kErrorTag) + "Trying to remove triggerID " +
                                std::to_string(triggerID) + " while it hasn't been registered");
    }
    if (found == armed.end()) {
        engine::Debug::LogError(std::string(kErrorTag) + "Trying to remove stateTriggerID " +
                                std::to_string(key) + " while it hasn't been registered");
    } else {
        armed.erase(found);
    }
    // Starts only after the trigger is unsubscribed and the entry erased. A start procedure that
    // raises the same trigger then cannot start the step a second time.
    StartNonlinearTutorialSequence(step);
}

// ---- Save module ---------------------------------------------------------------------------------

void TutorialController::CaptureCloudState(std::string& buffer) {
    // A record that could not be read is written back character for character, until a step starts
    // or the state is reset.
    if (unreadableRecord_) {
        buffer += *unreadableRecord_;
        return;
    }
    // Stores currentID even when no linear step is running, so the position survives the time
    // between steps.
    persistentData_.linearStepID = linear_.currentID;
    persistentData_.completedLinearSteps = T().completedNonLinearSteps;
    buffer += engine::json::ToJson(persistentData_);
}

void TutorialController::RecreateDefaultStateCloud() {
    unreadableRecord_.reset();
    T().completedNonLinearSteps.clear();
    linear_.currentID = 0;
    // The linear start needs an active object to run its routine. If the object is inactive, the
    // position is still reset to 0 and the non-linear steps are still armed, but no linear step
    // starts.
    if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(StartLinearNextFrame());
    // Unlike a restore, this offers every non-linear step to Arm, including those marked
    // skipOnLoading.
    for (const auto& step : tutorialStepsNonLinear) Arm(step.get());
}

// Returns the reason a record would be refused, or nothing if it is acceptable. It changes no
// state, so it can be asked before RecreateCloudState. Blank text and "null" are accepted because
// they lead to the default state there.
std::optional<std::string> TutorialController::RefuseCloudRecord(std::string_view data) {
    if (IsBlank(data) || Trimmed(data) == "null") return std::nullopt;
    return SaveRecordCheck::Shape(engine::json::FromJson<PersistentData>(data).report);
}

void TutorialController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || IsBlank(*data) || Trimmed(*data) == "null") {
        RecreateDefaultStateCloud();
        return;
    }
    auto read = engine::json::FromJson<PersistentData>(*data);
    if (auto why = SaveRecordCheck::Shape(read.report)) {
        // The player may be far along: nothing restarts, and the record is saved back as it is.
        engine::Debug::LogError(std::string(kErrorTag) + "Unreadable tutorial record, no step runs: " + *why);
        unreadableRecord_ = std::string(*data);
        return;
    }
    unreadableRecord_.reset();
    persistentData_ = std::move(read.value);
    const bool hasList = read.has("completedLinearSteps");
    if (hasList) T().completedNonLinearSteps = persistentData_.completedLinearSteps;
    // A copy, because arming subscribes to triggers, and one that fires at once could lead to a
    // step completing and the shared list changing during the loop. If the record has no list,
    // nothing is filtered out as done.
    const std::vector<std::int32_t> done =
        hasList ? T().completedNonLinearSteps : std::vector<std::int32_t>{};
    for (const auto& ref : tutorialStepsNonLinear) {
        TutorialStep* step = ref.get();
        if (!step || Contains(done, step->id) || step->skipOnLoading) continue;
        Arm(step);
    }

    std::int32_t id = persistentData_.linearStepID;
    // Kept even when the position turns out to be outside the list. With ten steps and a saved 12
    // no step runs, and the next save stores 12 again.
    linear_.currentID = id;
    const auto inList = [this](std::int32_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < tutorialStepsLinear.size();
    };
    if (!inList(id)) {
        engine::Debug::Log(std::string(kLogTag) + "No linear step at position " + std::to_string(id) +
                           ", none runs");
        return;
    }
    const TutorialStep* saved = tutorialStepsLinear[static_cast<std::size_t>(id)].get();
    // Moves on by one step only, without looking at the next step's own flag: a saved 4 marked
    // skipOnLoading resumes at 5. If the skipped step was the last, the new position is past the
    // end and nothing starts.
    if (saved && saved->skipOnLoading) linear_.currentID = ++id;
    if (!inList(id)) return;
    // Starts within this call, not a frame later as the default state does, so the clients,
    // triggers and targets the step uses must be registered by now. An empty slot starts nothing.
    if (TutorialStep* step = tutorialStepsLinear[static_cast<std::size_t>(id)].get())
        StartTutorialSequence(step);
}

}  // namespace tolvanne
