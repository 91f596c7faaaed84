/*
 * Converts a sprite atlas to the bytes of a bundle entry and back. Encode writes a 12-byte header
 * of width, height and description length, then the JSON, then the raw pixels. Decode checks the
 * sizes against the data before it creates the image, then parses the JSON and adds the sprites
 * one by one; the first bad sprite drops the whole atlas. Each refusal returns null with a reason
 * in error.
 */
#include "engine/bundles/BundleAtlasCodec.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The caller makes sure that four bytes exist from at on; Decode does so with its 12-byte check.
std::uint32_t GetU32(std::span<const std::uint8_t> d, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(d[at + i]) << (8 * i);
    return v;
}

// Takes exactly n numbers. On false, out may be partly overwritten, so the caller must not use it.
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> BundleAtlasCodec::Encode(const SpriteAtlas& atlas) {
    nlohmann::json sprites = nlohmann::json::array();
    for (const SpritePtr& s : atlas.GetSprites()) {
        sprites.push_back({{"name", s->name},
                           {"rect", {s->rect.x, s->rect.y, s->rect.width, s->rect.height}},
                           {"pivot", {s->pivot.x, s->pivot.y}},
                           {"pixelsPerUnit", s->pixelsPerUnit},
                           {"border", {s->border[0], s->border[1], s->border[2], s->border[3]}}});
    }
    const std::string description = nlohmann::json{{"sprites", sprites}}.dump();
    // An atlas without a texture gets width and height 0 and no pixels; Decode refuses such data.
    const Texture* tex = atlas.texture().get();
    const int w = tex ? tex->width() : 0, h = tex ? tex->height() : 0;
    std::vector<std::uint8_t> out;
    out.reserve(12 + description.size() + static_cast<std::size_t>(w) * h * 4);
    PutU32(out, static_cast<std::uint32_t>(w));
    PutU32(out, static_cast<std::uint32_t>(h));
    PutU32(out, static_cast<std::uint32_t>(description.size()));
    out.insert(out.end(), description.begin(), description.end());
    if (tex) {
        const std::size_t at = out.size();
        out.resize(at + tex->pixels().size() * 4);
        std::memcpy(out.data() + at, tex->pixels().data(), tex->pixels().size() * 4);
    }
    return out;
}

std::shared_ptr<SpriteAtlas> BundleAtlasCodec::Decode(const std::string& name,
                                                      std::span<const std::uint8_t> data,
                                                      std::string& error) {
    static_assert(sizeof(Color32) == 4);
    if (data.size() < 12) {
        error = "atlas data too short";
        return nullptr;
    }
    const std::uint32_t w = GetU32(data, 0), h = GetU32(data, 4), descLen = GetU32(data, 8);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        error = "atlas image size out of range";
        return nullptr;
    }
    // Widened before the product is taken; the largest image, 8192 by 8192, needs 268435456 bytes.
    const std::size_t pixelBytes = static_cast<std::size_t>(w) * h * 4;
    // The order matters: only once descLen is known to fit can the second subtraction not wrap. A
    // 2 by 1 image with a 40-byte description must come as 12 + 40 + 8 = 60 bytes.
    if (data.size() - 12 < descLen || data.size() - 12 - descLen != pixelBytes) {
        error = "atlas data length does not match its image";
        return nullptr;
    }
    const auto* desc = reinterpret_cast<const char*>(data.data() + 12);
    // With exceptions off, bad JSON comes back as a discarded value, which the check below turns
    // into an error.
    const auto j = nlohmann::json::parse(desc, desc + descLen, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
        error = "atlas description unreadable";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(name, static_cast<int>(w), static_cast<int>(h));
    std::memcpy(tex->pixels().data(), data.data() + 12 + descLen, pixelBytes);
    auto atlas = std::make_shared<SpriteAtlas>(name, std::move(tex));
    for (const auto& e : j["sprites"]) {
        // A sprite without pivot or border keeps these values; one that has either in the wrong
        // shape is refused.
        float rect[4], pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("rect") ||
            !ReadFloats(e["rect"], rect, 4) || (e.contains("pivot") && !ReadFloats(e["pivot"], pivot, 2)) ||
            (e.contains("border") && !ReadFloats(e["border"], border, 4))) {
            error = "atlas description has a malformed sprite";
            return nullptr;
        }
        // Unlike pivot and border, a pixelsPerUnit that is not a number falls back to 100 instead
        // of refusing the atlas.
        const float ppu = e.contains("pixelsPerUnit") && e["pixelsPerUnit"].is_number()
                              ? e["pixelsPerUnit"].get<float>()
                              : 100.f;
        if (!atlas->Add(e["name"].get<std::string>(), RectF{rect[0], rect[1], rect[2], rect[3]},
                        Vector2{pivot[0], pivot[1]}, ppu, {border[0], border[1], border[2], border[3]})) {
            error = "atlas sprite '" + e["name"].get<std::string>() + "' lies outside the image";
            return nullptr;
        }
    }
    return atlas;
}

}  // namespace engine
