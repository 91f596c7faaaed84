#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "framework/utilities/singletons/SingletonPersistent.h"

namespace tolvanne {

// Game-wide icons by name. Stored names are lower-case; lookups use the name as passed, and an
// empty or unknown name gives defaultSprite.
class SpriteDatabase : public SingletonPersistent<SpriteDatabase> {
public:
    struct Entry {
        std::string name;
        engine::SpritePtr sprite;
        // Without a sprite: the engine name the first lookup asks Sprites for (drawn then).
        std::string spriteName;
        Entry() = default;
        Entry(std::string n, engine::SpritePtr s) : name(std::move(n)), sprite(std::move(s)) {}
        explicit Entry(engine::SpritePtr s) : name(s ? s->name : std::string()), sprite(std::move(s)) {}
        static Entry Named(std::string n, std::string engineName) {
            Entry e(std::move(n), nullptr);
            e.spriteName = std::move(engineName);
            return e;
        }
    };

    // Scene data.
    engine::SpritePtr defaultSprite;
    std::vector<Entry> spritesList;
    std::vector<Entry> itemSpritesList;
    std::vector<Entry> additionalSpritesList;

    // The running database, or null.
    static SpriteDatabase* Sprite() { return Instance(); }

    engine::SpritePtr operator[](std::string_view name) const;

    // Fills the three lists and the default sprite from a content file
    // {"defaultSprite": NAME, "spritesList": [{"name", "sprite"}], "itemSpritesList": [...],
    // "additionalSpritesList": [...]}, each sprite by its engine name; before Awake builds the
    // table. Only the default sprite is drawn now; the others when first looked up, so a screen
    // draws only the icons it shows. False with an error line when the file is missing or
    // unreadable.
    bool LoadLists(std::string_view resourceName);

    void Awake() override;
    // Takes the sprite entries of the loaded content bundles under their lower-cased names;
    // names already present keep their sprite.
    void LoadFromAssetBundles();

private:
    struct Slot {
        engine::SpritePtr sprite;
        std::string spriteName;  // drawn by the first lookup while sprite is null
    };
    // Lookups fill slots in.
    mutable std::unordered_map<std::string, Slot> sprites;
};

}  // namespace tolvanne
