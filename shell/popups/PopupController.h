#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "shell/popups/PopupConfig.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

namespace tolvanne {

class PopupProxy;

// Shows the feature popups one at a time: the launch queue (built once, 20 frames after the
// controller is created, from the popups registered by then, by launch priority up to the cap)
// and the post-level-up sequence. While a sequence plays the main screen's panels ignore input;
// its end is announced through onPopupSequenceFinished. One per game scene: a later controller
// destroys the earlier one's object.
class PopupController : public engine::Component, public ITutorialTrigger {
public:
    static constexpr int kLaunchDelayFrames = 20;
    static constexpr const char* kSequenceFinishedTrigger = "OnPopupSequenceFinished";

    static engine::Ref<PopupController> instance;

    // Editor fields.
    engine::Ref<PopupConfig> popupConfig;
    std::vector<engine::Ref<engine::CanvasGroup>> canvasGroupsToBlock;

    static void AddPopupToShowOnLaunch(PopupProxy* popup);
    static void AddToSequence(PopupProxy* popup, bool forceLast);

    // Builds and starts the launch queue.
    void Initialize();
    static void ShowTopPopup();
    static void StartPostLevelUpSequence();
    // Empties the queue and gives the panels their input back; an open popup and the forced-last
    // one stay.
    static void ClearQueue();
    void SetCanvasGroupsInteractable(bool interactable);
    // An entry of that name exists and the player has reached its level.
    bool AvaiableOnCurrentLevel(const std::string& popupName) const;

    // Raised each time a sequence has been shown to its end.
    static engine::Event<>& onPopupSequenceFinished();

    // State, oldest first (dumps, tests).
    const std::deque<engine::Ref<PopupProxy>>& popupQueue() const { return popupQueue_; }
    PopupProxy* currentPopup() const { return currentPopup_.get(); }
    PopupProxy* forcedLastPopup() const { return forcedLastPopup_.get(); }
    const std::vector<engine::Ref<PopupProxy>>& popupsToShow() const { return popupsToShow_; }
    const std::vector<engine::Ref<PopupProxy>>& popupsToShowOnLaunch() const { return popupsToShowOnLaunch_; }
    bool sequenceRunning() const { return sequenceRunning_; }
    bool launchQueueBuilt() const { return launchQueueBuilt_; }

    // ITutorialTrigger: "OnPopupSequenceFinished".
    void GetEventRegistrationProcedures(Procedures& table) override;
    void GetEventDeregistrationProcedures(Procedures& table) override;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "PopupController"; }

private:
    std::int32_t LaunchPriority(const PopupProxy& popup) const;
    std::int32_t PostLevelUpPriority(const PopupProxy& popup) const;
    void Open(PopupProxy* popup);
    void DetachFromCurrent();
    void ShowNext();

    std::deque<engine::Ref<PopupProxy>> popupQueue_;
    engine::Ref<PopupProxy> currentPopup_;
    engine::Ref<PopupProxy> forcedLastPopup_;
    std::vector<engine::Ref<PopupProxy>> popupsToShow_;
    std::vector<engine::Ref<PopupProxy>> popupsToShowOnLaunch_;
    bool sequenceRunning_ = false;
    bool launchQueueBuilt_ = false;
    // The close listener on currentPopup_.
    engine::ListenerToken closeListener_;
    // The tutorial's listeners on the end of a sequence, by the listener's address.
    std::vector<std::pair<const void*, engine::ListenerToken>> tutorialListeners_;
};

}  // namespace tolvanne
