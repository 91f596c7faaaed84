#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// RGB24 textures have no alpha channel: every pixel reads opaque.
enum class TextureFormat { RGBA32, RGB24 };

// CPU-side RGBA8 image (row 0 is the top row).
// GetPixel and SetPixel take x from the left and y from the bottom, as screen points and sprite
// rects do; reads outside are clamped to the edge, writes outside are ignored.
class Texture {
public:
    Texture(std::string name, int width, int height, TextureFormat format = TextureFormat::RGBA32);
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);
    // Writable pixels: counted as a change, since the caller may write through them.
    std::vector<Color32>& pixels() {
        ++version_;
        return pixels_;
    }
    const std::vector<Color32>& pixels() const { return pixels_; }
    // Goes up with every change of the pixels: a frame that shows the texture again unchanged
    // need not be drawn again.
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    int width_, height_;
    TextureFormat format_;
    std::vector<Color32> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
