// The records' own JSON reader must read every text exactly as the reading through nlohmann's
// parser does: the same values, the same report, the same error (it hands what it is unsure of
// to nlohmann, so a difference means it accepted or classed something on its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace {

enum class Mood : std::int8_t { Calm = 0, Busy = 3 };

struct Inner {
    int count = 7;
    std::string label = "x";
    std::vector<float> weights;
    TOLVANNE_RECORD(Inner, count, label, weights)
};

struct Sample {
    bool flag = false;
    int small = -1;
    std::uint8_t byte = 0;
    std::int64_t big = 0;
    std::uint64_t ubig = 0;
    float f = 0.5f;
    double d = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Inner inner;
    std::vector<int> ints;
    std::vector<bool> bits;
    std::vector<Inner> inners;
    std::vector<std::vector<double>> grid;
    std::vector<std::string> names;
    TOLVANNE_RECORD(Sample, flag, small, byte, big, ubig, f, d, text, mood, inner, ints, bits, inners, grid,
                    names)
};

// FromJson's contract, read through nlohmann's parser only.
engine::json::ReadResult<Sample> Reference(std::string_view text) {
    engine::json::ReadResult<Sample> r;
    r.report = engine::json::detail::ReadInto(text, &r.value, engine::json::detail::OpsOf<Sample>());
    if (!r.report.ok()) r.value = Sample{};
    return r;
}

void ExpectSameAsReference(const std::string& text) {
    SCOPED_TRACE(::testing::Message() << "text: " << text);
    const auto fast = engine::json::FromJson<Sample>(text);
    const auto ref = Reference(text);
    EXPECT_EQ(fast.report.error, ref.report.error);
    EXPECT_EQ(fast.report.present, ref.report.present);
    EXPECT_EQ(fast.report.mismatched, ref.report.mismatched);
    EXPECT_EQ(fast.report.unknown, ref.report.unknown);
    EXPECT_TRUE(engine::json::FieldsEqual(fast.value, ref.value));

    // Overwriting sets what the text has and keeps the rest; on a failure, keeps it all.
    auto prepared = [] {
        Sample s;
        s.small = 42;
        s.inner.label = "kept";
        return s;
    };
    Sample a = prepared(), b = prepared();
    const auto fa = engine::json::FromJsonOverwrite(text, a);
    if (ref.report.ok()) engine::json::detail::ReadInto(text, &b, engine::json::detail::OpsOf<Sample>());
    EXPECT_EQ(fa.error, ref.report.error);
    EXPECT_TRUE(engine::json::FieldsEqual(a, b));
}

const char* kValid =
    R"({"flag":true,"small":-12,"byte":200,"big":-9223372036854775808,"ubig":18446744073709551615,)"
    R"("f":0.1,"d":-2.5e-3,"text":"caf\u00e9 \"q\" \\ \/ \b\f\n\r\t \ud83d\ude00 \u0000 ü","mood":3,)"
    R"("inner":{"count":3,"label":"in","weights":[1,2.5,-0.0,1e3]},"ints":[1,-2,3],"bits":[true,false],)"
    R"("inners":[{"count":1},{"label":"b","weights":[]},{}],"grid":[[1.5,2],[],[3]],"names":["a","","c"],)"
    R"("extra":{"deep":[[{"x":null}]]},"more":[1,{"y":"z"}]})";

}  // namespace

TEST(JsonFastRead, ReadsLikeTheReferenceParser) {
    const std::vector<std::string> texts = {
        kValid,
        // White space everywhere, empty containers, duplicate keys, keys out of order.
        " \t\r\n{ \"small\" : 1 , \"small\":2,\"ints\":[ ],\"inner\":{ }, \"flag\" :false } \n",
        "{}",
        // Type mismatches and ranges.
        R"({"flag":1,"small":3.0,"byte":256,"big":1e3,"ubig":-1,"f":1e39,"d":"NaN","text":5,"mood":"x"})",
        R"({"small":2147483648,"byte":-0,"big":9223372036854775808,"ubig":18446744073709551616,"f":"Infinity"})",
        R"({"inner":[],"ints":{},"bits":[1,true,null],"inners":[1,[2],{"count":"no"}],"grid":[1,[true]]})",
        R"({"f":1e-50,"d":1e-400,"small":-0.0,"big":12345678901234567890123,"d":1e400})",
        R"({"text":null,"names":[null,"a",1],"inner":{"weights":[1,"x",3]}})",
        // Not objects.
        "[]",
        "[1,2]",
        "\"text\"",
        "12",
        "-3.5",
        "true",
        "null",
        // Syntax errors and texts only nlohmann decides about.
        "",
        " ",
        "{",
        "}",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\":1,}",
        "{,}",
        "[1,]",
        "{\"a\":01}",
        "{\"a\":1.}",
        "{\"a\":.5}",
        "{\"a\":-}",
        "{\"a\":1e}",
        "{\"a\":+1}",
        "{\"a\":tru}",
        "{\"a\":nul}",
        "{\"a\":falsey}",
        "{\"a\":\"\\x\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\ud800\"}",
        "{\"a\":\"\\udc00\"}",
        "{\"a\":\"\\ud800\\u0041\"}",
        "{\"a\":\"tab\there\"}",
        "{\"a\":\"\xC3\"}",
        "{\"a\":\"\xED\xA0\x80\"}",
        "{\"a\":\"\xF4\x90\x80\x80\"}",
        "{\"a\":\"\xC0\xAF\"}",
        "\xEF\xBB\xBF{\"small\":5}",
        std::string("{\"small\":5}\0", 12),
        std::string("{\"small\":5}\0junk", 16),
        "{\"small\":5} {}",
        "{\"small\":5}]",
        "{'a':1}",
        "{\"a\":1 \"b\":2}",
        "{\"a\" 1}",
        "{\"a\":[1 2]}",
        "{\"a\":NaN}",
        "{\"a\":Infinity}",
        "/*c*/{}",
        "{\"a\":1}//c",
        "{\"text\":\"unterminated}",
    };
    for (const auto& t : texts) ExpectSameAsReference(t);

    // Deep nesting: past what the own reader takes, nlohmann reads it.
    std::string deep = "{\"extra\":" + std::string(300, '[') + std::string(300, ']') + ",\"small\":9}";
    ExpectSameAsReference(deep);
    ExpectSameAsReference("{\"extra\":" + std::string(300, '['));
}

TEST(JsonFastRead, EveryOneByteDamageReadsLikeTheReferenceParser) {
    // Each byte of a text using every feature deleted, doubled, or replaced by a character that
    // matters to the grammar.
    const std::string valid = kValid;
    const std::string replacements = "{}[],:\"\\ 0-.eE+tn\x01\x80";
    for (size_t i = 0; i < valid.size(); ++i) {
        std::string cut = valid;
        cut.erase(i, 1);
        ExpectSameAsReference(cut);
        std::string doubled = valid;
        doubled.insert(i, 1, valid[i]);
        ExpectSameAsReference(doubled);
        for (char r : replacements) {
            if (r == valid[i]) continue;
            std::string changed = valid;
            changed[i] = r;
            ExpectSameAsReference(changed);
        }
    }
}
