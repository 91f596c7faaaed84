#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/assets/IWebRequestPayload.h"

namespace Palvorn::Assets {

// A query appended to the URL: "?a=1&b=x%20y".
class UrlEncodedPayload : public IWebRequestPayload {
public:
    explicit UrlEncodedPayload(std::string payload) : payload_(std::move(payload)) {}
    // Names as given, values escaped (everything but the unreserved characters); no pairs give "".
    static std::shared_ptr<UrlEncodedPayload> CreateFromDictionary(
        const std::vector<std::pair<std::string, std::string>>& parameters);
    static std::string EscapeDataString(const std::string& value);

    std::string Payload() const override { return payload_; }
    std::string ContentType() const override { return "application/x-www-form-urlencoded"; }
    std::string DefaultMethod() const override { return "GET"; }
    bool AttachToUri() const override { return true; }
    std::optional<std::vector<std::uint8_t>> BinaryData() const override { return std::nullopt; }

private:
    std::string payload_;
};

}  // namespace Palvorn::Assets
