/*
 * Start-up runs as a loop between StartLoadingSequence and the reports it hands out. Elements
 * register into a stage, and one frame after Start the first non-empty stage is begun. Each report
 * that settles an element erases it from the stage's pending map, and the one that empties the map
 * advances the stage and calls StartLoadingSequence again. Failures that leave an element pending
 * go through ScheduleRetry, which comes back to the same method for the same stage. Reports may
 * arrive inside BeginLoading, so these calls can nest.
 */
#include "framework/startup/LoadingSequenceManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

using engine::Debug;

engine::Ref<LoadingSequenceManager> LoadingSequenceManager::instance;

namespace {

// A null element fails the cast too and gets the generic name, so error messages can pass one in.
std::string TypeNameOf(ILoadingSequenceElement* element) {
    if (auto* c = dynamic_cast<engine::Component*>(element)) return c->typeName();
    return "ILoadingSequenceElement";
}

}  // namespace

// Searches every registration, not just the pending ones, so an element that already finished is
// still found.
int LoadingSequenceManager::LoadingStageData::IdOf(const ILoadingSequenceElement* element) const {
    for (const auto& [entry, id] : elementKeys)
        if (entry.element == element) return id;
    return -1;
}

void LoadingSequenceManager::LoadingStageData::Clear() {
    registeredElements.clear();
    elementKeys.clear();
    elementKeys.reserve(20);
}

// Needs a manager that has already run Awake, since that sets instance. Valid stage numbers are 0
// to 4.
int LoadingSequenceManager::RegisterSequenceElement(LoadingStage stage, ILoadingSequenceElement* element) {
    const int index = static_cast<int>(stage);
    if (index < 0 || index >= kStageCount) {
        Debug::LogError("Invalid loading sequence stage!");
        return -1;
    }
    LoadingSequenceManager* manager = instance.get();
    if (!manager) {
        Debug::LogError("No loading sequence manager to register " + TypeNameOf(element) + " with");
        return -1;
    }
    return manager->Register(index, element);
}

int LoadingSequenceManager::Register(int stage, ILoadingSequenceElement* element) {
    if (!element) return -1;
    LoadingStageData& data = loadingStages_[static_cast<size_t>(stage)];
    // Registering twice returns the first id and adds nothing; an element that already succeeded
    // does not become pending again.
    if (const int existing = data.IdOf(element); existing >= 0) return existing;
    // One above the highest pending id: with 0, 1 and 2 pending the next is 3, and with none
    // pending it is 0.
    const int id = data.registeredElements.empty() ? 0 : data.registeredElements.rbegin()->first + 1;
    ElementEntry entry;
    entry.element = element;
    if (auto* obj = dynamic_cast<engine::Object*>(element)) {
        // The weak handle lets alive() notice a destroyed component before its raw pointer is
        // used.
        entry.life = obj->lifetime();
        entry.tracked = true;
    }
    data.registeredElements[id] = entry;
    data.elementKeys.emplace_back(entry, id);
    return id;
}

void LoadingSequenceManager::Awake() {
    Debug::Log("[DEBUG] Starting to load game");
    if (LoadingSequenceManager* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    // Drops anything registered on this manager earlier, so registration has to come after Awake.
    for (auto& stage : loadingStages_) stage.Clear();
}

void LoadingSequenceManager::Start() {
    StartRoutine(BeginAfterOneFrame());
}

engine::Routine LoadingSequenceManager::BeginAfterOneFrame() {
    // Every proxy registers in its Start, in the same frame as this one.
    co_await engine::Wait::NextFrame{};
    // When switched off, neither the started event nor the first stage happens here; a caller has
    // to run StartLoadingSequence.
    if (!startOnStart) co_return;
    // Comes before the first stage so that listeners know the stage count when the first stage
    // event reaches them.
    onLoadingSequenceStarted.Invoke(kStageCount);
    StartLoadingSequence();
}

// Serves the first start, the move to a next stage and the retry alike. On a retry the current
// stage still has pending elements, so the skip loop stops at once and the same stage is begun
// again.
void LoadingSequenceManager::StartLoadingSequence() {
    if (currentLoadingStage_ < 0) {
        Debug::LogError("Invalid current stage index!");
        return;
    }
    // With stages 0 and 1 empty, the index moves from 0 to 2 and no event is raised for the
    // skipped ones.
    while (currentLoadingStage_ < kStageCount &&
           loadingStages_[static_cast<size_t>(currentLoadingStage_)].registeredElements.empty())
        ++currentLoadingStage_;
    if (currentLoadingStage_ >= kStageCount) {
        Debug::Log("Loading sequence finished");
        onLoadingSequenceFinished.Invoke();
        return;
    }
    const int stage = currentLoadingStage_;
    // Raised before any element begins: if the last one succeeds inside BeginLoading, the next
    // stage's event fires from within the walk below and would otherwise come first.
    onLoadingSequenceElementFinished.Invoke();
    // Elements may report inside BeginLoading and so complete this stage and begin the next one
    // before the walk ends: the walk keeps to its own stage and begins only what is still pending.
    const auto keys = loadingStages_[static_cast<size_t>(stage)].elementKeys;
    for (const auto& [entry, id] : keys) {
        const auto& pending = loadingStages_[static_cast<size_t>(stage)].registeredElements;
        const auto it = pending.find(id);
        // The id alone is not enough, since ids can be reused: if 2 finishes while 0 and 1 are
        // pending, a new registration also gets 2, and the old key must not begin it a second
        // time.
        if (it == pending.end() || it->second.element != entry.element) continue;
        if (!entry.alive()) {
            Debug::LogError(fmt::format(
                "[IMPORTANT] Loading element {0} of stage {1} was destroyed before it finished", id, stage));
            continue;
        }
        Debug::Log(fmt::format("[IMPORTANT] Start loading stage: {0} | {1}/{2}", TypeNameOf(entry.element),
                               stage, kStageCount));
        entry.element->BeginLoading(id, SuccessReportFor(stage), FailureReportFor(stage));
    }
}

tolvanne::OnElementLoadingSuccess LoadingSequenceManager::SuccessReportFor(int stage) {
    // The callback may outlive the manager, so it holds a Ref and drops the answer once that
    // yields null.
    return [self = engine::Ref<LoadingSequenceManager>(this), stage](int elementID) {
        LoadingSequenceManager* m = self.get();
        if (!m) return;
        if (stage != m->currentLoadingStage_) {
            Debug::LogWarning(fmt::format(
                "[IMPORTANT] Ignoring late SUCCESS of element {0} from finished loading stage {1}", elementID,
                stage));
            return;
        }
        m->OnElementLoadingSuccess(elementID);
    };
}

tolvanne::OnElementLoadingFailure LoadingSequenceManager::FailureReportFor(int stage) {
    return [self = engine::Ref<LoadingSequenceManager>(this), stage](int elementID, ConnectionError error) {
        LoadingSequenceManager* m = self.get();
        if (!m) return;
        if (stage != m->currentLoadingStage_) {
            Debug::LogWarning(
                fmt::format("[IMPORTANT] Ignoring late FAIL of element {0} from finished loading stage {1}",
                            elementID, stage));
            return;
        }
        m->OnElementLoadingFailure(elementID, error);
    };
}

// Expects a report for the current stage; callbacks from SuccessReportFor have already filtered
// out other stages.
void LoadingSequenceManager::OnElementLoadingSuccess(int elementID) {
    Debug::Log(fmt::format("[IMPORTANT] SUCCESS loading stage: {0} | {1}/{2}", elementID,
                           currentLoadingStage_, kStageCount));
    if (currentLoadingStage_ < 0 || currentLoadingStage_ >= kStageCount) {
        Debug::LogError("Unexpected element ID! " + std::to_string(elementID));
        return;
    }
    auto& pending = loadingStages_[static_cast<size_t>(currentLoadingStage_)].registeredElements;
    // A second success for the same id erases nothing and stops here, so duplicates can't advance
    // the stage twice.
    if (pending.erase(elementID) == 0) {
        Debug::LogError("Unexpected element ID! " + std::to_string(elementID));
        return;
    }
    if (!pending.empty()) return;
    // Hidden before the next stage begins, so a connectivity failure reported at once by that
    // stage can show the popup again.
    ConnectionFailurePopup::Hide();
    AdvanceStage();
    StartLoadingSequence();
}

// A non-essential failure settles the element just as a success does: with 0 and 1 pending, losing
// 1 leaves the stage waiting for 0 alone. An essential failure keeps the element pending and
// schedules a retry.
void LoadingSequenceManager::OnElementLoadingFailure(int elementID, ConnectionError errorType) {
    Debug::Log(fmt::format("[IMPORTANT] FAIL loading stage: {0} | {1} | {2}/{3}", elementID,
                           ToString(errorType), currentLoadingStage_, kStageCount));
    const bool stageValid = currentLoadingStage_ >= 0 && currentLoadingStage_ < kStageCount;
    ElementEntry entry;
    bool isPending = false;
    if (stageValid) {
        const auto& pending = loadingStages_[static_cast<size_t>(currentLoadingStage_)].registeredElements;
        if (const auto it = pending.find(elementID); it != pending.end()) {
            entry = it->second;
            isPending = true;
        }
    }
    // The order matters: alive() is checked before IsEssentialForGame() is called through the raw
    // pointer. Unknown ids and destroyed elements are treated like essential failures.
    if (!isPending || !entry.alive() || entry.element->IsEssentialForGame()) {
        // Other error codes retry without telling the player.
        if (errorType == ConnectionError::Connectivity) ConnectionFailurePopup::Show();
        Debug::LogError("Unexpected element ID or failed to load essential element: " +
                        std::to_string(elementID));
        ScheduleRetry();
        return;
    }
    auto& pending = loadingStages_[static_cast<size_t>(currentLoadingStage_)].registeredElements;
    pending.erase(elementID);
    if (!pending.empty()) return;
    AdvanceStage();
    StartLoadingSequence();
    ConnectionFailurePopup::Hide();
}

// After stage 4 the index becomes 5, which matches no stage's callbacks, so reports arriving after
// the end are dropped as late.
void LoadingSequenceManager::AdvanceStage() {
    ++currentLoadingStage_;
}

void LoadingSequenceManager::ScheduleRetry() {
    // One re-run at a time: it begins every pending element, so a failure per element per run
    // would otherwise multiply the re-runs with each round.
    if (retryScheduled_) return;
    retryScheduled_ = true;
    // Remembered for comparison when the delay ends: if stage 1 failed but completed within the 3
    // seconds, the index is already past 1 and the timer starts nothing.
    const int stage = currentLoadingStage_;
    BehaviourExtensions::InvokeDelayed(
        this,
        [this, stage] {
            // Cleared before the re-run, because an element failing inside BeginLoading must be
            // able to schedule the next retry.
            retryScheduled_ = false;
            // A stage that completed meanwhile was followed by the next one, which is already begun.
            if (stage == currentLoadingStage_) StartLoadingSequence();
        },
        kRetryDelaySeconds);
}

}  // namespace tolvanne
