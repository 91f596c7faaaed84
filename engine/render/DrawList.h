#pragma once
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

namespace engine {

// What the UI and the world view hand to the renderer each drawn frame, in draw order (back
// first). Positions are screen pixels with the origin at the bottom left.
enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct DrawQuad {
    std::array<Vector2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    SpritePtr sprite;                // null: a flat colour
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool greyscale = false;
    bool clipped = false;
    RectF clip;             // screen rect when clipped (masks, scroll views)
    float borderScale = 1;  // screen pixels per sprite pixel of sliced borders and of tiles
    bool operator==(const DrawQuad&) const = default;
};

struct DrawText {
    std::string text;  // UTF-8
    FontPtr font;
    int size = 14;
    Color color = Color::black();
    std::array<Vector2, 4> corners;  // the text's rect, as for quads
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool overflowHorizontal = false;  // true: runs past the rect instead of being cut
    bool overflowVertical = false;
    float lineSpacing = 1;
    bool clipped = false;
    RectF clip;
    bool operator==(const DrawText&) const = default;
};

// Lists compare command by command; sprites and fonts by identity (a texture's pixels may change
// under the same sprite: RenderPipeline compares their versions too).
struct DrawList {
    std::vector<std::variant<DrawQuad, DrawText>> items;
    void Clear() { items.clear(); }
    bool operator==(const DrawList&) const = default;
};

}  // namespace engine
