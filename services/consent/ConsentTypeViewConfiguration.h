#pragma once
#include <string>

#include "services/consent/ConsentType.h"

namespace Palvorn::Consent {

// One row of the consent section: which view asks for which types, and whether automatically.
class ConsentTypeViewConfiguration {
public:
    ConsentType consentType = ConsentType::None;
    std::string consentViewTypeName;
    bool askForConsentAutomatically = false;
};

}  // namespace Palvorn::Consent
