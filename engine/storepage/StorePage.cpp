/*
 * Recognises app-store addresses by prefix and keeps one process-wide list of the addresses passed
 * to Open. Open does not test what it is given, so a caller asks IsStoreAddress first.
 */
#include "engine/storepage/StorePage.h"

#include <array>
#include <string_view>

#include "engine/diag/Debug.h"

namespace engine {
namespace {
std::vector<std::string>& Pages() {
    static std::vector<std::string> pages;
    return pages;
}
}  // namespace

bool StorePage::IsStoreAddress(const std::string& url) {
    static constexpr std::array<std::string_view, 5> kPrefixes = {
        "market://", "itms-apps://", "https://play.google.com/store/apps/", "https://apps.apple.com/",
        "https://itunes.apple.com/"};
    // Searching backwards from position 0 can match only at the start, which makes this a
    // case-sensitive prefix test.
    for (std::string_view prefix : kPrefixes)
        if (url.rfind(prefix, 0) == 0) return true;
    return false;
}

void StorePage::Open(const std::string& url) {
    Pages().push_back(url);
    Debug::Log("[Store] Store page asked for: " + url);
}

const std::vector<std::string>& StorePage::Opened() {
    return Pages();
}

void StorePage::Reset() {
    Pages().clear();
}

}  // namespace engine
