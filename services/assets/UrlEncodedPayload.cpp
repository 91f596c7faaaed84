/*
 * Turns name and value pairs into a query string, keeping their order and any duplicate names.
 */
#include "services/assets/UrlEncodedPayload.h"

#include <cctype>

namespace Palvorn::Assets {

std::string UrlEncodedPayload::EscapeDataString(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : value) {
        // Unsigned, because a negative char would be invalid for isalnum and give a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: byte 0xC3 gives 12 and 3, so "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::shared_ptr<UrlEncodedPayload> UrlEncodedPayload::CreateFromDictionary(
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string text;
    for (const auto& [name, value] : parameters) {
        // Empty only before the first pair, since even an empty pair adds "?=".
        text += text.empty() ? "?" : "&";
        text += name + "=" + EscapeDataString(value);
    }
    return std::make_shared<UrlEncodedPayload>(std::move(text));
}

}  // namespace Palvorn::Assets
