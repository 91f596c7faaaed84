/*
 * Registers its object's loading element in Start, within the one frame the manager waits before
 * beginning.
 */
#include "framework/startup/LoadingSequenceProxy.h"

#include "engine/core/GameObject.h"
#include "framework/startup/LoadingSequenceManager.h"

namespace tolvanne {

void LoadingSequenceProxy::Start() {
    element = GetComponent<ILoadingSequenceElement>();
    if (element) LoadingSequenceManager::RegisterSequenceElement(stage, element);
}

}  // namespace tolvanne
