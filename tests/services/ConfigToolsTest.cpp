// Loading the built-in configuration and applying, storing and replacing patches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ServiceCoreTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "services/assets/AssetsConfigNode.h"
#include "services/assets/AssetsTypeRegistration.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/json/Json.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/CryptographyUtility.h"

using Palvorn::Config;
using Palvorn::ConfigTools;
using Palvorn::Serialization::Json;
using ::testing::HasSubstr;

namespace {

// Each test starts from the same small configuration, a/b = 1 and a/c = 3, and the expected
// counter-patches are worked out against these two values.
class ConfigToolsTest : public ::testing::Test {
protected:
    // The body runs after folders and log are constructed, even though they are declared at the
    // end of the class, so the file can be written here.
    ConfigToolsTest() { folders.WriteBuiltIn(R"({"a":{"b":"1","c":"3"}})"); }

    // Returns the cached configuration as long as the cache is not reset, so changes made by
    // ApplyPatch or by a test show up in it.
    static std::shared_ptr<Palvorn::Config> Current() { return ConfigTools::LoadConfig(); }
    // A new run: the cache is gone and the configuration is built again from the files.
    std::shared_ptr<Palvorn::Config> Restart() {
        ConfigTools::ResetConfigCache();
        return ConfigTools::LoadConfig();
    }
    // Three results must be told apart: a missing property gives "<absent>", a null leaf gives the
    // text "null", and anything else gives its value.
    static std::string Value(const std::shared_ptr<Palvorn::Config>& config, const std::string& path) {
        auto p = config->GetProperty(path);
        return p ? p->Value() : "<absent>";
    }
    // The tests take an empty string to mean that no patch id or digest is stored.
    static std::string Pref(const char* key) { return engine::PlayerPrefs::GetString(key); }
    // The files of the patch the stored id names.
    std::string StoredPatchFile() const {
        // File names are derived from the patch id, so the name is worked out anew at each call
        // and follows whichever patch was stored last.
        return ConfigTools::PatchFilename(Pref(ConfigTools::LastPatchIdKey));
    }
    std::string StoredCounterPatchFile() const {
        return ConfigTools::CounterPatchFilename(Pref(ConfigTools::LastPatchIdKey));
    }
    std::string StoredCounterPatch() const { return folders.ReadDataFile(StoredCounterPatchFile()); }
    // Every file in the data folder but the preference store's.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folders.dataPath())) {
            const std::string name = e.path().filename().string();
            // Compares by prefix, so files whose names merely begin with the store's name are left
            // out too.
            if (!name.starts_with(engine::PlayerPrefs::kFileName)) names.push_back(name);
        }
        // A directory is walked in no fixed order; sorting lets tests compare the whole list.
        std::sort(names.begin(), names.end());
        return names;
    }

    servicecoretest::ConfigFolders folders;
    servicecoretest::CapturedLog log;
};

TEST_F(ConfigToolsTest, ThePartsPatchSequenceStoresCounterPatchesAndRevertsKeysOnlyTheOldPatchTouched) {
    ConfigTools::ApplyPatch(R"({"a":{"b":"2"}})", true);
    // The counter-patch holds the values to go back to, and just for the keys the patch sets: a/c
    // is untouched and so not listed.
    EXPECT_EQ(StoredCounterPatch(), R"({"a":{"b":"1"}})");
    EXPECT_EQ(Value(Current(), "a/b"), "2");
    EXPECT_EQ(Value(Current(), "a/c"), "3");

    const std::string second = R"({"a":{"c":"4"}})";
    ConfigTools::ApplyPatch(second, true);
    EXPECT_EQ(StoredCounterPatch(), R"({"a":{"c":"3"}})");
    // The second patch says nothing about a/b, so the first one's counter-patch brings it back
    // from 2 to 1. Patches replace each other, they do not add up.
    EXPECT_EQ(Value(Current(), "a/b"), "1");
    EXPECT_EQ(Value(Current(), "a/c"), "4");
    EXPECT_EQ(folders.ReadDataFile(StoredPatchFile()), second);
    // The id is the MD5 of the patch text exactly as given, so the same content with other spacing
    // counts as a different patch.
    EXPECT_EQ(Pref(ConfigTools::LastPatchIdKey), Palvorn::Utilities::CryptographyUtility::MD5(second));
    EXPECT_EQ(Pref(ConfigTools::PatchedConfigHashKey), ConfigTools::GetConfigHash());

    // The next start applies the stored patch to the built-in configuration.
    const auto restarted = Restart();
    // Were the first patch still replayed at the start, this would read 2.
    EXPECT_EQ(Value(restarted, "a/b"), "1");
    EXPECT_EQ(Value(restarted, "a/c"), "4");
}

TEST_F(ConfigToolsTest, AKeyTheBuiltInConfigurationLacksReturnsToNullWhenTheLastPatchesNoLongerSetIt) {
    ConfigTools::ApplyPatch(R"({"x":{"y":"1"}})", true);
    // The null stands at x, the highest key that is missing from the built-in configuration, and
    // not at x/y.
    EXPECT_EQ(StoredCounterPatch(), R"({"x":null})");
    ConfigTools::ApplyPatch(R"({"x":{"y":"2"}})", true);
    // The old counter-patch's null leaf is kept: before any stored patch, x did not exist.
    EXPECT_EQ(StoredCounterPatch(), R"({"x":null})");
    EXPECT_EQ(Value(Current(), "x/y"), "2");
    ConfigTools::ApplyPatch(R"({"z":"5"})", true);
    // The key is not removed: x stays as a null leaf, its former subtree is gone, and so x/y is
    // absent.
    EXPECT_EQ(Value(Current(), "x"), "null");
    EXPECT_EQ(Value(Current(), "x/y"), "<absent>");
    EXPECT_EQ(Value(Current(), "z"), "5");
}

TEST_F(ConfigToolsTest, ThreeWayMergeTakesTheFirstCheckThenTheSecondThenANullLeaf) {
    // k1 and t are in both checks, k2 in the second alone, k3 and u in neither, so each possible
    // source of a value occurs. The merge walks the keys of this tree; the checks only supply
    // values.
    const auto source =
        Json::GetPropertyTreeFromJson(R"({"k1":"s","k2":"s","k3":"s","t":{"k":"s"},"u":{"k":"s"}})");
    const auto first = Json::GetPropertyTreeFromJson(R"({"k1":"first","t":{"k":"first"}})");
    const auto second = Json::GetPropertyTreeFromJson(R"({"k1":"second","k2":"second","t":{"k":"second"}})");
    const auto merged = ConfigTools::ThreeWayMerge(*source, first.get(), second.get());
    // u was a subtree but becomes a single null leaf, so it is written among the leaves, while t
    // remains a subtree and comes after them.
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*merged),
              R"({"u":null,"k1":"first","k2":"second","k3":null,"t":{"k":"first"}})");
    // Both checks may be null pointers. Each top key then turns into a null leaf, and t does not
    // become {"k":null}.
    const auto alone = ConfigTools::ThreeWayMerge(*source, nullptr, nullptr);
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*alone), R"({"t":null,"u":null,"k1":null,"k2":null,"k3":null})");
}

// Arrays of objects: when the next patch, permanent or temporary, reverts a stored patch, the
// elements it added leave the array (the tree's and the live node's) instead of staying as empty
// elements, and an element given again is the new patch's own; the next start replays the same.
TEST_F(ConfigToolsTest, ArrayElementsAStoredPatchAddedLeaveWhenTheNextPatchRevertsIt) {
    // One element exists beforehand. The stored patch renames it and adds two more, so reverting
    // has to restore a value at index 0 and remove indexes 1 and 2.
    const std::string builtIn =
        R"({"CoreAssets":{"timeout":5,"resources":[{"identifier":"kept"}]},"a":{"b":"1"}})";
    const std::string stored =
        R"({"CoreAssets":{"resources":[{"identifier":"renamed"},{"identifier":"one","variants":[{"identifier":"hd"}]},)"
        R"({"identifier":"two"}]}})";
    struct Case {
        const char* name;
        std::string patch;
        // Passed on to ApplyPatch, and it also decides what the next start is expected to replay.
        bool permanent;
        std::vector<std::string> identifiers;  // of the live node's resources afterwards
    };
    engine::Engine assetHost;  // the node is an engine asset
    Palvorn::Assets::EnsureAssetsTypesRegistered();
    // The results after the stored patch is reverted: index 0 goes back to "kept" with an
    // unrelated patch, two of three elements are given anew, or a single one is given for this run
    // alone.
    const Case cases[] = {
        {"an unrelated patch", R"({"a":{"b":"2"}})", true, {"kept"}},
        {"fewer elements",
         R"({"CoreAssets":{"resources":[{"identifier":"x"},{"identifier":"y"}]}})",
         true,
         {"x", "y"}},
        {"a temporary patch", R"({"CoreAssets":{"resources":[{"identifier":"served"}]}})", false, {"served"}},
    };
    const auto liveNode = [](const std::shared_ptr<Config>& config) {
        return config->GetDeserializedPropertyTree<Palvorn::Assets::AssetsConfigNode>(
            Palvorn::Assets::AssetsConfigNode::ConfigKey);
    };
    const auto identifiers = [](const Palvorn::Assets::AssetsConfigNode& node) {
        std::vector<std::string> out;
        for (const auto& resource : node.resources) out.push_back(resource.identifier);
        return out;
    };
    const std::vector<std::string> storedIdentifiers{"renamed", "one", "two"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folders.WriteBuiltIn(builtIn);
        // Clears the id and digest left by the previous case; otherwise Restart would apply that
        // case's patch on top of the rewritten built-in file.
        engine::PlayerPrefs::DeleteAll();
        const auto first = liveNode(Restart());
        ASSERT_TRUE(first);
        ConfigTools::ApplyPatch(stored, true);
        EXPECT_EQ(identifiers(*first), storedIdentifiers);  // the objects in the list updated in place
        // The node now comes from a configuration that replayed the stored patch from its files,
        // so the revert is checked for a later run and not just within the run that applied it.
        const auto node = liveNode(Restart());
        ASSERT_TRUE(node);
        ASSERT_EQ(identifiers(*node), storedIdentifiers);

        ConfigTools::ApplyPatch(c.patch, c.permanent);
        // The expected tree is the built-in text plus the new patch alone, with no trace of the
        // stored one. Comparing the whole JSON also catches leftover empty elements.
        Config applied(*Json::GetPropertyTreeFromJson(builtIn));
        applied.Update(*Json::GetPropertyTreeFromJson(c.patch));
        EXPECT_EQ(Json::GetJsonFromPropertyTree(*Current()), Json::GetJsonFromPropertyTree(applied));
        // The node was fetched before the patch and is still held, so this checks that the array
        // shrank in the live object and not merely in the tree.
        EXPECT_EQ(identifiers(*node), c.identifiers);
        // An element given again is built anew, without what the reverted one had.
        EXPECT_EQ(node->resources.size() > 1 ? node->resources[1].variants.size() : 0u, 0u);

        // The next start: the permanent patch as it was applied, or the stored one again.
        Config replayed(*Json::GetPropertyTreeFromJson(builtIn));
        // A temporary patch is not stored, so after it the earlier stored patch comes back at the
        // next start.
        replayed.Update(*Json::GetPropertyTreeFromJson(c.permanent ? c.patch : stored));
        EXPECT_EQ(Json::GetJsonFromPropertyTree(*Restart()), Json::GetJsonFromPropertyTree(replayed));
    }
}

TEST_F(ConfigToolsTest, ACounterPatchRestoresTheBuiltInValuesNotThoseOfATemporaryPatch) {
    folders.WriteBuiltIn(R"({"CoreAssets":{"resources":[]},"a":{"b":"1","c":"3"}})");
    Restart();
    // Applied first so that the live values, "served" and 9, differ from the built-in ones when
    // the permanent patch is made.
    ConfigTools::ApplyPatch(R"({"CoreAssets":{"resources":[{"identifier":"served"}]},"a":{"c":"9"}})", false);
    ConfigTools::ApplyPatch(R"({"CoreAssets":{"resources":[{"identifier":"one"}]},"a":{"c":"4"}})", true);
    // Element 0 is null because the built-in array is empty, and a/c is 3, not 9. Taking the
    // values from the live tree would store "served" and 9 instead.
    EXPECT_EQ(StoredCounterPatch(), R"({"CoreAssets":{"resources":{"0":null}},"a":{"c":"3"}})");
    // A later start, without the temporary patch: the next patch brings back none of it.
    Restart();
    ConfigTools::ApplyPatch(R"({"a":{"b":"2"}})", true);
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*Current()),
              R"({"CoreAssets":{"resources":[]},"a":{"b":"2","c":"3"}})");
}

TEST_F(ConfigToolsTest, TheSamePatchTwiceChangesNothingTheSecondTime) {
    const std::string patch = R"({"a":{"b":"2"}})";
    ConfigTools::ApplyPatch(patch, true);
    // A marker in the live tree: had the second call applied the patch again, a/b would be back at
    // 2.
    Current()->GetProperty("a/b")->SetValue("changed meanwhile");
    ConfigTools::ApplyPatch(patch, true);
    EXPECT_TRUE(log.contains("New patch is identical to currently applied one"));
    EXPECT_EQ(Value(Current(), "a/b"), "changed meanwhile");
}

TEST_F(ConfigToolsTest, ATemporaryPatchIsNotStoredButStillRevertsTheStoredPatchsOtherKeys) {
    ConfigTools::ApplyPatch(R"({"a":{"b":"2"}})", true);
    ConfigTools::ApplyPatch(R"({"a":{"c":"9"}})", false);
    // The stored patch set a/b to 2. The temporary patch does not mention it, so it is reverted
    // for this run although the stored files stay as they are.
    EXPECT_EQ(Value(Current(), "a/b"), "1");
    EXPECT_EQ(Value(Current(), "a/c"), "9");
    EXPECT_EQ(folders.ReadDataFile(StoredPatchFile()), R"({"a":{"b":"2"}})");
    const auto restarted = Restart();
    // The stored patch is replayed and the temporary one is gone: a/b is 2 again and a/c has its
    // built-in 3.
    EXPECT_EQ(Value(restarted, "a/b"), "2");
    EXPECT_EQ(Value(restarted, "a/c"), "3");
}

TEST_F(ConfigToolsTest, APatchThatIsNotJsonChangesNeitherTheConfigurationNorTheStoredFiles) {
    ConfigTools::ApplyPatch(R"({"a":{"b":"2"}})", true);
    const std::string counter = StoredCounterPatch();
    const std::string patchFile = StoredPatchFile();
    // A quote inside a bare value; a text cut short on its way, whose first part would parse.
    for (const char* broken : {R"({"a":{"b":3"}})", R"({"a":{"b":"3"},"c":{"d":)"}) {
        SCOPED_TRACE(broken);
        // Each broken text must produce its own message, not pass on the one from the round
        // before.
        log.Clear();
        ConfigTools::ApplyPatch(broken, true);
        EXPECT_TRUE(log.contains("Unable to apply patch. Invalid json format. Details in exception:\n"));
        // Both texts would set a/b to 3, so 2 shows that not even the readable first part was
        // applied.
        EXPECT_EQ(Value(Current(), "a/b"), "2");
        EXPECT_EQ(StoredPatchFile(), patchFile);
        EXPECT_EQ(StoredCounterPatch(), counter);
    }
}

TEST_F(ConfigToolsTest, AChangedBuiltInConfigurationDropsTheStalePatchAtTheNextStart) {
    ConfigTools::ApplyPatch(R"({"a":{"b":"2"}})", true);
    // The patch was stored under another build's digest: the built-in file changed since.
    engine::PlayerPrefs::SetString(ConfigTools::PatchedConfigHashKey, "0123456789abcdef0123456789abcdef");
    const auto restarted = Restart();
    EXPECT_EQ(Value(restarted, "a/b"), "1");
    // Dropping the patch removes its files as well as the id and the digest, so nothing of it is
    // left for the next start to find.
    EXPECT_THAT(DataFiles(), ::testing::IsEmpty());
    EXPECT_EQ(Pref(ConfigTools::LastPatchIdKey), "");
    EXPECT_EQ(Pref(ConfigTools::PatchedConfigHashKey), "");
    // The next patch is stored afresh.
    ConfigTools::ApplyPatch(R"({"a":{"c":"4"}})", true);
    // Had the old patch survived, its keys would still play a part here; the counter-patch lists
    // a/c alone.
    EXPECT_EQ(StoredCounterPatch(), R"({"a":{"c":"3"}})");
}

TEST_F(ConfigToolsTest, APatchStoredUnderTheOlderFileNamesStaysInForceUntilTheNextOneReplacesIt) {
    const std::string old = R"({"a":{"b":"2"}})";
    folders.WriteDataFile(ConfigTools::LastPatchFilename, old);
    folders.WriteDataFile(ConfigTools::LastCounterPatchFilename, R"({"a":{"b":"1"}})");
    // The id must be the MD5 of the stored text and the digest must match the current build, or
    // the start would discard this patch instead of applying it.
    engine::PlayerPrefs::SetString(ConfigTools::LastPatchIdKey,
                                   Palvorn::Utilities::CryptographyUtility::MD5(old));
    engine::PlayerPrefs::SetString(ConfigTools::PatchedConfigHashKey, ConfigTools::GetConfigHash());
    EXPECT_EQ(Value(Restart(), "a/b"), "2");
    ConfigTools::ApplyPatch(old, true);
    EXPECT_TRUE(log.contains("New patch is identical to currently applied one"));

    ConfigTools::ApplyPatch(R"({"a":{"c":"4"}})", true);
    // The files under the fixed names are gone and the pair named after the new id remains.
    // DataFiles is sorted, so the counter-patch's name is listed first.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{StoredCounterPatchFile(), StoredPatchFile()}));
    EXPECT_EQ(StoredCounterPatch(), R"({"a":{"c":"3"}})");
    const auto restarted = Restart();
    // The old counter-patch was still read while being replaced, since a/b is back at its built-in
    // 1.
    EXPECT_EQ(Value(restarted, "a/b"), "1");
    EXPECT_EQ(Value(restarted, "a/c"), "4");
}

// A stored state that a store cut short or a damaged file left behind: it is discarded with an
// error at the next start, and later patches are stored again.
struct DamageCase {
    // Also used as the last part of the test's name, so GoogleTest allows only letters, digits and
    // underscores here, and each name must be unique.
    const char* name;
    // Gets the folders and the names of the stored patch's files.
    std::function<void(const servicecoretest::ConfigFolders&, const std::string& patchFile,
                       const std::string& counterPatchFile)>
        damage;
};

// GoogleTest finds this by its name and argument type and prints the case's name on failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedStoredPatchTest : public ConfigToolsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoredPatchTest, IsDiscardedAndDoesNotBlockTheNextPatch) {
    ConfigTools::ApplyPatch(R"({"a":{"b":"2"}})", true);
    // Both names are worked out from the stored id before the damage is done. Afterwards they
    // could be wrong, since one case empties the id and another replaces it.
    GetParam().damage(folders, StoredPatchFile(), StoredCounterPatchFile());
    const auto restarted = Restart();
    EXPECT_EQ(Value(restarted, "a/b"), "1");
    EXPECT_TRUE(log.contains("Stored config patch discarded"));
    EXPECT_THAT(DataFiles(), ::testing::IsEmpty());
    EXPECT_EQ(Pref(ConfigTools::LastPatchIdKey), "");

    ConfigTools::ApplyPatch(R"({"a":{"c":"4"}})", true);
    EXPECT_FALSE(log.contains("Can't load last patch's counter-patch"));
    // Read through the pointer obtained before the patch: ApplyPatch changes the cached
    // configuration in place and does not swap it for a new one.
    EXPECT_EQ(Value(restarted, "a/c"), "4");
    // Reading 4 after one more start shows that the patch was really stored and not just applied
    // in memory.
    EXPECT_EQ(Value(Restart(), "a/c"), "4");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoredPatchTest,
    ::testing::Values(
        DamageCase{"IdNeverWritten",
                   [](const auto&, const auto&, const auto&) {
                       // Both files are complete but no id names them, as when storing stops
                       // before its last step. They must be removed all the same.
                       engine::PlayerPrefs::SetString(ConfigTools::LastPatchIdKey, "");
                   }},
        DamageCase{"PatchFileMissing", [](const auto& f, const auto& patch,
                                          const auto&) { std::filesystem::remove(f.DataFile(patch)); }},
        DamageCase{"CounterPatchMissing",
                   [](const auto& f, const auto&, const auto& counter) {
                       std::filesystem::remove(f.DataFile(counter));
                   }},
        DamageCase{"CounterPatchNotJson",
                   [](const auto& f, const auto&, const auto& counter) { f.WriteDataFile(counter, "{:1}"); }},
        DamageCase{"PatchDoesNotMatchItsId",
                   [](const auto& f, const auto& patch, const auto&) {
                       // Valid JSON, but its MD5 no longer equals the id, so the mismatch alone
                       // has to be enough to discard it. Were it applied, a/b would be 7.
                       f.WriteDataFile(patch, R"({"a":{"b":"7"}})");
                   }},
        DamageCase{"PatchNotJson",
                   [](const auto& f, const auto& patch, const auto& counter) {
                       // The id is made to match the broken text and both files are renamed to
                       // suit, so the id check passes and it is the parsing that fails.
                       const std::string text = "{:1}";
                       const std::string id = Palvorn::Utilities::CryptographyUtility::MD5(text);
                       std::filesystem::rename(f.DataFile(patch), f.DataFile(ConfigTools::PatchFilename(id)));
                       std::filesystem::rename(f.DataFile(counter),
                                               f.DataFile(ConfigTools::CounterPatchFilename(id)));
                       f.WriteDataFile(ConfigTools::PatchFilename(id), text);
                       engine::PlayerPrefs::SetString(ConfigTools::LastPatchIdKey, id);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigToolsTest, ACorruptBuiltInConfigurationIsReportedAndRaised) {
    folders.WriteBuiltIn(R"({"a":{"b":1"}})");
    // Unlike a bad patch, which is logged and ignored, a built-in file that cannot be parsed ends
    // loading with an exception, because there is nothing to fall back on.
    EXPECT_ANY_THROW(Restart());
    EXPECT_TRUE(log.contains("Corrupted config file. Check config.json."));
}

TEST_F(ConfigToolsTest, ABuiltInConfigurationCutShortLoadsWithAWarningNamingTheFile) {
    // Opened in binary mode so that the bytes arrive unchanged, with no conversion of line ends.
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/Core/config.json", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), {});
    folders.WriteBuiltIn(shipped);
    log.Clear();
    Restart();
    EXPECT_FALSE(log.contains("lacks sections")) << "the shipped file has every section";

    // Cut where the core's own sections begin (the file grows with every service's section).
    ASSERT_NE(shipped.find("\"activityConfig\""), std::string::npos);
    // The cut leaves the outer object unclosed. For the built-in file this still loads with the
    // sections read so far, while a patch cut short is refused.
    folders.WriteBuiltIn(shipped.substr(0, shipped.find("\"activityConfig\"")));
    log.Clear();
    const auto config = Restart();
    // A section that stands before the cut is present, so the warning goes with a usable
    // configuration and not an empty one.
    EXPECT_TRUE(config->GetPropertyTree("servicesFacade"));
    EXPECT_TRUE(log.contains("Core/config.json lacks sections the core needs ("))
        << ::testing::PrintToString(log.messages());
    EXPECT_TRUE(log.contains("activityConfig"));
    // The core's sections, in the order the core names them, after the configuration's own.
    EXPECT_TRUE(log.contains("(activityConfig, inputConfig, PluginsRemoteHandlerConfig);"))
        << ::testing::PrintToString(log.messages());
}

TEST_F(ConfigToolsTest, AMissingBuiltInConfigurationGivesAnEmptyOne) {
    // Removes what the fixture's constructor wrote. A missing file is a lesser case than a corrupt
    // one: it gives an empty configuration and a message, and no exception.
    std::filesystem::remove_all(engine::Application::settings().dataPath + "/Core");
    const auto config = Restart();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->Properties().empty());
    EXPECT_TRUE(config->PropertyTrees().empty());
    EXPECT_TRUE(log.contains("Local config not found"));
}

TEST_F(ConfigToolsTest, TheBuildDigestIsTheMd5OfTheShippedConfiguration) {
    // The fixture has written its own small built-in file, yet the digest is that of the shipped
    // one, so it does not depend on the file loaded at run time.
    const std::string digest = ConfigTools::GetConfigHash();
    ASSERT_EQ(digest.size(), 32u);
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/Core/config.json", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(digest, Palvorn::Utilities::CryptographyUtility::MD5(shipped));
    EXPECT_TRUE(ConfigTools::ValidateHash(shipped));
    // A single added space changes the MD5, so the check is on the exact bytes and not on the
    // meaning of the JSON.
    EXPECT_FALSE(ConfigTools::ValidateHash(shipped + " "));
}

}  // namespace
