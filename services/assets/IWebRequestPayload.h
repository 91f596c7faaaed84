#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Palvorn::Assets {

// The body or query of a general web request.
class IWebRequestPayload {
public:
    virtual ~IWebRequestPayload() = default;
    virtual std::string Payload() const = 0;
    virtual std::string ContentType() const = 0;
    virtual std::string DefaultMethod() const = 0;
    // The text is appended to the URL.
    virtual bool AttachToUri() const = 0;
    // Raw bytes written as the body, or none.
    virtual std::optional<std::vector<std::uint8_t>> BinaryData() const = 0;
};

}  // namespace Palvorn::Assets
