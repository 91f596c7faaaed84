/*
 * Combines the service life cycle, the game-services interface and the sign-in events in one
 * class. Both sign-in paths end in OnGameServiceLogin, which updates a counter and raises one of
 * the two events. Ownership by a shared_ptr is required, since the completion finds the service
 * through a weak pointer.
 */
#pragma once
#include <memory>

#include "services/bridges/services/IGameServicesService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::GameServices {

// Signs in through the platform's game-services plug-in: automatically at start unless the
// configuration asks for manual sign-in. The plug-in's answers are handed to the main thread.
class AndroidGameServicesService : public CoreService,
                                   public virtual IGameServicesService,
                                   public IAndroidGameServicesService,
                                   public std::enable_shared_from_this<AndroidGameServicesService> {
public:
    // Returned by DisplayName when there is no platform, so a caller must not take it for a
    // player's real name; NoID does the same for PlayerID.
    static constexpr const char* NoDisplayName = "no_name";
    static constexpr const char* NoID = "no_id";
    static bool PlayGamesAvailable();

    AtomicEvent<>& LogInSuccessful() override { return logInSuccessful_; }
    AtomicEvent<>& LogInFailed() override { return logInFailed_; }
    void LogIn() override;
    bool IsLoggedIn() const override;
    std::string DisplayName() const override;
    std::string PlayerID() const override;
    void RequestServerSideAccess(bool forceRefreshToken,
                                 std::function<void(const std::string&)> callback) override;

    void OnGameServiceLogin(int status);
    int Successes() const { return successes_; }
    int Failures() const { return failures_; }

protected:
    void InitializeService() override;
    // Teardown neither signs the player out nor resets the counters.
    void DeinitializeService() override {}

private:
    std::function<void(int)> Completion();

    AtomicEvent<> logInSuccessful_, logInFailed_;
    int successes_ = 0, failures_ = 0;
};

}  // namespace Palvorn::GameServices
