#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// PNG files for textures (libpng reads every PNG kind; writing is fast rather than small).
// Neither needs a display.
// Answers null (with the reason in error) when the file is missing or unreadable.
std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string* error = nullptr);
bool SaveTexturePng(const Texture& texture, const std::string& path, std::string* error = nullptr);

}  // namespace engine
