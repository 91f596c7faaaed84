/*
 * Stores pixels top row first while callers count y from the bottom, so GetPixel and SetPixel flip
 * the row. A deferred texture starts without pixels, and Realise runs MakePending once to make
 * them, so it must come before any access to pixels_. The writing methods also raise the version.
 */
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

Texture::Texture(const Texture& other)
    : name_(other.name_),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      pixels_(other.pixels()),
      version_(other.version_) {}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    // Left for later, that drawing would run at the next read and overwrite the pixels copied
    // below.
    Realise();  // a pending drawing of this one is dropped with its old pixels
    name_ = other.name_;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = other.pixels();
    // Versions 3 and 7 give 8, a number neither texture had before.
    version_ = std::max(version_, other.version_) + 1;
    return *this;
}

std::shared_ptr<Texture> Texture::Deferred(std::string name, int width, int height, Producer produce) {
    // Built at 0 by 0 so that no pixels are allocated yet; the real size is set afterwards.
    auto texture = std::make_shared<Texture>(std::move(name), 0, 0);
    texture->width_ = std::max(0, width);
    texture->height_ = std::max(0, height);
    texture->pending_ = std::make_unique<Pending>();
    texture->pending_->produce = std::move(produce);
    return texture;
}

void Texture::MakePending() const {
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    std::vector<Color32> made = pending_->produce ? pending_->produce() : std::vector<Color32>{};
    // Frees whatever the producer captured.
    pending_->produce = nullptr;
    if (made.size() == count)
        pixels_ = std::move(made);
    else
        pixels_.assign(count, Color32{0, 0, 0, 0});
}

Color32 Texture::GetPixel(int x, int y) const {
    // Clamping to width_ - 1 needs at least one pixel.
    if (width_ == 0 || height_ == 0) return Color32{0, 0, 0, 0};
    Realise();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // With height 4, y 0 is stored row 3.
    return pixels_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                   static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Realise();
    if (format_ == TextureFormat::RGB24) c.a = 255;
    ++version_;
    pixels_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Texture::Fill(Color32 c) {
    Realise();
    if (format_ == TextureFormat::RGB24) c.a = 255;
    ++version_;
    std::fill(pixels_.begin(), pixels_.end(), c);
}

}  // namespace engine
