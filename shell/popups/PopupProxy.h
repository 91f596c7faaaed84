#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "shell/popups/PopupSpotData.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace tolvanne {

// A popup's handle for the popup queue: it opens and closes the popup (by activation, by its
// animations or through its canvas group) and is how the popup's owner registers it for the launch
// queue or the post-level-up sequence. Its close event is what advances a running queue.
class PopupProxy : public engine::Component {
public:
    using Action = std::function<void()>;
    using CloseAction = std::function<void()>;

    // Editor fields.
    engine::Ref<AnimationProxy> animationProxy;
    PopupSpotData spotData;
    AnimationData openPopupAnimation;
    AnimationData closePopupAnimation;
    engine::Ref<engine::CanvasGroup> popup;
    bool disable = false;                     // open and close by (de)activating the popup's object
    bool alphaDrivenByAnimationData = false;  // the animations drive the popup's alpha
    bool openAnimation = false;
    bool closeAnimation = false;
    bool preOpenOnly = false;   // opening only runs the pre-open listeners
    bool preCloseOnly = false;  // closing only raises the close event

    void Open();
    void Close();
    // Close() while the popup's object is active, else Open() (for buttons).
    void OpenClose();

    // The owner's way into the launch queue: `open` runs as a pre-open listener (now and on later
    // opens); the owner shows and hides its popup itself and calls the returned action when it
    // has closed, which advances the queue.
    CloseAction RegisterPopupOpenOnLaunch(Action open);
    // Into the post-level-up sequence; forcedLast: as the one popup shown at the end of the next
    // sequence that ends (replacing an earlier one).
    CloseAction AddToSequence(bool forcedLast);
    // Starts the controller's post-level-up sequence at the end of this frame.
    void StartPostLevelUpSequence() const;

    engine::ListenerToken AddOnPopupOpenListener(Action listener) {
        return popupOpen.Add(std::move(listener));
    }
    void RemoveOnPopupOpenListener(engine::ListenerToken token) { popupOpen.Remove(token); }
    engine::ListenerToken AddOnPopupCloseListener(Action listener) {
        return popupClose.Add(std::move(listener));
    }
    void RemoveOnPopupCloseListener(engine::ListenerToken token) { popupClose.Remove(token); }
    engine::ListenerToken AddPreOpenListener(Action listener) { return preOpen.Add(std::move(listener)); }
    void RemovePreOpenListener(engine::ListenerToken token) { preOpen.Remove(token); }
    void RemoveAllPreopenListeners() { preOpen.RemoveAll(); }

    // Forwarded to the popup controller.
    void ClearQueue() const;
    bool AvaiableOnCurrentLevel(const std::string& popupName) const;
    engine::ListenerToken AddOnPopupSequenceFinished(Action listener) const;
    void RemoveOnPopupSequenceFinished(engine::ListenerToken token) const;

    const PopupSpotData& SpotData() const { return spotData; }
    bool ShouldNotPopupOnLaunch() const { return shouldNotPopupOnLaunch_; }
    void setShouldNotPopupOnLaunch(bool on) { shouldNotPopupOnLaunch_ = on; }

    // The next open and close are the launch queue's, which only run listeners.
    bool preOpenOnLaunch() const { return preOpenOnLaunch_; }
    bool preCloseOnLaunch() const { return preCloseOnLaunch_; }
    // The object shown and hidden: the canvas group's, else the proxy's own.
    engine::GameObject* PopupObject() const;
    // How often it was opened and closed (dumps, tests).
    int opens() const { return opens_; }
    int closes() const { return closes_; }

    engine::Event<> popupOpen;
    engine::Event<> popupClose;
    engine::Event<> preOpen;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "PopupProxy"; }

private:
    CloseAction MakeClose();
    void PlayOpenAnimation();
    void PlayClose();

    bool preOpenOnLaunch_ = false;
    bool preCloseOnLaunch_ = false;
    bool shouldNotPopupOnLaunch_ = false;
    int opens_ = 0;
    int closes_ = 0;
    engine::ListenerToken closeEnded_;
};

}  // namespace tolvanne
