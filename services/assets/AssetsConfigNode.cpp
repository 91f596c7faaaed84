/*
 * Converts the retention days to seconds in 64 bits, so 7 gives 604800, and keeps the first result
 * even if the days change later.
 */
#include "services/assets/AssetsConfigNode.h"

namespace Palvorn::Assets {

std::chrono::seconds AssetsConfigNode::TemporaryResourcesRetentionTimeSpan() {
    if (!retentionSpan_)
        retentionSpan_ = std::chrono::seconds(std::int64_t{temporaryResourcesRetention} * 86400);
    return *retentionSpan_;
}

}  // namespace Palvorn::Assets
