/*
 * Turns the JSON text of a sprite-batch bundle entry into a SpriteBatch of named sprites. The
 * registered reader hands each text to FromJson, which parses it into the plain source records and
 * then resolves every sprite through the lookup it was given. One bad entry rejects the whole
 * batch, so a caller gets either a complete batch or null.
 */
#include "framework/utilities/SpriteBatch.h"

#include "engine/io/JsonRecord.h"

namespace tolvanne {

namespace {

struct EntrySource {
    std::string name;
    std::string sprite;
    TOLVANNE_RECORD(EntrySource, name, sprite)
};

struct BatchSource {
    std::vector<EntrySource> entries;
    TOLVANNE_RECORD(BatchSource, entries)
};

}  // namespace

std::shared_ptr<SpriteBatch> SpriteBatch::FromJson(const std::string& text,
                                                   const engine::BundleTypes::SpriteLookup& sprites,
                                                   std::string& error) {
    auto read = engine::json::FromJson<BatchSource>(text);
    if (!read.ok()) {
        error = "sprite batch unreadable: " + read.error();
        return nullptr;
    }
    auto batch = std::make_shared<SpriteBatch>();
    for (const EntrySource& e : read.value.entries) {
        // An empty lookup function counts as finding nothing, so any entry then fails the batch.
        engine::SpritePtr sprite = sprites ? sprites(e.sprite) : nullptr;
        if (e.name.empty() || !sprite) {
            error = "sprite batch entry '" + e.name + "' names no sprite of the bundle ('" + e.sprite + "')";
            return nullptr;
        }
        // The sprite is already resolved, so spriteName stays empty and the database has nothing
        // to draw later.
        batch->entries.emplace_back(e.name, std::move(sprite));
    }
    return batch;
}

void SpriteBatch::RegisterBundleReader() {
    engine::BundleTypes::RegisterText(
        engine::BundleEntryType::SpriteBatch,
        [](const std::string& text, const engine::BundleTypes::SpriteLookup& sprites, std::string& error)
            -> std::shared_ptr<engine::BundleAsset> { return FromJson(text, sprites, error); });
}

}  // namespace tolvanne
