#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
    // A copy holds the pixels: a texture still to be drawn is drawn first.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    // The pixels of a deferred texture: width * height, row 0 the top row; any other size leaves
    // the texture clear.
    using Producer = std::function<std::vector<Color32>()>;
    // A texture whose pixels are made when they are first read or written (by any thread, once):
    // what a screen may never show costs nothing until it does.
    static std::shared_ptr<Texture> Deferred(std::string name, int width, int height, Producer produce);
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);
    // Writable pixels: counted as a change, since the caller may write through them.
    std::vector<Color32>& pixels() {
        Realise();
        ++version_;
        return pixels_;
    }
    const std::vector<Color32>& pixels() const {
        Realise();
        return pixels_;
    }
    // Goes up with every change of the pixels: a frame that shows the texture again unchanged
    // need not be drawn again.
    std::uint64_t version() const { return version_; }

private:
    struct Pending {
        std::once_flag once;
        Producer produce;
    };
    void Realise() const {
        if (pending_) std::call_once(pending_->once, [this] { MakePending(); });
    }
    void MakePending() const;

    std::string name_;
    int width_, height_;
    TextureFormat format_;
    mutable std::vector<Color32> pixels_;
    std::uint64_t version_ = 0;
    std::unique_ptr<Pending> pending_;  // set for a deferred texture only, at its making
};

}  // namespace engine
