/*
 * Reports loading success inside BeginLoading itself, so the caller's stage may complete before
 * the call returns, and answers sign-in queries with an error log and an empty or false result.
 */
#include "framework/startup/AppleGameKitWrapper.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void AppleGameKitWrapper::BeginLoading(int elementID, tolvanne::OnElementLoadingSuccess onSuccess,
                                       OnElementLoadingFailure) {
    OnLoadingSucceed = onSuccess;
    _loadingSequenceElementId = elementID;
    if (onSuccess) onSuccess(elementID);
}

std::string AppleGameKitWrapper::PlayerId() const {
    engine::Debug::LogError(kNotAvailable);
    return {};
}

bool AppleGameKitWrapper::IsPlayerAuthenticated() const {
    engine::Debug::LogError(kNotAvailable);
    return false;
}

void AppleGameKitWrapper::AuthenticatePlayer() {
    StartRoutine(AuthenticationRoutine());
}

engine::Routine AppleGameKitWrapper::AuthenticationRoutine() {
    // Puts the error one frame after AuthenticatePlayer, which itself returns without logging.
    co_await engine::Wait::NextFrame{};
    engine::Debug::LogError(kNotAvailable);
}

engine::Routine AppleGameKitWrapper::WaitTillPlayerIsAuthenticateRoutine() {
    engine::Debug::LogError(kNotAvailable);
    co_return;
}

}  // namespace tolvanne
