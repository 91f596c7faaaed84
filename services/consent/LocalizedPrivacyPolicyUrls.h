#pragma once
#include <string>

namespace Palvorn::Metadata {

// The privacy-policy and terms-of-service addresses of one language.
class LocalizedPrivacyPolicyUrls {
public:
    std::string isoLanguageCode;
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
};

}  // namespace Palvorn::Metadata
