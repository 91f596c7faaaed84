/*
 * Checks how JSON text is read into records: FromJson starts from a record's defaults,
 * FromJsonOverwrite from the values the given record already has. Both produce a report that keeps
 * two kinds of trouble apart. A text that can't be parsed, or whose root is not an object, fails
 * as a whole and changes nothing; a single value of the wrong type only lands in the mismatched
 * list while the rest is read. Fields are named by path, such as "main.amount" or
 * "rewards[0].new". Several tests write with ToJson first, so that the writer and the reader are
 * held to the same format.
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

// ---- Reading ----------------------------------------------------------------------------

TEST(JsonRecord, MissingFieldsKeepTheirDefaults) {
    auto r = json::FromJson<Save>(R"({"playDays":4})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.playDays, 4);
    EXPECT_EQ(r.value.name, "player");
    EXPECT_EQ(r.value.volume, 1.0f);
    EXPECT_TRUE(r.value.tutorial);
    EXPECT_EQ(r.value.main.currency, CurrencyType::Coins);
    // Only what the text names is listed; fields that fell back to their defaults are not.
    EXPECT_EQ(r.report.present, std::vector<std::string>{"playDays"});

    // An object without fields is a successful read, unlike the empty text in the failure test
    // below.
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
    // Parent and child have separate paths: "main":{} makes main present but none of its fields.
    EXPECT_FALSE(present.has("main.amount"));

    auto missing = json::FromJson<Save>(R"({"main":{"amount":0}})");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.has("name"));
    EXPECT_EQ(missing.value.name, "player");
    EXPECT_TRUE(missing.has("main.amount"));
    // A nested record's own path comes first, then the paths of the fields found in it.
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
    // Paths follow the order of the text. An unknown object or list is named once and its contents
    // are not, so there is "obj" but no "obj.a"; inside known records the path leads down to the
    // unknown field.
    EXPECT_EQ(r.report.unknown,
              (std::vector<std::string>{"extra", "obj", "arr", "main.zzz", "rewards[0].new", "s"}));
    EXPECT_TRUE(r.report.mismatched.empty());
}

TEST(JsonRecord, ParseFailuresAreReportedAndLeaveTheTargetUntouched) {
    // Three kinds of failure: broken syntax or encoding, a number too large for a double (1e400),
    // and well-formed JSON whose root is not an object.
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
        // Some texts hold a good playDays before the error, such as the one with the trailing
        // comma. Its 1 must not replace the 99, so nothing may reach the target until the whole
        // text has proved good.
        auto rep = json::FromJsonOverwrite(text, s);
        EXPECT_FALSE(rep.ok());
        EXPECT_FALSE(rep.error.empty());
        EXPECT_EQ(s.playDays, 99);
        EXPECT_EQ(s.name, "mine");
        // The same text through FromJson: with no earlier values to keep, the result must be the
        // all-default record, not a half-filled one.
        auto fresh = json::FromJson<Save>(text);
        EXPECT_FALSE(fresh);
        EXPECT_TRUE(json::EqualsDefault(fresh.value));
    }
    // A syntax error passes on the parser's message, so only a part of it is compared; a wrong
    // root has a fixed text of its own.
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
    // The default is true as well, so this value alone can't show whether the 1 was taken for
    // true; the mismatched list below settles it.
    EXPECT_TRUE(r.value.tutorial);
    EXPECT_TRUE(r.value.counts.empty());
    EXPECT_EQ(r.value.main.amount, 0);
    ASSERT_EQ(r.value.rewards.size(), 3u);  // bad elements become defaults, indices stay aligned
    EXPECT_EQ(r.value.rewards[0].amount, 0);
    EXPECT_EQ(r.value.rewards[1].amount, 0);
    EXPECT_EQ(r.value.rewards[2].amount, 2);
    // The path points at the smallest part that failed: the text in the first reward names its
    // amount, while the bare 3 names the whole element. "12" is not converted to a number, and
    // lastDayDate is absent because its 5 was read normally.
    EXPECT_EQ(r.report.mismatched,
              (std::vector<std::string>{"playDays", "name", "volume", "tutorial", "counts", "main",
                                        "rewards[0].amount", "rewards[1]"}));
    EXPECT_TRUE(r.has("playDays"));  // present, though mismatched
}

TEST(JsonRecord, IntegersTable) {
    // A row with matches false expects the field to be present, listed as mismatched and left at
    // its default.
    struct Row {
        const char* json;
        const char* field;
        bool matches;
    };
    // Most rows stand in pairs around a limit: the last value that fits and the first that
    // doesn't. A number written with a point or exponent is taken for an integer if it has no
    // fraction, so 3.0 and 1e3 pass and 3.5 fails. 9223372036854775808.0 is 2^63, one past the
    // largest int64; that largest value itself rounds up to 2^63 as a double, so a plain "not
    // greater than" check in doubles would let it through.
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
        // A mismatch is not a failure, so the read as a whole succeeds for the bad rows too.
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
    // Above the signed range and not exact as a double, where it would round up to 2^64.
    e.u64 = std::numeric_limits<std::uint64_t>::max() - 1;
    e.stamps = {std::numeric_limits<std::int64_t>::min(), 9007199254740993, -1};  // 2^53 + 1 is not a double
    const std::string text = json::ToJson(e);
    // The text is checked as well as the round trip, so digits lost in writing are told apart from
    // digits lost in reading.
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
    // Only the number's range is checked, not whether it has a name: 42 is kept, while the table
    // above refuses 256 for slot.
    EXPECT_EQ(static_cast<int>(r.value.currency), 42);
}

TEST(JsonRecord, NestedListsRoundTrip) {
    Everything e;
    // std::vector<bool> packs its elements into bits, so there is no bool to point at; it can't be
    // filled through element addresses like the other lists.
    e.flags = {true, false, true};
    e.tags = {"a", "", "\xC3\xA9t\xC3\xA9"};
    e.grid = {{1, 2}, {}, {3}};
    // These fractions are exact in binary, so the comparison doesn't hang on rounding.
    e.pos = {1.5f, -2};
    e.tint = engine::Color(0.25f, 0.5f, 0.75f, 1);
    auto r = json::FromJson<Everything>(json::ToJson(e));
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(json::FieldsEqual(r.value, e));
    EXPECT_EQ(r.value.flags, e.flags);
    EXPECT_EQ(r.value.grid, e.grid);

    // A record that holds a list of its own type. Empty lists are written as [], not left out, as
    // the leaves show.
    Node tree{1, {{2, {}}, {3, {{4, {}}}}}};
    const std::string text = json::ToJson(tree);
    EXPECT_EQ(
        text,
        R"({"value":1,"children":[{"value":2,"children":[]},{"value":3,"children":[{"value":4,"children":[]}]}]})");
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
    // A bad element keeps its place with an empty value: "x" becomes 0, the 5 where a list belongs
    // becomes an empty list, and the 1 among the flags becomes false.
    EXPECT_EQ(m.value.grid, (std::vector<std::vector<int>>{{1, 0}, {}, {2}}));
    EXPECT_EQ(m.value.flags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m.report.mismatched, (std::vector<std::string>{"grid[0][1]", "grid[1]", "flags[1]"}));
}

TEST(JsonRecord, StringsAreEscapedAndRoundTrip) {
    Everything e;
    // The null character is added separately because a literal holding it would be cut off there
    // when turned into a string. The space after \x07 ends the escape, which would otherwise
    // swallow the "de" of "del" as hex digits.
    e.s =
        std::string("quote\" backslash\\ slash/ nl\n cr\r tab\t bs\b ff\f nul") + '\0' + " bell\x07 del\x7f";
    e.s += " \xE2\x82\xAC \xF0\x9F\x98\x80";  // euro sign, emoji
    const std::string text = json::ToJson(e);
    EXPECT_NE(text.find(R"(quote\" backslash\\ slash/ nl\n cr\r tab\t bs\b ff\f nul\u0000 bell\u0007 del)"
                        "\x7f"),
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
    // The literal is split because b, c and d are hex digits and would be read as part of the
    // escapes before them.
    e.s =
        "a\xff"
        "b\xC3"
        "c\xED\xA0\x80"
        "d";  // stray byte, cut sequence, encoded surrogate
    const std::string text = json::ToJson(e);
    // The reader refuses text that is not UTF-8, so this succeeds only if the writer has replaced
    // the bad bytes.
    auto r = json::FromJson<Everything>(text);
    ASSERT_TRUE(r) << r.error();
    // One replacement each for the stray byte and the cut sequence, whose following "c" survives,
    // but three for the surrogate, one per byte.
    EXPECT_EQ(r.value.s,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
              "d");
}

TEST(JsonRecord, NonFiniteNumbersUseStrings) {
    Everything e;
    e.f = std::numeric_limits<float>::quiet_NaN();
    e.d = -std::numeric_limits<double>::infinity();
    const std::string text = json::ToJson(e);
    // JSON has no number for these, so they go out as quoted names.
    EXPECT_NE(text.find(R"("f":"NaN","d":"-Infinity")"), std::string::npos) << text;
    auto r = json::FromJson<Everything>(text);
    ASSERT_TRUE(r);
    // NaN is unequal to itself, so EXPECT_EQ would fail here.
    EXPECT_TRUE(std::isnan(r.value.f));
    EXPECT_EQ(r.value.d, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(r.report.mismatched.empty());
}

TEST(JsonRecord, DeepUnknownNestingIsSkipped) {
    std::string text = R"({"junk":)";
    // Deep enough that a reader calling itself once per level risks running out of stack. The
    // playDays after it shows that reading resumes at the right place.
    text += std::string(20000, '[');
    text += std::string(20000, ']');
    text += R"(,"playDays":3})";
    auto r = json::FromJson<Save>(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value.playDays, 3);
}
