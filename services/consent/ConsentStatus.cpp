/*
 * Turns a status into text for messages; the switch has no default, so a value cast from 7 reaches
 * the last return as "7".
 */
#include "services/consent/ConsentStatus.h"

namespace Palvorn::Consent {

std::string ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Granted:
            return "Granted";
        case ConsentStatus::Denied:
            return "Denied";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

}  // namespace Palvorn::Consent
