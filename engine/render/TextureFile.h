#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// PNG files for textures (libpng reads every PNG kind; writing is fast rather than small).
// Neither needs a display.
// Answers null (with the reason in error) when the file is missing or unreadable.
std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string* error = nullptr);
// The same texture, checked and sized from the file's header now and decoded at its first pixel
// read: an image a screen never shows costs no decoding. A file that fails to decode then leaves
// the texture clear, with a warning.
std::shared_ptr<Texture> LoadTextureDeferred(const std::string& path, std::string* error = nullptr);
bool SaveTexturePng(const Texture& texture, const std::string& path, std::string* error = nullptr);

}  // namespace engine
