/*
 * Answers which privacy policy and terms URLs to open, using the config section read at
 * initialization. Both getters go through Pick, which starts from the section's general URL,
 * prefers the row for the system language, and adds the mobile suffix last. The package identifier
 * is read once and kept.
 */
#include "services/consent/ApplicationMetadataService.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Application.h"
#include "engine/text/CultureInfo.h"
#include "services/consent/ServiceLookup.h"
#include "services/consent/SystemLocaleProvider.h"

namespace Palvorn::Metadata {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

void ApplicationMetadataService::InitializeService() {
    packageIdentifier_ = engine::Application::identifier();
    const auto config = ServiceLookup::Config();
    configNode_ = config ? config->GetDeserializedPropertyTree<ApplicationMetadataConfigNode>(
                               ApplicationMetadataConfigNode::ConfigKey)
                         : nullptr;
    // An absent section is replaced by a default node, whose URLs are empty strings and whose list
    // of localized rows is empty.
    if (!configNode_) configNode_ = std::make_shared<ApplicationMetadataConfigNode>();
}

// The member pointer names the column to read, so one search serves both URLs. With a system
// language of "de", a row coded "DE" matches and its URL replaces the fallback; with no such row
// the fallback stays. The first matching row wins.
std::string ApplicationMetadataService::Pick(std::string LocalizedPrivacyPolicyUrls::*field,
                                             const std::string& fallback, bool shouldGetMobileView) const {
    std::string url = fallback;
    if (configNode_ && !configNode_->localizedUrls.empty()) {
        const std::string_view language = SystemLocaleProvider::CultureInfo().twoLetterIsoLanguageName();
        for (const auto& row : configNode_->localizedUrls)
            if (EqualsIgnoringCase(row.isoLanguageCode, language)) {
                url = row.*field;
                break;
            }
    }
    return shouldGetMobileView ? url + MobileViewUrlSuffix : url;
}

std::string ApplicationMetadataService::GetPrivacyPolicyUrl(bool shouldGetMobileView) const {
    return Pick(&LocalizedPrivacyPolicyUrls::privacyPolicyUrl,
                configNode_ ? configNode_->privacyPolicyUrl : "", shouldGetMobileView);
}

std::string ApplicationMetadataService::GetTermsOfServiceUrl(bool shouldGetMobileView) const {
    return Pick(&LocalizedPrivacyPolicyUrls::termsOfServiceUrl,
                configNode_ ? configNode_->termsOfServiceUrl : "", shouldGetMobileView);
}

}  // namespace Palvorn::Metadata
