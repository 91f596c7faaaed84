#pragma once
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/startup/ILoadingSequenceElement.h"
#include "framework/startup/LoadingStage.h"

namespace tolvanne {

// Runs the start-up elements stage by stage. Each stage's pending elements are begun together;
// the next stage starts when every element has succeeded or failed without being essential.
// An essential failure begins the stage's pending elements again 3 s later.
//
// Reports are tied to the stage that began them: ids restart at 0 in every stage, so a late
// answer from an earlier stage is dropped instead of counting for the current one. Any answer
// of the current stage counts, whichever begin it answers, since an element still working when
// its stage re-runs may answer only its first begin.
class LoadingSequenceManager : public engine::Component {
public:
    static constexpr int kStageCount = 5;
    static constexpr float kRetryDelaySeconds = 3.0f;

    struct ElementEntry {
        ILoadingSequenceElement* element = nullptr;
        std::weak_ptr<void> life;  // the element's component; elements that are not objects are not tracked
        bool tracked = false;
        bool alive() const { return element && (!tracked || !life.expired()); }
    };

    struct LoadingStageData {
        std::map<int, ElementEntry> registeredElements;          // pending: not yet succeeded
        std::vector<std::pair<ElementEntry, int>> elementKeys;   // every registration, in order
        int IdOf(const ILoadingSequenceElement* element) const;  // -1 when not registered
        void Clear();
    };

    static engine::Ref<LoadingSequenceManager> instance;

    // Editor fields.
    bool startOnStart = true;

    engine::Event<int> onLoadingSequenceStarted;       // number of stages
    engine::Event<> onLoadingSequenceElementFinished;  // a stage with elements is begun (retries too)
    engine::Event<> onLoadingSequenceFinished;

    // Registers an element in a stage of the current manager; its id, or -1.
    static int RegisterSequenceElement(LoadingStage stage, ILoadingSequenceElement* element);

    void StartLoadingSequence();
    // Reports for the current stage.
    void OnElementLoadingSuccess(int elementID);
    void OnElementLoadingFailure(int elementID, ConnectionError errorType);

    int currentLoadingStage() const { return currentLoadingStage_; }
    const LoadingStageData& loadingStage(int stage) const {
        return loadingStages_.at(static_cast<size_t>(stage));
    }
    bool retryScheduled() const { return retryScheduled_; }

    void Awake() override;
    void Start() override;

private:
    int Register(int stage, ILoadingSequenceElement* element);
    void ScheduleRetry();
    void AdvanceStage();
    tolvanne::OnElementLoadingSuccess SuccessReportFor(int stage);
    tolvanne::OnElementLoadingFailure FailureReportFor(int stage);
    engine::Routine BeginAfterOneFrame();

    std::array<LoadingStageData, kStageCount> loadingStages_;
    int currentLoadingStage_ = 0;
    bool retryScheduled_ = false;
};

}  // namespace tolvanne
