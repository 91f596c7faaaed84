// A new player's first session in the player's build: the tutorial's steps and three orders, played
// with taps and drags where the screens show things. Every screen it opens is checked for labels
// that show a sprite name or a text key, and every item cell for a picture rather than the plain
// tile that stands in for a missing one.
//
// The game rolls its dice from the device's entropy, so a plan cannot be read off a run and then
// fed back to it: each look at the board replays the moves so far from a fresh data folder (the
// moves used here take only the spawner's fixed first items and merges below any bubble or merge
// reward, which roll nothing), and the last replay, the whole session, is the one checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextureFile.h"

using namespace hosttest;
using nlohmann::json;

namespace {

json ReadJson(const std::string& relative) {
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/" + relative);
    return json::parse(in, nullptr, false);
}

void CollectSpriteFields(const json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if ((key == "sprite" || key == "Sprite" || key == "characterSprite" || key == "defaultSprite") &&
                value.is_string())
                out.insert(value.get<std::string>());
            CollectSpriteFields(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectSpriteFields(v, out);
    }
}

// The names the content gives its sprites and its texts, which a label should never show as such.
struct ContentNames {
    std::set<std::string> sprites;
    std::map<std::string, std::string> terms;  // key: English text
    std::set<std::string> englishTexts;

    ContentNames() {
        const json pictures = ReadJson("Sprites/Pictures.json");
        if (pictures.contains("pictures"))
            for (const auto& [name, codes] : pictures["pictures"].items()) sprites.insert(name);
        CollectSpriteFields(ReadJson("Settings/SpriteDatabase.json"), sprites);
        CollectSpriteFields(ReadJson("Config/GameplayConfigurableSettings.json"), sprites);
        sprites.erase("");
        const json english = ReadJson("Localization/English.json");
        if (english.contains("terms"))
            for (const auto& [key, text] : english["terms"].items())
                if (text.is_string()) {
                    terms[key] = text.get<std::string>();
                    englishTexts.insert(text.get<std::string>());
                }
    }

    // What is wrong with a label's text, or empty.
    std::string Fault(const std::string& text) const {
        for (const std::string& s : sprites) {
            // Plain names ("lock") only as the whole text; compound ones anywhere in it.
            const bool compound = s.find_first_of("_/") != std::string::npos;
            if (text == s || (compound && text.find(s) != std::string::npos)) return "the sprite name " + s;
        }
        for (std::size_t at = text.find("Icon"); at != std::string::npos; at = text.find("Icon", at + 1))
            if (at + 4 < text.size() && text[at + 4] >= 'A' && text[at + 4] <= 'Z') return "an icon name";
        for (const auto& [key, english] : terms) {
            if (english == key) continue;
            if (text == key) return "the text key " + key;
            const std::string tail = key.substr(key.rfind('/') + 1);
            if (text == tail && english != tail && englishTexts.count(tail) == 0)
                return "the text key " + key;
        }
        return {};
    }
};

// The texts a screen shows: labels that are on, visible and not faded out.
std::vector<std::pair<std::string, std::string>> VisibleTexts(const json& sceneDump) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& scene : sceneDump["scenes"])
        for (const auto& o : scene["objects"]) {
            if (!o.contains("text") || !o["text"].is_string() || o["text"].get<std::string>().empty())
                continue;
            if (!o.value("activeInHierarchy", false) || !o.value("visible", true)) continue;
            if (o.value("alpha", 1.0) <= 0.0) continue;
            out.emplace_back(o["path"].get<std::string>(), o["text"].get<std::string>());
        }
    return out;
}

struct Point {
    int x = 0, y = 0;
};

Point CentreOf(const json& rect) {
    return {static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2),
            static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2)};
}

std::string Tap(Point p) {
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

std::string Drag(Point from, Point to) {
    return "drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) +
           " " + std::to_string(to.y) + "\n";
}

bool HasFlag(const json& cell, const char* flag) {
    if (!cell.contains("flags")) return false;
    for (const auto& f : cell["flags"])
        if (f == flag) return true;
    return false;
}

// A free item a player can drag: on an open cell, not a spawner, chest or consumable.
bool Draggable(const json& cell) {
    return cell["itemId"] != 0 && cell["slotState"] == "Unlocked" && !cell["blocked"].get<bool>() &&
           !cell["reserved"].get<bool>() && HasFlag(cell, "mergeable") && !HasFlag(cell, "spawner") &&
           !HasFlag(cell, "chest") && !HasFlag(cell, "consumable") && !HasFlag(cell, "inBubble");
}

struct Item {
    int tree = -1, level = -1;
    bool operator==(const Item&) const = default;
};

// The draggable items by cell index.
std::map<int, Item> FreeItems(const json& board) {
    std::map<int, Item> out;
    for (const auto& c : board["cells"])
        if (Draggable(c)) out[c["index"].get<int>()] = {c["tree"].get<int>(), c["level"].get<int>()};
    return out;
}

// Finds or merges up the wanted item from the free items, as a player would: two of the level
// below dragged together, the result where the second lay. The cell it ends on is kept out of
// later searches; the drags are added to moves. -1, with the level-0 item it lacks in missing,
// when the board does not hold enough to make it.
int Make(std::map<int, Item>& items, Item wanted, std::set<int>& kept,
         std::vector<std::pair<int, int>>& moves, Item& missing) {
    for (const auto& [index, item] : items)
        if (item == wanted && kept.count(index) == 0) {
            kept.insert(index);
            return index;
        }
    if (wanted.level == 0) {
        missing = wanted;
        return -1;
    }
    const Item below{wanted.tree, wanted.level - 1};
    const int first = Make(items, below, kept, moves, missing);
    if (first < 0) return -1;
    const int second = Make(items, below, kept, moves, missing);
    if (second < 0) return -1;
    moves.emplace_back(first, second);
    items.erase(first);
    kept.erase(first);
    items[second] = wanted;
    return second;
}

struct Step {
    std::string name, moves;
    bool boardInView = true;  // false while the loading screen or a popup covers it
};

std::string Played(const std::vector<Step>& steps) {
    std::string s;
    for (const Step& step : steps) s += step.moves;
    return s;
}

// The state after the moves so far, from a replay in a fresh data folder.
struct Look {
    json board, boardView, orders, scene;
};

// The pictures the replays drew, handed from one fresh data folder to the next: drawing them all
// again at every replay made this the slowest test of the sanitizer builds.
struct KeptPictures {
    DataDir kept{"tolvanne-first-pictures"};
    void Into(const DataDir& dir) const { Copy(kept.path, dir.path / "cache" / "pictures"); }
    void From(const DataDir& dir) const { Copy(dir.path / "cache" / "pictures", kept.path); }
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code ec;
        if (!std::filesystem::is_directory(from, ec)) return;
        std::filesystem::create_directories(to, ec);
        std::filesystem::copy(from, to, std::filesystem::copy_options::skip_existing, ec);
    }
};

Look Replay(const std::vector<Step>& steps, bool withScene) {
    static const KeptPictures pictures;
    DataDir dir("tolvanne-first-look");
    pictures.Into(dir);
    const auto dumps = RunHeadlessGame(dir, Played(steps) + "dump board\ndump board-view\ndump orders\n" +
                                                (withScene ? "dump scene\n" : ""));
    Look look;
    const auto last = [&](const char* key) {
        const auto all = DumpsOf(dumps, key);
        return all.empty() ? json() : all.back();
    };
    look.board = last("board");
    look.boardView = last("boardView");
    look.orders = last("orders");
    pictures.From(dir);
    if (withScene) look.scene = json{{"scenes", last("scenes")}};
    return look;
}

Point CellCentre(const json& boardView, int index) {
    return CentreOf(boardView["cells"][static_cast<std::size_t>(index)]["rect"]);
}

// The spawner the player taps: one that is paid with energy and refills (not a chest), on an open cell.
int SpawnerCell(const json& board) {
    for (const auto& c : board["cells"])
        if (c["itemId"] != 0 && HasFlag(c, "spawner") && !HasFlag(c, "limitedSpawn") &&
            c["slotState"] == "Unlocked" && !c["blocked"].get<bool>())
            return c["index"].get<int>();
    return -1;
}

// A cell shows a picture: not mostly the plain stand-in tile's grey, and more than a few colours
// (a flat tile has its fill and the blend of its rounded edge).
std::string PictureFault(const engine::Texture& shot, const json& rect) {
    const engine::Color32 tile = engine::Color32::From(engine::Sprites::PlaceholderColor());
    const double x0 = rect[0].get<double>(), y0 = rect[1].get<double>(), w = rect[2].get<double>(),
                 h = rect[3].get<double>();
    std::set<std::uint32_t> colours;
    int grey = 0, total = 0;
    for (int y = static_cast<int>(y0 + h * 0.2); y < static_cast<int>(y0 + h * 0.8); ++y)
        for (int x = static_cast<int>(x0 + w * 0.2); x < static_cast<int>(x0 + w * 0.8); ++x) {
            const engine::Color32 c = shot.GetPixel(x, y);
            colours.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
            if (std::abs(c.r - tile.r) <= 8 && std::abs(c.g - tile.g) <= 8 && std::abs(c.b - tile.b) <= 8)
                ++grey;
            ++total;
        }
    if (grey * 3 > total) return "the plain stand-in tile";
    if (colours.size() < 12) return std::to_string(colours.size()) + " colours, no picture";
    return {};
}

// The screenshot of step i, numbered in the session's order.
std::filesystem::path ShotOf(const std::filesystem::path& folder, std::size_t i, const std::string& name) {
    const std::string number = std::to_string(i);
    return folder / ((number.size() < 2 ? "0" + number : number) + "-" + name + ".png");
}

std::filesystem::path ShotFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "tolvanne-first-session";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TEST(FirstSessionHeadlessDeathTest, TheTutorialAndThreeOrdersShowPicturesAndTexts) {
    std::vector<Step> steps;
    steps.push_back({"loading", "wait 1\n", false});
    steps.push_back({"privacy-popup", "wait 5\n", false});

    // The privacy popup's button, where the screen shows it, and the board behind it.
    Look look = Replay(steps, true);
    Point accept;
    bool found = false;
    for (const auto& scene : look.scene["scenes"])
        for (const auto& o : scene["objects"]) {
            const std::string path = o["path"];
            if (path.size() >= 7 && path.compare(path.size() - 7, 7, "/Accept") == 0 && o.contains("rect") &&
                o.value("activeInHierarchy", false)) {
                accept = CentreOf(o["rect"]);
                found = true;
            }
        }
    ASSERT_TRUE(found) << "no privacy popup button to accept";
    ASSERT_TRUE(look.board.is_object() && look.boardView.is_object());
    steps.push_back({"board", Tap(accept) + "wait 8\n"});

    // The tutorial: a spawn, a merge, a consumable used, each on the cells the board shows (a spawn
    // lands on an empty cell, so the starting board's items stay where they are).
    const int spawner = SpawnerCell(look.board);
    ASSERT_GE(spawner, 0) << "the starting board has no spawner to tap";
    const Point spawnerAt = CellCentre(look.boardView, spawner);
    steps.push_back({"tutorial-spawn", Tap(spawnerAt) + "wait 0.5\n" + Tap(spawnerAt) + "wait 1\n"});

    const std::map<int, Item> items = FreeItems(look.board);
    int mergeFrom = -1, mergeTo = -1;
    for (auto a = items.begin(); a != items.end() && mergeTo < 0; ++a)
        for (auto b = std::next(a); b != items.end(); ++b)
            if (a->second == b->second) {
                mergeFrom = a->first;
                mergeTo = b->first;
                break;
            }
    ASSERT_GE(mergeTo, 0) << "the starting board offers no two equal items to merge";
    steps.push_back(
        {"tutorial-merge",
         Drag(CellCentre(look.boardView, mergeFrom), CellCentre(look.boardView, mergeTo)) + "wait 1\n"});

    int consumable = -1;
    for (const auto& c : look.board["cells"])
        if (c["itemId"] != 0 && HasFlag(c, "consumable") && c["slotState"] == "Unlocked" &&
            !c["blocked"].get<bool>() && consumable < 0)
            consumable = c["index"].get<int>();
    ASSERT_GE(consumable, 0) << "the starting board offers no consumable the tutorial's step can use";
    const Point consumableAt = CellCentre(look.boardView, consumable);
    steps.push_back({"tutorial-consume", Tap(consumableAt) + "wait 0.5\n" + Tap(consumableAt) + "wait 1\n"});

    // Three orders: merged up from what the board has, the spawner tapped for what it lacks, and
    // collected with the card's button.
    int collected = 0;
    for (int round = 0; collected < 3; ++round) {
        ASSERT_LT(round, 24) << "three orders were not done; " << collected << " collected";
        look = Replay(steps, false);
        const std::string order = "order" + std::to_string(collected + 1);
        const json& cards = look.orders["row"]["cards"];
        const json* ready = nullptr;
        for (const auto& card : cards)
            if (card.is_object() && card["collectRect"].is_array()) {
                ready = &card;
                break;
            }
        if (ready) {
            steps.push_back({order + "-collect", Tap(CentreOf((*ready)["collectRect"])) + "wait 4\n"});
            ++collected;
            continue;
        }
        const json* slot = nullptr;
        for (const auto& s : look.orders["slots"])
            if (!s["empty"].get<bool>()) {
                slot = &s;
                break;
            }
        ASSERT_NE(slot, nullptr) << "no order to work on";
        // What the board lacks comes from the spawner: one tap a missing item, one more to select it.
        std::vector<std::pair<int, int>> moves;
        std::map<int, Item> spawned;
        for (;;) {
            ASSERT_LT(spawned.size(), 16u) << "the order cannot be made from the spawner";
            std::map<int, Item> free = FreeItems(look.board);
            free.insert(spawned.begin(), spawned.end());
            std::set<int> kept;
            moves.clear();
            Item missing;
            bool all = true;
            for (const auto& w : (*slot)["wanted"])
                all = all &&
                      Make(free, {w["tree"].get<int>(), w["level"].get<int>()}, kept, moves, missing) >= 0;
            if (all) break;
            spawned[1000 + static_cast<int>(spawned.size())] = missing;
        }
        std::string lines;
        if (spawned.empty()) {
            for (const auto& [from, to] : moves)
                lines += Drag(CellCentre(look.boardView, from), CellCentre(look.boardView, to)) + "wait 1\n";
            steps.push_back({order + "-merge", lines.empty() ? "wait 1\n" : lines});
        } else {
            const int at = SpawnerCell(look.board);
            ASSERT_GE(at, 0);
            const Point p = CellCentre(look.boardView, at);
            for (std::size_t i = 0; i <= spawned.size(); ++i) lines += Tap(p) + "wait 0.5\n";
            steps.push_back({order + "-spawn", lines});
        }
    }

    // The session itself, every step followed by what it shows.
    const auto folder = ShotFolder();
    std::string script;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        script += steps[i].moves + "dump scene\ndump board-view\ndump tutorial\nscreenshot " +
                  ShotOf(folder, i, steps[i].name).string() + "\n";
    }
    script += "dump board\ndump wallet\ndump orders\ndump inventory\n";
    DataDir dir("tolvanne-first-session");
    const auto dumps = RunHeadlessGame(dir, script);
    const auto scenes = DumpsOf(dumps, "scenes");
    const auto views = DumpsOf(dumps, "boardView");
    const auto tutorials = DumpsOf(dumps, "tutorial");
    ASSERT_EQ(scenes.size(), steps.size());
    ASSERT_EQ(views.size(), steps.size());
    ASSERT_EQ(tutorials.size(), steps.size());

    const ContentNames names;
    ASSERT_FALSE(names.sprites.empty());
    ASSERT_FALSE(names.terms.empty());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("after " + steps[i].name);
        const auto texts = VisibleTexts(json{{"scenes", scenes[i]}});
        EXPECT_FALSE(texts.empty());
        for (const auto& [path, text] : texts) {
            const std::string fault = names.Fault(text);
            EXPECT_TRUE(fault.empty()) << path << " shows \"" << text << "\": " << fault;
        }

        std::string error;
        const auto shot = engine::LoadTexture(ShotOf(folder, i, steps[i].name).string(), &error);
        ASSERT_TRUE(shot) << error;
        const json& view = views[i];
        if (!steps[i].boardInView || !view.is_object() || !view["hasBoard"].get<bool>()) continue;
        std::set<std::pair<int, int>> covered;
        for (const auto& t : view["coverTiles"]) covered.emplace(t[0].get<int>(), t[1].get<int>());
        for (const auto& cell : view["cells"]) {
            const json& item = cell["item"];
            // Under a blocked area or still hidden the board shows its cover, by its rules; an item
            // in flight is not yet where it lands.
            if (!item.is_object() || covered.count({cell["x"].get<int>(), cell["y"].get<int>()}) ||
                item["look"] == "Hidden" || !item["visible"].get<bool>() || item["flying"].get<bool>())
                continue;
            const std::string fault = PictureFault(*shot, cell["rect"]);
            EXPECT_TRUE(fault.empty()) << "cell (" << cell["x"] << ", " << cell["y"] << ") with item "
                                       << item["tree"] << ":" << item["level"] << " shows " << fault;
        }
    }

    // The tutorial went step by step and is done; the orders paid out, the third its energy item.
    const auto stepAfter = [&](const char* name) {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].name == name) return tutorials[i]["linear"]["stepID"];
        return json();
    };
    EXPECT_EQ(stepAfter("board"), 0);
    EXPECT_EQ(stepAfter("tutorial-spawn"), 1);
    EXPECT_EQ(stepAfter("tutorial-merge"), 2);
    EXPECT_EQ(stepAfter("tutorial-consume"), 999);
    const json orders = DumpsOf(dumps, "orders").back();
    EXPECT_GE(orders["globalIndex"].get<int>(), 4);
    EXPECT_EQ(DumpsOf(dumps, "inventory").back()["count"], 1);

    // Energy sets the pace, not the spawner: spending all of it never finds the spawner empty.
    const json board = DumpsOf(dumps, "board").back();
    const int at = SpawnerCell(board);
    ASSERT_GE(at, 0);
    EXPECT_GE(board["cells"][static_cast<std::size_t>(at)]["charges"].get<int>(),
              DumpsOf(dumps, "wallet").back()["energy"].get<int>());
}
