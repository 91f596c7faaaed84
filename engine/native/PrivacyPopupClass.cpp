/*
 * Runs the privacy popup from one static PopupState, shared by the bridge calls, the overlay and
 * the host. Showing stores the texts, creates the overlay and may pause the game; accepting undoes
 * this through Close and then queues the closed message. The state has no lock, so its users must
 * stay on one thread.
 */
#include "engine/native/PrivacyPopupClass.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/PrivacyPopupOverlay.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

// pauseGame is the configured wish, while pausing records a pause this popup has asked for. Close
// looks at the latter, so reconfiguring an open popup cannot leave the game paused.
struct PopupState {
    bool pauseGame = false;
    bool shown = false;
    bool pausing = false;  // the game was paused by this popup
    bool cancelShown = false;
    PrivacyPopupClass::Texts texts;
    Ref<GameObject> overlay;
};

PopupState& State() {
    static PopupState state;
    return state;
}

// A null argument counts as an empty text; other non-string types are refused.
std::string TextArg(const JavaValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (std::holds_alternative<std::monostate>(v)) return {};
    throw JavaException("java.lang.IllegalArgumentException: ShowTosAndPrivacyPolicyPopup takes texts");
}

void SetPaused(bool paused) {
    Engine* e = Engine::Current();
    if (!e) return;
    // As the platform does when a native screen covers the game, and back when it goes.
    if (paused) {
        e->SetApplicationFocus(false);
        e->SetApplicationPaused(true);
    } else {
        e->SetApplicationPaused(false);
        e->SetApplicationFocus(true);
    }
}

void Close() {
    PopupState& s = State();
    s.shown = false;
    s.cancelShown = false;
    if (GameObject* overlay = s.overlay.get()) Object::Destroy(overlay);
    s.overlay.reset();
    if (s.pausing) {
        s.pausing = false;
        SetPaused(false);
    }
}

}  // namespace

JavaValue PrivacyPopupClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    PopupState& s = State();
    if (methodName == "ConfigureTosAndPrivacyPolicyPopup" && args.size() == 1) {
        const auto* pause = std::get_if<bool>(&args[0]);
        if (!pause)
            throw JavaException(
                "java.lang.IllegalArgumentException: ConfigureTosAndPrivacyPolicyPopup takes a boolean");
        s.pauseGame = *pause;
        return std::monostate{};
    }
    if (methodName == "ShowTosAndPrivacyPolicyPopup" && args.size() == 8) {
        // The texts are all checked before any state changes, so a bad argument throws and leaves
        // an open popup as it was.
        Texts t{TextArg(args[0]), TextArg(args[1]), TextArg(args[2]), TextArg(args[3]),
                TextArg(args[4]), TextArg(args[5]), TextArg(args[6]), TextArg(args[7])};
        if (s.shown) Close();
        // Stored before the overlay is created, because Create reads them through Shown.
        s.texts = std::move(t);
        s.shown = true;
        s.cancelShown = false;
        // Without an engine nothing is drawn, yet the popup counts as shown, and Accept and Back
        // still work.
        if (Engine::Current()) {
            if (PrivacyPopupOverlay* overlay = PrivacyPopupOverlay::Create())
                s.overlay = overlay->gameObject();
        }
        if (s.pauseGame && !s.pausing) {
            s.pausing = true;
            SetPaused(true);
        }
        return std::monostate{};
    }
    return NativeClass::CallStatic(methodName, args);
}

bool PrivacyPopupClass::IsShown() {
    return State().shown;
}
bool PrivacyPopupClass::PausesGame() {
    return State().pausing;
}
bool PrivacyPopupClass::CancelMessageShown() {
    return State().cancelShown;
}
const PrivacyPopupClass::Texts& PrivacyPopupClass::Shown() {
    return State().texts;
}

bool PrivacyPopupClass::Accept() {
    if (!State().shown) return false;
    Close();
    NativeBridge::SendMessage(ReceiverObjectName, ClosedMessage, "");
    return true;
}

bool PrivacyPopupClass::Back() {
    if (!State().shown) return false;
    State().cancelShown = true;
    if (GameObject* overlay = State().overlay.get())
        if (auto* c = overlay->GetComponent<PrivacyPopupOverlay>()) c->ShowCancelMessage();
    return true;
}

void PrivacyPopupClass::OpenTermsOfService() {
    if (State().shown) Application::OpenURL(State().texts.termsOfServiceUrl);
}
void PrivacyPopupClass::OpenPrivacyPolicy() {
    if (State().shown) Application::OpenURL(State().texts.privacyPolicyUrl);
}

void PrivacyPopupClass::Reset() {
    // Close must come first: it needs the old state to find the overlay and to resume a paused
    // game.
    Close();
    State() = PopupState{};
}

}  // namespace engine
