/*
 * Plays the part of a sign-in service inside the process, with its outcomes set through static
 * calls. An automatic sign-in is decided at once, while manual ones wait in a list until Approve
 * or Cancel answers them all. State is shared behind one mutex, and callbacks are handed to the
 * background with the device's answer latency after the decision is made, so a caller must not
 * expect an answer before the call returns.
 */
#include "engine/gameservices/PlayGamesPlatform.h"

#include <mutex>
#include <vector>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"

namespace engine {
namespace {

constexpr const char* kAccountName = "Tolvanne Player";
constexpr const char* kAccountId = "g09182736455463728";

struct Shared {
    std::mutex mutex;
    bool available = true;
    bool automaticSucceeds = true;
    bool signedIn = false;
    int codes = 0;
    std::string code;
    std::vector<std::function<void(int)>> overlay;  // manual sign-ins waiting for the player
    PlayGamesPlatform::Record record;
    PlayGamesPlatform platform;
};

Shared& S() {
    static Shared s;
    return s;
}

// An empty callback is dropped here, so callers need not check for one.
void Answer(std::function<void(int)> callback, int status) {
    if (!callback) return;
    NativeBridge::RunInBackground([callback = std::move(callback), status] { callback(status); },
                                  NativeDevice::AnswerLatency());
}

// Swapping the list out under the lock means each waiting callback is taken once; a second Approve
// finds nothing and returns false. The signed-in flag is set before the answers are queued, so a
// callback already sees it. Canceling leaves the flag as it was, so an earlier sign-in remains.
bool AnswerOverlay(int status) {
    std::vector<std::function<void(int)>> waiting;
    {
        std::lock_guard lock(S().mutex);
        waiting.swap(S().overlay);
        if (waiting.empty()) return false;
        if (status == PlayGamesPlatform::Success) S().signedIn = true;
    }
    for (auto& cb : waiting) Answer(std::move(cb), status);
    return true;
}

}  // namespace

const char* PlayGamesPlatform::StatusName(int status) {
    switch (status) {
        case Success:
            return "Success";
        case Canceled:
            return "Canceled";
        case InternalError:
            return "InternalError";
        default:
            return "Unknown";
    }
}

// Null while the platform is unavailable, so callers have to check. Otherwise it is the same
// object each time.
PlayGamesPlatform* PlayGamesPlatform::Instance() {
    std::lock_guard lock(S().mutex);
    return S().available ? &S().platform : nullptr;
}

void PlayGamesPlatform::SetAvailable(bool available) {
    std::lock_guard lock(S().mutex);
    S().available = available;
}

// The outcome is fixed at the time of the call; changing it later does not affect an answer
// already queued. A failure does not sign out a player who is signed in.
void PlayGamesPlatform::Authenticate(std::function<void(int)> callback) {
    int status;
    {
        std::lock_guard lock(S().mutex);
        ++S().record.automaticSignIns;
        status = S().automaticSucceeds ? Success : InternalError;
        if (status == Success) S().signedIn = true;
    }
    Answer(std::move(callback), status);
}

// Even an empty callback is stored: it keeps the overlay shown, and approving it still signs the
// player in.
void PlayGamesPlatform::ManuallyAuthenticate(std::function<void(int)> callback) {
    std::lock_guard lock(S().mutex);
    ++S().record.manualSignIns;
    S().overlay.push_back(std::move(callback));
}

bool PlayGamesPlatform::IsAuthenticated() const {
    std::lock_guard lock(S().mutex);
    return S().signedIn;
}

// IsAuthenticated takes the mutex itself, which is not recursive, so this must not hold it while
// calling.
std::string PlayGamesPlatform::UserDisplayName() const {
    return IsAuthenticated() ? kAccountName : "";
}
std::string PlayGamesPlatform::UserId() const {
    return IsAuthenticated() ? kAccountId : "";
}

void PlayGamesPlatform::RequestServerSideAccess(bool forceRefreshToken,
                                                std::function<void(std::string)> callback) {
    std::string code;
    {
        std::lock_guard lock(S().mutex);
        ++S().record.accessRequests;
        // The code is reused until a refresh is forced: the first request gives "4/server-code-1",
        // a plain second one the same, and a forced one "4/server-code-2".
        if (S().code.empty() || forceRefreshToken) S().code = "4/server-code-" + std::to_string(++S().codes);
        // The local copy lets the background answer run without touching shared state, so a later
        // refresh cannot change it.
        code = S().code;
        S().record.lastCode = code;
    }
    if (callback)
        NativeBridge::RunInBackground([callback = std::move(callback), code] { callback(code); },
                                      NativeDevice::AnswerLatency());
}

void PlayGamesPlatform::SetAutomaticOutcome(bool succeeds) {
    std::lock_guard lock(S().mutex);
    S().automaticSucceeds = succeeds;
}

bool PlayGamesPlatform::OverlayShown() {
    std::lock_guard lock(S().mutex);
    return !S().overlay.empty();
}

bool PlayGamesPlatform::Approve() {
    return AnswerOverlay(Success);
}
bool PlayGamesPlatform::Cancel() {
    return AnswerOverlay(Canceled);
}

PlayGamesPlatform::Record PlayGamesPlatform::Snapshot() {
    std::lock_guard lock(S().mutex);
    return S().record;
}

// Waiting manual sign-ins are discarded without an answer, while answers already queued are not
// recalled. Codes count from 1 again.
void PlayGamesPlatform::Reset() {
    std::lock_guard lock(S().mutex);
    S().available = true;
    S().automaticSucceeds = true;
    S().signedIn = false;
    S().codes = 0;
    S().code.clear();
    S().overlay.clear();
    S().record = Record{};
    // Assigning in place keeps pointers handed out by Instance valid.
    S().platform = PlayGamesPlatform{};
}

}  // namespace engine
