/*
 * Holds a JSON body in two forms, the text and the bytes to be sent. CreatePostFromObject
 * serializes a value and passes the text to FromText, which derives the bytes from it.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/assets/IWebRequestPayload.h"
#include "services/json/Json.h"

namespace Palvorn::Assets {

// A JSON body sent by POST.
class JsonPayload : public IWebRequestPayload {
public:
    // The two arguments are stored unchecked, so a direct caller must keep them in step.
    JsonPayload(std::string payload, std::vector<std::uint8_t> binaryData)
        : payload_(std::move(payload)), binaryData_(std::move(binaryData)) {}
    // The object's compact JSON, and its UTF-8 bytes as the body.
    template <class T>
    static std::shared_ptr<JsonPayload> CreatePostFromObject(const T& value) {
        return FromText(Serialization::Json::SerializeToString(value));
    }
    static std::shared_ptr<JsonPayload> FromText(std::string json);

    std::string Payload() const override { return payload_; }
    std::string ContentType() const override { return "application/json"; }
    std::string DefaultMethod() const override { return "POST"; }
    bool AttachToUri() const override { return false; }
    // Holds a value even for empty text, so the body is then empty rather than absent.
    std::optional<std::vector<std::uint8_t>> BinaryData() const override { return binaryData_; }

private:
    std::string payload_;
    std::vector<std::uint8_t> binaryData_;
};

}  // namespace Palvorn::Assets
