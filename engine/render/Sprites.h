#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Pictures.h"
#include "engine/render/Sprite.h"

namespace engine {

// Sprites by name. An image file under the content folder (Sprites/<name>.png, with an optional
// Sprites/<name>.json giving "pivot", "pixelsPerUnit" and "border") wins; then the content's
// picture set (Sprites/Pictures.json, see Pictures), drawn when first asked for; otherwise a
// neutral rounded tile with nothing on it stands in, and a warning names the sprite. Answers are
// cached until Clear.
class Sprites {
public:
    static SpritePtr Get(const std::string& name);
    // A registered sprite, an image file or a picture; null when there is none (no placeholder).
    static SpritePtr Find(const std::string& name);
    // As Find, but a picture of the set is drawn when its pixels are first needed (a screen shows
    // it), not now: for content that names many pictures few screens show. A picture the font
    // cannot draw then stays clear, with a warning.
    static SpritePtr FindLazily(const std::string& name);
    // Makes name answer with sprite (atlas entries, sprites made in code).
    static void Register(const std::string& name, SpritePtr sprite);
    // A sprite cut from texture by rect (texture pixels, origin bottom-left).
    static SpritePtr Create(std::shared_ptr<Texture> texture, RectF rect, Vector2 pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = 100, std::array<float, 4> border = {},
                            std::string name = {});

    // The neutral tile (no warning); each call makes a new sprite.
    static SpritePtr Placeholder(const std::string& name);
    static Color PlaceholderColor();
    // The content's picture set, read on first use (empty without the file).
    static const Pictures& PictureSet();
    static constexpr int kPlaceholderSize = 128;
    static constexpr float kPlaceholderBorder = 24;

    // Forgets cached and registered sprites and the picture set (content reloads, tests).
    static void Clear();
};

}  // namespace engine
