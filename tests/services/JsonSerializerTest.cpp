// The JSON writer: field order and markers, scalar forms in the invariant culture, type tags,
// sequences, dictionaries and multi-dimensional arrays.
#include <cmath>
#include <limits>
#include <string>

#include "services/JsonTestSupport.h"
#include "services/JsonTestTypes.h"
#include "services/json/Json.h"
#include "services/json/JsonMarkers.h"
#include "services/json/JsonSerializer.h"
#include "services/json/JsonUtility.h"
#include "services/properties/JsonProperty.h"

using namespace Palvorn;
using namespace Palvorn::Serialization;
using JsonTests::Mode;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The writer finds fields and markers through registration, so SetUp registers the test types
// before each case runs. The base fixture supplies Errors(), which the cases below use to check
// what was logged while writing.
class JsonSerializerTest : public servicestest::QuietLogTest {
protected:
    void SetUp() override { JsonTests::EnsureRegistered(); }
};

TEST_F(JsonSerializerTest, OwnFieldsFirstThenTheBaseClasses) {
    JsonTests::Sample sample;
    // Fields come out in the order of the Field calls, a, b, c, and the inherited baseField
    // follows. An empty pointer is still written, as null, so the key never drops out of the
    // object.
    EXPECT_EQ(Json::SerializeToString(sample), R"({"a":1,"b":"x\"y","c":null,"baseField":5})");
    sample.c = std::make_shared<JsonTests::Child>();
    sample.c->x = 3;
    EXPECT_EQ(Json::SerializeToString(sample), R"({"a":1,"b":"x\"y","c":{"x":3},"baseField":5})");
    // Through a base pointer the object's own class decides.
    std::shared_ptr<JsonTests::Base> asBase = std::make_shared<JsonTests::Sample>();
    EXPECT_EQ(Json::SerializeToString(asBase), R"({"a":1,"b":"x\"y","c":null,"baseField":5})");
    EXPECT_EQ(Json::SerializeToString(std::shared_ptr<JsonTests::Sample>()), "null");
}

TEST_F(JsonSerializerTest, FieldMarkersDecideWhatIsWrittenAndUnderWhichName) {
    JsonTests::Markers markers;
    markers.callback = [] {};
    // Four fields are missing from the result although they hold values: skipped, hidden,
    // transientField and persistedButOff. Where markers conflict, SerializeToJson wins over
    // NonSerialized (transientBack is written) and DontSerializeToJson wins over SerializeField
    // (persistedButOff is not). The callback is set above to show that even a filled field of an
    // unregistered type is left out.
    EXPECT_EQ(
        Json::SerializeToString(markers),
        R"({"app_id":"id","persisted":3,"optedIn":4,"transientBack":6,"quotedNumber":"8","quotedFlag":"true"})");

    std::vector<std::string> names;
    // The second argument lists markers whose fields are to be left out, so quotedNumber and
    // quotedFlag disappear from the list. Name() gives the registered name, which is why appId
    // shows up here and not app_id.
    for (const auto* f : JsonUtility::GetSerializableFields(
             Utilities::TypeOf<JsonTests::Markers>(), {std::type_index(typeid(SerializeToJsonAsString))}))
        names.push_back(f->Name());
    EXPECT_THAT(names, ElementsAre("appId", "persisted", "optedIn", "transientBack"));
}

TEST_F(JsonSerializerTest, NumbersInTheInvariantCulture) {
    // Doubles keep at most 15 significant digits. 1e15 needs 16 digits and switches to an
    // exponent, while 1e15 - 1 is fifteen nines and stays plain. At the small end 0.0001 is plain
    // and 0.00001 becomes 1E-05, with an exponent of at least two digits. NaN and the infinities
    // are written as bare words, which standard JSON does not allow.
    struct Case {
        double value;
        const char* text;
    } doubles[] = {
        {0.1, "0.1"},
        {1e15, "1E+15"},
        {1e15 - 1, "999999999999999"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : doubles) EXPECT_EQ(Json::SerializeToString(c.value), c.text) << c.text;
    // Floats keep at most 7 significant digits, so the eight digits of 16777216 are rounded to
    // 1.677722 with an exponent. Widening to double first would print 0.1f with stray digits.
    EXPECT_EQ(Json::SerializeToString(16777216.0f), "1.677722E+07");
    EXPECT_EQ(Json::SerializeToString(0.1f), "0.1");
    EXPECT_EQ(Json::SerializeToString(12345678.0f), "1.234568E+07");
    // A decimal keeps its scale, so the trailing zero of 1.50 survives.
    EXPECT_EQ(Json::SerializeToString(*engine::Decimal::Parse("1.50")), "1.50");
    EXPECT_EQ(Json::SerializeToString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Json::SerializeToString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Json::SerializeToString(true), "true");
    // A character is written as its numeric code, not as a string.
    EXPECT_EQ(Json::SerializeToString(u'A'), "65");
    EXPECT_EQ(Json::SerializeToString(std::string("a\nb")), "\"a\\nb\"");
}

TEST_F(JsonSerializerTest, ScalarFieldsEnumerationsDatesAndSpans) {
    JsonTests::Scalars s;
    s.flag = true;
    s.number = -12;
    s.big = 1234567890123;
    s.huge = 18446744073709551615u;
    s.single = 0.5f;
    s.real = 1e-7;
    s.money = *engine::Decimal::Parse("-3.250");
    // The 123 milliseconds are there to show that a date is written to whole seconds.
    s.when = engine::DateTime(2024, 3, 5, 7, 8, 9, 123);
    // The arguments are days, hours, minutes, seconds and milliseconds. The half second is written
    // with seven decimals, as .5000000.
    s.span = engine::TimeSpan(1, 2, 3, 4, 500);
    s.text = "t\u00e9\xE2\x80\xA8";
    s.mode = Mode::Third;
    s.namedMode = Mode::Second;
    s.tagged = JsonTests::Tagged::Beta;
    // Three enumeration fields show where the form is decided. mode has no marker and gives the
    // number 5, namedMode is marked on the field, and tagged takes its marker from the enumeration
    // type.
    EXPECT_EQ(Json::SerializeToString(s),
              R"({"flag":true,"letter":65,"tiny":-5,"byte":200,"shortValue":-300,"ushortValue":60000,)"
              R"("number":-12,"unsignedNumber":4000000000,"big":1234567890123,"huge":18446744073709551615,)"
              R"("single":0.5,"real":1E-07,"money":-3.250,"when":"2024-03-05T07:08:09",)"
              R"("span":"1.02:03:04.5000000","text":"t)"
              "\xC3\xA9"
              R"(\u2028","mode":5,"namedMode":"Second","tagged":"Beta"})");
    // With three arguments the span is hours, minutes and seconds. The sign goes in front, and a
    // zero day part and zero fraction are left out.
    s.span = engine::TimeSpan(0, 0, -1);
    // No member of Mode has the value 7. The numeric form does not care, while the named form
    // falls back to the number but keeps its quotes.
    s.mode = static_cast<Mode>(7);
    s.namedMode = static_cast<Mode>(7);
    const std::string text = Json::SerializeToString(s);
    EXPECT_THAT(text, HasSubstr(R"("span":"-00:00:01")"));
    EXPECT_THAT(text, HasSubstr(R"("mode":7,"namedMode":"7")"));
}

TEST_F(JsonSerializerTest, TypeTagOnInterfaceFieldsAndMarkedFieldsOrClasses) {
    JsonTests::Shapes shapes;
    shapes.shape = std::make_shared<JsonTests::Square>();
    shapes.plain = std::make_shared<JsonTests::Child>();
    shapes.forced = std::make_shared<JsonTests::Child>();
    shapes.list = {std::make_shared<JsonTests::Circle>()};
    // The tag is the first key of its object and joins the class name with the module name given
    // to AddModule. The circle in the list has no tag although its element type is an interface,
    // because the rule looks at the field's own type, which here is a vector.
    EXPECT_EQ(
        Json::SerializeToString(shapes),
        R"({"shape":{"core_InstanceType":"JsonTests.Square, Tests.Json","side":2},"plain":{"x":0},)"
        R"("forced":{"core_InstanceType":"JsonTests.Child, Tests.Json","x":0},"list":[{"radius":1.5}]})");
    EXPECT_EQ(Json::SerializeToString(JsonTests::AlwaysTagged()),
              R"({"core_InstanceType":"JsonTests.AlwaysTagged, Tests.Json","v":1})");
}

TEST_F(JsonSerializerTest, SequencesAndDictionaries) {
    JsonTests::Collections c;
    // The default is {9, 9}, so it must be cleared to test an empty sequence.
    c.numbers.clear();
    // Empty containers keep their brackets or braces, while unset references become null. badKeys
    // is null although it is empty too: its key type alone rules it out and logs the error checked
    // next.
    EXPECT_EQ(
        Json::SerializeToString(c),
        R"({"numbers":[],"children":[],"rows":[],"names":[],"grid":[],"cube":[],"counts":{},"labels":{},)"
        R"("byMode":{},"groups":{},"childrenByName":{},"badKeys":null,"anything":null,"tree":null})");
    // This must come before the second write below, which meets the same key type again;
    // ElementsAre accepts exactly one error.
    EXPECT_THAT(Errors(),
                ElementsAre("Type System.Decimal can't be used as a key in serialized dictionary!"));

    c.numbers = {1, 2};
    c.children = {std::make_shared<JsonTests::Child>(), nullptr};
    c.rows = {{1}, {}, {2, 3}};
    c.names = {"a", "b\"c"};
    // std::map sorts its keys, so a is written before b whatever the order here. In the expected
    // text below, integer keys are quoted, Mode keys use their names without any marker, and
    // quotes inside a key are escaped.
    c.counts = {{"b", 2}, {"a", 1}};
    c.labels = {{-1, "minus"}, {10, "ten"}};
    c.byMode = {{Mode::Second, 2}, {Mode::Third, 3}};
    c.groups = {{"g", {1, 2}}};
    c.childrenByName = {{"q\"k", std::make_shared<JsonTests::Child>()}};
    c.anything = Utilities::Instance::Box(42);
    // The array mixes a number and a string to show that a tree remembers which of its values were
    // quoted.
    c.tree = Json::GetPropertyTreeFromJson(R"({"k":[1,"2"]})");
    const std::string text = Json::SerializeToString(c);
    EXPECT_THAT(text, HasSubstr(R"("numbers":[1,2],"children":[{"x":0},null],"rows":[[1],[],[2,3]],)"
                                R"("names":["a","b\"c"])"));
    EXPECT_THAT(text, HasSubstr(R"("counts":{"a":1,"b":2},"labels":{"-1":"minus","10":"ten"},)"
                                R"("byMode":{"Second":2,"Third":3},"groups":{"g":[1,2]},)"
                                R"("childrenByName":{"q\"k":{"x":0}})"));
    EXPECT_THAT(text, HasSubstr(R"("anything":42,"tree":{"k":[1,"2"]}})"));
}

TEST_F(JsonSerializerTest, MultiDimensionalArraysNestOnePairOfBracketsPerDimension) {
    JsonTests::Collections c;
    c.numbers.clear();
    c.grid.Reset({2, 2});
    // Elements() is the flat storage with the last index running fastest, so {1, 2, 3, 4} in a 2
    // by 2 grid gives the rows [1,2] and [3,4]. The 2 by 1 by 3 cube splits its six values into
    // two blocks of one row each.
    c.grid.Elements() = {1, 2, 3, 4};
    c.cube.Reset({2, 1, 3});
    c.cube.Elements() = {1, 2, 3, 4, 5, 6};
    const std::string text = Json::SerializeToString(c);
    EXPECT_THAT(text, HasSubstr(R"("grid":[[1,2],[3,4]],"cube":[[[1,2,3]],[[4,5,6]]])"));
    Serialization::MultiDimensionalArray<int, 2> wide({2, 3});
    // Row 1, column 2 is the last of the six cells; the others keep the zero they start with.
    wide[{1, 2}] = 9;
    EXPECT_EQ(Json::SerializeToString(wide), "[[0,0,0],[0,0,9]]");
    // A first dimension of 0 leaves no rows to write, so the 3 has no effect.
    EXPECT_EQ(Json::SerializeToString(Serialization::MultiDimensionalArray<int, 2>({0, 3})), "[]");
}

TEST_F(JsonSerializerTest, CustomConversionAndPrettyPrint) {
    JsonTests::Holder holder;
    holder.custom = std::make_shared<JsonTests::Custom>();
    holder.custom->value = 4;
    // The key is v, from Custom::Serialize, and not the registered field name value, so the
    // object's own conversion takes precedence over its fields.
    EXPECT_EQ(Json::SerializeToString(holder), R"({"custom":{"v":4},"next":null})");
    EXPECT_EQ(Json::SerializeToString(holder, true),
              "{\n\t\"custom\": {\n\t\t\"v\": 4\n\t},\n\t\"next\": null\n}");
    auto tree = Json::SerializeToPropertyTree(holder);
    // A slash in the path steps into a nested object. Value() returns text, even for a number.
    EXPECT_EQ(tree->GetProperty("custom/v")->Value(), "4");
}

TEST_F(JsonSerializerTest, ObjectGraphThatLoopsBackIsCutOff) {
    auto a = std::make_shared<JsonTests::Holder>();
    a->next = a;
    const std::string text = Json::SerializeToString(a);
    // The object owns itself through next, so without this reset its count would never reach zero
    // and it would leak.
    a->next.reset();
    EXPECT_EQ(text.substr(0, 9), R"({"custom")");
    EXPECT_THAT(text, HasSubstr("null"));
    // This has to be an ASSERT, since calling front() on an empty vector is undefined.
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(
        Errors().front(),
        HasSubstr("Object of type JsonTests.Holder is nested deeper than 256 levels and is written as null"));
}

}  // namespace
