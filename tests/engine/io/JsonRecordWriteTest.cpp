/*
 * Checks the text ToJson produces, and that FromJson turns such text back into the same values.
 * Layout is compared with exact strings, validity with nlohmann's parser as an independent reader,
 * and floating-point values bit by bit. The float tests mostly travel through an Everything record
 * in which just f and d are set, so a failure points at number handling. Bits are compared because
 * == treats -0.0 and 0.0 as equal and NaN as unequal to itself.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/io/JsonRecordTestTypes.h"

// ---- Writing ----------------------------------------------------------------------------

TEST(JsonRecord, WritesCompactInDeclarationOrder) {
    Save s;
    s.playDays = 3;
    // This value needs more than 32 bits, so a writer that narrowed it would print another number.
    s.lastDayDate = 1700000000123;
    s.name = "x";
    s.volume = 0.5f;
    s.tutorial = false;
    s.counts = {1, 2};
    s.main = {CurrencyType::Gems, 10};
    // None has the value -1, so this also covers an enum written with a minus sign.
    s.rewards = {{CurrencyType::Energy, 5}, {CurrencyType::None, -1}};
    EXPECT_EQ(json::ToJson(s),
              R"({"playDays":3,"lastDayDate":1700000000123,"name":"x","volume":0.5,"tutorial":false,)"
              R"("counts":[1,2],"main":{"currency":2,"amount":10},)"
              R"("rewards":[{"currency":0,"amount":5},{"currency":-1,"amount":-1}]})");
    // Defaults are written out, not skipped: an empty vector becomes [], and the whole number 1.0f
    // keeps its ".0".
    EXPECT_EQ(json::ToJson(Save{}),
              R"({"playDays":0,"lastDayDate":0,"name":"player","volume":1.0,"tutorial":true,"counts":[],)"
              R"("main":{"currency":1,"amount":0},"rewards":[]})");
    EXPECT_EQ(json::ToJson(Empty{}), "{}");
    EXPECT_EQ(json::ToJson(Cell{}), R"({"gridSlotID":0,"treeID":-1,"BubbleTimestamp":0})");
    EXPECT_EQ(json::ToJson(othergame::Vector2i{3, -4}), R"({"x":3,"y":-4})");
    EXPECT_EQ(json::ToJson(engine::Vector3{1, 2.5f, -3}), R"({"x":1.0,"y":2.5,"z":-3.0})");
    // A vector can be the root value; no record has to wrap it.
    EXPECT_EQ(json::ToJson(std::vector<int>{1, 2, 3}), "[1,2,3]");
}

TEST(JsonRecord, DerivedRecordsWriteTheBaseFieldsFirst) {
    Derived d;
    d.version = 3;
    d.id = "a";
    EXPECT_EQ(json::ToJson(d), R"({"version":3,"id":"a"})");
    // Input keys are matched by name, not position: id comes before version here, the reverse of
    // the written order.
    auto r = json::FromJson<Derived>(R"({"id":"b","version":9})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.version, 9);
    EXPECT_EQ(r.value.id, "b");
}

TEST(JsonRecord, OutputIsValidJsonWithTheSameValues) {
    Everything e;
    e.flag = true;
    e.i64 = std::numeric_limits<std::int64_t>::min();
    // The largest 64-bit value has no exact double, so a detour through floating point would
    // change it.
    e.u64 = std::numeric_limits<std::uint64_t>::max();
    e.s = "q\"\\\n";
    // The empty row in the middle checks that commas stay right around an element that writes no
    // content.
    e.grid = {{1}, {}, {2, 3}};
    const std::string text = json::ToJson(e);
    // The ordered variant keeps keys as they appear in the text; plain nlohmann::json sorts them,
    // and the comparison with FieldNames would then fail.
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
    // An array inside the record puts each element on its own line, one level deeper at eight
    // spaces, with the closing bracket back at four. An empty array stays on the line of its key.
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
    // Digits are as few as still identify the float: a third needs eight, the smallest subnormal
    // just one. 16777216 is printed in full with ".0", while 1e20 switches to an exponent. JSON
    // has no number for NaN or the infinities, so these become quoted strings.
    const Row rows[] = {
        {0.0f, "0.0"},
        {1.0f, "1.0"},
        {-2.0f, "-2.0"},
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {1.0f / 3.0f, "0.33333334"},
        {-0.0f, "-0.0"},
        {16777216.0f, "16777216.0"},
        {1e20f, "1e+20"},
        {1.5e-7f, "1.5e-07"},
        {FLT_MAX, "3.4028235e+38"},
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
        // The bit comparison also demands that the sign of -0.0 survives and that "NaN" reads back
        // as the quiet NaN that was written.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.value.f), std::bit_cast<std::uint32_t>(r.value))
            << back.value.f;
    }
}

TEST(JsonRecord, FloatsAndDoublesRoundTripExactly) {
    // The fixed seed gives the generator the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        Everything e;
        std::uint32_t bits = rng();
        e.f = std::bit_cast<float>(bits);
        // Random bits can form a NaN with arbitrary payload bits, which the text "NaN" cannot
        // carry, so such patterns are left out.
        if (!std::isfinite(e.f)) continue;
        e.d = std::bit_cast<double>((static_cast<std::uint64_t>(rng()) << 32) | rng());
        // Only the double is replaced here, so the float drawn in this round is still tested.
        if (!std::isfinite(e.d)) e.d = 0;
        auto back = json::FromJson<Everything>(json::ToJson(e));
        ASSERT_TRUE(back) << back.error();
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.value.f), bits) << json::ToJson(e);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back.value.d), std::bit_cast<std::uint64_t>(e.d))
            << json::ToJson(e);
    }
}

TEST(JsonRecord, FloatFieldsReadIntegersAndRejectOutOfRange) {
    auto r = json::FromJson<Everything>(R"({"f":3,"d":-7})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value.f, 3.0f);
    EXPECT_EQ(r.value.d, -7.0);
    // 1e39 lies above the largest float, about 3.4e38, but well within a double. The float field
    // keeps its default and is reported as mismatched, while the parse as a whole succeeds and d
    // is read.
    r = json::FromJson<Everything>(R"({"f":1e39,"d":1e39})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value.f, 0.0f);
    EXPECT_TRUE(r.report.isMismatched("f"));
    EXPECT_EQ(r.value.d, 1e39);
    // Too small is treated differently from too large: 1e-50 is below the smallest subnormal float
    // and rounds to zero without a mismatch. The value is 0 in both cases, so only the report
    // tells them apart.
    r = json::FromJson<Everything>(R"({"f":1e-50})");
    EXPECT_EQ(r.value.f, 0.0f);
    EXPECT_FALSE(r.report.isMismatched("f"));
}
