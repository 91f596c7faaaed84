#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

namespace engine {

// Sprites by name. An image file under the content folder (Sprites/<name>.png, with an optional
// Sprites/<name>.json giving "pivot", "pixelsPerUnit" and "border") wins; otherwise a placeholder
// is generated: a rounded tile in a colour derived from the name with a short label, so every
// screen is usable before its art exists. Answers are cached until Clear.
class Sprites {
public:
    static SpritePtr Get(const std::string& name);
    // A registered sprite or an image file; null when there is neither (no placeholder).
    static SpritePtr Find(const std::string& name);
    // Makes name answer with sprite (atlas entries, sprites made in code).
    static void Register(const std::string& name, SpritePtr sprite);
    // A sprite cut from texture by rect (texture pixels, origin bottom-left).
    static SpritePtr Create(std::shared_ptr<Texture> texture, RectF rect, Vector2 pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = 100, std::array<float, 4> border = {},
                            std::string name = {});

    static SpritePtr Placeholder(const std::string& name);
    static Color PlaceholderColor(const std::string& name);
    static std::string PlaceholderLabel(const std::string& name);
    static constexpr int kPlaceholderSize = 128;
    static constexpr float kPlaceholderBorder = 24;

    // Forgets cached and registered sprites (content reloads, tests).
    static void Clear();
};

}  // namespace engine
