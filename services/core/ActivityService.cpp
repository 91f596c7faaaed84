/*
 * Starting reads the activity section from the core's configuration, if there is one, and reports
 * success either way; stopping drops the section. Both callbacks may be empty.
 */
#include "services/core/ActivityService.h"

#include "services/core/ActivityConfigNode.h"
#include "services/core/Core.h"
#include "services/core/config/Config.h"

namespace Palvorn {

void ActivityService::Initialize(std::function<void(bool)> callback) {
    if (auto config = Core::Config())
        config_ = config->GetDeserializedPropertyTree<ActivityConfigNode>(ActivityConfigNode::ConfigKey);
    if (callback) callback(true);
}

void ActivityService::Deinitialize(std::function<void()> callback) {
    config_.reset();
    if (callback) callback();
}

}  // namespace Palvorn
