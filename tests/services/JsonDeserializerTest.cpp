// The JSON object reader: fields by name or alias, lenient scalar conversion with its logged
// error, the checked type tag, sequences, dictionaries, multi-dimensional arrays and hooks.
#include <string>

#include "services/JsonTestSupport.h"
#include "services/JsonTestTypes.h"
#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/json/JsonDeserializer.h"

using namespace Palvorn;
using namespace Palvorn::Serialization;
using JsonTests::Mode;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Utilities::Instance;
using Utilities::TypeOf;

namespace {

// The base class captures what the code logs: Errors() returns the logged error texts, and a test
// can empty log_ halfway. ElementsAre checks match the whole log, so a message left over from an
// earlier step in the same test makes them fail.
class JsonDeserializerTest : public servicestest::QuietLogTest {
protected:
    // This runs before each test, so EnsureRegistered has to tolerate being called many times in
    // one process.
    void SetUp() override { JsonTests::EnsureRegistered(); }

    // T is fixed at compile time and passed on as the requested type. Conversion problems show up
    // in Errors() while malformed text throws, so a test has to look in the right place for the
    // failure it expects.
    template <class T>
    std::shared_ptr<T> Read(const std::string& json) {
        return Json::DeserializeFromString<T>(json);
    }
};

TEST_F(JsonDeserializerTest, FieldsByNameIgnoringUnknownMembers) {
    // The text holds an unknown scalar and an unknown object, because a whole subtree without a
    // matching field must be skipped as quietly as a single value. The empty log at the end checks
    // that neither is reported.
    auto s =
        Read<JsonTests::Sample>(R"({"a":7,"b":"text","c":{"x":4},"baseField":9,"unknown":1,"deep":{"q":1}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->a, 7);
    EXPECT_EQ(s->b, "text");
    ASSERT_TRUE(s->c);
    EXPECT_EQ(s->c->x, 4);
    EXPECT_EQ(s->baseField, 9);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JsonDeserializerTest, NullTextEmptiesAFieldQuotedOrNot) {
    // The quoted word "null" counts as null just like the bare one. What the field ends up with
    // depends on its type: an empty string, a null pointer or zero.
    auto s = Read<JsonTests::Sample>(R"({"b":"null","c":null,"a":null})");
    EXPECT_EQ(s->b, "");
    EXPECT_EQ(s->c, nullptr);
    EXPECT_EQ(s->a, 0);
}

TEST_F(JsonDeserializerTest, AliasAndFieldNameBothRead) {
    EXPECT_EQ(Read<JsonTests::Markers>(R"({"app_id":"from alias"})")->appId, "from alias");
    EXPECT_EQ(Read<JsonTests::Markers>(R"({"appId":"from name"})")->appId, "from name");
    // Fields that do not take part in JSON are not read either.
    auto m = Read<JsonTests::Markers>(R"({"skipped":10,"hidden":20,"persisted":30,"transientField":50})");
    // The expected 1, 2 and 5 differ from the 10, 20 and 50 in the text, so a field that was read
    // by mistake would show. Only persisted takes its value, 30, from the text.
    EXPECT_EQ(m->skipped, 1);
    EXPECT_EQ(m->hidden, 2);
    EXPECT_EQ(m->persisted, 30);
    EXPECT_EQ(m->transientField, 5);
}

TEST_F(JsonDeserializerTest, UnconvertibleScalarsAreLoggedAndZeroed) {
    // Two of these values parse as numbers but miss the range: 300 is above the 255 of an unsigned
    // 8-bit value and -129 is one below the signed minimum of -128. They must become zero, not
    // wrap, which would give 44 and 127.
    auto s = Read<JsonTests::Scalars>(
        R"({"number":"abc","flag":"yes","byte":300,"tiny":-129,"real":"x","mode":"Fourth","text":12,"letter":"AB"})");
    EXPECT_EQ(s->number, 0);
    EXPECT_FALSE(s->flag);
    EXPECT_EQ(s->byte, 0);
    EXPECT_EQ(s->tiny, 0);
    EXPECT_EQ(s->real, 0);
    EXPECT_EQ(s->mode, Mode::First);
    // A number is acceptable where text is wanted, so 12 becomes "12" and adds no message to the
    // list below.
    EXPECT_EQ(s->text, "12");
    // One message is expected per failed field, in this order. A failure does not stop the read:
    // the fields after number are still converted or reported.
    EXPECT_THAT(Errors(), ElementsAre("Can't parse and match type for field: number with value 'abc'",
                                      "Can't parse and match type for field: flag with value 'yes'",
                                      "Can't parse and match type for field: byte with value '300'",
                                      "Can't parse and match type for field: tiny with value '-129'",
                                      "Can't parse and match type for field: real with value 'x'",
                                      "Can't parse and match type for field: mode with value 'Fourth'",
                                      "Can't parse and match type for field: letter with value 'AB'"));
}

TEST_F(JsonDeserializerTest, ScalarConversionByRequestedType) {
    // Each case sets one member and checks it with a captureless lambda, which converts to the
    // plain function pointer. Among the rules covered: 67 is taken as the character code of 'C',
    // parentheses make a number negative, so "(2.5)" gives -2.5, and money keeps its trailing zero
    // as "1.50". That parenthesised text needs the R"j( delimiter, since its own )" would end an
    // ordinary raw string.
    struct Case {
        const char* json;
        bool (*check)(const JsonTests::Scalars&);
    } cases[] = {
        {R"({"flag":" TRUE "})", [](const JsonTests::Scalars& s) { return s.flag; }},
        {R"({"number":" -12 "})", [](const JsonTests::Scalars& s) { return s.number == -12; }},
        {R"({"huge":"18446744073709551615"})",
         [](const JsonTests::Scalars& s) { return s.huge == UINT64_MAX; }},
        {R"({"letter":"B"})", [](const JsonTests::Scalars& s) { return s.letter == u'B'; }},
        {R"({"letter":67})", [](const JsonTests::Scalars& s) { return s.letter == u'C'; }},
        {R"({"letter":"\u00e9"})", [](const JsonTests::Scalars& s) { return s.letter == u'\u00e9'; }},
        {R"({"real":"1,234.5"})", [](const JsonTests::Scalars& s) { return s.real == 1234.5; }},
        {R"j({"real":"(2.5)"})j", [](const JsonTests::Scalars& s) { return s.real == -2.5; }},
        {R"({"real":1E-05})", [](const JsonTests::Scalars& s) { return s.real == 1e-05; }},
        {R"({"single":"1e3"})", [](const JsonTests::Scalars& s) { return s.single == 1000.0f; }},
        {R"({"money":1.50})", [](const JsonTests::Scalars& s) { return s.money.ToString() == "1.50"; }},
        {R"({"when":"2024-03-05T07:08:09"})",
         [](const JsonTests::Scalars& s) { return s.when == engine::DateTime(2024, 3, 5, 7, 8, 9); }},
        {R"({"span":"1.02:03:04"})",
         [](const JsonTests::Scalars& s) { return s.span == engine::TimeSpan(1, 2, 3, 4); }},
        {R"({"mode":"Second"})", [](const JsonTests::Scalars& s) { return s.mode == Mode::Second; }},
        {R"({"mode":5})", [](const JsonTests::Scalars& s) { return s.mode == Mode::Third; }},
        {R"({"mode":"7"})", [](const JsonTests::Scalars& s) { return static_cast<int>(s.mode) == 7; }},
        {R"({"tagged":"Beta"})",
         [](const JsonTests::Scalars& s) { return s.tagged == JsonTests::Tagged::Beta; }},
    };
    // Every case reads into a fresh object, so no value carries over. The log is not cleared
    // between cases, which lets the single check after the loop cover all of them.
    for (const Case& c : cases) {
        auto s = Read<JsonTests::Scalars>(c.json);
        ASSERT_TRUE(s) << c.json;
        EXPECT_TRUE(c.check(*s)) << c.json;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JsonDeserializerTest, WrittenValuesReadBack) {
    // The values are picked to be easy to damage: a fraction with no exact binary form, a decimal
    // with a trailing zero, a negative span, and text holding a quote, a backslash, a line break
    // and U+2028.
    JsonTests::Scalars s;
    s.flag = true;
    s.letter = u'z';
    s.number = -7;
    s.huge = 1234567890123456789u;
    s.single = 3.25f;
    s.real = 0.1;
    s.money = *engine::Decimal::Parse("10.010");
    s.when = engine::DateTime(1999, 12, 31, 23, 59, 58);
    s.span = engine::TimeSpan(-2, -3, -4);
    s.text = "q\"\\\n\xE2\x80\xA8";
    s.mode = Mode::Third;
    s.namedMode = Mode::Second;
    s.tagged = JsonTests::Tagged::Beta;
    const std::string text = Json::SerializeToString(s);
    auto back = Read<JsonTests::Scalars>(text);
    // Comparing the second writing with the first covers the written fields at once, without
    // needing equality on Scalars.
    EXPECT_EQ(Json::SerializeToString(*back), text);
    // The comparison of writings would miss a value altered by the first write and stable from
    // then on, so text and span are also compared with the originals.
    EXPECT_EQ(back->text, s.text);
    EXPECT_EQ(back->span, s.span);
}

TEST_F(JsonDeserializerTest, TypeTagChoosesADerivedClassOnly) {
    // An interface field: the tag names the class to build.
    auto shapes = Read<JsonTests::Shapes>(
        R"({"shape":{"core_InstanceType":"JsonTests.Circle, Tests.Json","radius":4}})");
    // The cast yields null unless the object really was built as a Circle, so the assertion below
    // tests the class chosen by the tag and not just that something was created.
    auto circle = std::dynamic_pointer_cast<JsonTests::Circle>(shapes->shape);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->radius, 4);

    // A registered class that is not a Child may not replace it.
    auto unrelated =
        Read<JsonTests::Shapes>(R"({"plain":{"core_InstanceType":"JsonTests.Unrelated, Tests.Json","x":3}})");
    ASSERT_TRUE(unrelated->plain);
    // typeid applied to a reference reports the dynamic class of a polymorphic object, so the
    // comparison asks for exactly Child.
    const auto& plain = *unrelated->plain;
    EXPECT_EQ(typeid(plain), typeid(JsonTests::Child));
    // A refused tag costs only the class choice. The remaining members are still read, into the
    // requested type.
    EXPECT_EQ(unrelated->plain->x, 3);
    EXPECT_THAT(Errors(), ElementsAre("The type 'JsonTests.Unrelated' named by core_InstanceType is not a "
                                      "'JsonTests.Child'; it is read as 'JsonTests.Child'."));
    // Needed because the next ElementsAre matches the entire log and would otherwise count the
    // message just checked.
    log_.clear();

    // Nor may an unrelated class be made where an interface is asked for; the interface itself
    // cannot be made, so the field stays empty.
    auto intoInterface =
        Read<JsonTests::Shapes>(R"({"shape":{"core_InstanceType":"JsonTests.Unrelated, Tests.Json"}})");
    EXPECT_EQ(intoInterface->shape, nullptr);
    // The order shows the two steps: the tag is refused first, then the fallback to the requested
    // type fails because that type is an interface.
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("named by core_InstanceType is not a 'JsonTests.IShape'"),
                                      HasSubstr("Cannot create an instance of type 'JsonTests.IShape'")));
    log_.clear();

    // A class that no longer exists under any name: the requested type, silently.
    auto gone = Read<JsonTests::Child>(R"({"core_InstanceType":"JsonTests.Removed, Tests.Json","x":2})");
    // A name that cannot be resolved logs nothing, unlike the registered but unrelated class
    // above, which does. Both fall back to the requested type and keep x.
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->x, 2);
    EXPECT_TRUE(Errors().empty());

    // At the top level a property tree stays a property tree.
    auto tree = Read<PropertyTree>(R"({"core_InstanceType":"JsonTests.Child, Tests.Json","x":2})");
    ASSERT_TRUE(tree);
    // Tree leaves hold text, so the number 2 is compared as "2".
    EXPECT_EQ(tree->GetProperty("x")->Value(), "2");
}

TEST_F(JsonDeserializerTest, WrittenTagsReadBack) {
    JsonTests::Shapes shapes;
    shapes.shape = std::make_shared<JsonTests::Square>();
    std::static_pointer_cast<JsonTests::Square>(shapes.shape)->side = 8;
    // The field is declared as an interface, which cannot be created by itself. The round trip
    // therefore works only if the writer adds a tag naming Square and the reader follows it.
    auto back = Read<JsonTests::Shapes>(Json::SerializeToString(shapes));
    auto square = std::dynamic_pointer_cast<JsonTests::Square>(back->shape);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->side, 8);
}

TEST_F(JsonDeserializerTest, ListsTakeLeavesThenSubtreesAndReplaceTheirDefaults) {
    auto c = Read<JsonTests::Collections>(
        R"({"numbers":[3,"4",5],"children":[{"x":1},null,{"x":2}],"rows":[[1,2],[],[3]],"names":["a",{"b":1},"c"]})");
    // Exactly three elements may remain, so anything a new Collections already held must be
    // replaced and not appended to. The quoted "4" converts like a bare number.
    EXPECT_THAT(c->numbers, ElementsAre(3, 4, 5));
    ASSERT_EQ(c->children.size(), 3u);
    EXPECT_EQ(c->children[0], nullptr);  // the leaf (null) comes first, then the objects
    EXPECT_EQ(c->children[1]->x, 1);
    EXPECT_EQ(c->children[2]->x, 2);
    // All elements of rows are arrays, so nothing is regrouped as in children, and the empty row
    // keeps its place in the middle.
    ASSERT_EQ(c->rows.size(), 3u);
    EXPECT_THAT(c->rows[0], ElementsAre(1, 2));
    EXPECT_TRUE(c->rows[1].empty());
    EXPECT_THAT(c->rows[2], ElementsAre(3));
    // An array keeps each element at its own index.
    EXPECT_THAT(c->names, ElementsAre("a", "", "c"));

    // The log has not been cleared since the first read. The single message expected below thus
    // also shows that the object among the names, read as "", was not reported.
    auto bad = Read<JsonTests::Collections>(R"({"numbers":[1,"two"]})");
    // An element that fails to convert still takes its slot as zero, so the positions of its
    // neighbours do not shift. The message gives the index in place of a field name.
    EXPECT_THAT(bad->numbers, ElementsAre(1, 0));
    EXPECT_THAT(Errors(), ElementsAre("Can't parse and match type for field: array[1] with value 'two'"));
}

TEST_F(JsonDeserializerTest, MultiDimensionalArraysFollowTheNesting) {
    // The outermost brackets give dimension 0. The cube text has two blocks of one row with three
    // numbers, hence lengths 2, 1 and 3, and index {1, 0, 2} is the last number, 6.
    auto c = Read<JsonTests::Collections>(R"({"grid":[[1,2],[3,4]],"cube":[[[1,2,3]],[[4,5,6]]]})");
    EXPECT_EQ(c->grid.GetLength(0), 2u);
    EXPECT_EQ(c->grid.GetLength(1), 2u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // Checking both {1, 0} and {0, 1} would expose swapped indices, since they hold 3 and 2.
    EXPECT_EQ((c->grid[{1, 0}]), 3);
    EXPECT_EQ((c->grid[{0, 1}]), 2);
    EXPECT_EQ(c->cube.GetLength(0), 2u);
    EXPECT_EQ(c->cube.GetLength(1), 1u);
    EXPECT_EQ(c->cube.GetLength(2), 3u);
    EXPECT_EQ((c->cube[{1, 0, 2}]), 6);
    // A ragged text leaves the missing elements at zero.
    auto ragged = Read<JsonTests::Collections>(R"({"grid":[[1,2,3],[4]]})");
    EXPECT_EQ(ragged->grid.GetLength(1), 3u);
    EXPECT_EQ((ragged->grid[{1, 0}]), 4);
    EXPECT_EQ((ragged->grid[{1, 2}]), 0);
    // Lengths taken from a short text may not multiply into an enormous array.
    std::string many = "{\"cube\":[[[";
    // The loops give each of the three levels 200 entries, but only the first branch has content:
    // 200 zeros, then 199 empty arrays at the middle level and 199 at the outer one. A few hundred
    // entries of text thus ask for 200 * 200 * 200 = 8,000,000 elements, above the limit of
    // 1,048,576.
    for (int i = 0; i < 200; ++i) many += i ? ",0" : "0";
    many += "]";
    for (int i = 0; i < 199; ++i) many += ",[]";
    many += "]";
    for (int i = 0; i < 199; ++i) many += ",[]";
    many += "]}";
    auto huge = Read<JsonTests::Collections>(many);
    // The array is refused as a whole, not filled up to the limit.
    EXPECT_EQ(huge->cube.size(), 0u);
    EXPECT_THAT(Errors().back(), HasSubstr("would hold more than 1048576 elements; it is read empty."));
}

TEST_F(JsonDeserializerTest, Dictionaries) {
    // Keys are converted to the map's key type by the same rules as values: "-1" becomes an int,
    // and a Mode key may be a name or a number, so "5" is Mode::Third.
    auto c = Read<JsonTests::Collections>(
        R"({"counts":{"a":1,"b":"2"},"labels":{"-1":"minus","7":"seven"},"byMode":{"Second":2,"5":5},)"
        R"("groups":{"g":[1,2],"h":[]},"childrenByName":{"k":{"x":3}}})");
    EXPECT_EQ(c->counts, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(c->labels, (std::map<int, std::string>{{-1, "minus"}, {7, "seven"}}));
    EXPECT_EQ(c->byMode, (std::map<Mode, int>{{Mode::Second, 2}, {Mode::Third, 5}}));
    EXPECT_EQ(c->groups, (std::map<std::string, std::vector<int>>{{"g", {1, 2}}, {"h", {}}}));
    // operator[] inserts a null entry when the key is missing, so this assertion also catches a
    // key that was never read.
    ASSERT_TRUE(c->childrenByName["k"]);
    EXPECT_EQ(c->childrenByName["k"]->x, 3);
    EXPECT_TRUE(Errors().empty());

    // "1" and "01" are different keys in the text and collide only once both are converted to the
    // int 1. The first value stays and the second is logged.
    auto duplicate = Read<JsonTests::Collections>(R"({"labels":{"1":"one","01":"again"}})");
    EXPECT_EQ(duplicate->labels, (std::map<int, std::string>{{1, "one"}}));
    EXPECT_THAT(Errors(), ElementsAre("An item with the same key has already been added. Key: 1"));
}

TEST_F(JsonDeserializerTest, ObjectFieldsHoldWhatTheTextHolds) {
    // With no declared type to convert to, scalars stay text: 1 arrives as "1" and true as "true".
    // A null gives an empty Instance, an array an Array<Instance>, and an object a map from names
    // to Instance.
    auto c = Read<JsonTests::Collections>(R"({"anything":[1,"x",null,{"k":true}],"tree":{"a":{"b":1}}})");
    auto* elements = c->anything.As<Utilities::Array<Instance>>();
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 4u);
    EXPECT_EQ(*(*elements)[0].As<std::string>(), "1");
    EXPECT_EQ(*(*elements)[1].As<std::string>(), "x");
    EXPECT_FALSE((*elements)[2]);
    auto* members = (*elements)[3].As<std::map<std::string, Instance>>();
    ASSERT_TRUE(members);
    EXPECT_EQ(*members->at("k").As<std::string>(), "true");
    ASSERT_TRUE(c->tree);
    EXPECT_EQ(c->tree->GetProperty("a/b")->Value(), "1");
}

TEST_F(JsonDeserializerTest, HooksAndCustomConversion) {
    auto h = Read<JsonTests::Hooked>(R"({"value":3})");
    EXPECT_EQ(h->value, 3);
    // The count of 1 guards against a hook that is skipped as well as one that runs twice.
    EXPECT_EQ(h->calls, 1);
    // The text calls the number v, while the object holds it in value.
    auto holder = Read<JsonTests::Holder>(R"({"custom":{"v":12}})");
    ASSERT_TRUE(holder->custom);
    EXPECT_EQ(holder->custom->value, 12);
    // Structures are read as copies into their slot.
    auto point = Read<JsonTests::Point>(R"({"x":1,"y":2})");
    EXPECT_EQ(point->x + point->y, 3);
}

TEST_F(JsonDeserializerTest, MissingTreeOrTypeAndMalformedText) {
    DeserializationArgs args;
    // A null tree or a null type is reported through the log and gives an empty result. Neither
    // throws, in contrast to the malformed text further down.
    EXPECT_FALSE(JsonDeserializer::DeserializeFromPropertyTree(TypeOf<JsonTests::Child>(), nullptr, args));
    EXPECT_FALSE(
        JsonDeserializer::DeserializeFromPropertyTree(nullptr, std::make_shared<PropertyTree>(), args));
    EXPECT_THAT(Errors(),
                ElementsAre("Exception has not been thrown! Property tree cannot be null",
                            "Exception has not been thrown! Type cannot be null when deserializing object"));
    EXPECT_THROW(Read<JsonTests::Child>(R"({"x":1,y})"), InvalidJsonFormatException);
    // An interface cannot be made on its own.
    log_.clear();
    // Here the requested type is itself the interface and no tag offers a class, so the result is
    // empty and logged, not an exception.
    EXPECT_FALSE(Json::DeserializeFromString<JsonTests::IShape>(R"({"side":1})"));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Cannot create an instance of type 'JsonTests.IShape'")));
}

}  // namespace

// A record cut short on the disk or the wire is not read as the part before the cut: the tree
// layer keeps that part, the object reader raises the format error.
TEST_F(JsonDeserializerTest, ATextCutShortRaisesTheFormatErrorWhereTheTreeKeepsWhatWasRead) {
    const std::string whole = R"({"a":7,"b":"text","c":{"x":4},"list":[1,2]})";
    // The cuts fall at different points: after a colon, after a number, inside a string, after a
    // closed inner object, inside an array, right after the first brace, and after an object
    // within a root array. Each leaves at least one bracket open.
    for (const std::string cut : {R"({"a":)", R"({"a":7)", R"({"a":7,"b":"te)", R"({"a":7,"c":{"x":4})",
                                  R"({"a":7,"list":[1,2)", R"(  {)", R"([{"a":7})"}) {
        SCOPED_TRACE(cut);
        // The plain tree call must accept the same text that the calls below refuse.
        EXPECT_TRUE(Json::GetPropertyTreeFromJson(cut));
        EXPECT_THROW(Read<JsonTests::Sample>(cut), InvalidJsonFormatException);
        EXPECT_THROW(Json::DeserializeFromString(TypeOf<JsonTests::Sample>(), cut),
                     InvalidJsonFormatException);
        try {
            // The third strict entry point builds a tree but insists on a complete text. It is
            // caught by hand because the message is checked too; the ADD_FAILURE line is reached
            // only if nothing was thrown.
            Json::GetCompletePropertyTreeFromJson(cut);
            ADD_FAILURE() << "no format error";
        } catch (const InvalidJsonFormatException& e) {
            EXPECT_THAT(e.what(), HasSubstr("ends before the closing bracket"));
        }
    }
    // The uncut text reads normally, so the errors above come from the cuts and not from the
    // content.
    EXPECT_EQ(Read<JsonTests::Sample>(whole)->a, 7);
    // Nothing begun is nothing cut: empty and blank texts read as before.
    for (const std::string empty : {"", " \n\t"}) EXPECT_NO_THROW(Read<JsonTests::Sample>(empty));
}
