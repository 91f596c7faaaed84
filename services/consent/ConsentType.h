#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Palvorn::Consent {

// Flags: a single type is one bit, a mask any combination.
enum class ConsentType : std::int32_t {
    None = 0,
    PrivacyPolicy = 1,
    Analytics = 2,
    Profiling = 4,
    AdvertisingIdentifier = 8,
    Over16YearsOld = 16,
    All = 31,
};

constexpr ConsentType operator|(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr ConsentType operator~(ConsentType a) {
    return static_cast<ConsentType>(~static_cast<std::int32_t>(a));
}
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) {
    return a = a | b;
}
constexpr bool Any(ConsentType mask) {
    return mask != ConsentType::None;
}
// True when the masks share a bit.
constexpr bool Overlaps(ConsentType a, ConsentType b) {
    return Any(a & b);
}
// True when `mask` holds every bit of `part`.
constexpr bool Covers(ConsentType mask, ConsentType part) {
    return (mask & part) == part;
}

// The single types in ascending value order.
inline constexpr std::array<ConsentType, 5> SingleConsentTypes = {
    ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling,
    ConsentType::AdvertisingIdentifier, ConsentType::Over16YearsOld};

bool IsSingleConsentType(ConsentType type);
// A single type as its member name; a mask as its members' names joined by ", "; "None" for none.
std::string ToString(ConsentType type);

}  // namespace Palvorn::Consent
