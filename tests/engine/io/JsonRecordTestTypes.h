/*
 * Defines the structs that the JSON record tests write and read, from a record with no fields to
 * one that mixes integer widths, enums, strings and nested vectors. A struct names its fields
 * through a macro, through a hand-written fields(), or from outside the type. The order of that
 * list is the order of the keys in the output, and tests compare exact text, so reordering a list
 * or changing a default value breaks expectations. The types in the unnamed namespace are separate
 * copies in each source file that includes them.
 */
#pragma once
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

// The records the JSON record tests read and write (shared by the test files by topic).

namespace json = engine::json;

namespace {

enum class CurrencyType { None = -1, Energy = 0, Coins = 1, Gems = 2, Piggy = 3, PetTicket = 4 };
// Hidden needs the unsigned underlying type: as a signed byte, 200 would come back as -56.
enum SlotState : std::uint8_t { Free = 0, Locked = 7, Hidden = 200 };

struct Reward {
    CurrencyType currency = CurrencyType::Coins;
    int amount = 0;
    TOLVANNE_RECORD(Reward, currency, amount)
};

struct Save {
    int playDays = 0;
    std::int64_t lastDayDate = 0;
    std::string name = "player";
    float volume = 1.0f;
    bool tutorial = true;
    std::vector<int> counts;
    Reward main;
    std::vector<Reward> rewards;
    TOLVANNE_RECORD(Save, playDays, lastDayDate, name, volume, tutorial, counts, main, rewards)
};

struct Everything {
    bool flag = false;
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string s;
    CurrencyType currency = CurrencyType::None;
    SlotState slot = Free;
    // std::vector<bool> hands out proxy objects instead of bool references, so code that reads
    // elements by reference does not fit it.
    std::vector<bool> flags;
    std::vector<std::string> tags;
    std::vector<std::vector<int>> grid;
    std::vector<std::int64_t> stamps;
    engine::Vector2 pos;
    engine::Color tint;
    TOLVANNE_RECORD(Everything, flag, i8, u8, i16, u16, i32, u32, i64, u64, f, d, s, currency, slot, flags,
                    tags, grid, stamps, pos, tint)
};

// Keys that differ from member names, written by hand.
struct Cell {
    int gridSlotID = 0;
    int treeID = -1;
    std::int64_t bubbleTimestamp = 0;
    // The third key starts with a capital B while its member does not, so output or input that
    // used the member's name would show up.
    static constexpr auto fields() {
        return std::make_tuple(json::Field("gridSlotID", &Cell::gridSlotID),
                               json::Field("treeID", &Cell::treeID),
                               json::Field("BubbleTimestamp", &Cell::bubbleTimestamp));
    }
};

struct Base {
    int version = 1;
    TOLVANNE_RECORD(Base, version)
};
struct Derived : Base {
    std::string id;
    TOLVANNE_RECORD_DERIVED(Derived, Base, id)
};

// A node holds nodes of its own type; an empty children list ends the recursion.
struct Node {
    int value = 0;
    std::vector<Node> children;
    TOLVANNE_RECORD(Node, value, children)
};

struct Empty {
    TOLVANNE_RECORD(Empty)
};

// Each default differs from zero, false or empty, so a field that kept its default can be told
// from one that was cleared.
struct Config {
    int minimumLevel = 5;
    bool enabled = true;
    std::string title = "Sale";
    std::vector<int> milestones{1, 2};
    TOLVANNE_RECORD(Config, minimumLevel, enabled, title, milestones)
};

}  // namespace

// A type from elsewhere, listed from outside.
namespace othergame {
struct Vector2i {
    int x = 0, y = 0;
};
}  // namespace othergame
TOLVANNE_RECORD_EXTERNAL(othergame::Vector2i, x, y)
