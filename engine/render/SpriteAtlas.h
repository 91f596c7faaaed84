#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// Named sprites cut from one texture by rectangles (texture pixels, origin bottom-left).
class SpriteAtlas {
public:
    SpriteAtlas(std::string name, std::shared_ptr<Texture> texture);

    // From the content folder: Sprites/Atlases/<name>.png and <name>.json, whose "sprites" list
    // holds {"name", "rect": [x, y, w, h], optional "pivot", "pixelsPerUnit", "border"}.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& name, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // False (and nothing added) when the rect leaves the texture or is empty; a name added
    // again replaces its sprite.
    bool Add(const std::string& spriteName, RectF rect, Vector2 pivot = {0.5f, 0.5f},
             float pixelsPerUnit = 100, std::array<float, 4> border = {});
    SpritePtr GetSprite(const std::string& spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    std::vector<SpritePtr> GetSprites() const;
    // Makes every sprite of the atlas answer Sprites::Get by its name.
    void RegisterAll() const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::map<std::string, SpritePtr> sprites_;
};

}  // namespace engine
