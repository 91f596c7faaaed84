#pragma once
#include <string>

#include "services/consent/ConsentType.h"

namespace Palvorn::Consent {

// The stores' keys: the prefix followed by the type's member name.
class ConsentStatusDataUtility {
public:
    static constexpr const char* ConsentStatusPrefKeyPrefix = "consent_status_";
    static std::string GetConsentStatusPrefKey(ConsentType consentType) {
        return ConsentStatusPrefKeyPrefix + ToString(consentType);
    }
};

}  // namespace Palvorn::Consent
