#pragma once
#include <string>

#include "framework/startup/ILoadingSequenceElement.h"
#include "framework/utilities/singletons/MonoSingleton.h"

namespace tolvanne {

// The platform game-center sign-in. This platform has no such service: queries log an error and
// answer empty, and the start-up element succeeds at once.
class AppleGameKitWrapper : public MonoSingleton<AppleGameKitWrapper>, public ILoadingSequenceElement {
public:
    static constexpr const char* kNotAvailable =
        "[AppleGameKitWrapper]: Trying to use Apple Game Kit on non IOS device";

    float authenticationTimeout = 5;  // editor
    int _loadingSequenceElementId = -1;
    tolvanne::OnElementLoadingSuccess OnLoadingSucceed;

    bool IsEssentialForGame() const override { return true; }
    void BeginLoading(int elementID, tolvanne::OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;

    std::string PlayerId() const;
    bool IsPlayerAuthenticated() const;
    void AuthenticatePlayer();
    engine::Routine WaitTillPlayerIsAuthenticateRoutine();

private:
    engine::Routine AuthenticationRoutine();
};

}  // namespace tolvanne
