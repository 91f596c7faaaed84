/*
 * Checks how reward text such as "coin:250;3:5:2" becomes a list of rewards with an icon each, and
 * how the sprite table behind those icons is filled and searched. The first tests parse text
 * against a small database built by hand, so the expected strings can name the sprite each reward
 * resolves to; the parser reaches that database without being passed it. The later tests work on
 * the table alone: which list wins for a repeated name, whether the stored lists cover the item
 * trees, and when an icon is drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprite.h"
#include "engine/render/Sprites.h"
#include "framework/services/AssetBundleController.h"
#include "framework/utilities/SpriteDatabase.h"
#include "shell/utilities/StringToItem.h"

namespace {

using tolvanne::CurrencyType;
using tolvanne::RewardType;
using tolvanne::SpriteDatabase;
using tolvanne::StringToItem;

// A name is enough here, because the tests compare sprites by name or by pointer.
engine::SpritePtr MakeSprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    return sprite;
}

class RewardStrings : public ::testing::Test {
protected:
    RewardStrings() {
        engine::Debug::SetEchoToStderr(false);
        e.BeginLifecycleBatch();
        db = engine::GameObject::Create("Sprites")->AddComponent<SpriteDatabase>();
        db->defaultSprite = MakeSprite("missing");
        // A kind's icon is called "icon_" plus the kind, so "coin" resolves to "icon_coin" in the
        // expected strings. Only 3:5 and 7:1 get item icons; other items show "missing".
        for (const char* name : {"coin", "gem", "energy", "ticket", "infinity_energy"})
            db->spritesList.emplace_back(name, MakeSprite(std::string("icon_") + name));
        db->itemSpritesList.emplace_back("3:5", MakeSprite("item_3_5"));
        db->itemSpritesList.emplace_back("7:1", MakeSprite("item_7_1"));
        e.EndLifecycleBatch();
    }
    // Each reward as "kind currency tree:level xamount sprite".
    static std::vector<std::string> Read(const std::string& text) {
        std::vector<std::string> out;
        // Enums are written as their integers. "3:5:2" reads as "1 -1 3:5 x2 item_3_5": kind 1, no
        // currency, tree 3 level 5, two of them.
        for (const auto& r : StringToItem::ReturnItemList(text))
            out.push_back(std::to_string(static_cast<int>(r.type)) + " " +
                          std::to_string(static_cast<int>(r.currencyType)) + " " +
                          std::to_string(r.itemDefinition.x) + ":" + std::to_string(r.itemDefinition.y) +
                          " x" + std::to_string(r.amount) + " " + r.sprite);
        return out;
    }

    // The log is constructed before the engine and destroyed after it, so it is there for the
    // engine's whole life.
    engine::LogCapture log;
    engine::Engine e;
    SpriteDatabase* db = nullptr;
};

TEST_F(RewardStrings, Grammar) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V rewards;
    };
    // kind: 0 currency, 1 board item, 5 infinite energy; currency: -1 none, 0 energy, 1 coins, 2 gems, 4
    // tickets.
    const Case cases[] = {
        {"coin:250", {"0 1 0:0 x250 icon_coin"}},
        {"3:5", {"1 -1 3:5 x1 item_3_5"}},
        {"3:5:2", {"1 -1 3:5 x2 item_3_5"}},
        {"gem:10;7:1", {"0 2 0:0 x10 icon_gem", "1 -1 7:1 x1 item_7_1"}},
        {"energy:5:9", {"0 0 0:0 x5 icon_energy"}},  // fields after the amount are ignored
        {"ticket:3", {"0 4 0:0 x3 icon_ticket"}},
        {"2:4:3:8", {"1 -1 2:4 x3 missing"}},  // no icon "2:4": the default sprite
        {"infinity_energy:1800", {"5 -1 0:0 x1800 icon_infinity_energy"}},
        {"gem", {}},
        {"", {}},
        {";;", {}},
        {"coin:-5;;gem:0", {"0 1 0:0 x-5 icon_coin", "0 2 0:0 x0 icon_gem"}},
        {"Gem:5", {}},                      // kinds are case-sensitive, and "Gem" is no tree
        {"03:5", {"1 -1 3:5 x1 missing"}},  // the icon is named as written
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.rewards) << c.text;
    // The count covers the whole table, so it also shows that "gem", empty entries and a missing
    // icon pass without a warning.
    EXPECT_EQ(log.count(engine::LogType::Warning), 1u);  // "Gem:5"
}

TEST_F(RewardStrings, FieldsThatAreNotWholeNumbersSkipTheirEntry) {
    // The entries cover letters, a number too large for a 32-bit int, a space or plus sign before
    // the digits, a fraction, an exponent and empty fields.
    const char* bad[] = {"coin:abc", "coin:99999999999",
                         "coin: 5",  "coin:+5",
                         "coin:1.5", "coin:",
                         "x:1",      "3:y",
                         "3:5:",     "3:5:z",
                         " 3:5",     "infinity_energy:1e3"};
    // The bad entry sits between two good ones, which shows that it alone is dropped and that
    // parsing goes on after it.
    for (const char* entry : bad) {
        // Cleared for each entry, so that the count below belongs to this entry and not to the
        // ones before.
        log.clear();
        const std::string text = std::string("gem:1;") + entry + ";7:1";
        EXPECT_EQ(Read(text), (std::vector<std::string>{"0 2 0:0 x1 icon_gem", "1 -1 7:1 x1 item_7_1"}))
            << entry;
        EXPECT_EQ(log.count(engine::LogType::Warning), 1u) << entry;
    }
}

TEST_F(RewardStrings, IconNamesAndNoDatabase) {
    // An item's icon name is tree and level without the amount, so "3:5:2" asks for "3:5".
    const auto entries = StringToItem::ReadEntries("coin:1;3:5:2;infinity_energy:60");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].icon, "coin");
    EXPECT_EQ(entries[1].icon, "3:5");
    EXPECT_EQ(entries[2].icon, "infinity_energy");
    EXPECT_EQ(entries[2].reward.ToString(), "infinity_energy:60");
    // Destroyed immediately, so the static accessor is already null on the next line. Parsing must
    // then still yield the reward, only without a sprite name.
    engine::Object::DestroyImmediate(db->gameObject());
    ASSERT_EQ(SpriteDatabase::Sprite(), nullptr);
    const auto rewards = StringToItem::ReturnItemList("coin:1");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].sprite, "");
}

TEST(SpriteTable, FirstListsWinAndRepeatsWarn) {
    engine::Debug::SetEchoToStderr(false);
    engine::LogCapture log;
    engine::Engine e;
    const auto first = MakeSprite("first");
    const auto second = MakeSprite("second");
    const auto bundle = MakeSprite("bundle");
    const auto fallback = MakeSprite("fallback");
    e.BeginLifecycleBatch();
    auto* db = engine::GameObject::Create("Sprites")->AddComponent<SpriteDatabase>();
    db->defaultSprite = fallback;
    // Listed names are folded to lower case but looked up as given: the entry "Coin" is found as
    // "coin", while asking for "Coin" gives the default sprite.
    db->spritesList = {{"Coin", first}, {"gem", first}};
    db->itemSpritesList = {{"coin", second}, {"1:0", second}};
    // This second "gem" loses to the first list without a warning. Only the "coin" repeated
    // between the first two lists is reported, which makes the count 1.
    db->additionalSpritesList = {{"gem", second}, {"extra", second}};
    e.EndLifecycleBatch();
    struct Case {
        const char* name;
        engine::SpritePtr sprite;
    };
    const Case before[] = {{"coin", first},    {"gem", first}, {"1:0", second},      {"extra", second},
                           {"Coin", fallback}, {"", fallback}, {"nothing", fallback}};
    for (const Case& c : before) EXPECT_EQ((*db)[c.name], c.sprite) << c.name;
    EXPECT_EQ(log.count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.contains("[SpriteDatabase] Sprite name 'coin' is listed twice; the first entry stays"));

    // Bundle entries fill new names only.
    tolvanne::AssetBundleController::LoadedSpriteDBEntries = {{"GEM", bundle}, {"Crown", bundle}};
    db->LoadFromAssetBundles();
    // The entries are static, so they are emptied before another test can load them.
    tolvanne::AssetBundleController::LoadedSpriteDBEntries.clear();
    EXPECT_EQ((*db)["gem"], first);
    EXPECT_EQ((*db)["crown"], bundle);
}

TEST(SpriteTable, ContentListsNameEveryCurrencyAndEveryItemLevel) {
    engine::Debug::SetEchoToStderr(false);
    engine::LogCapture log;
    engine::Engine e;
    auto* design = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
    ASSERT_TRUE(design->LoadEditorState(tolvanne::GameplayConfigurableSettings::kAssetName));
    e.BeginLifecycleBatch();
    auto* db = engine::GameObject::Create("Sprites")->AddComponent<SpriteDatabase>();
    ASSERT_TRUE(db->LoadLists("Settings/SpriteDatabase"));
    e.EndLifecycleBatch();
    ASSERT_NE(db->defaultSprite, nullptr);
    for (const char* icon : {"coin", "gem", "energy", "ticket", "infinity_energy"})
        EXPECT_NE((*db)[icon], db->defaultSprite) << icon;
    // Levels run from 0 to Length() - 1. An item without an entry would quietly get the default
    // sprite, so each name, such as "3:5", is looked up.
    for (const auto& tree : design->itemTrees)
        for (int level = 0; level < tree.Length(); ++level) {
            const std::string name = std::to_string(tree.treeID) + ":" + std::to_string(level);
            const auto sprite = (*db)[name];
            ASSERT_NE(sprite, db->defaultSprite) << name;
            // Comparing names with the design also catches two swapped entries, which the check
            // above would let through.
            EXPECT_EQ(sprite->name, design->GetItemSprite(tree.treeID, level)) << name;
        }
    // Counted before the load of a list that does not exist, so messages from that load cannot
    // disturb the zero.
    EXPECT_EQ(log.count(engine::LogType::Warning) + log.count(engine::LogType::Error), 0u);
    EXPECT_FALSE(db->LoadLists("Settings/NoSuchList"));
}

// The lists draw an icon when it is first looked up, not when they are read: a start draws only
// what its screens show, and a sprite registered meanwhile (an atlas, a bundle) is the one drawn.
TEST(SpriteTable, IconsAreDrawnWhenFirstLookedUp) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine e;
    e.BeginLifecycleBatch();
    auto* db = engine::GameObject::Create("Sprites")->AddComponent<SpriteDatabase>();
    ASSERT_TRUE(db->LoadLists("Settings/SpriteDatabase"));
    e.EndLifecycleBatch();
    // Pairs the name used in the lists with the name under which the engine's sprite registry
    // knows the icon.
    const struct {
        const char* name;
        const char* engineName;
    } cases[] = {{"coin", "icon_coin"}, {"gem", "icon_gem"}, {"0:0", "item_0_0"}};
    std::vector<engine::SpritePtr> registered;
    for (const auto& c : cases) {
        // Registered after the lists were read but before the first lookup. Getting these very
        // pointers back shows that the registry is asked at lookup time.
        registered.push_back(MakeSprite(std::string("registered ") + c.engineName));
        engine::Sprites::Register(c.engineName, registered.back());
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ((*db)[cases[i].name], registered[i]) << cases[i].name;
        EXPECT_EQ((*db)[cases[i].name], registered[i]) << cases[i].name << " (kept)";
    }
    // Drawn on first lookup, then kept.
    const engine::SpritePtr energy = (*db)["energy"];
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->name, "icon_energy");
    // Registering under the same name after the first lookup must not replace the sprite the table
    // already holds.
    engine::Sprites::Register("icon_energy", MakeSprite("later"));
    EXPECT_EQ((*db)["energy"], energy);
    // The registry is reached through static calls and not through the engine object, so the test
    // removes its sprites itself.
    engine::Sprites::Clear();
}

}  // namespace
