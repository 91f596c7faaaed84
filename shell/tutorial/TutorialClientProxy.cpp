/*
 * At Awake, finds the tutorial client on this component's own object and hands it to the shared
 * registry under the configured id.
 */
#include "shell/tutorial/TutorialClientProxy.h"

#include "engine/core/GameObject.h"
#include "framework/tutorial/ITutorialClient.h"
#include "shell/tutorial/TutorialController.h"

namespace tolvanne {

ITutorialClient* TutorialClientProxy::GetClient() const {
    return GetComponent<ITutorialClient>();
}

void TutorialClientProxy::Awake() {
    if (ITutorialClient* client = GetClient()) TutorialController::RegisterClient(id, client);
}

}  // namespace tolvanne
