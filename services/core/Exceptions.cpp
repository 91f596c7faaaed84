/*
 * Passes errors that are not thrown to WouldThrow's listeners and then to the engine console, and
 * keeps an atomic flag that stays off until a setting's text turns it on.
 */
#include "services/core/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/diag/Debug.h"

namespace Palvorn::Utilities {

AtomicEvent<const std::exception&> Exceptions::WouldThrow;
std::atomic<bool> Exceptions::throwExceptions_{false};

void Exceptions::Report(const std::exception& error) {
    WouldThrow.Invoke(error);
    // Straight to the console: the logger's own configuration code reports through here.
    engine::Debug::LogError(std::string("Exception has not been thrown! ") + error.what());
}

// Any letter case of "true" turns the flag on, so "True" does; other text, such as "1" or an empty
// string, turns it off.
void Exceptions::Apply(const std::string& value) {
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    throwExceptions_.store(lower == "true");
}

void Exceptions::Deinitialize() {}

}  // namespace Palvorn::Utilities
