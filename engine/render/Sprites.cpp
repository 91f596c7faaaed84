/*
 * Answers sprite requests by name from a cache, filling it from image files first, then the
 * picture set, then a plain tile. Get and Find share that path and differ only at its end: Get
 * caches a placeholder for an unknown name, Find returns null. Image files and pictures give
 * deferred textures, so a lookup settles only size and layout, and the pixels follow at the first
 * read. The cache and the picture set are shared state guarded by one mutex.
 */
#include "engine/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/TextureFile.h"

namespace engine {
namespace {
// Recursive because Get and Find hold it while LazyPicture calls PictureSet, which locks it again.
// Do not read a lazy picture's pixels while holding it: another thread may be inside that
// texture's one-time drawing, waiting for this mutex, and both would stop.
std::recursive_mutex g_mutex;
std::map<std::string, SpritePtr>& Cache() {
    static std::map<std::string, SpritePtr> cache;
    return cache;
}
std::unique_ptr<Pictures>& PictureSetSlot() {
    static std::unique_ptr<Pictures> set;
    return set;
}

std::string ContentDir() {
    return Application::dataPath().empty() ? std::string(TOLVANNE_CONTENT_DIR) : Application::dataPath();
}

// Values that are absent or of the wrong shape leave the caller's defaults in place. A missing
// file is normal and silent; only one that does not parse to an object is logged.
void ReadSideFile(const std::string& path, Vector2& pivot, float& ppu, std::array<float, 4>& border) {
    std::ifstream in(path);
    if (!in) return;
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogWarning("[Sprites] Cannot read " + path);
        return;
    }
    if (auto p = j.find("pivot"); p != j.end() && p->is_array() && p->size() == 2)
        pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    if (auto p = j.find("pixelsPerUnit"); p != j.end() && p->is_number()) ppu = p->get<float>();
    if (auto p = j.find("border"); p != j.end() && p->is_array() && p->size() == 4)
        for (size_t i = 0; i < 4; ++i) border[i] = (*p)[i].get<float>();
}

SpritePtr LoadFile(const std::string& name) {
    const std::string base = ContentDir() + "/Sprites/" + name;
    std::string error;
    // The error text is dropped, since a name without an image is an ordinary case that the
    // callers go on to look up in the picture set.
    auto tex = LoadTextureDeferred(base + ".png", &error);
    if (!tex) return nullptr;
    Vector2 pivot{0.5f, 0.5f};
    float ppu = 100;
    std::array<float, 4> border{};
    ReadSideFile(base + ".json", pivot, ppu, border);
    const RectF rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    return Sprites::Create(std::move(tex), rect, pivot, ppu, border, name);
}

// Coverage of a pixel centre by a rounded square of side n and corner radius r.
float RoundedCoverage(float x, float y, float n, float r) {
    // The nearest point of the inner square that holds the corner centres gives the distance, and
    // the edge fades over one pixel. With n 128 and r 20, the centre (5.5, 6.5) is about 19.81
    // from (20, 20), so its coverage is about 0.69.
    const float cx = std::clamp(x, r, n - r);
    const float cy = std::clamp(y, r, n - r);
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp(r - d + 0.5f, 0.f, 1.f);
}
}  // namespace

SpritePtr Sprites::Create(std::shared_ptr<Texture> texture, RectF rect, Vector2 pivot, float pixelsPerUnit,
                          std::array<float, 4> border, std::string name) {
    auto s = std::make_shared<Sprite>();
    // The texture's name has to be read before the pointer is moved away on the next line.
    s->name = name.empty() && texture ? texture->name() : std::move(name);
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero or negative values fall back to 100, so a sprite made here has a positive scale to
    // divide by.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    std::copy(border.begin(), border.end(), s->border);
    return s;
}

Color Sprites::PlaceholderColor() {
    return Color(0.82f, 0.82f, 0.84f, 1);
}

const Pictures& Sprites::PictureSet() {
    std::lock_guard lock(g_mutex);
    auto& set = PictureSetSlot();
    if (!set) {
        // The slot is filled before loading, so a set that fails to load stays in place and the
        // warning is not repeated on every call. The returned reference lasts only until Clear.
        set = std::make_unique<Pictures>();
        if (!Application::temporaryCachePath().empty())
            set->SetCacheFolder(Application::temporaryCachePath() + "/pictures");
        const std::string path = ContentDir() + "/Sprites/Pictures.json";
        std::string error;
        if (!set->LoadFile(path, &error))
            Debug::LogWarning("[Sprites] Cannot read the picture set " + path + ": " + error +
                              "; sprites without an image get plain tiles");
    }
    return *set;
}

SpritePtr Sprites::Placeholder(const std::string& name) {
    constexpr int n = kPlaceholderSize;
    constexpr float radius = 20;
    auto tex = std::make_shared<Texture>("placeholder:" + name, n, n);
    const Color32 base = Color32::From(PlaceholderColor());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float cov =
                RoundedCoverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, n, radius);
            if (cov <= 0) continue;
            Color32 c = base;
            // The colour stays whole and only alpha carries the coverage: 0.69 becomes about 176
            // of 255.
            c.a = static_cast<std::uint8_t>(std::lround(cov * 255.f));
            tex->SetPixel(x, y, c);
        }
    const RectF rect{0, 0, static_cast<float>(n), static_cast<float>(n)};
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(tex);
    s->rect = rect;
    // The border of 24 is wider than the corner radius of 20, so slicing keeps the round corners
    // out of the stretched parts.
    for (float& b : s->border) b = kPlaceholderBorder;
    s->placeholder = true;
    return s;
}

namespace {
// A picture of the set whose pixels are drawn at their first read. The drawing runs on whichever
// thread reads first (a rasterizer band, say), so it takes the lock the set's other users hold.
SpritePtr LazyPicture(const std::string& name) {
    const Pictures& set = Sprites::PictureSet();
    if (!set.CanRender(name)) return nullptr;
    const int side = set.pictureSize();
    auto texture = Texture::Deferred("picture:" + name, side, side, [name]() -> std::vector<Color32> {
        std::lock_guard drawing(g_mutex);
        // The set is fetched again rather than captured, because Clear may have destroyed the one
        // seen when the sprite was made.
        const SpritePtr drawn = Sprites::PictureSet().Render(name);
        if (!drawn || !drawn->texture) {
            Debug::LogWarning("[Sprites] The picture '" + name + "' could not be drawn; it stays clear");
            return {};
        }
        return std::move(drawn->texture->pixels());
    });
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(texture);
    s->rect = RectF{0, 0, static_cast<float>(side), static_cast<float>(side)};
    return s;
}
}  // namespace

SpritePtr Sprites::Find(const std::string& name) {
    std::lock_guard lock(g_mutex);
    auto& cache = Cache();
    // A placeholder cached by an earlier Get still counts as not found, and the files are not
    // tried again until the name is registered or the cache cleared.
    if (auto it = cache.find(name); it != cache.end()) return it->second->placeholder ? nullptr : it->second;
    SpritePtr s = LoadFile(name);
    if (!s) s = LazyPicture(name);
    if (s) cache.emplace(name, s);
    return s;
}

SpritePtr Sprites::Get(const std::string& name) {
    std::lock_guard lock(g_mutex);
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    SpritePtr s = LoadFile(name);
    if (!s) s = LazyPicture(name);
    if (!s) {
        Debug::LogWarning("[Sprites] No image or picture for '" + name + "'; a plain tile stands in");
        s = Placeholder(name);
    }
    cache.emplace(name, s);
    return s;
}

void Sprites::Register(const std::string& name, SpritePtr sprite) {
    std::lock_guard lock(g_mutex);
    if (sprite)
        Cache()[name] = std::move(sprite);
    else
        Cache().erase(name);
}

void Sprites::Clear() {
    std::lock_guard lock(g_mutex);
    Cache().clear();
    PictureSetSlot().reset();
}

}  // namespace engine
