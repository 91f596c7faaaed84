#include "framework/utilities/SpriteDatabase.h"

#include <cctype>

#include "framework/services/AssetBundleController.h"

namespace tolvanne {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

void SpriteDatabase::Awake() {
    SingletonPersistent<SpriteDatabase>::Awake();
    if (Instance() != this) return;  // a duplicate removing itself
    sprites.clear();
    for (const auto& e : spritesList) sprites[Lower(e.name)] = e.sprite;
    for (const auto& e : itemSpritesList) sprites[Lower(e.name)] = e.sprite;
    for (const auto& e : additionalSpritesList) sprites.try_emplace(Lower(e.name), e.sprite);
}

void SpriteDatabase::LoadFromAssetBundles() {
    for (const Entry& e : AssetBundleController::LoadedSpriteDBEntries)
        sprites.try_emplace(Lower(e.name), e.sprite);
}

engine::SpritePtr SpriteDatabase::operator[](std::string_view name) const {
    if (name.empty()) return defaultSprite;
    const auto it = sprites.find(std::string(name));
    return it != sprites.end() ? it->second : defaultSprite;
}

}  // namespace tolvanne
