/*
 * Writes the text that a subclass's Serialize returns to the log.
 */
#include "framework/remoteconfig/BaseScriptableConfig.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void BaseScriptableConfig::LogSerializedConfig() const {
    engine::Debug::Log(Serialize());
}

}  // namespace tolvanne
