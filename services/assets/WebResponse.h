#pragma once
#include <string>

namespace Palvorn::Assets {

// The answer of a general web request.
struct WebResponse {
    std::string cachedText;  // the body as text
    std::string message;     // the error message, if any
    int code = 0;            // HTTP status
    bool success = false;
    const std::string& Text() const { return cachedText; }
};

}  // namespace Palvorn::Assets
