/*
 * Turns consent flags into text and tells single types from masks. ConsentStatusDataUtility
 * appends this text to its key prefix, so a changed member name leaves statuses saved under the
 * old key unread.
 */
#include "services/consent/ConsentType.h"

#include <algorithm>

namespace Palvorn::Consent {
namespace {

const char* MemberName(ConsentType type) {
    switch (type) {
        case ConsentType::PrivacyPolicy:
            return "PrivacyPolicy";
        case ConsentType::Analytics:
            return "Analytics";
        case ConsentType::Profiling:
            return "Profiling";
        case ConsentType::AdvertisingIdentifier:
            return "AdvertisingIdentifier";
        case ConsentType::Over16YearsOld:
            return "Over16YearsOld";
        default:
            return nullptr;
    }
}

}  // namespace

bool IsSingleConsentType(ConsentType type) {
    // None and combined masks give false, because the array holds just the one-bit values.
    return std::find(SingleConsentTypes.begin(), SingleConsentTypes.end(), type) != SingleConsentTypes.end();
}

// 10 has bits 2 and 8 set and gives "Analytics, AdvertisingIdentifier"; 33 gives "PrivacyPolicy,
// 32", as bit 32 has no name.
std::string ToString(ConsentType type) {
    if (type == ConsentType::None) return "None";
    std::string out;
    // Ascending bit order, as a flags value prints; bits outside the known ones print as a number.
    for (std::int32_t bit = 1; bit > 0 && bit <= static_cast<std::int32_t>(type); bit <<= 1) {
        if (!(static_cast<std::int32_t>(type) & bit)) continue;
        const char* name = MemberName(static_cast<ConsentType>(bit));
        if (!out.empty()) out += ", ";
        out += name ? name : std::to_string(bit);
    }
    return out;
}

}  // namespace Palvorn::Consent
