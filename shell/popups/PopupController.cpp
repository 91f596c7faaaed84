/*
 * Collects popups that ask to be shown and plays them one after another. Initialize and
 * StartPostLevelUpSequence filter and sort their candidates into popupQueue_, then ShowNext opens
 * the front one and Open listens for its close, which calls ShowTopPopup and so moves the queue
 * on. When the queue is empty, the forced-last popup gets its turn, and after it the end is
 * announced and the panels take input again. The static functions act on the current instance, so
 * a controller must be awake before popups are added.
 */
#include "shell/popups/PopupController.h"

#include <algorithm>

#include "board/economy/ExperienceProxy.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "shell/popups/PopupProxy.h"

namespace tolvanne {

namespace {

std::string NameOf(const PopupProxy& popup) {
    return popup.spotData.name.empty() ? popup.gameObject()->name() : popup.spotData.name;
}

// Live popups only, sorted by key, lowest first; equal keys keep their order of registration.
template <class Key>
std::vector<PopupProxy*> Sorted(const std::vector<engine::Ref<PopupProxy>>& candidates, Key key) {
    // Each key is computed once, before the sort. Candidates A, B and C with keys 2, 1 and 2 come
    // out as B, A, C.
    std::vector<std::pair<std::int32_t, PopupProxy*>> keyed;
    for (const auto& ref : candidates)
        if (PopupProxy* p = ref.get()) keyed.emplace_back(key(*p), p);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PopupProxy*> out;
    out.reserve(keyed.size());
    for (const auto& [priority, popup] : keyed) out.push_back(popup);
    return out;
}

}  // namespace

engine::Ref<PopupController> PopupController::instance;

// Created on first use and shared by all controllers, so it outlives each of them and listeners
// have to be removed explicitly.
engine::Event<>& PopupController::onPopupSequenceFinished() {
    static engine::Event<> event;
    return event;
}

void PopupController::Awake() {
    if (PopupController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    // Once this is set, the earlier controller's OnDestroy sees that it is no longer the instance
    // and leaves the new one in place.
    instance = this;
    // The wait gives popups time to register. The Ref is checked afterwards because the controller
    // may be destroyed before the frames have passed.
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [self = engine::Ref<PopupController>(this)] {
            if (PopupController* c = self.get()) c->Initialize();
        },
        kLaunchDelayFrames);
}

void PopupController::OnDestroy() {
    DetachFromCurrent();
    // The event outlives this controller, so listeners left on it would still be called after the
    // controller is gone.
    for (const auto& [listener, token] : tutorialListeners_) onPopupSequenceFinished().Remove(token);
    tutorialListeners_.clear();
    if (instance.get() == this) instance = nullptr;
}

// Only notes the candidate; priority, level, switch and cap are judged later, in Initialize.
void PopupController::AddPopupToShowOnLaunch(PopupProxy* popup) {
    if (PopupController* c = instance.get())
        c->popupsToShowOnLaunch_.emplace_back(popup);
    else
        engine::Debug::LogWarning("[Popups] No popup controller: " + NameOf(*popup) +
                                  " is not queued at launch");
}

// There is a single forced-last place, so a later call replaces an earlier one. That popup skips
// the priority filter which the ordinary candidates go through in StartPostLevelUpSequence.
void PopupController::AddToSequence(PopupProxy* popup, bool forceLast) {
    PopupController* c = instance.get();
    if (!c) {
        engine::Debug::LogWarning("[Popups] No popup controller: " + NameOf(*popup) + " is not queued");
        return;
    }
    if (forceLast)
        c->forcedLastPopup_ = popup;
    else
        c->popupsToShow_.emplace_back(popup);
}

// Without a configuration the answer is -1, the same as for a popup without an entry.
std::int32_t PopupController::LaunchPriority(const PopupProxy& popup) const {
    const PopupConfig* config = popupConfig.get();
    return config ? config->GetPopupOnLaunchPriority(popup.spotData.id) : -1;
}

std::int32_t PopupController::PostLevelUpPriority(const PopupProxy& popup) const {
    const PopupConfig* config = popupConfig.get();
    return config ? config->GetPopupPostLevelUpPriority(popup.spotData.id) : -1;
}

void PopupController::Initialize() {
    launchQueueBuilt_ = true;
    sequenceRunning_ = true;
    const PopupConfig* config = popupConfig.get();
    if (!config) engine::Debug::LogWarning("[Popups] No popup configuration: no popup opens at launch");
    const std::int32_t level = ExperienceProxy::GetLevel();
    const std::int32_t cap = config ? config->GetPopupCap() : 0;
    for (PopupProxy* popup :
         Sorted(popupsToShowOnLaunch_, [this](const PopupProxy& p) { return LaunchPriority(p); })) {
        // Only accepted popups count towards the cap: with a cap of 2 and the first candidate
        // turned down, the second and third still get in. Without a configuration the cap is 0 and
        // the loop ends at once.
        if (static_cast<std::int64_t>(popupQueue_.size()) >= cap) break;
        const std::int32_t id = popup->spotData.id;
        if (config && LaunchPriority(*popup) >= 0 && level >= config->GetPopupLevelThreshold(id) &&
            config->IsPopupActive(id) && !popup->ShouldNotPopupOnLaunch())
            popupQueue_.emplace_back(popup);
    }
    engine::Debug::Log("[Popups] Launch queue: " + std::to_string(popupQueue_.size()) + " of " +
                       std::to_string(popupsToShowOnLaunch_.size()) + " registered popups");
    if (!popupQueue_.empty()) SetCanvasGroupsInteractable(false);
    // Called for an empty queue as well, so a launch with nothing to show still reaches the end of
    // the sequence and announces it, unless a forced-last popup is waiting.
    ShowTopPopup();
}

// Goes through the instance so that a close listener needs no pointer to a controller that may
// have been replaced.
void PopupController::ShowTopPopup() {
    if (PopupController* c = instance.get()) c->ShowNext();
}

void PopupController::ShowNext() {
    // Popups destroyed while they waited are skipped. Each is removed before it opens, because its
    // close leads back here and must find the next one in front.
    while (!popupQueue_.empty()) {
        PopupProxy* next = popupQueue_.front().get();
        popupQueue_.pop_front();
        if (next) {
            Open(next);
            return;
        }
    }
    if (PopupProxy* last = forcedLastPopup_.get()) {
        // Emptied before the open: a popup that closes while opening comes straight back to
        // ShowNext, which would otherwise open it again.
        forcedLastPopup_ = nullptr;
        Open(last);
        return;
    }
    DetachFromCurrent();
    // Cleared before the event, so listeners that ask sequenceRunning() get false.
    sequenceRunning_ = false;
    engine::Debug::Log("[Popups] Popup sequence finished");
    onPopupSequenceFinished().Invoke();
    SetCanvasGroupsInteractable(true);
}

void PopupController::Open(PopupProxy* popup) {
    // Drops the listener on the previous popup, so that a later close of that one cannot advance
    // the queue a second time.
    DetachFromCurrent();
    currentPopup_ = popup;
    // Listening before the open: a popup that closes while it opens still advances the queue.
    closeListener_ = popup->AddOnPopupCloseListener([] { ShowTopPopup(); });
    engine::Debug::Log("[Popups] Opening " + NameOf(*popup));
    popup->Open();
}

// Does nothing if the popup is gone or no listener is set. Resetting the token makes a repeated
// call harmless.
void PopupController::DetachFromCurrent() {
    if (PopupProxy* current = currentPopup_.get(); current && closeListener_)
        current->RemoveOnPopupCloseListener(closeListener_);
    closeListener_ = {};
}

// Adds to the end of popupQueue_, so popups still waiting there come first. With no candidates and
// nothing waiting, the sequence ends at once and the panels are released again.
void PopupController::StartPostLevelUpSequence() {
    PopupController* c = instance.get();
    if (!c) return;
    c->SetCanvasGroupsInteractable(false);
    c->sequenceRunning_ = true;
    for (PopupProxy* popup :
         Sorted(c->popupsToShow_, [c](const PopupProxy& p) { return c->PostLevelUpPriority(p); }))
        if (c->PostLevelUpPriority(*popup) >= 0) c->popupQueue_.emplace_back(popup);
    // Candidates left out (negative priority) are dropped, not kept for the next level-up.
    c->popupsToShow_.clear();
    ShowTopPopup();
}

// sequenceRunning_ keeps its value; if a popup is open, its close still leads to ShowNext, which
// finishes the sequence.
void PopupController::ClearQueue() {
    if (PopupController* c = instance.get()) {
        c->popupQueue_.clear();
        c->SetCanvasGroupsInteractable(true);
    }
}

void PopupController::SetCanvasGroupsInteractable(bool interactable) {
    for (const auto& ref : canvasGroupsToBlock)
        if (engine::CanvasGroup* group = ref.get()) {
            group->setInteractable(interactable);
            group->setBlocksRaycasts(interactable);
        }
}

// Stricter than the queue's checks: a popup without an entry is refused instead of getting the
// fallback threshold. The entry's isActive switch is not looked at.
bool PopupController::AvaiableOnCurrentLevel(const std::string& popupName) const {
    const PopupConfig* config = popupConfig.get();
    const PopupSettings* entry = config ? config->Find(popupName) : nullptr;
    return entry && ExperienceProxy::GetLevel() >= entry->levelThreshold;
}

void PopupController::GetEventRegistrationProcedures(Procedures& table) {
    table[kSequenceFinishedTrigger] = [this](const Listener& listener) {
        // The token is stored beside the listener's address, which is how deregistration finds it
        // again.
        tutorialListeners_.emplace_back(listener.get(), onPopupSequenceFinished().Add([listener] {
            if (listener && *listener) (*listener)();
        }));
    };
}

void PopupController::GetEventDeregistrationProcedures(Procedures& table) {
    table[kSequenceFinishedTrigger] = [this](const Listener& listener) {
        // Searches from the newest, so a listener registered twice loses its latest registration
        // first, one per call.
        for (auto it = tutorialListeners_.rbegin(); it != tutorialListeners_.rend(); ++it) {
            if (it->first != listener.get()) continue;
            onPopupSequenceFinished().Remove(it->second);
            // A reverse iterator's base() is one element past the one it refers to; stepping on
            // first makes it point at the match. The erase invalidates the iterators, so the loop
            // has to end here.
            tutorialListeners_.erase(std::next(it).base());
            return;
        }
    };
}

}  // namespace tolvanne
