/*
 * Signs the player in through Play Games and reports the result as events. Automatic sign-in at
 * start and the manual LogIn share one completion, which moves the status to the main thread and
 * ends in OnGameServiceLogin, where it is counted and announced. The platform instance is looked
 * up on each use and may be null, so each method has its own answer for that case.
 */
#include "services/bridges/native/AndroidGameServicesService.h"

#include "engine/gameservices/PlayGamesPlatform.h"
#include "services/bridges/services/GameServicesConfigNode.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::GameServices {

using engine::PlayGamesPlatform;
using FilteredLogger::Log;

namespace {
constexpr const char* kName = "AndroidGameServicesService";
}

bool AndroidGameServicesService::PlayGamesAvailable() {
    return PlayGamesPlatform::Instance() != nullptr;
}

std::function<void(int)> AndroidGameServicesService::Completion() {
    // Captures a weak pointer, so a pending sign-in does not keep the service alive; a status that
    // arrives after its destruction is ignored.
    return [self = weak_from_this()](int status) {
        Utilities::ThreadUtility::ExecuteOnMainThread([self, status] {
            if (auto service = self.lock()) service->OnGameServiceLogin(status);
        });
    };
}

void AndroidGameServicesService::InitializeService() {
    const auto config = ServiceLookup::Config();
    const auto node =
        config
            ? config->GetDeserializedPropertyTree<GameServicesConfigNode>(GameServicesConfigNode::ConfigKey)
            : nullptr;
    PlayGamesPlatform* platform = PlayGamesPlatform::Instance();
    if (platform) platform->SetDebugLog(true);
    // Manual mode stops before activation, which is why LogIn activates the platform itself. A
    // missing configuration or section counts as automatic.
    if (node && node->manualAuthentication) return;
    if (!platform) {
        Log::WarningFormat("{0} has no game-services platform; nobody is signed in.", kName);
        return;
    }
    platform->Activate();
    platform->Authenticate(Completion());
}

void AndroidGameServicesService::LogIn() {
    Log::InfoFormat("{0} {1}.", kName, "LogIn");
    PlayGamesPlatform* platform = PlayGamesPlatform::Instance();
    if (!platform) {
        // Without the platform a sign-in can only fail, and says so.
        OnGameServiceLogin(PlayGamesPlatform::InternalError);
        return;
    }
    platform->Activate();
    platform->ManuallyAuthenticate(Completion());
}

bool AndroidGameServicesService::IsLoggedIn() const {
    const PlayGamesPlatform* platform = PlayGamesPlatform::Instance();
    return platform && platform->IsAuthenticated();
}

std::string AndroidGameServicesService::DisplayName() const {
    const PlayGamesPlatform* platform = PlayGamesPlatform::Instance();
    // The placeholder covers only a missing platform; with a platform but no signed-in player, the
    // platform's own answer is returned.
    return platform ? platform->UserDisplayName() : NoDisplayName;
}

std::string AndroidGameServicesService::PlayerID() const {
    const PlayGamesPlatform* platform = PlayGamesPlatform::Instance();
    return platform ? platform->UserId() : NoID;
}

void AndroidGameServicesService::RequestServerSideAccess(bool forceRefreshToken,
                                                         std::function<void(const std::string&)> callback) {
    Log::InfoFormat("{0} {1}.", kName, "RequestServerSideAccess");
    PlayGamesPlatform* platform = PlayGamesPlatform::Instance();
    if (!IsLoggedIn() || !platform) {
        // Without a signed-in player the callback runs at once, on the caller's thread and with an
        // empty code, whereas a platform answer is posted to the main thread.
        if (callback) callback(std::string());
        return;
    }
    // Captures the callback but not the service, so the code is still delivered if the service is
    // gone by then.
    platform->RequestServerSideAccess(forceRefreshToken, [callback](std::string code) {
        if (!callback) return;
        Utilities::ThreadUtility::ExecuteOnMainThread([callback, code] { callback(code); });
    });
}

void AndroidGameServicesService::OnGameServiceLogin(int status) {
    Log::InfoFormat("{0} {1}: {2}.", kName, "OnGameServiceLogin", PlayGamesPlatform::StatusName(status));
    // Every status other than Success counts as a failure, including the InternalError that LogIn
    // passes when there is no platform. The counter is raised before the event, so handlers read
    // the new total.
    if (status == PlayGamesPlatform::Success) {
        ++successes_;
        logInSuccessful_();
    } else {
        ++failures_;
        logInFailed_();
    }
}

}  // namespace Palvorn::GameServices
