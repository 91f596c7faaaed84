#pragma once
#include <cstdint>
#include <string>

namespace Palvorn::Consent {

enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Denied = 2 };

// The member name; an unnamed value as its number.
std::string ToString(ConsentStatus status);

}  // namespace Palvorn::Consent
