#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/io/JsonRecord.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"

namespace tolvanne {

class AnalyticsProxy;
struct ClientData;
class DTDAnalyticsConfig;
class SaveLoadProxy;
class TutorialStep;
class TutorialTarget;
class TutorialUIElement;

// Runs the tutorial's steps: a linear chain whose position survives a restart and non-linear
// steps, each started at most once per player by an event anywhere in the game. Components take
// part through the class-wide tables below (procedures, event subscriptions, screen targets),
// filled by their proxies as they are created. A cloud save module; every finished step is
// reported to analytics.
class TutorialController : public engine::Component, public ISaveLoadingClientCloud {
public:
    struct PersistentData {
        // The step started last on the linear runner, finished or not.
        std::int32_t linearStepID = 0;
        // The finished steps flagged non-linear.
        std::vector<std::int32_t> completedLinearSteps;
        TOLVANNE_RECORD(PersistentData, linearStepID, completedLinearSteps)
    };

    // An armed start trigger of a non-linear step (dumps).
    struct ArmedTrigger {
        std::int32_t triggerID = 0;
        std::string procedureName;
        std::uint32_t key = 0;
        std::int32_t stepID = 0;
    };

    // Editor fields.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    std::vector<engine::Ref<TutorialStep>> tutorialStepsLinear;
    std::vector<engine::Ref<TutorialStep>> tutorialStepsNonLinear;
    // The presentation elements; an absent one is skipped. The spotlight and the speech bubble
    // serve both runners, each runner has its own pointer.
    engine::Ref<TutorialUIElement> vignette;
    engine::Ref<TutorialUIElement> pointer;
    engine::Ref<TutorialUIElement> pointerNL;
    engine::Ref<TutorialUIElement> textCloud;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<TutorialStep> debugStep;

    // The instance created last, or null.
    static TutorialController* instance() { return instance_.get(); }

    // ---- Class-wide registration (the proxies call these when their components are created) ----
    // An id keeps its first live registration; a second one is rejected with an error line. An
    // entry whose component has gone is replaced by the next registration under its id.
    static void RegisterClient(std::int32_t id, ITutorialClient* client);
    static void RegisterTrigger(std::int32_t id, ITutorialTrigger* trigger);
    // A later target under a live target's id is ignored.
    static void RegisterTarget(TutorialTarget* target);
    static bool CheckIfNLTutorialStepIsDone(std::int32_t idTutorial);

    // The 32-bit key printed for an armed (trigger id, procedure name) pair.
    static std::uint32_t ArmedKey(std::int32_t triggerID, std::string_view procedureName);

    // ---- Reads for dumps and tests (live registrations only) ----
    static std::vector<std::int32_t> RegisteredClientIDs();
    static std::vector<std::int32_t> RegisteredTriggerIDs();
    static std::vector<std::int32_t> RegisteredTargetIDs();
    // The names a live client offered, and those a live trigger offered both to subscribe and to
    // unsubscribe (sorted); empty for an unknown id.
    static std::vector<std::string> ClientProcedureNames(std::int32_t id);
    static std::vector<std::string> TriggerProcedureNames(std::int32_t id);
    static std::vector<ArmedTrigger> ArmedTriggers();
    static const std::vector<std::int32_t>& CompletedNonLinearSteps();
    // Empties every class-wide table (tests).
    static void ResetForTesting();

    // ---- Runners ----
    void StartTutorialSequence(TutorialStep* step);
    void EndCurrentStep();
    void StartNonlinearTutorialSequence(TutorialStep* step);
    void EndCurrentStepNonlinear();
    // Developer tools: end the current linear step; end it and start debugStep instead.
    void ForceEndCurrentStep();
    void ForceStartDebugStep();

    std::int32_t currentTutorialStepID() const { return linear_.currentID; }
    std::int32_t currentNonlinearTutorialStepID() const { return nonLinear_.currentID; }
    TutorialStep* currentTutorialStep() const { return linear_.current.get(); }
    TutorialStep* currentNonlinearTutorialStep() const { return nonLinear_.current.get(); }
    bool AutoEndPending(bool nonLinear) const;
    bool TapWaitPending(bool nonLinear) const;
    // True while an unreadable record was kept as it is (nothing runs, it is saved back unchanged).
    bool HoldsUnreadableRecord() const { return unreadableRecord_.has_value(); }

    // ---- Save module ----
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    // Refused for a field of the wrong type.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void RecreateDefaultStateCloud() override;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TutorialController"; }

private:
    struct Runner {
        bool nonLinear = false;
        engine::Ref<TutorialStep> current;
        std::int32_t currentID = 0;
        engine::RoutineHandle autoEnd;
        engine::RoutineHandle tapWait;
        // Subscribed to the current step's end trigger; the same object unsubscribes it.
        ITutorialTrigger::Listener endListener;
        // Counts starts and ends, so a wait that ended its step synchronously does not overwrite
        // the handles of the step that followed.
        std::uint64_t epoch = 0;
    };

    void StartOn(Runner& runner, TutorialStep* step);
    void EndOn(Runner& runner);
    void CancelWaits(Runner& runner);
    void RunProcedures(const std::vector<ClientData>& clients) const;
    void ShowElements(const Runner& runner, const TutorialStep& step) const;
    void ReportEnd(const Runner& runner);
    void Arm(TutorialStep* step);
    void OnArmedTriggerFired(std::int32_t triggerID, const std::string& procedureName, TutorialStep* step);
    void RequestCloudSave() const;
    engine::Routine AutoEndWait(bool nonLinear, float seconds);
    engine::Routine TapWait(bool nonLinear, float delay);
    engine::Routine StartLinearNextFrame();

    static inline engine::Ref<TutorialController> instance_;

    Runner linear_;
    Runner nonLinear_;
    AnalyticsController::NodePtr onTutorialStepCompleted_;
    PersistentData persistentData_;
    std::optional<std::string> unreadableRecord_;
};

}  // namespace tolvanne
