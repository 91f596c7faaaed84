#pragma once
#include <functional>
#include <string>

namespace engine {

// The platform's game-services plug-in: present unless the host turns it off. Automatic sign-in
// answers with the outcome the host set; manual sign-in shows the sign-in overlay and answers
// when the player approves or cancels it. Answers come on a worker thread; statuses are 0 for
// success and other values for failures.
class PlayGamesPlatform {
public:
    enum Status : int { Success = 0, Canceled = 16, InternalError = 8 };
    static const char* StatusName(int status);

    // The platform object, or null when the device has none.
    static PlayGamesPlatform* Instance();
    static void SetAvailable(bool available);

    void Activate() { activated_ = true; }
    bool Activated() const { return activated_; }
    void SetDebugLog(bool on) { debugLog_ = on; }
    bool DebugLog() const { return debugLog_; }
    void Authenticate(std::function<void(int)> callback);
    void ManuallyAuthenticate(std::function<void(int)> callback);
    bool IsAuthenticated() const;
    std::string UserDisplayName() const;
    std::string UserId() const;
    void RequestServerSideAccess(bool forceRefreshToken, std::function<void(std::string)> callback);

    // Host and script controls.
    static void SetAutomaticOutcome(bool succeeds);
    static bool OverlayShown();
    // Main thread: the player's answer on the sign-in overlay; false when none is shown.
    static bool Approve();
    static bool Cancel();

    struct Record {
        int automaticSignIns = 0, manualSignIns = 0, accessRequests = 0;
        std::string lastCode;
    };
    static Record Snapshot();
    static void Reset();

private:
    bool activated_ = false;
    bool debugLog_ = false;
};

}  // namespace engine
