/*
 * Builds a table from lower-cased names to sprites and answers lookups from it. LoadLists reads
 * the scene lists from a content file, Awake turns them into the table, and LoadFromAssetBundles
 * adds the bundle entries afterwards. In all these steps the first entry to claim a name keeps it.
 * Entries from the content file carry only an engine name, and the first lookup draws the sprite
 * and keeps it in the slot.
 */
#include "framework/utilities/SpriteDatabase.h"

#include <cctype>

#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprites.h"
#include "framework/services/AssetBundleController.h"

namespace tolvanne {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
struct NamedSprite {
    std::string name;
    std::string sprite;
    TOLVANNE_RECORD(NamedSprite, name, sprite)
};

struct ListsFile {
    std::string defaultSprite;
    std::vector<NamedSprite> spritesList;
    std::vector<NamedSprite> itemSpritesList;
    std::vector<NamedSprite> additionalSpritesList;
    TOLVANNE_RECORD(ListsFile, defaultSprite, spritesList, itemSpritesList, additionalSpritesList)
};

std::vector<SpriteDatabase::Entry> Entries(const std::vector<NamedSprite>& list) {
    std::vector<SpriteDatabase::Entry> out;
    out.reserve(list.size());
    for (const NamedSprite& e : list) out.push_back(SpriteDatabase::Entry::Named(e.name, e.sprite));
    return out;
}
}  // namespace

// The fields change only after the file has been read and parsed, so a failed load leaves the
// earlier lists in place. A successful load replaces all three lists.
bool SpriteDatabase::LoadLists(std::string_view resourceName) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Debug::LogError("[SpriteDatabase] Missing sprite lists " + std::string(resourceName));
        return false;
    }
    auto read = engine::json::FromJson<ListsFile>(*text);
    if (!read.ok()) {
        engine::Debug::LogError("[SpriteDatabase] Unreadable sprite lists " + std::string(resourceName) +
                                ": " + read.error());
        return false;
    }
    // A file that names no default sprite keeps the one already set.
    if (!read.value.defaultSprite.empty()) defaultSprite = engine::Sprites::Get(read.value.defaultSprite);
    spritesList = Entries(read.value.spritesList);
    itemSpritesList = Entries(read.value.itemSpritesList);
    additionalSpritesList = Entries(read.value.additionalSpritesList);
    return true;
}

void SpriteDatabase::Awake() {
    SingletonPersistent<SpriteDatabase>::Awake();
    if (Instance() != this) return;  // a duplicate removing itself
    // This also drops names taken from bundles, so LoadFromAssetBundles has to run after Awake.
    sprites.clear();
    // Names are meant to be unique across the first two lists; a repeat keeps the first sprite.
    for (const auto* list : {&spritesList, &itemSpritesList})
        for (const auto& e : *list)
            if (!sprites.try_emplace(Lower(e.name), Slot{e.sprite, e.spriteName}).second)
                engine::Debug::LogWarning("[SpriteDatabase] Sprite name '" + e.name +
                                          "' is listed twice; the first entry stays");
    // A name already taken is skipped without a warning: this list can add names but not replace a
    // sprite.
    for (const auto& e : additionalSpritesList)
        sprites.try_emplace(Lower(e.name), Slot{e.sprite, e.spriteName});
}

// Running this again after more bundles have loaded adds only the names still missing.
void SpriteDatabase::LoadFromAssetBundles() {
    for (const Entry& e : AssetBundleController::LoadedSpriteDBEntries)
        sprites.try_emplace(Lower(e.name), Slot{e.sprite, e.spriteName});
}

engine::SpritePtr SpriteDatabase::operator[](std::string_view name) const {
    if (name.empty()) return defaultSprite;
    const auto it = sprites.find(std::string(name));
    if (it == sprites.end()) return defaultSprite;
    // The slot is a reference into the mutable table, which lets this const lookup store the
    // sprite it draws.
    Slot& slot = it->second;
    if (!slot.sprite && !slot.spriteName.empty()) slot.sprite = engine::Sprites::Get(slot.spriteName);
    return slot.sprite;
}

}  // namespace tolvanne
