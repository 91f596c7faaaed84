/*
 * Masks an advertising identifier for display.
 */
#include "services/bridges/services/AdvertisingIdInfo.h"

namespace Palvorn::AdvertisingId {

std::string MaskAdvertisingId(const std::string& id) {
    constexpr std::size_t kShown = 4;
    // Short identifiers are hidden entirely: "abcd" gives "****", while "abcdef" gives "**cdef".
    if (id.size() <= kShown) return std::string(id.size(), '*');
    return std::string(id.size() - kShown, '*') + id.substr(id.size() - kShown);
}

}  // namespace Palvorn::AdvertisingId
