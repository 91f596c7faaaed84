/*
 * Declares the service that gives out the store identifier and the legal URLs; InitializeService
 * fills its two fields, and the getters only read them.
 */
#pragma once
#include <memory>
#include <string>

#include "services/consent/ApplicationMetadataConfigNode.h"
#include "services/consent/IApplicationMetadataService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Metadata {

class ApplicationMetadataService : public CoreService, public virtual IApplicationMetadataService {
public:
    static constexpr const char* MobileViewUrlSuffix = "?layout=mobile";

    std::string StoreApplicationIdentifier() const override { return packageIdentifier_; }
    std::string GetPrivacyPolicyUrl(bool shouldGetMobileView = false) const override;
    std::string GetTermsOfServiceUrl(bool shouldGetMobileView = false) const override;

protected:
    void InitializeService() override;
    void DeinitializeService() override {}

private:
    // Takes the fallback by reference but works on a copy, so the config node is not changed.
    std::string Pick(std::string LocalizedPrivacyPolicyUrls::*field, const std::string& fallback,
                     bool shouldGetMobileView) const;

    // Set by InitializeService, null before it; the getters therefore check it.
    std::shared_ptr<ApplicationMetadataConfigNode> configNode_;
    std::string packageIdentifier_;
};

}  // namespace Palvorn::Metadata
