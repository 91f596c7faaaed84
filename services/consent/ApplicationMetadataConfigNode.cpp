/*
 * Moves the report endpoint from the former default to the current one; an endpoint that differs
 * from the former default is kept.
 */
#include "services/consent/ApplicationMetadataConfigNode.h"

namespace Palvorn::Metadata {

bool ApplicationMetadataConfigNode::UpgradeVersion() {
    if (formerAttributionReportEndpoint.empty() || currentAttributionReportEndpoint.empty()) return false;
    if (advertisingAttributionReportEndpoint != formerAttributionReportEndpoint) return false;
    advertisingAttributionReportEndpoint = currentAttributionReportEndpoint;
    return true;
}

}  // namespace Palvorn::Metadata
