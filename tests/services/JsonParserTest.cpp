// The framework's JSON text layer: parsing into property trees, leaf kinds, format and escape
// errors, lenient bare words, escaping, the tree writer and pretty printing.
#include <string>
#include <vector>

#include "services/JsonTestSupport.h"
#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/json/JsonParser.h"
#include "services/json/JsonUtility.h"
#include "services/properties/JsonProperty.h"

using namespace Palvorn;
using namespace Palvorn::Serialization;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Tree = std::shared_ptr<PropertyTree>;

namespace {

class JsonParserTest : public servicestest::QuietLogTest {
protected:
    // A path that leads nowhere, or to a property that is not a JsonProperty, makes the cast null.
    // Throwing then fails the test with the path in the message. The returned reference stays
    // valid only as long as the tree holds the leaf, so the caller must keep the tree.
    static const JsonProperty& Leaf(const Tree& tree, const std::string& path) {
        auto p = std::dynamic_pointer_cast<JsonProperty>(tree->GetProperty(path));
        if (!p) throw std::runtime_error("no leaf " + path);
        return *p;
    }
    // The message of the format error that parsing raises.
    static std::string FormatError(const std::string& json) {
        // Only the format exception is caught. Any other type passes through and fails the test,
        // so a message returned from here also proves which exception was raised.
        try {
            Json::GetPropertyTreeFromJson(json);
        } catch (const InvalidJsonFormatException& e) {
            return e.what();
        }
        // A marker, not an empty string, so a comparison that expected an error fails with a
        // readable reason.
        return "(no error)";
    }
};

TEST_F(JsonParserTest, ObjectsArraysAndLeafKinds) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":1,"b":[true,null,"x"],"c":{}})");
    EXPECT_EQ(Leaf(t, "a").Value(), "1");
    EXPECT_EQ(Leaf(t, "a").ObjectType(), JsonObjectType::Number);
    Tree b = t->GetPropertyTree("b");
    ASSERT_TRUE(b);
    // Array elements are stored under their index written as text, which is why "0" and "1" work
    // as paths below. This flag is what marks the tree as an array.
    EXPECT_TRUE(b->HasSequentialLayout());
    EXPECT_EQ(Leaf(b, "0").ObjectType(), JsonObjectType::Boolean);
    EXPECT_EQ(Leaf(b, "0").Value(), "true");
    EXPECT_EQ(Leaf(b, "1").ObjectType(), JsonObjectType::Null);
    EXPECT_EQ(Leaf(b, "2").ObjectType(), JsonObjectType::String);
    // The value of a leaf is text whatever its kind, so this flag is needed to tell the string "x"
    // from a bare word like null when writing.
    EXPECT_TRUE(Leaf(b, "2").EnquoteValue());
    EXPECT_FALSE(Leaf(b, "1").EnquoteValue());
    Tree c = t->GetPropertyTree("c");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Properties().empty());
    EXPECT_TRUE(c->PropertyTrees().empty());
    // An empty object and an empty array both have no leaves and no subtrees; only this flag tells
    // them apart.
    EXPECT_FALSE(c->HasSequentialLayout());
    EXPECT_EQ(Leaf(t, "b/2").Value(), "x");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JsonParserTest, ArraysOfObjectsAndNestedArrays) {
    // Leaves and subtrees share one index count. The 4 is the only leaf at the top level but sits
    // at "2", after the object at "0" and the array at "1".
    Tree t = Json::GetPropertyTreeFromJson(R"([{"k":1},[2,[3]],4])");
    EXPECT_TRUE(t->HasSequentialLayout());
    EXPECT_EQ(Leaf(t, "0/k").Value(), "1");
    EXPECT_EQ(Leaf(t, "1/0").Value(), "2");
    EXPECT_EQ(Leaf(t, "1/1/0").Value(), "3");
    EXPECT_EQ(Leaf(t, "2").Value(), "4");
    EXPECT_TRUE(t->GetPropertyTree("1/1")->HasSequentialLayout());
}

TEST_F(JsonParserTest, BlanksAroundAndAfterBareValues) {
    // A blank ends a bare value, so in "1 2" the value is 1 and the 2 is dropped. Blanks inside
    // quotes belong to the value. Numbers keep the spelling of the text, as -3.5e+2 shows.
    struct Case {
        const char* json;
        const char* value;
    } cases[] = {
        {R"({"a": 12 })", "12"},
        {R"({"a":1 2})", "1"},
        {"\n\t {\n\"a\" :\r\n-3.5e+2\n}", "-3.5e+2"},
        {R"({"a":"  spaced  "})", "  spaced  "},
        {R"({"a":""})", ""},
    };
    for (const Case& c : cases) {
        Tree t = Json::GetPropertyTreeFromJson(c.json);
        EXPECT_EQ(Leaf(t, "a").Value(), c.value) << c.json;
    }
}

TEST_F(JsonParserTest, EmptyTextAndWhatSurroundsTheDocument) {
    // Empty or blank text gives an empty tree, not a null pointer or an error.
    for (const char* json : {"", "   \n"}) {
        Tree t = Json::GetPropertyTreeFromJson(json);
        EXPECT_TRUE(t->Properties().empty() && t->PropertyTrees().empty());
    }
    // Reading stops at the bracket that closes the document, so a second object after it is
    // ignored. Text before the document is an error, as the next check shows.
    Tree t = Json::GetPropertyTreeFromJson(R"(  {"a":1} trailing {"b":2} words)");
    EXPECT_EQ(Leaf(t, "a").Value(), "1");
    EXPECT_FALSE(t->ContainsKey("b"));
    EXPECT_THAT(FormatError(R"(x{"a":1})"),
                HasSubstr("Read a 'x' character, but because currently not parsing neither key, nor value"));
}

TEST_F(JsonParserTest, TrailingCommasAndEmptyValuesAddNothing) {
    // A comma only separates, so one before the closing bracket adds no empty entry, in an object
    // or in an array.
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":1,})");
    EXPECT_EQ(Leaf(t, "a").Value(), "1");
    EXPECT_EQ(t->Properties().size(), 1u);
    Tree arr = Json::GetPropertyTreeFromJson("[1,]");
    EXPECT_EQ(arr->Properties().size(), 1u);
    // A key without a value is left out altogether; it does not become null or an empty string.
    Tree empty = Json::GetPropertyTreeFromJson(R"({"a":})");
    EXPECT_FALSE(empty->ContainsKey("a"));
    Tree none = Json::GetPropertyTreeFromJson("[ ]");
    EXPECT_TRUE(none->HasSequentialLayout());
    EXPECT_TRUE(none->Properties().empty());
}

TEST_F(JsonParserTest, BareWordIsKeptAsTextWithALoggedError) {
    // The three words fail in different ways: a misspelt literal, a number with letters behind it
    // and a slash. Each sits where a value is expected, so it is kept and logged; the same slash
    // where a key is expected is a format error.
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":tru,"b":12abc,"c":/x})");
    EXPECT_EQ(Leaf(t, "a").Value(), "tru");
    // The kind falls back to String, so the word counts as text and not as a broken number or
    // boolean.
    EXPECT_EQ(Leaf(t, "a").ObjectType(), JsonObjectType::String);
    EXPECT_EQ(Leaf(t, "b").Value(), "12abc");
    EXPECT_EQ(Leaf(t, "c").Value(), "/x");
    EXPECT_THAT(
        Errors(),
        ElementsAre("The value tru is not a proper unescaped value in JSON. This will throw exceptions in "
                    "future updates",
                    "The value 12abc is not a proper unescaped value in JSON. This will throw exceptions "
                    "in future updates",
                    "The value /x is not a proper unescaped value in JSON. This will throw exceptions in "
                    "future updates"));
}

TEST_F(JsonParserTest, FormatErrorsCarryPositionAndExcerpt) {
    // Positions count from zero: in {"a":x"y"} the second quoted part opens at 6. The text is
    // shorter than the excerpt limit and 6 is less than 10 characters in, so the whole text is
    // quoted.
    EXPECT_EQ(
        FormatError(R"({"a":x"y"})"),
        R"(JSON error at '6' '{"a":x"y"}': Read a '"' character, but currently parsing unenquoted value, )"
        "this is not allowed!");
    EXPECT_EQ(FormatError("{:1}"),
              "JSON error at '1' '{:1}': Read a ':' character, but there is no key before it.");
    EXPECT_EQ(
        FormatError("{a:1}"),
        "JSON error at '1' '{a:1}': Read a 'a' character, but because currently not parsing neither key, "
        "nor value, this is not allowed.");
    // The excerpt starts 10 characters before the position (or at the start) and holds at most 30.
    const std::string longer = R"({"first":1,"second":2,"third":3, oops})";
    // The stray 'o' is at 33, so the excerpt starts at 23, just past the quote that opens "third".
    // It runs to the end of the text, which comes before 30 characters are used up.
    EXPECT_EQ(
        FormatError(longer),
        "JSON error at '33' 'third\":3, oops}': Read a 'o' character, but because currently not parsing "
        "neither key, nor value, this is not allowed.");
    // The x is at 9, and counting back 10 would pass the start, so the excerpt begins at 0. It
    // stops after 30 characters: the 9 before the x, the x itself and 20 digits.
    const std::string early = R"({"a":1,  x123456789012345678901234567890})";
    EXPECT_THAT(FormatError(early), HasSubstr("at '9' '{\"a\":1,  x12345678901234567890':"));
    // Comments are not JSON.
    EXPECT_THAT(FormatError("{// note\n\"a\":1}"), HasSubstr("Read a '/' character"));
}

TEST_F(JsonParserTest, EscapesInKeysAndValues) {
    Tree t = Json::GetPropertyTreeFromJson(
        R"({"k":"\u0041","q\"k":"a\"b\\c\/d","c":"\b\f\n\r\t","p":"\ud83d\ude00 \u00e9"})");
    EXPECT_EQ(Leaf(t, "k").Value(), "A");
    EXPECT_EQ(Leaf(t, "q\"k").Value(), "a\"b\\c/d");
    EXPECT_EQ(Leaf(t, "c").Value(), "\b\f\n\r\t");
    EXPECT_EQ(Leaf(t, "p").Value(), "\xF0\x9F\x98\x80 \xC3\xA9");
}

TEST_F(JsonParserTest, EscapeErrors) {
    // Escape errors raise the same exception type but carry no position or excerpt. The number in
    // brackets is the decimal code of the offending character.
    EXPECT_EQ(FormatError(R"({"k":"a\qb"})"),
              "The incoming character 'q' (113) is not a valid escaped character!");
    EXPECT_EQ(FormatError(R"({"k":"\u00zz"})"),
              "The incoming unicode sequence '0x00zz' can not be parsed to an integer!");
    // A lone surrogate half cannot be written in UTF-8; it reads as the replacement character.
    Tree t = Json::GetPropertyTreeFromJson(R"({"k":"\ud83d!"})");
    // The "!" must survive: a high half without its partner is replaced alone, without swallowing
    // the character that follows.
    EXPECT_EQ(Leaf(t, "k").Value(), "\xEF\xBF\xBD!");
}

TEST_F(JsonParserTest, RepeatedKeyKeepsTheFirstValue) {
    // Repeats are logged and dropped, not merged: the second t brings an x, but the empty first t
    // stays as it is. Leaves and subtrees have separate messages.
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":1,"a":2,"t":{},"t":{"x":1}})");
    EXPECT_EQ(Leaf(t, "a").Value(), "1");
    EXPECT_FALSE(t->ContainsKey("t/x"));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("A property with the same key 'a' already exists"),
                                      HasSubstr("A property tree with the same key 't' already exists")));
}

TEST_F(JsonParserTest, EndReceivesTheClosingBracket) {
    const std::string json = R"(  {"a":{"b":[1]}}  )";
    std::size_t end = 0;
    JsonParser::ParseJsonToPropertyTree(json, 0, end);
    // end is the index of the closing bracket itself, not the position after it. Two blanks follow
    // the last brace, so it lies at size minus 3.
    EXPECT_EQ(end, json.size() - 3);
    // A level started inside the text: the nested array's closing bracket.
    JsonParser::ParseJsonToPropertyTree(json, json.find('[') + 1, end);
    // end counts from the start of the whole text, not from where reading began: the bracket opens
    // at 12, reading starts at 13 and end is 14.
    EXPECT_EQ(end, json.find(']'));
}

TEST_F(JsonParserTest, TextEndingInsideLevelsKeepsWhatWasRead) {
    // The cut comes after the key "d", before any value. The levels still open are handed back
    // with the members read so far, and no error is raised.
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":1,"b":{"c":2,"d")");
    EXPECT_EQ(Leaf(t, "a").Value(), "1");
    EXPECT_EQ(Leaf(t, "b/c").Value(), "2");
    // Unclosed levels do not make the outer levels read the text again (that would take
    // exponential time).
    const std::string open(400, '[');
    // 400 levels stay under the nesting cap, so the cap cannot end this early. If each level made
    // its parent read the rest again, the work would double per level and the test would not
    // finish.
    Tree deep = Json::GetPropertyTreeFromJson(open);
    EXPECT_TRUE(deep);
}

TEST_F(JsonParserTest, NestingIsCapped) {
    const int depth = JsonParser::MaxNestingDepth;
    // Exactly the permitted depth must pass and one level more must fail, which pins the limit
    // against an off-by-one change.
    const std::string ok = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_NO_THROW(Json::GetPropertyTreeFromJson(ok));
    const std::string tooDeep = std::string(depth + 1, '[') + std::string(depth + 1, ']');
    EXPECT_THAT(FormatError(tooDeep), HasSubstr("Nesting deeper than 512 levels is not supported."));
    // None of these braces is ever closed, so the error has to be raised on the way down, when the
    // limit is passed, not when the levels are closed.
    EXPECT_THAT(FormatError(std::string(100000, '{')), HasSubstr("Nesting deeper"));
}

TEST_F(JsonParserTest, NumberGrammar) {
    // A leading zero is allowed only as the sole integer digit, and a dot or an exponent needs
    // digits after it. Negative zero is valid.
    for (const char* ok : {"0", "-0", "12", "-12", "0.5", "1.25e10", "1E+2", "1e-2", "-0.0e0"})
        EXPECT_TRUE(JsonUtility::IsValidJsonNumber(ok)) << ok;
    // Blanks on either side are refused too, so a caller must trim the text before asking.
    for (const char* bad :
         {"", "-", "01", "+1", "1.", ".5", "1e", "1e+", " 1", "1 ", "0x10", "NaN", "1.5.2", "--1"})
        EXPECT_FALSE(JsonUtility::IsValidJsonNumber(bad)) << bad;
}

TEST_F(JsonParserTest, Escaping) {
    EXPECT_EQ(Json::Escape("a\nb\tc"), "a\\nb\\tc");
    // U+2028 is escaped although it is valid UTF-8, while the accented letter and the slash in the
    // next check pass through unchanged.
    EXPECT_EQ(Json::Escape("\xE2\x80\xA8"), "\\u2028");
    EXPECT_EQ(Json::Escape("\xC3\xA9/"), "\xC3\xA9/");
    EXPECT_EQ(Json::Escape("q\"b\\"), "q\\\"b\\\\");
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once. Control characters without a short form get four hex digits, and 0x7f is treated
    // like them.
    EXPECT_EQ(Json::Escape(std::string("\0\x01\x1f\x7f\b\f\r", 7)), "\\u0000\\u0001\\u001f\\u007f\\b\\f\\r");
    // These characters are invisible when printed, and the escapes make them visible in the
    // written text.
    EXPECT_EQ(Json::Escape("\xC2\xAD\xEF\xBB\xBF\xE2\x80\x8C\xE2\x81\xA0"), "\\u00ad\\ufeff\\u200c\\u2060");
    EXPECT_EQ(Json::Escape("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Json::Escape(""), "");
    // Enquote only adds the outer quotes. The inner quote stays bare, so text that may contain one
    // has to go through Escape first.
    EXPECT_EQ(Json::Enquote("a\"b"), "\"a\"b\"");
}

TEST_F(JsonParserTest, BytesOutsideUtf8SurviveAWriteAndReadApart) {
    // Keys and values that differ only in malformed bytes, beside the replacement character
    // itself and well-formed text.
    const std::vector<std::string> texts = {"\xFF",
                                            "\xFE",
                                            "\xEF\xBF\xBD",
                                            "a\xC3",
                                            "a\xC3(",
                                            "\xC0\x80",
                                            "\xED\xA0\x80",
                                            "\xF4\x90\x80\x80",
                                            "\xE2\x82",
                                            "\x80\x80",
                                            "\xC3\xA9\xF0\x9F\x98\x80",
                                            "\xE2\x80\xA8"};
    PropertyTree tree;
    // The index added to each value makes the values distinct, so entries that were swapped or
    // merged would be noticed.
    for (size_t i = 0; i < texts.size(); ++i)
        tree.AddProperty(
            texts[i], std::make_shared<JsonProperty>(texts[i] + std::to_string(i), JsonObjectType::String));
    const std::string written = Json::GetJsonFromPropertyTree(tree);
    Tree read = Json::GetPropertyTreeFromJson(written);
    // Malformed bytes collapsing into one replacement character would make several keys equal, and
    // repeated keys are dropped, so the count would fall.
    ASSERT_EQ(read->Properties().size(), texts.size()) << written;
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Leaf(read, texts[i]).Value(), texts[i] + std::to_string(i)) << i;
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*read), written);
    EXPECT_EQ(Json::Escape("\xFF\xC3\xA9\xC3"), "\\udcff\xC3\xA9\\udcc3");
}

TEST_F(JsonParserTest, TreeWriterPutsLeavesBeforeSubtrees) {
    PropertyTree t;
    // Set by hand because this tree was not parsed. It makes the writer use square brackets and
    // leave out the keys.
    t.SetHasSequentialLayout(true);
    t.AddProperty("0", std::make_shared<JsonProperty>("1", JsonObjectType::Number));
    t.AddPropertyTree("1", std::make_shared<PropertyTree>());
    t.AddProperty("2", std::make_shared<JsonProperty>("2", JsonObjectType::Number));
    // The subtree was added under "1" but comes out last. The writer does not sort by key, so an
    // array that mixes scalars with objects can change its order when written.
    EXPECT_EQ(Json::GetJsonFromPropertyTree(t), "[1,2,{}]");

    PropertyTree o;
    o.AddProperty("plain", "x\"y");  // not read from JSON: written as text
    o.AddProperty("n\"k", std::make_shared<JsonProperty>("null", JsonObjectType::Null));
    o.AddProperty("s", std::make_shared<JsonProperty>("12", JsonObjectType::String));
    // The kind decides the quoting, not the look of the value: 12 stored as String is quoted, null
    // stored as Null is not. Keys are escaped like values.
    EXPECT_EQ(Json::GetJsonFromPropertyTree(o), R"({"plain":"x\"y","n\"k":null,"s":"12"})");
}

TEST_F(JsonParserTest, ReadAndWrittenTextAgree) {
    // The two texts can match only because this one is already in the writer's form: no blanks,
    // leaves ahead of subtrees on each level, and the same escapes the writer produces. Keep to
    // that when extending it.
    const std::string json =
        R"({"a":1,"b":true,"c":null,"d":"t\"e\\x\n\u2028","e":[1,"2",[3],{"f":-1.5e3}],"g":{"h":{}},"i":[]})";
    Tree t = Json::GetPropertyTreeFromJson(json);
    const std::string written = Json::GetJsonFromPropertyTree(*t);
    EXPECT_EQ(written, json);
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(written)), written);
}

TEST_F(JsonParserTest, PrettyPrintUsesTabsPerLevel) {
    EXPECT_EQ(JsonUtility::PrettyPrintJson(R"({"a":[1,2]})"), "{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}");
    // An opening bracket starts a new indented line even when nothing follows, so an empty object
    // takes three lines.
    EXPECT_EQ(JsonUtility::PrettyPrintJson("{}"), "{\n\t\n}");
    // Brackets, commas and colons inside strings stay; an escaped quote does not end a string.
    EXPECT_EQ(JsonUtility::PrettyPrintJson(R"({"k":"a,{\":[b\\"})"), "{\n\t\"k\": \"a,{\\\":[b\\\\\"\n}");
    PropertyTree t;
    t.AddProperty("a", std::make_shared<JsonProperty>("1", JsonObjectType::Number));
    // The second argument asks the tree writer for the indented layout, with the same tab per
    // level and the blank after the colon.
    EXPECT_EQ(Json::GetJsonFromPropertyTree(t, true), "{\n\t\"a\": 1\n}");
}

}  // namespace
