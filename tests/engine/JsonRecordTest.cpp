#include "engine/io/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

namespace json = engine::json;

namespace {

enum class CurrencyType { None = -1, Energy = 0, Coins = 1, Gems = 2, Piggy = 3, PetTicket = 4 };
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
    std::vector<bool> flags;
    std::vector<std::string> tags;
    std::vector<std::vector<int>> grid;
    std::vector<std::int64_t> stamps;
    engine::Vector2 pos;
    engine::Color tint;
    TOLVANNE_RECORD(Everything, flag, i8, u8, i16, u16, i32, u32, i64, u64, f, d, s, currency, slot, flags, tags, grid,
                    stamps, pos, tint)
};

// Keys that differ from member names, written by hand.
struct Cell {
    int gridSlotID = 0;
    int treeID = -1;
    std::int64_t bubbleTimestamp = 0;
    static constexpr auto fields() {
        return std::make_tuple(json::Field("gridSlotID", &Cell::gridSlotID), json::Field("treeID", &Cell::treeID),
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

struct Node {
    int value = 0;
    std::vector<Node> children;
    TOLVANNE_RECORD(Node, value, children)
};

struct Empty {
    TOLVANNE_RECORD(Empty)
};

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

// ---- Writing ----------------------------------------------------------------------------

TEST(JsonRecord, WritesCompactInDeclarationOrder) {
    Save s;
    s.playDays = 3;
    s.lastDayDate = 1700000000123;
    s.name = "x";
    s.volume = 0.5f;
    s.tutorial = false;
    s.counts = {1, 2};
    s.main = {CurrencyType::Gems, 10};
    s.rewards = {{CurrencyType::Energy, 5}, {CurrencyType::None, -1}};
    EXPECT_EQ(json::ToJson(s),
              R"({"playDays":3,"lastDayDate":1700000000123,"name":"x","volume":0.5,"tutorial":false,)"
              R"("counts":[1,2],"main":{"currency":2,"amount":10},)"
              R"("rewards":[{"currency":0,"amount":5},{"currency":-1,"amount":-1}]})");
    EXPECT_EQ(json::ToJson(Save{}),
              R"({"playDays":0,"lastDayDate":0,"name":"player","volume":1.0,"tutorial":true,"counts":[],)"
              R"("main":{"currency":1,"amount":0},"rewards":[]})");
    EXPECT_EQ(json::ToJson(Empty{}), "{}");
    EXPECT_EQ(json::ToJson(Cell{}), R"({"gridSlotID":0,"treeID":-1,"BubbleTimestamp":0})");
    EXPECT_EQ(json::ToJson(othergame::Vector2i{3, -4}), R"({"x":3,"y":-4})");
    EXPECT_EQ(json::ToJson(engine::Vector3{1, 2.5f, -3}), R"({"x":1.0,"y":2.5,"z":-3.0})");
    EXPECT_EQ(json::ToJson(std::vector<int>{1, 2, 3}), "[1,2,3]");
}

TEST(JsonRecord, DerivedRecordsWriteTheBaseFieldsFirst) {
    Derived d;
    d.version = 3;
    d.id = "a";
    EXPECT_EQ(json::ToJson(d), R"({"version":3,"id":"a"})");
    auto r = json::FromJson<Derived>(R"({"id":"b","version":9})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.version, 9);
    EXPECT_EQ(r.value.id, "b");
}

TEST(JsonRecord, OutputIsValidJsonWithTheSameValues) {
    Everything e;
    e.flag = true;
    e.i64 = std::numeric_limits<std::int64_t>::min();
    e.u64 = std::numeric_limits<std::uint64_t>::max();
    e.s = "q\"\\\n";
    e.grid = {{1}, {}, {2, 3}};
    const std::string text = json::ToJson(e);
    auto parsed = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : parsed.items()) keys.push_back(k);
    EXPECT_EQ(keys, json::FieldNames<Everything>());
    EXPECT_EQ(parsed["i64"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parsed["u64"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parsed["s"].get<std::string>(), "q\"\\\n");
    EXPECT_EQ(parsed["grid"].dump(), "[[1],[],[2,3]]");
}

TEST(JsonRecord, PrettyPrintUsesFourSpaceIndents) {
    Reward r{CurrencyType::Gems, 3};
    EXPECT_EQ(json::ToJson(r, true), "{\n    \"currency\": 2,\n    \"amount\": 3\n}");
    Save s;
    s.counts = {1};
    const std::string pretty = json::ToJson(s, true);
    EXPECT_NE(pretty.find("\n    \"counts\": [\n        1\n    ],"), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("\"rewards\": []"), std::string::npos) << pretty;
    EXPECT_TRUE(json::FieldsEqual(json::FromJson<Save>(pretty).value, s));
}

// ---- Floats -----------------------------------------------------------------------------

TEST(JsonRecord, FloatsAreWrittenInShortestRoundTripFormWithWholeNumbersAsX0) {
    struct Row {
        float value;
        const char* text;
    };
    const Row rows[] = {
        {0.0f, "0.0"},      {1.0f, "1.0"},         {-2.0f, "-2.0"},     {0.1f, "0.1"},
        {0.5f, "0.5"},      {1.0f / 3.0f, "0.33333334"}, {-0.0f, "-0.0"}, {16777216.0f, "16777216.0"},
        {1e20f, "1e+20"},   {1.5e-7f, "1.5e-07"},  {FLT_MAX, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string out;
        json::detail::AppendFloat(out, r.value);
        EXPECT_EQ(out, r.text);
        Everything e;
        e.f = r.value;
        auto back = json::FromJson<Everything>(json::ToJson(e));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.value.f), std::bit_cast<std::uint32_t>(r.value))
            << back.value.f;
    }
}

TEST(JsonRecord, FloatsAndDoublesRoundTripExactly) {
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        Everything e;
        std::uint32_t bits = rng();
        e.f = std::bit_cast<float>(bits);
        if (!std::isfinite(e.f)) continue;
        e.d = std::bit_cast<double>((static_cast<std::uint64_t>(rng()) << 32) | rng());
        if (!std::isfinite(e.d)) e.d = 0;
        auto back = json::FromJson<Everything>(json::ToJson(e));
        ASSERT_TRUE(back) << back.error();
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.value.f), bits) << json::ToJson(e);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back.value.d), std::bit_cast<std::uint64_t>(e.d)) << json::ToJson(e);
    }
}

TEST(JsonRecord, FloatFieldsReadIntegersAndRejectOutOfRange) {
    auto r = json::FromJson<Everything>(R"({"f":3,"d":-7})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value.f, 3.0f);
    EXPECT_EQ(r.value.d, -7.0);
    r = json::FromJson<Everything>(R"({"f":1e39,"d":1e39})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value.f, 0.0f);
    EXPECT_TRUE(r.report.isMismatched("f"));
    EXPECT_EQ(r.value.d, 1e39);
    r = json::FromJson<Everything>(R"({"f":1e-50})");
    EXPECT_EQ(r.value.f, 0.0f);
    EXPECT_FALSE(r.report.isMismatched("f"));
}

// ---- Reading ----------------------------------------------------------------------------

TEST(JsonRecord, MissingFieldsKeepTheirDefaults) {
    auto r = json::FromJson<Save>(R"({"playDays":4})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.playDays, 4);
    EXPECT_EQ(r.value.name, "player");
    EXPECT_EQ(r.value.volume, 1.0f);
    EXPECT_TRUE(r.value.tutorial);
    EXPECT_EQ(r.value.main.currency, CurrencyType::Coins);
    EXPECT_EQ(r.report.present, std::vector<std::string>{"playDays"});

    auto empty = json::FromJson<Save>("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(json::EqualsDefault(empty.value));
    EXPECT_TRUE(empty.report.present.empty());
}

TEST(JsonRecord, OverwriteKeepsTheRecordsOwnValuesForMissingFields) {
    Save s;
    s.playDays = 10;
    s.name = "kept";
    s.main.amount = 7;
    auto rep = json::FromJsonOverwrite(R"({"playDays":11,"main":{"currency":3}})", s);
    ASSERT_TRUE(rep) << rep.error;
    EXPECT_EQ(s.playDays, 11);
    EXPECT_EQ(s.name, "kept");
    EXPECT_EQ(s.main.currency, CurrencyType::Piggy);
    EXPECT_EQ(s.main.amount, 7);  // nested records fill in place too
}

TEST(JsonRecord, TellsAMissingFieldFromAPresentEmptyOne) {
    auto present = json::FromJson<Save>(R"({"name":"","counts":[],"main":{}})");
    ASSERT_TRUE(present);
    EXPECT_TRUE(present.has("name"));
    EXPECT_EQ(present.value.name, "");
    EXPECT_TRUE(present.has("counts"));
    EXPECT_TRUE(present.has("main"));
    EXPECT_FALSE(present.has("main.amount"));

    auto missing = json::FromJson<Save>(R"({"main":{"amount":0}})");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.has("name"));
    EXPECT_EQ(missing.value.name, "player");
    EXPECT_TRUE(missing.has("main.amount"));
    EXPECT_EQ(missing.report.present, (std::vector<std::string>{"main", "main.amount"}));
}

TEST(JsonRecord, UnknownFieldsAreIgnored) {
    auto r = json::FromJson<Save>(
        R"({"extra":1,"playDays":2,"obj":{"a":[1,{"b":2}]},"arr":[[],{}],"main":{"zzz":null,"amount":4},)"
        R"("rewards":[{"amount":1,"new":true}],"s":"x"})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.playDays, 2);
    EXPECT_EQ(r.value.main.amount, 4);
    ASSERT_EQ(r.value.rewards.size(), 1u);
    EXPECT_EQ(r.value.rewards[0].amount, 1);
    EXPECT_EQ(r.report.unknown,
              (std::vector<std::string>{"extra", "obj", "arr", "main.zzz", "rewards[0].new", "s"}));
    EXPECT_TRUE(r.report.mismatched.empty());
}

TEST(JsonRecord, ParseFailuresAreReportedAndLeaveTheTargetUntouched) {
    const char* bad[] = {
        "",
        "   ",
        "{",
        R"({"playDays":1)",
        R"({"playDays":1,})",
        R"({"playDays":1} trailing)",
        R"({"playDays":01})",
        R"({'playDays':1})",
        R"({"name":"abc)",
        "{\"name\":\"\xff\"}",  // not UTF-8
        R"({"playDays":NaN})",
        R"({"d":1e400})",
        "[1,2]",
        "5",
        R"("text")",
        "null",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Save s;
        s.playDays = 99;
        s.name = "mine";
        auto rep = json::FromJsonOverwrite(text, s);
        EXPECT_FALSE(rep.ok());
        EXPECT_FALSE(rep.error.empty());
        EXPECT_EQ(s.playDays, 99);
        EXPECT_EQ(s.name, "mine");
        auto fresh = json::FromJson<Save>(text);
        EXPECT_FALSE(fresh);
        EXPECT_TRUE(json::EqualsDefault(fresh.value));
    }
    auto r = json::FromJson<Save>(R"({"playDays":})");
    EXPECT_NE(r.error().find("parse error"), std::string::npos) << r.error();
    EXPECT_EQ(json::FromJson<Save>("[]").error(), "JSON text is not an object");
}

TEST(JsonRecord, TypeMismatchesKeepTheDefaultAndTheRestIsRead) {
    auto r = json::FromJson<Save>(
        R"({"playDays":"12","lastDayDate":5,"name":7,"volume":"loud","tutorial":1,"counts":{"a":1},)"
        R"("main":[1],"rewards":[{"amount":"x"},3,{"amount":2}]})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.playDays, 0);
    EXPECT_EQ(r.value.lastDayDate, 5);
    EXPECT_EQ(r.value.name, "player");
    EXPECT_EQ(r.value.volume, 1.0f);
    EXPECT_TRUE(r.value.tutorial);
    EXPECT_TRUE(r.value.counts.empty());
    EXPECT_EQ(r.value.main.amount, 0);
    ASSERT_EQ(r.value.rewards.size(), 3u);  // bad elements become defaults, indices stay aligned
    EXPECT_EQ(r.value.rewards[0].amount, 0);
    EXPECT_EQ(r.value.rewards[1].amount, 0);
    EXPECT_EQ(r.value.rewards[2].amount, 2);
    EXPECT_EQ(r.report.mismatched, (std::vector<std::string>{"playDays", "name", "volume", "tutorial", "counts",
                                                              "main", "rewards[0].amount", "rewards[1]"}));
    EXPECT_TRUE(r.has("playDays"));  // present, though mismatched
}

TEST(JsonRecord, IntegersTable) {
    struct Row {
        const char* json;
        const char* field;
        bool matches;
    };
    const Row rows[] = {
        {R"({"i8":-128})", "i8", true},
        {R"({"i8":128})", "i8", false},
        {R"({"u8":255})", "u8", true},
        {R"({"u8":-1})", "u8", false},
        {R"({"i32":2147483647})", "i32", true},
        {R"({"i32":2147483648})", "i32", false},
        {R"({"i32":3.0})", "i32", true},
        {R"({"i32":1e3})", "i32", true},
        {R"({"i32":3.5})", "i32", false},
        {R"({"i32":null})", "i32", false},
        {R"({"i32":true})", "i32", false},
        {R"({"u32":4294967295})", "u32", true},
        {R"({"u32":4294967296})", "u32", false},
        {R"({"i64":-9223372036854775808})", "i64", true},
        {R"({"i64":9223372036854775807})", "i64", true},
        {R"({"i64":9223372036854775808})", "i64", false},
        {R"({"i64":9223372036854775808.0})", "i64", false},
        {R"({"u64":18446744073709551615})", "u64", true},
        {R"({"u64":18446744073709551616})", "u64", false},
        {R"({"u64":-1})", "u64", false},
        {R"({"currency":4})", "currency", true},
        {R"({"currency":"Coins"})", "currency", false},
        {R"({"slot":200})", "slot", true},
        {R"({"slot":256})", "slot", false},
        {R"({"flag":true})", "flag", true},
        {R"({"flag":0})", "flag", false},
        {R"({"s":"1"})", "s", true},
        {R"({"s":1})", "s", false},
        {R"({"s":null})", "s", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        auto r = json::FromJson<Everything>(row.json);
        ASSERT_TRUE(r) << r.error();
        EXPECT_TRUE(r.has(row.field));
        EXPECT_EQ(r.report.isMismatched(row.field), !row.matches);
        if (!row.matches) {
            EXPECT_TRUE(json::EqualsDefault(r.value));
        }
    }
}

TEST(JsonRecord, SixtyFourBitIntegersAreExact) {
    Everything e;
    e.i64 = std::numeric_limits<std::int64_t>::max();
    e.u64 = std::numeric_limits<std::uint64_t>::max() - 1;
    e.stamps = {std::numeric_limits<std::int64_t>::min(), 9007199254740993, -1};  // 2^53 + 1 is not a double
    const std::string text = json::ToJson(e);
    EXPECT_NE(text.find("\"i64\":9223372036854775807"), std::string::npos);
    EXPECT_NE(text.find("\"stamps\":[-9223372036854775808,9007199254740993,-1]"), std::string::npos);
    auto r = json::FromJson<Everything>(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.i64, e.i64);
    EXPECT_EQ(r.value.u64, e.u64);
    EXPECT_EQ(r.value.stamps, e.stamps);
}

TEST(JsonRecord, EnumsAreIntegers) {
    Everything e;
    e.currency = CurrencyType::PetTicket;
    e.slot = Hidden;
    const std::string text = json::ToJson(e);
    EXPECT_NE(text.find("\"currency\":4,\"slot\":200"), std::string::npos) << text;
    auto r = json::FromJson<Everything>(R"({"currency":-1,"slot":7})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value.currency, CurrencyType::None);
    EXPECT_EQ(r.value.slot, Locked);
    // Values without an enumerator are kept as they are.
    r = json::FromJson<Everything>(R"({"currency":42})");
    EXPECT_EQ(static_cast<int>(r.value.currency), 42);
}

TEST(JsonRecord, NestedListsRoundTrip) {
    Everything e;
    e.flags = {true, false, true};
    e.tags = {"a", "", "\xC3\xA9t\xC3\xA9"};
    e.grid = {{1, 2}, {}, {3}};
    e.pos = {1.5f, -2};
    e.tint = engine::Color(0.25f, 0.5f, 0.75f, 1);
    auto r = json::FromJson<Everything>(json::ToJson(e));
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(json::FieldsEqual(r.value, e));
    EXPECT_EQ(r.value.flags, e.flags);
    EXPECT_EQ(r.value.grid, e.grid);

    Node tree{1, {{2, {}}, {3, {{4, {}}}}}};
    const std::string text = json::ToJson(tree);
    EXPECT_EQ(text, R"({"value":1,"children":[{"value":2,"children":[]},{"value":3,"children":[{"value":4,"children":[]}]}]})");
    auto t = json::FromJson<Node>(text);
    ASSERT_TRUE(t);
    EXPECT_TRUE(json::FieldsEqual(t.value, tree));

    // A list read replaces the old contents; a missing list keeps them.
    Save s;
    s.counts = {9, 9, 9};
    s.rewards = {{CurrencyType::Gems, 1}};
    ASSERT_TRUE(json::FromJsonOverwrite(R"({"counts":[1]})", s));
    EXPECT_EQ(s.counts, std::vector<int>{1});
    EXPECT_EQ(s.rewards.size(), 1u);

    auto m = json::FromJson<Everything>(R"({"grid":[[1,"x"],5,[2]],"flags":[true,1,false]})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m.value.grid, (std::vector<std::vector<int>>{{1, 0}, {}, {2}}));
    EXPECT_EQ(m.value.flags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m.report.mismatched, (std::vector<std::string>{"grid[0][1]", "grid[1]", "flags[1]"}));
}

TEST(JsonRecord, StringsAreEscapedAndRoundTrip) {
    Everything e;
    e.s = std::string("quote\" backslash\\ slash/ nl\n cr\r tab\t bs\b ff\f nul") + '\0' + " bell\x07 del\x7f";
    e.s += " \xE2\x82\xAC \xF0\x9F\x98\x80";  // euro sign, emoji
    const std::string text = json::ToJson(e);
    EXPECT_NE(text.find(R"(quote\" backslash\\ slash/ nl\n cr\r tab\t bs\b ff\f nul\u0000 bell\u0007 del)" "\x7f"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\xE2\x82\xAC \xF0\x9F\x98\x80"), std::string::npos);
    auto r = json::FromJson<Everything>(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.s, e.s);

    // Input escapes, including a surrogate pair.
    auto u = json::FromJson<Everything>(R"({"s":"\u00e9\ud83d\ude00\/"})");
    ASSERT_TRUE(u) << u.error();
    EXPECT_EQ(u.value.s, "\xC3\xA9\xF0\x9F\x98\x80/");
}

TEST(JsonRecord, InvalidUtf8IsWrittenAsReplacementCharacters) {
    Everything e;
    e.s = "a\xff" "b\xC3" "c\xED\xA0\x80" "d";  // stray byte, cut sequence, encoded surrogate
    const std::string text = json::ToJson(e);
    auto r = json::FromJson<Everything>(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.s, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "d");
}

TEST(JsonRecord, NonFiniteNumbersUseStrings) {
    Everything e;
    e.f = std::numeric_limits<float>::quiet_NaN();
    e.d = -std::numeric_limits<double>::infinity();
    const std::string text = json::ToJson(e);
    EXPECT_NE(text.find(R"("f":"NaN","d":"-Infinity")"), std::string::npos) << text;
    auto r = json::FromJson<Everything>(text);
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::isnan(r.value.f));
    EXPECT_EQ(r.value.d, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(r.report.mismatched.empty());
}

TEST(JsonRecord, DeepUnknownNestingIsSkipped) {
    std::string text = R"({"junk":)";
    text += std::string(20000, '[');
    text += std::string(20000, ']');
    text += R"(,"playDays":3})";
    auto r = json::FromJson<Save>(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.playDays, 3);
}

// ---- Comparison -------------------------------------------------------------------------

TEST(JsonRecord, FieldByFieldComparison) {
    Save a, b;
    EXPECT_TRUE(json::FieldsEqual(a, b));
    EXPECT_TRUE(json::EqualsDefault(a));
    b.rewards.push_back({});
    EXPECT_FALSE(json::FieldsEqual(a, b));
    a.rewards.push_back({});
    EXPECT_TRUE(json::FieldsEqual(a, b));
    b.main.amount = 1;
    b.name = "other";
    EXPECT_EQ(json::DifferingFields(a, b), (std::vector<std::string>{"name", "main"}));
    EXPECT_FALSE(json::EqualsDefault(b));

    Everything x, y;
    x.f = y.f = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(json::FieldsEqual(x, y));  // NaN equals NaN here
    y.f = 0;
    EXPECT_FALSE(json::FieldsEqual(x, y));
}

// The configuration rule: a remote value that reads as the all-default record (numbers 0, flags
// false, texts and lists empty) is rejected, whatever the record's own initialisers are.
TEST(JsonRecord, AllZeroRecordCheck) {
    EXPECT_FALSE(json::IsZeroRecord(Config{}));  // the editor default is not all-zero
    auto r = json::FromJson<Config>(R"({"minimumLevel":0,"enabled":false,"title":"","milestones":[]})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(json::IsZeroRecord(r.value));
    EXPECT_FALSE(json::EqualsDefault(r.value));
    r = json::FromJson<Config>(R"({"minimumLevel":0,"enabled":false,"title":"","milestones":[0]})");
    EXPECT_FALSE(json::IsZeroRecord(r.value));
    EXPECT_TRUE(json::IsZeroRecord(Empty{}));
    Everything e;
    EXPECT_TRUE(json::IsZeroRecord(e) == false);  // tint's alpha is 1 and currency is -1
    e.currency = CurrencyType::Energy;
    e.tint.a = 0;
    EXPECT_TRUE(json::IsZeroRecord(e));
}

// ---- The reader's parser accepts exactly what nlohmann accepts ---------------------------

namespace {

std::string RandomString(std::mt19937& rng) {
    static const char* pieces[] = {"a", "Z", " ", "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t",
                                   "\\u0000", "\\u00e9", "\\u20AC", "\\ud83d\\ude00", "\xC3\xA9", "\xE2\x82\xAC",
                                   "\xF0\x9F\x98\x80", "\x7f", "{", "]", ":", ","};
    std::string s = "\"";
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
    return s + "\"";
}

std::string RandomNumber(std::mt19937& rng) {
    static const char* fixed[] = {"0", "-0", "1", "-1", "0.5", "-0.0", "1e5", "1E+5", "1e-5", "2.5E-3", "123456789",
                                  "9223372036854775807", "-9223372036854775808", "9223372036854775808",
                                  "18446744073709551615", "18446744073709551616", "-9223372036854775809",
                                  "123456789012345678901234567890", "1e308", "1e309", "-1e400", "1e-400", "3e-324",
                                  "2e-324", "4.9406564584124654e-324", "2.4703282292062328e-324",
                                  "1.7976931348623157e308", "1.7976931348623159e308", "0.000000000000000000001e-300",
                                  "100000000000000000000000e-330", "0.1", "0.30000000000000004"};
    if (rng() % 2) return fixed[rng() % std::size(fixed)];
    std::string s;
    if (rng() % 2) s += '-';
    s += std::to_string(rng() % 100000);
    if (rng() % 2) s += "." + std::to_string(rng() % 1000);
    if (rng() % 3 == 0) s += std::string(rng() % 2 ? "e" : "E") + (rng() % 2 ? "-" : "+") + std::to_string(rng() % 40);
    return s;
}

std::string Ws(std::mt19937& rng) {
    static const char* ws[] = {"", "", "", " ", "\n", "\t", "\r\n  "};
    return ws[rng() % std::size(ws)];
}

std::string RandomValue(std::mt19937& rng, int depth) {
    const unsigned kind = rng() % (depth > 3 ? 5 : 7);
    switch (kind) {
        case 0: return RandomString(rng);
        case 1: return RandomNumber(rng);
        case 2: return "true";
        case 3: return rng() % 2 ? "false" : "null";
        case 4: return RandomNumber(rng);
        case 5: {
            std::string s = "{" + Ws(rng);
            const int n = static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i) {
                if (i) s += "," + Ws(rng);
                s += RandomString(rng) + Ws(rng) + ":" + Ws(rng) + RandomValue(rng, depth + 1) + Ws(rng);
            }
            return s + "}";
        }
        default: {
            std::string s = "[" + Ws(rng);
            const int n = static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i) {
                if (i) s += "," + Ws(rng);
                s += RandomValue(rng, depth + 1) + Ws(rng);
            }
            return s + "]";
        }
    }
}

void Mutate(std::mt19937& rng, std::string& s) {
    static const char interesting[] = "{}[]\",:\\ 0123456789eE.-+tfnu\x01\x1f\x7f\x80\xbf\xc0\xc3\xed\xef\xf4\xf5\xff";
    if (s.empty()) s = "x";
    const size_t at = rng() % s.size();
    const char c = interesting[rng() % (sizeof interesting - 1)];
    switch (rng() % 4) {
        case 0: s.erase(at, 1); break;
        case 1: s.insert(s.begin() + static_cast<long>(at), c); break;
        case 2: s[at] = c; break;
        default: s.resize(at); break;
    }
}

}  // namespace

TEST(JsonRecord, ItsParserAgreesWithNlohmannOnAcceptanceAndEvents) {
    const std::string fixed[] = {
        "", " ", "{}", "[]", "\xEF\xBB\xBF{}", "\xEF\xBB{}", "{} ", "{}{}", "{\"a\":1,}", "[1,]", "[1 2]",
        "{\"a\" 1}", "{1:2}", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\x\"",
        "\"\t\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xf0\x8f\xbf\xbf\"", "01", "-", "1.",
        ".5", "1e", "+1", "tru", "nul", "NaN", "Infinity", "[1e309]", "[-1e-400]", "[1e-400]", std::string("[0]\0", 4),
        std::string("\"a\0b\"", 5), "[\"\\u0000\"]", "{\"a\":[{\"b\":[[],{}]}]}",
    };
    for (const std::string& text : fixed) {
        SCOPED_TRACE(text);
        EXPECT_EQ(json::detail::ParseTranscript(text, false), json::detail::ParseTranscript(text, true));
    }
    // TOLVANNE_FUZZ_ITERATIONS / TOLVANNE_FUZZ_SEED run a longer or another search by hand.
    const char* envIterations = std::getenv("TOLVANNE_FUZZ_ITERATIONS");
    const char* envSeed = std::getenv("TOLVANNE_FUZZ_SEED");
    const int iterations = envIterations ? std::atoi(envIterations) : 20000;
    std::mt19937 rng(envSeed ? static_cast<unsigned>(std::atoi(envSeed)) : 777u);
    int accepted = 0;
    for (int i = 0; i < iterations; ++i) {
        std::string text = RandomValue(rng, 0);
        const int mutations = static_cast<int>(rng() % 4);  // 0: valid as generated
        for (int m = 0; m < mutations; ++m) Mutate(rng, text);
        const auto ours = json::detail::ParseTranscript(text, false);
        const auto theirs = json::detail::ParseTranscript(text, true);
        accepted += theirs.has_value();
        ASSERT_EQ(ours, theirs) << "text: " << text;
    }
    EXPECT_GT(accepted, iterations / 4);
    EXPECT_LT(accepted, iterations - iterations / 20);
}
