/*
 * Runs a node's own update hook before UpdatedExternally's listeners, so they see what the hook
 * refreshed.
 */
#include "services/core/config/ConfigNode.h"

namespace Palvorn {

void ConfigNode::OnDeserialization(const Utilities::Instance&) {}

void ConfigNode::NotifyUpdatedExternally() {
    OnContentExternallyUpdated();
    UpdatedExternally.Invoke();
}

}  // namespace Palvorn
