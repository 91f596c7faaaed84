#pragma once
#include <string>
#include <vector>

namespace engine {

// The device's app-store handler, standing in for the store app: it takes store addresses
// (market://, itms-apps://, the two stores' web pages of an app) and records them; it opens
// nothing.
class StorePage {
public:
    static bool IsStoreAddress(const std::string& url);
    static void Open(const std::string& url);
    // In the order opened.
    static const std::vector<std::string>& Opened();
    static void Reset();
};

}  // namespace engine
