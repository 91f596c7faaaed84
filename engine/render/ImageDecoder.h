#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Decodes PNG or JPEG bytes (told apart by their signature) into an RGBA texture. Answers null,
// with the reason in error, for anything else, a damaged or truncated image, or one larger than
// kMaxSide on a side.
class ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                           std::string* error = nullptr);
    static bool IsPng(std::span<const std::uint8_t> bytes);
    static bool IsJpeg(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
