#include "engine/render/TextureFile.h"

#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/render/SdlHandles.h"

namespace engine {
namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        SetError(error, "no image file " + path);
        return nullptr;
    }
    sdl::SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        SetError(error, "cannot read image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        SetError(error, "cannot convert image " + path + ": " + SDL_GetError());
        return nullptr;
    }
    const std::string name = std::filesystem::path(path).stem().string();
    auto tex = std::make_shared<Texture>(name, rgba->w, rgba->h);
    const size_t rowBytes = static_cast<size_t>(rgba->w) * sizeof(Color32);
    auto* dst = reinterpret_cast<unsigned char*>(tex->pixels().data());
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * rowBytes, src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    rowBytes);
    return tex;
}

bool SaveTexturePng(const Texture& texture, const std::string& path, std::string* error) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        SetError(error, "empty texture " + texture.name());
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // SDL only reads the pixels; the cast is for its C signature.
    void* pixels = const_cast<Color32*>(texture.pixels().data());
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.width(), texture.height(), 32,
                                                               texture.width() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        SetError(error, std::string("cannot wrap texture: ") + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        SetError(error, "cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
