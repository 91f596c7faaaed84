/*
 * Adapts the controller's plain callbacks to the loading sequence by adding the elementID that
 * tells the sequence which element finished. A missing controller and a failed fetch look the same
 * to it, both as ConnectionError::Undefined.
 */
#include "framework/remoteconfig/RemoteConfigInitializer.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void RemoteConfigInitializer::BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                                           OnElementLoadingFailure onFailure) {
    RemoteConfigController* c = controller.get();
    if (!c) {
        engine::Debug::LogError("[RemoteConfig] No remote configuration controller is set");
        if (onFailure) onFailure(elementID, ConnectionError::Undefined);
        return;
    }
    c->Initialize(
        [elementID, onSuccess] {
            if (onSuccess) onSuccess(elementID);
        },
        [elementID, onFailure] {
            if (onFailure) onFailure(elementID, ConnectionError::Undefined);
        });
}

}  // namespace tolvanne
