#pragma once
#include <string>
#include <utility>

namespace engine {

// A text request body with its media type and character encoding.
struct StringContent {
    std::string text;
    std::string mediaType = "text/plain";
    std::string charset = "utf-8";

    StringContent() = default;
    StringContent(std::string body, std::string media, std::string encoding = "utf-8")
        : text(std::move(body)), mediaType(std::move(media)), charset(std::move(encoding)) {}
    // The Content-Type header's value.
    std::string ContentType() const {
        return charset.empty() ? mediaType : mediaType + "; charset=" + charset;
    }
};

}  // namespace engine
