// The configuration root: typed nodes shared while held and built again once released, default
// nodes, cache clashes, node keys, and patches that reach live nodes in place.
#include <string>

#include "engine/core/Engine.h"
#include "services/JsonTestSupport.h"
#include "services/JsonTestTypes.h"
#include "services/core/config/Config.h"
#include "services/core/config/SerializedConfigNode.h"
#include "services/json/Json.h"

using namespace Palvorn;
using namespace Palvorn::Serialization;
using JsonTests::GameNode;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The key holds dots, a comma and a space but no slash, so kGameKey + "/count" is a path of two
// steps: this key, then its count leaf.
constexpr const char* kGameKey = "JsonTests.GameNode, Tests.Json";

// Errors() and Infos() return the captured lines, and ElementsAre compares the whole list, so one
// unexpected extra message fails a test as surely as a missing one.
class ConfigTest : public servicestest::QuietLogTest {
protected:
    // The sample types must be registered before a node is built from text. This runs again before
    // each test, so registration has to tolerate repeated calls.
    void SetUp() override { JsonTests::EnsureRegistered(); }

    // A configuration over the text, as it is loaded.
    static std::shared_ptr<Config> Load(const std::string& json) {
        // The parsed tree is a temporary that is gone after this statement. The Config can outlive
        // it because it takes over the tree's maps, as ConfigOverATreeSharesItsMaps shows.
        return std::make_shared<Config>(*Json::GetPropertyTreeFromJson(json));
    }
    // Puts the node's text under kGameKey: {"count":4} becomes {"JsonTests.GameNode,
    // Tests.Json":{"count":4}}. nodeJson must therefore be a complete JSON value.
    static std::shared_ptr<Config> LoadGame(const std::string& nodeJson) {
        return Load(std::string("{\"") + kGameKey + "\":" + nodeJson + "}");
    }
    static void Patch(Config& config, const std::string& json) {
        config.Update(*Json::GetPropertyTreeFromJson(json));
    }
    static std::string GamePatch(const std::string& nodeJson) {
        return std::string("{\"") + kGameKey + "\":" + nodeJson + "}";
    }
    std::vector<std::string> Infos() const { return Lines(engine::LogType::Log); }

    engine::Engine engine_;  // engine asset nodes are made by the engine
};

TEST_F(ConfigTest, NodesAreSharedWhileHeldAndBuiltAgainOnceReleased) {
    auto config = LoadGame(R"({"count":4,"title":"t"})");
    auto first = config->GetConfigNode<GameNode>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count, 4);
    // Asking by explicit key reaches the same cache entry as asking by type, so the very same
    // object comes back.
    EXPECT_EQ(config->GetDeserializedPropertyTree<GameNode>(kGameKey), first);
    // A weak pointer sees the node's end without prolonging its life; another shared pointer here
    // would keep the node cached and defeat the check below.
    std::weak_ptr<GameNode> watch = first;
    first->count = 99;  // a held node is handed out as it is
    EXPECT_EQ(config->GetConfigNode<GameNode>()->count, 99);
    first.reset();
    EXPECT_TRUE(watch.expired());  // the configuration does not keep it alive
    // The edit to 99 lived in the released object and was never written to the tree, so the new
    // node reads 4 again.
    EXPECT_EQ(config->GetConfigNode<GameNode>()->count, 4);
}

TEST_F(ConfigTest, AnotherTypeForTheSameKeyRebuildsWithAnError) {
    auto config = LoadGame(R"({"count":4})");
    // This node has to stay held: the type clash arises because the cache entry for the key is
    // still alive when the second type is asked for.
    auto game = config->GetConfigNode<GameNode>();
    auto other = config->GetConfigNode<JsonTests::OtherNode>(kGameKey);
    ASSERT_TRUE(other);
    // The text holds nothing but count, so 7 is the value OtherNode itself starts with.
    EXPECT_EQ(other->other, 7);
    EXPECT_THAT(Errors(),
                ElementsAre("Requested property tree as type 'JsonTests.OtherNode' is incompatible with "
                            "instance cache (type 'JsonTests.GameNode'). This error might be caused because "
                            "an incorrect type or property tree key was selected for getting a deserialized "
                            "property tree from Config."));
}

TEST_F(ConfigTest, MissingKeyGivesDefaultsAndTellsOnceWhileTheNodeLives) {
    auto config = Load(R"({"other":{}})");
    auto node = config->GetDeserializedPropertyTree<JsonTests::PlainNode>("absent");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->value, 3);
    // The default node is cached like any other while held, so this second request returns it and
    // logs nothing more.
    EXPECT_EQ(config->GetDeserializedPropertyTree<JsonTests::PlainNode>("absent"), node);
    EXPECT_THAT(Infos(), ElementsAre("Could not find property tree data under absent. Defaulting values!"));
    node.reset();
    // With the node released the entry has expired, so defaults are made again and the message is
    // logged a second time.
    config->GetDeserializedPropertyTree<JsonTests::PlainNode>("absent");
    EXPECT_EQ(Infos().size(), 2u);
}

TEST_F(ConfigTest, NodeKeysOfPlainNodes) {
    EXPECT_EQ(Config::GetConfigNodeKey<GameNode>(), kGameKey);
    EXPECT_EQ(JsonConfigNode::GetConfigKey<GameNode>(), kGameKey);
    // A type without a key of its own yields an empty key. GetConfigNode without an argument then
    // has nothing to look up, and returns null with an error instead of a default node.
    EXPECT_EQ(Config::GetConfigNodeKey<JsonTests::PlainNode>(), "");
    Config config;
    EXPECT_EQ(config.GetConfigNode<JsonTests::PlainNode>(), nullptr);
    EXPECT_THAT(Errors(),
                ElementsAre("Unable to retrieve config node key for config node of type "
                            "'JsonTests.PlainNode'. Please provide config node explicitly for this type."));
}

TEST_F(ConfigTest, ReadFailureFallsBackToTheDefaultNode) {
    auto config = Load(R"({"hooked":{"value":5,"throwOnRead":true}})");
    auto node = config->GetDeserializedPropertyTree<JsonTests::Hooked>("hooked");
    ASSERT_TRUE(node);
    // The text gives 5 and true, yet the node shows 0 and false: a node whose reading failed
    // halfway is dropped as a whole and a fresh default one takes its place.
    EXPECT_EQ(node->value, 0);
    EXPECT_FALSE(node->throwOnRead);
    EXPECT_THAT(Errors(), ElementsAre("Json deserialization exception.\nruntime_error: hook failed"));
    EXPECT_THAT(Infos(), ElementsAre("Could not find property tree data under hooked. Defaulting values!"));
}

TEST_F(ConfigTest, EngineAssetNodesAreHiddenAndRebuiltOnceDestroyed) {
    auto config = Load(R"({"asset":{"level":3}})");
    auto node = config->GetDeserializedPropertyTree<JsonTests::AssetNode>("asset");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->level, 3);
    EXPECT_EQ(node->derived, 30);  // the after-reading hook derived it
    EXPECT_EQ(node->hideFlags(), engine::HideFlags::HideAndDontSave);
    EXPECT_EQ(config->GetDeserializedPropertyTree<JsonTests::AssetNode>("asset"), node);
    // The shared pointer is still held, so the weak reference has not expired. The configuration
    // must also look at the engine's destroyed state, or it would hand out the dead asset.
    engine::Object::DestroyImmediate(node.get());
    auto rebuilt = config->GetDeserializedPropertyTree<JsonTests::AssetNode>("asset");
    ASSERT_TRUE(rebuilt);
    // Because the old node is still held, its memory cannot be reused, and unequal pointers do
    // prove a new object.
    EXPECT_NE(rebuilt, node);
    EXPECT_FALSE(rebuilt->destroyed());
}

TEST_F(ConfigTest, PatchReachesTheLiveNodeInPlace) {
    auto config =
        LoadGame(R"({"count":1,"title":"a","names":["x"],"fixed":[1,2],"inner":{"x":1},"limits":{"hp":1}})");
    auto node = config->GetConfigNode<GameNode>();
    auto inner = std::make_shared<JsonTests::Notified>();
    inner->x = 1;
    // Inner object and node write to one list, which makes the order of their notifications
    // visible.
    inner->trace = &node->trace;
    node->inner = inner;
    int events = 0;
    node->UpdatedExternally.Add([&] { ++events; });
    std::vector<std::string> seen;
    // Records the node's count at the moment the tree's leaf changes, to show which of the two is
    // updated first.
    config->GetProperty(std::string(kGameKey) + "/count")->ValueChanged.Add([&](const std::string& v) {
        seen.push_back("count " + v + " node " + std::to_string(node->count));
    });

    // The patch covers one case per field: a plain value, null for a string, an index past the end
    // of a list, a nested object, and a dictionary with one known and one unknown key.
    Patch(
        *config,
        GamePatch(R"({"count":2,"title":null,"names":{"2":"z"},"inner":{"x":5},"limits":{"hp":9,"mp":3}})"));
    EXPECT_EQ(config->GetConfigNode<GameNode>(), node);
    EXPECT_EQ(node->count, 2);
    EXPECT_EQ(node->title, "");
    // The list held one element and the patch sets index 2, so index 1 is filled with an empty
    // string on the way.
    EXPECT_THAT(node->names, ElementsAre("x", "", "z"));
    EXPECT_EQ(node->inner, inner);
    EXPECT_EQ(inner->x, 5);
    // Only keys the dictionary holds are touched.
    EXPECT_EQ(node->limits, (std::map<std::string, int>{{"hp", 9}}));
    // The tree's listeners hear of the change before the node is updated; nested objects are told
    // before the node.
    EXPECT_THAT(seen, ElementsAre("count 2 node 1"));
    EXPECT_THAT(node->trace, ElementsAre("inner", "node"));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(config->GetProperty(std::string(kGameKey) + "/count")->Value(), "2");
}

TEST_F(ConfigTest, PatchProblemsAreLoggedAndTheRestStillApplies) {
    auto config = LoadGame(R"({"count":1,"fixed":[1,2],"point":{"x":1}})");
    auto node = config->GetConfigNode<GameNode>();
    int events = 0;
    node->UpdatedExternally.Add([&] { ++events; });
    Patch(*config,
          GamePatch(R"({"fixed":{"0":7,"2":9},"nope":1,"point":{"x":4},"count":3,"names":{"x":1}})"));
    // Index 2 lies outside the two elements, and the array is refused as a whole: index 0 keeps 1
    // although the patch gives a valid 7 for it.
    EXPECT_THAT(node->fixed, ElementsAre(1, 2));
    EXPECT_EQ(node->point.x, 1);  // a structure is a copy: not updated in place
    EXPECT_EQ(node->count, 3);
    // The errors do not follow the patch text: nope stands before names there but is reported
    // after it, since nested values are handled before plain ones.
    EXPECT_THAT(
        Errors(),
        ElementsAre("Dynamic expansion of arrays is not supported through reflection. Array will not be "
                    "updated!",
                    "Index 'x' is not valid for a sequential object of type "
                    "<System.Collections.Generic.List`1[[System.String, mscorlib]]>",
                    "Could not find field `nope` for object of type <JsonTests.GameNode>"));
    EXPECT_EQ(events, 1);
    // Drops the three errors above, so that the next check sees just the error of the second
    // patch.
    log_.clear();
    // A small gap in a list is filled, but an index this far out is refused and the list stays
    // empty, so a patch cannot force a huge allocation.
    Patch(*config, GamePatch(R"({"names":{"99999999":"far"}})"));
    EXPECT_TRUE(node->names.empty());
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("A patch cannot grow a list of type")));
}

TEST_F(ConfigTest, NodeThatDeclinesUpdatesKeepsItsValues) {
    auto config = LoadGame(R"({"count":1})");
    auto node = config->GetConfigNode<GameNode>();
    node->wantsUpdates = false;
    int events = 0;
    node->UpdatedExternally.Add([&] { ++events; });
    Patch(*config, GamePatch(R"({"count":2})"));
    EXPECT_EQ(node->count, 1);
    EXPECT_EQ(events, 0);
    // Declining concerns the node alone; the tree has taken the patch, so a node built later would
    // read 2.
    EXPECT_EQ(config->GetProperty(std::string(kGameKey) + "/count")->Value(), "2");
}

TEST_F(ConfigTest, PatchNamingAConcreteClassChangesNothingInPlace) {
    auto config = LoadGame(R"({"count":1,"inner":{"x":1}})");
    auto node = config->GetConfigNode<GameNode>();
    Patch(*config, GamePatch(R"({"inner":{"core_InstanceType":"JsonTests.Child, Tests.Json","x":8}})"));
    EXPECT_EQ(node->inner->x, 1);
    // The inner object is left alone because a concrete class is named, yet the node itself is
    // still told of the update.
    EXPECT_THAT(node->trace, ElementsAre("node"));
}

TEST_F(ConfigTest, PatchOfAKeyWithoutALiveNodeOnlyChangesTheTree) {
    auto config = LoadGame(R"({"count":1})");
    // Held across the patch on purpose: it shows that a node made from defaults stays at 3 even
    // when its key appears in the tree.
    auto defaults = config->GetDeserializedPropertyTree<JsonTests::PlainNode>("later");
    Patch(*config, R"({"later":{"value":8}})");
    EXPECT_EQ(defaults->value, 3);  // default nodes are not refreshed
    defaults.reset();
    EXPECT_EQ(config->GetDeserializedPropertyTree<JsonTests::PlainNode>("later")->value, 8);
    // A new node is built from the patched tree.
    Patch(*config, GamePatch(R"({"count":6})"));
    EXPECT_EQ(config->GetConfigNode<GameNode>()->count, 6);
}

TEST_F(ConfigTest, ClearingWeakReferencesForgetsBuiltNodes) {
    auto config = LoadGame(R"({"count":1})");
    auto node = config->GetConfigNode<GameNode>();
    config->ClearWeakReferences();
    auto again = config->GetConfigNode<GameNode>();
    // Both nodes are alive from here on, but the configuration knows just the second, so the patch
    // below reaches that one and the first keeps 1.
    EXPECT_NE(again, node);
    Patch(*config, GamePatch(R"({"count":5})"));
    EXPECT_EQ(node->count, 1);
    EXPECT_EQ(again->count, 5);
}

TEST_F(ConfigTest, ConfigOverATreeSharesItsMaps) {
    auto tree = Json::GetPropertyTreeFromJson(R"([1,2])");
    Config config(*tree);
    EXPECT_TRUE(config.HasSequentialLayout());
    // Added to the tree after the Config was made, and still visible through the Config, because
    // both work on the same maps and not on copies.
    tree->AddProperty("2", "3");
    EXPECT_EQ(config.GetProperty("2")->Value(), "3");
    EXPECT_EQ(config.PropertiesMap(), tree->PropertiesMap());
}

TEST_F(ConfigTest, SerializedNodeGenericData) {
    SerializedConfigNode& generic = *engine_.CreateAsset<SerializedConfigNode>("generic");
    generic.serializedGenericData = R"({"a":{"b":{}}})";
    EXPECT_TRUE(generic.GetGenericData("a/b"));
    // A lookup creates nothing on the way, whereas GetOrCreateGenericData below makes both missing
    // levels, c and d.
    EXPECT_FALSE(generic.GetGenericData("a/c/d"));
    auto made = generic.GetOrCreateGenericData("a/c/d");
    ASSERT_TRUE(made);
    made->AddProperty("k", "v");
    // Changing the tree does not touch the text. The node has to be marked dirty first, then
    // UpdateIfDirty writes the tree back and clears the mark.
    generic.MarkDirty();
    EXPECT_FALSE(generic.isUpToDateWithConfig);
    generic.UpdateIfDirty();
    EXPECT_EQ(generic.serializedGenericData, R"({"a":{"b":{},"c":{"d":{"k":"v"}}}})");
    EXPECT_FALSE(generic.isDirty);
}

}  // namespace
