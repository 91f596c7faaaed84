/*
 * Keeps each consent status as an integer in the player preferences, with nothing to load first
 * and nothing left to flush on save.
 */
#include "services/consent/PlayerPrefsConsentStatusData.h"

#include "engine/io/PlayerPrefs.h"
#include "services/consent/ConsentStatusDataUtility.h"

namespace Palvorn::Consent {

Utilities::Task<> PlayerPrefsConsentStatusData::WaitForInitialization() {
    return Utilities::Task<>::FromResult({});
}

ConsentStatus PlayerPrefsConsentStatusData::GetConsentStatus(ConsentType consentType) {
    // The enum's numbers are the stored format, so renumbering ConsentStatus would change the
    // meaning of saved values. A missing key reads as 0.
    return static_cast<ConsentStatus>(
        engine::PlayerPrefs::GetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType), 0));
}

void PlayerPrefsConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    engine::PlayerPrefs::SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                static_cast<int>(consentStatus));
}

Utilities::Task<bool> PlayerPrefsConsentStatusData::SaveConsentStatuses() {
    // Every write above is already committed.
    return Utilities::Task<bool>::FromResult(true);
}

}  // namespace Palvorn::Consent
