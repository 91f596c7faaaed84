// The launch extras' reader: members in order as texts, nested values as compact JSON, repeated
// keys as a JSON object holds them; the size and nesting limits; many keys in one pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/push/PushMessagingClass.h"

namespace {

using Extras = std::vector<std::pair<std::string, std::string>>;
using engine::PlayerActivityClass;

std::string Nested(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

std::string SixDigits(std::size_t n) {
    std::string digits = std::to_string(n);
    return std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

TEST(LaunchExtrasTest, MembersReadAsTextsInTheirOrder) {
    struct Case {
        std::string json;
        Extras extras;
    };
    const Case cases[] = {
        {R"({"google.message_id":"0:1%ab","google.sent_time":1766860000000,"brevant.campaign":"x y"})",
         {{"google.message_id", "0:1%ab"},
          {"google.sent_time", "1766860000000"},
          {"brevant.campaign", "x y"}}},
        {R"({"n": null, "t": true, "u": 18446744073709551615, "i": -3, "f": 2.5, "e": ""})",
         {{"n", "null"}, {"t", "true"}, {"u", "18446744073709551615"}, {"i", "-3"}, {"f", "2.5"}, {"e", ""}}},
        {R"({"a": {"z": [1, {"q": "\u00e9\n"}], "y": {}}, "b": []})",
         {{"a", "{\"z\":[1,{\"q\":\"\xc3\xa9\\n\"}],\"y\":{}}"}, {"b", "[]"}}},
        // A repeated key keeps its first place and takes its last value, at every level.
        {R"({"k": "1", "j": "2", "k": "3", "o": {"a": 1, "b": 2, "a": {"c": 3}}})",
         {{"k", "3"}, {"j", "2"}, {"o", "{\"a\":{\"c\":3},\"b\":2}"}}},
        {"{}", {}},
        // The top object and 31 levels below it: the deepest that is read.
        {"{\"deep\": " + Nested(PlayerActivityClass::kMaxLaunchExtrasDepth - 1) + "}",
         {{"deep", Nested(PlayerActivityClass::kMaxLaunchExtrasDepth - 1)}}},
    };
    for (const Case& c : cases) {
        Extras out;
        std::string error;
        EXPECT_TRUE(PlayerActivityClass::ParseLaunchExtras(c.json, out, error)) << c.json << ": " << error;
        EXPECT_EQ(out, c.extras) << c.json;
    }
}

TEST(LaunchExtrasTest, MalformedTooDeepOrTooLargeTextsAreRefusedWithTheirReason) {
    std::string large = "{\"k\": \"" + std::string(PlayerActivityClass::kMaxLaunchExtrasBytes, 'x') + "\"}";
    struct Case {
        std::string json;
        std::string error;
    };
    const Case cases[] = {
        {"", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {"{\"a\": 1", "not a JSON object"},
        {"{} {}", "not a JSON object"},
        {"{\"a\": \"\xff\"}", "not a JSON object"},
        {"{\"deep\": " + Nested(PlayerActivityClass::kMaxLaunchExtrasDepth) + "}",
         "nested deeper than 32 levels"},
        // Deep enough to overflow a reader that recurses.
        {"{\"deep\": " + Nested(70000) + "}", "nested deeper than 32 levels"},
        {"{\"deep\": " + std::string(1000000, '[') + "}", "nested deeper than 32 levels"},
        {large, "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        Extras out{{"kept", "as it was"}};
        std::string error;
        EXPECT_FALSE(PlayerActivityClass::ParseLaunchExtras(c.json, out, error)) << c.json.substr(0, 40);
        EXPECT_EQ(error, c.error) << c.json.substr(0, 40);
        EXPECT_EQ(out, (Extras{{"kept", "as it was"}}));
    }
}

// A text at the size limit made of the shortest distinct keys (about 95,000): a reader that looks
// each key up among those before it needs billions of comparisons (minutes); one pass reads it at once.
TEST(LaunchExtrasTest, AMaximalTextOfDistinctKeysIsReadWhole) {
    std::string json = "{";
    std::size_t count = 0;
    for (;; ++count) {
        const std::string member = (count ? "," : "") + ("\"" + SixDigits(count) + "\":0");
        if (json.size() + member.size() + 1 > PlayerActivityClass::kMaxLaunchExtrasBytes) break;
        json += member;
    }
    json += "}";
    ASSERT_GT(count, 90000u);
    Extras out;
    std::string error;
    ASSERT_TRUE(PlayerActivityClass::ParseLaunchExtras(json, out, error)) << error;
    ASSERT_EQ(out.size(), count);
    EXPECT_EQ(out.front(), (std::pair<std::string, std::string>{"000000", "0"}));
    EXPECT_EQ(out.back().first, SixDigits(count - 1));
}

}  // namespace
