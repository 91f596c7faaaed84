#pragma once
#include <string>

#include "services/core/model/ICoreService.h"

namespace Palvorn::Metadata {

// The application's store identifier and its privacy-policy and terms-of-service addresses,
// chosen by the device's language.
class IApplicationMetadataService : public virtual ICoreService {
public:
    virtual std::string StoreApplicationIdentifier() const = 0;
    virtual std::string GetPrivacyPolicyUrl(bool shouldGetMobileView = false) const = 0;
    virtual std::string GetTermsOfServiceUrl(bool shouldGetMobileView = false) const = 0;
};

}  // namespace Palvorn::Metadata
