#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Image files for textures (PNG and whatever else SDL2_image reads). Neither needs a display.
// Answers null (with the reason in error) when the file is missing or unreadable.
std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string* error = nullptr);
bool SaveTexturePng(const Texture& texture, const std::string& path, std::string* error = nullptr);

}  // namespace engine
