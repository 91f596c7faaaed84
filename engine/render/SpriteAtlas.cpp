/*
 * Cuts named sprites out of one shared texture and keeps them in a map by name. Load reads the
 * image and its JSON description and passes each usable entry to Add, which checks the rectangle
 * and builds the sprite with Sprites::Create. The names stay private to the atlas until
 * RegisterAll hands them to the cache behind Sprites::Get.
 */
#include "engine/render/SpriteAtlas.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextureFile.h"

namespace engine {

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> texture)
    : name_(std::move(name)), texture_(std::move(texture)) {}

bool SpriteAtlas::Add(const std::string& spriteName, RectF rect, Vector2 pivot, float pixelsPerUnit,
                      std::array<float, 4> border) {
    // A rectangle may touch the far edges: in a texture 64 wide, x 48 with width 16 ends at 64 and
    // passes, while width 17 is refused. A missing texture is refused here too, with the same
    // warning.
    if (!texture_ || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.xMax() > static_cast<float>(texture_->width()) ||
        rect.yMax() > static_cast<float>(texture_->height())) {
        Debug::LogWarning("[SpriteAtlas] " + name_ + ": sprite '" + spriteName +
                          "' lies outside the texture");
        return false;
    }
    sprites_[spriteName] = Sprites::Create(texture_, rect, pivot, pixelsPerUnit, border, spriteName);
    return true;
}

SpritePtr SpriteAtlas::GetSprite(const std::string& spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

// The order is that of the map, sorted by name, not the order of adding.
std::vector<SpritePtr> SpriteAtlas::GetSprites() const {
    std::vector<SpritePtr> out;
    out.reserve(sprites_.size());
    for (const auto& [n, s] : sprites_) out.push_back(s);
    return out;
}

void SpriteAtlas::RegisterAll() const {
    // Register replaces what the cache holds under the same name, so the atlas registered last
    // wins.
    for (const auto& [n, s] : sprites_) Sprites::Register(n, s);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& name, std::string* error) {
    const std::string dir =
        Application::dataPath().empty() ? std::string(TOLVANNE_CONTENT_DIR) : Application::dataPath();
    const std::string base = dir + "/Sprites/Atlases/" + name;
    auto tex = LoadTexture(base + ".png", error);
    if (!tex) return nullptr;
    std::ifstream in(base + ".json");
    if (!in) {
        if (error) *error = "no atlas description " + base + ".json";
        return nullptr;
    }
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("sprites") || !j["sprites"].is_array()) {
        if (error) *error = "cannot read atlas description " + base + ".json";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>(name, std::move(tex));
    for (const auto& e : j["sprites"]) {
        // An entry without a name or a four-part rect is skipped silently, and one that Add
        // refuses is logged; neither stops the rest from loading.
        if (!e.is_object() || !e.contains("name") || !e.contains("rect") || e["rect"].size() != 4) continue;
        const auto& r = e["rect"];
        const RectF rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        Vector2 pivot{0.5f, 0.5f};
        if (e.contains("pivot") && e["pivot"].size() == 2)
            pivot = {e["pivot"][0].get<float>(), e["pivot"][1].get<float>()};
        std::array<float, 4> border{};
        if (e.contains("border") && e["border"].size() == 4)
            for (size_t i = 0; i < 4; ++i) border[i] = e["border"][i].get<float>();
        atlas->Add(e["name"].get<std::string>(), rect, pivot, e.value("pixelsPerUnit", 100.f), border);
    }
    return atlas;
}

}  // namespace engine
