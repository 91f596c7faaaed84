#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(std::string name, int width, int height, TextureFormat format)
    : name_(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      format_(format),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_),
              Color32{0, 0, 0, static_cast<std::uint8_t>(format == TextureFormat::RGB24 ? 255 : 0)}) {}

Color32 Texture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color32{0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                   static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (format_ == TextureFormat::RGB24) c.a = 255;
    ++version_;
    pixels_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Texture::Fill(Color32 c) {
    if (format_ == TextureFormat::RGB24) c.a = 255;
    ++version_;
    std::fill(pixels_.begin(), pixels_.end(), c);
}

}  // namespace engine
