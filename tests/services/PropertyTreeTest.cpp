// Property trees: path lookups, refused duplicate keys, change events, and patch merges whose
// events wait until the whole patch is in.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/JsonTestSupport.h"
#include "services/JsonTestTypes.h"
#include "services/consent/ConsentStatus.h"
#include "services/json/Json.h"
#include "services/properties/JsonProperty.h"
#include "services/properties/PropertyTree.h"

using namespace Palvorn;
using namespace Palvorn::Serialization;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Tree = std::shared_ptr<PropertyTree>;

namespace {

// Warnings(), Errors() and log_ come from the base class. Text() writes a tree back as JSON, so
// one string comparison covers nesting, member order and the kind of each value.
class PropertyTreeTest : public servicestest::QuietLogTest {
protected:
    static std::string Text(const PropertyTree& t) { return Json::GetJsonFromPropertyTree(t); }
};

// A tree path that breaks before its last level returns null with a warning: in a/b the level a is
// missing, in x/z/w the level z. A single missing key, and a leaf lookup through GetProperty,
// return null silently.
TEST_F(PropertyTreeTest, PathLookupsWhenTheFirstLevelIsMissing) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"x":{"y":1}})");
    EXPECT_EQ(t->GetPropertyTree("a/b"), nullptr);
    EXPECT_THAT(Warnings(), ElementsAre("Requested path a/b cannot be resolved in property tree "));
    // Cleared because ElementsAre compares the complete list of warnings.
    log_.clear();
    EXPECT_EQ(t->GetPropertyTree("x/z/w"), nullptr);
    EXPECT_THAT(Warnings(), ElementsAre("Requested path x/z/w cannot be resolved in property tree "));
    log_.clear();
    EXPECT_EQ(t->GetPropertyTree("nokey"), nullptr);
    EXPECT_EQ(t->GetProperty("a/b"), nullptr);
    EXPECT_TRUE(Warnings().empty());

    // Given a default, GetProperty creates what the path lacks, here the trees a and b and the
    // leaf c. Once the leaf exists a later default is ignored, so "other" has no effect.
    auto created = t->GetProperty("a/b/c", "def");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Value(), "def");
    EXPECT_EQ(t->GetProperty("a/b/c"), created);
    EXPECT_EQ(t->GetProperty("a/b/c", "other")->Value(), "def");
    EXPECT_EQ(Text(*t), R"({"x":{"y":1},"a":{"b":{"c":"def"}}})");
}

// Leaf and subtree questions are kept apart, while ContainsKey accepts either kind. A bare "b" is
// not found, because a lookup starts at the root and does not search deeper levels.
TEST_F(PropertyTreeTest, ContainsWalksPaths) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":{"b":1,"s":{}}})");
    EXPECT_TRUE(t->ContainsPropertyKey("a/b"));
    EXPECT_FALSE(t->ContainsPropertyKey("b"));
    EXPECT_FALSE(t->ContainsPropertyKey("a/s"));
    EXPECT_TRUE(t->ContainsPropertyTreeKey("a/s"));
    EXPECT_FALSE(t->ContainsPropertyTreeKey("a/b"));
    EXPECT_TRUE(t->ContainsKey("a/b") && t->ContainsKey("a/s") && t->ContainsKey("a"));
    EXPECT_FALSE(t->ContainsKey("z/b"));
}

// A key that itself contains the slash wins over walking. Both the leaf "a/b" and a leaf b inside
// tree a exist, and the whole key is the one returned.
TEST_F(PropertyTreeTest, KeyHoldingTheSeparatorIsFoundWhole) {
    PropertyTree t;
    auto whole = t.AddProperty("a/b", "whole");
    auto sub = std::make_shared<PropertyTree>();
    sub->AddProperty("b", "walked");
    t.AddPropertyTree("a", sub);
    EXPECT_EQ(t.GetProperty("a/b"), whole);
    auto wholeTree = std::make_shared<PropertyTree>();
    // Here there is no p to walk through, so the subtree can only be found by its whole key.
    t.AddPropertyTree("p/q", wholeTree);
    EXPECT_EQ(t.GetPropertyTree("p/q"), wholeTree);
}

// Two additions succeed and four are refused, whatever kind the existing entry has. AddProperty
// reports refusal by returning null, AddPropertyTree only through the logged error. Neither raises
// ObjectChanged, so the count stays at 2.
TEST_F(PropertyTreeTest, AKeyNamesALeafOrASubtreeNeverBoth) {
    PropertyTree t;
    int changes = 0;
    t.ObjectChanged.Add([&] { ++changes; });
    t.AddPropertyTree("x", std::make_shared<PropertyTree>());
    t.AddProperty("y", "1");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(t.AddProperty("x", "v"), nullptr);
    t.AddPropertyTree("y", std::make_shared<PropertyTree>());
    EXPECT_EQ(t.AddProperty("y", "2"), nullptr);
    t.AddPropertyTree("x", std::make_shared<PropertyTree>());
    EXPECT_THAT(
        Errors(),
        ElementsAre("Exception has not been thrown! A property with the same key 'x' already exists in the "
                    "property tree. Consider using AddOrUpdateProperty method if you want different "
                    "behaviour.",
                    "Exception has not been thrown! A property tree with the same key 'y' already exists "
                    "in the property tree.",
                    HasSubstr("A property with the same key 'y' already exists"),
                    HasSubstr("A property tree with the same key 'x' already exists")));
    EXPECT_EQ(changes, 2);
    // Leaves are written before subtrees, so y precedes x although x was added first.
    EXPECT_EQ(Text(t), R"({"y":"1","x":{}})");
}

TEST_F(PropertyTreeTest, AddOrUpdateAndRemoveRaiseChanges) {
    PropertyTree t;
    std::vector<std::string> seen;
    t.ObjectChanged.Add([&] { seen.push_back("tree"); });
    auto p = t.AddOrUpdateProperty("k", "1");
    // Attached after the first add, so it does not hear of "1". Updating keeps the same property
    // object, and the listener therefore survives later AddOrUpdateProperty calls.
    p->ValueChanged.Add([&](const std::string& v) { seen.push_back("value " + v); });
    EXPECT_EQ(t.AddOrUpdateProperty("k", "2"), p);
    t.AddOrUpdateProperty("k", "2");  // same value: the property stays quiet
    t.RemoveProperty("k");
    t.RemoveProperty("k");
    EXPECT_THAT(seen, ElementsAre("tree", "value 2", "tree", "tree", "tree"));
}

// SetValue raises ValueChanged, ValueChangedFrom and SmartPropertyValueChanged in that order, and
// only when the value differs. Update stores silently and returns whether anything changed,
// leaving the events to a later SendUpdateEvent.
TEST_F(PropertyTreeTest, SmartPropertyEventsOnChangeOnly) {
    SmartProperty<std::string> p("a");
    std::vector<std::string> seen;
    p.ValueChanged.Add([&](const std::string& v) { seen.push_back("changed " + v); });
    p.ValueChangedFrom.Add(
        [&](const std::string& v, const std::string& old) { seen.push_back("from " + old + " to " + v); });
    p.SmartPropertyValueChanged.Add(
        [&](ISmartProperty<>& self) { seen.push_back("property " + self.ToString()); });
    // Equal to the initial value, so no event results.
    p.SetValue("a");
    p.SetValue("b");
    EXPECT_TRUE(p.Update("c"));
    EXPECT_FALSE(p.Update("c"));
    EXPECT_THAT(seen, ElementsAre("changed b", "from a to b", "property b"));
    // The argument is the old value. The property already holds c, so listeners read "from b to
    // c".
    p.SendUpdateEvent("b");
    EXPECT_EQ(seen.back(), "property c");
    EXPECT_EQ(seen[seen.size() - 2], "from b to c");
    EXPECT_EQ(*p.UntypedValue().As<std::string>(), "c");
    // A boxed int does not fit a string property and is refused, with false as the only sign.
    EXPECT_FALSE(p.SetUntypedValue(Utilities::Instance::Box(5)));
    EXPECT_TRUE(p.SetUntypedValue(Utilities::Instance::Box(std::string("d"))));
    EXPECT_EQ(seen.back(), "property d");
    const std::string& asValue = p;
    EXPECT_EQ(asValue, "d");
    // ValueOf accepts a null property and gives an empty string for it.
    EXPECT_EQ(SmartProperty<std::string>::ValueOf(nullptr), "");
}

TEST_F(PropertyTreeTest, ATypedPropertyWritesItsValuesOwnText) {
    JsonTests::EnsureRegistered();
    using Palvorn::Consent::ConsentStatus;
    // An enumeration by its free ToString, else by the name the registry knows, else its number;
    // numbers as the current (here invariant) culture writes them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {SmartProperty<ConsentStatus>(ConsentStatus::Denied).ToString(), "Denied"},
        {SmartProperty<JsonTests::Mode>(JsonTests::Mode::Third).ToString(), "Third"},
        {SmartProperty<JsonTests::Mode>(static_cast<JsonTests::Mode>(7)).ToString(), "7"},
        {SmartProperty<double>(1.5).ToString(), "1.5"},
        {SmartProperty<float>(0.1f).ToString(), "0.1"},
        {SmartProperty<std::int64_t>(-12).ToString(), "-12"},
        {SmartProperty<bool>(true).ToString(), "True"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
    SmartProperty<ConsentStatus> status;
    // ToString through the untyped interface follows the current value of the typed property
    // behind it.
    ISmartProperty<>& untyped = status;
    EXPECT_EQ(untyped.ToString(), "Unknown");
    status.SetValue(ConsentStatus::Granted);
    EXPECT_EQ(untyped.ToString(), "Granted");
}

// The patch changes leaves on three levels and adds new ones, while listeners on each level record
// what they can read at the moment they are called.
TEST_F(PropertyTreeTest, PatchMergesAndTellsListenersAfterEverythingIsIn) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"a":{"b":1,"c":3,"d":{"e":5}},"top":"x"})");
    Tree patch =
        Json::GetPropertyTreeFromJson(R"({"a":{"b":2,"c":3,"d":{"e":6},"n":{"k":1}},"top":"y","new":7})");
    std::vector<std::string> seen;
    auto b = t->GetProperty("a/b");
    auto e = t->GetProperty("a/d/e");
    auto c = t->GetProperty("a/c");
    // c is 3 in both trees, so this listener has to stay silent.
    c->ValueChanged.Add([&](const std::string&) { seen.push_back("c"); });
    b->ValueChangedFrom.Add([&](const std::string& v, const std::string& old) {
        // Everything of the patch is already in place, also at other levels.
        seen.push_back("b " + old + "->" + v + " e=" + e->Value() + " top=" + t->GetProperty("top")->Value());
    });
    e->ValueChanged.Add([&](const std::string& v) {
        seen.push_back("e " + v + " b=" + b->Value() + " top=" + t->GetProperty("top")->Value());
    });
    t->ObjectChanged.Add([&] { seen.push_back("root"); });
    t->GetPropertyTree("a")->ObjectChanged.Add([&] { seen.push_back("a"); });

    // Storing and telling are separate passes. e speaks first and already reads b=2 and top=y;
    // telling during the walk could show a listener a half-merged tree.
    t->Update(*patch);
    // Leaf events come first, the deeper e ahead of b, and then the trees from the inside out: a,
    // then root.
    EXPECT_THAT(seen, ElementsAre("e 6 b=2 top=y", "b 1->2 e=6 top=y", "a", "root"));
    EXPECT_EQ(Text(*t), R"({"top":"y","new":7,"a":{"b":2,"c":3,"d":{"e":6},"n":{"k":1}}})");
    // New levels are the patch's own objects.
    EXPECT_EQ(t->GetPropertyTree("a/n"), patch->GetPropertyTree("a/n"));
}

// A null over subtree s turns it into a null leaf. The 5 over subtree u is refused with the one
// warning and u stays whole. The opposite direction, a subtree over a leaf, goes through without a
// warning.
TEST_F(PropertyTreeTest, PatchNullReplacesASubtreeOtherValuesOnlyWarn) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"s":{"x":1},"u":{"x":1},"leaf":1})");
    t->Update(*Json::GetPropertyTreeFromJson(R"({"s":null,"u":5,"leaf":{"now":"tree"}})"));
    EXPECT_EQ(Text(*t), R"({"s":null,"u":{"x":1},"leaf":{"now":"tree"}})");
    EXPECT_THAT(
        Warnings(),
        ElementsAre(
            "The change from PropertyTree to Property is not supported for values other than 'null'!"));
}

// The patch also decides how a value is written: n gains quotes, s loses them, and "same" goes
// from 2 to "2". The characters of that last one are equal, so comparing text alone would miss the
// change.
TEST_F(PropertyTreeTest, PatchedLeafTakesTheKindOfItsNewText) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"n":1,"s":"text","same":2})");
    t->Update(*Json::GetPropertyTreeFromJson(R"({"n":"two words","s":3,"same":"2"})"));
    const std::string written = Text(*t);
    EXPECT_EQ(written, R"({"n":"two words","s":3,"same":"2"})");
    // Reading the result and writing it once more must give the same string, so the kinds survive
    // a round trip.
    EXPECT_EQ(Text(*Json::GetPropertyTreeFromJson(written)), written);
}

// Array elements are addressed by their index as key. "1" replaces the second element, 2 by 5, and
// "2" lies one past the end and extends the list to [1,5,6].
TEST_F(PropertyTreeTest, PatchIntoArraysAddsIndexedMembers) {
    Tree t = Json::GetPropertyTreeFromJson(R"({"list":[1,2]})");
    t->Update(*Json::GetPropertyTreeFromJson(R"({"list":{"1":5,"2":6}})"));
    EXPECT_EQ(Text(*t), R"({"list":[1,5,6]})");
}

}  // namespace
