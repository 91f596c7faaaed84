#pragma once
#include <string>
#include <vector>

#include "services/consent/LocalizedPrivacyPolicyUrls.h"
#include "services/core/config/ConfigNode.h"
#include "services/core/config/IVersionedConfigNode.h"

namespace Palvorn::Metadata {

// The "core_applicationMetadata" section.
class ApplicationMetadataConfigNode : public ConfigNode, public IVersionedConfigNode {
public:
    static constexpr const char* ConfigKey = "core_applicationMetadata";
    int companyIndex = 0;  // not in the JSON form
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
    std::string advertisingAttributionReportEndpoint;  // not in the JSON form
    std::string appStoreId;                            // not in the JSON form
    // The publisher's former and current default endpoints; none set: nothing to upgrade.
    std::string formerAttributionReportEndpoint;
    std::string currentAttributionReportEndpoint;

    std::string Key() const override { return ConfigKey; }
    // Replaces the former default endpoint by the current one; true when it did.
    bool UpgradeVersion() override;
};

}  // namespace Palvorn::Metadata
