// Content bundles: the file format and its checks, loading from memory and from a file across
// frames, the loaded list, unloading that keeps taken objects, readers and atlas requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/TempFolder.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/AssetBundleUnloadOperation.h"
#include "engine/bundles/BundleAtlasCodec.h"
#include "engine/bundles/BundleTypes.h"
#include "engine/bundles/BundleWriter.h"
#include "engine/bundles/SpriteAtlasManager.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// A reader's object for the tests: the entry's text and the sprites it named.
struct TextAsset : BundleAsset {
    // The entry's bytes, unchanged; for a sample entry that is a reference such as "icons/a".
    std::string text;
    // Comes from the lookup handed to the reader, so it is the very sprite the bundle's atlas
    // holds and tests can compare the two directly.
    SpritePtr sprite;
};

// Builds a square atlas whose pixels are one colour except for (1, 1), so lost or shifted pixel
// data shows up. Sprite "a" leaves pivot, scale and border at their defaults while "b" sets them
// all. The side must be at least 8 for "b" to fit, as its rectangle runs from 4 to 4 + 4.
std::shared_ptr<SpriteAtlas> MakeAtlas(const std::string& name, int side = 8) {
    auto tex = std::make_shared<Texture>(name, side, side);
    tex->Fill(Color32{10, 20, 30, 255});
    tex->SetPixel(1, 1, Color32{200, 100, 50, 255});
    auto atlas = std::make_shared<SpriteAtlas>(name, tex);
    atlas->Add("a", RectF{0, 0, 4, 4});
    atlas->Add("b", RectF{4, 4, 4, 4}, {0.25f, 0.75f}, 50, {1, 1, 1, 1});
    return atlas;
}

// One atlas and two entries that refer to its sprites as "atlas/sprite". The bundle name is a
// parameter because two bundles of the same name cannot be loaded together.
std::vector<std::uint8_t> SampleBundle(const std::string& name = "sample") {
    return BundleWriter(name)
        .AddSpriteAtlas(*MakeAtlas("icons"))
        .AddMapDefinition("map1", "icons/a")
        .AddSpriteBatch("batch", "icons/b")
        .Build();
}

class BundleTest : public ::testing::Test {
protected:
    // Registers one shared reader for both non-atlas types, before any bundle is loaded. Loading
    // calls it for each such entry; a null result with an error text makes the whole load fail.
    BundleTest() {
        Debug::SetEchoToStderr(false);
        // Test readers: the entry text is a sprite reference, or "bad" to refuse the entry.
        for (auto type : {BundleEntryType::MapDefinition, BundleEntryType::SpriteBatch}) {
            BundleTypes::Register(type,
                                  [](const BundleEntry& e, const BundleTypes::SpriteLookup& sprites,
                                     std::string& error) -> std::shared_ptr<BundleAsset> {
                                      std::string text(e.data.begin(), e.data.end());
                                      if (text == "bad") {
                                          error = "refused";
                                          return nullptr;
                                      }
                                      auto asset = std::make_shared<TextAsset>();
                                      asset->text = text;
                                      asset->sprite = sprites(text);
                                      return asset;
                                  });
        }
    }
    // The list of loaded bundles is static and outlives the fixture. Without this cleanup a
    // "sample" left loaded by one test would make the next test's load of "sample" fail as already
    // loaded.
    ~BundleTest() override {
        AssetBundle::UnloadAllAssetBundles();
        Debug::SetEchoToStderr(true);
    }
    LogCapture log;
};

TEST_F(BundleTest, RoundTripKeepsNamesTypesAndPixels) {
    auto bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "sample");
    // The order is checked too: names come back in the order the writer added them.
    EXPECT_THAT(bundle->GetAllAssetNames(), ElementsAre("icons", "map1", "batch"));
    auto atlases = bundle->LoadAllAssets<SpriteAtlas>();
    ASSERT_EQ(atlases.size(), 1u);
    EXPECT_EQ(atlases[0]->texture()->GetPixel(1, 1), (Color32{200, 100, 50, 255}));
    auto b = atlases[0]->GetSprite("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rect, (RectF{4, 4, 4, 4}));
    EXPECT_EQ(b->pixelsPerUnit, 50);
    EXPECT_EQ(b->pivot.x, 0.25f);
    // The type argument filters: of the three entries, the two made by the test reader come back
    // and the atlas is left out.
    auto objects = bundle->LoadAllAssets<TextAsset>();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->name, "map1");
    EXPECT_EQ(objects[0]->sprite, atlases[0]->GetSprite("a"));  // resolved in the bundle's atlas
    EXPECT_EQ(objects[1]->sprite, b);
}

TEST_F(BundleTest, BytesThatAreNotAWholeValidBundleLoadNothing) {
    const auto good = SampleBundle();
    auto flipped = good;
    // Only the last payload byte changes, so all lengths still agree and the digest is the one
    // check that can notice.
    flipped.back() ^= 1;  // payload changed: digest mismatch
    auto badDigest = good;
    badDigest[30] ^= 1;  // the stored digest itself
    auto badVersion = good;
    badVersion[8] = 9;
    auto longer = good;
    longer.push_back(0);
    const std::string text = "<html>404</html>";
    // Each case is the good bundle with one thing wrong, or no bundle at all, paired with the text
    // its log message must hold. The reasons also show the order of checks: the 16 byte error page
    // is shorter than the 20 byte cut header, yet it is reported as "not a bundle" and not as
    // truncated.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a bundle"},
        {"an error page", {text.begin(), text.end()}, "not a bundle"},
        {"the header cut short", {good.begin(), good.begin() + 20}, "truncated header"},
        {"the payload cut short", {good.begin(), good.end() - 1}, "truncated payload"},
        {"bytes appended", longer, "bytes after the payload"},
        {"a changed payload", flipped, "digest mismatch"},
        {"a changed digest", badDigest, "digest mismatch"},
        {"another version", badVersion, "unsupported bundle version"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or a message left by an earlier case could satisfy the check;
        // "digest mismatch" is expected twice.
        log.clear();
        EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes)) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
        // A refused load must leave nothing behind in the loaded list.
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << c.what;
    }
}

TEST_F(BundleTest, MalformedEntriesRefuseTheWholeBundle) {
    auto tiny = MakeAtlas("tiny");
    auto atlasData = BundleAtlasCodec::Encode(*tiny);
    auto shortAtlas = atlasData;
    // One byte less than the encoder produced, so the pixel data no longer fits the size the atlas
    // states.
    shortAtlas.pop_back();
    struct Case {
        const char* what;
        BundleEntry entry;
        const char* reason;
    } cases[] = {
        {"a refused map", {BundleEntryType::MapDefinition, "m", {'b', 'a', 'd'}}, "refused"},
        {"an atlas missing a pixel", {BundleEntryType::SpriteAtlas, "tiny", shortAtlas}, "does not match"},
        {"an atlas of garbage", {BundleEntryType::SpriteAtlas, "x", {1, 2, 3}}, "too short"},
        {"an empty entry name", {BundleEntryType::SpriteBatch, "", {}}, "bad name"},
        {"an unknown type", {static_cast<BundleEntryType>(77), "u", {}}, "unknown type"},
    };
    for (const Case& c : cases) {
        log.clear();
        // The writer takes the bad entry as it is and wraps it in a valid header and digest. The
        // load therefore gets past the file checks and fails on the entry itself.
        EXPECT_FALSE(AssetBundle::LoadFromMemory(BundleWriter("b").AddEntry(c.entry).Build())) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, ABundleAlreadyLoadedLoadsNothingUntilUnloaded) {
    auto first = AssetBundle::LoadFromMemory(SampleBundle("one"));
    ASSERT_TRUE(first);
    // These bytes are built anew, so the clash is found by the bundle's name and not by comparing
    // buffers or handles.
    EXPECT_FALSE(AssetBundle::LoadFromMemory(SampleBundle("one")));
    EXPECT_TRUE(log.contains("already loaded"));
    auto second = AssetBundle::LoadFromMemory(SampleBundle("two"));
    ASSERT_TRUE(second);
    ASSERT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
    EXPECT_EQ(AssetBundle::Find("two"), second);
    // Unloading frees the name at once, with no frame in between. The handle itself stays valid
    // and reports that it is no longer loaded.
    first->Unload();
    EXPECT_FALSE(first->loaded());
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    EXPECT_TRUE(AssetBundle::LoadFromMemory(SampleBundle("one")));
}

TEST_F(BundleTest, AsyncUnloadEndsOnTheNextFrameAndKeepsTakenObjects) {
    Engine engine;
    auto bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(bundle);
    auto atlas = bundle->LoadAllAssets<SpriteAtlas>().at(0);
    auto map = bundle->LoadAllAssets<TextAsset>().at(0);
    // Watches the bundle without keeping it alive, so the end of the test can tell whether
    // anything still holds it.
    std::weak_ptr<AssetBundle> weak = bundle;
    auto op = bundle->UnloadAsync();
    // Gives up the test's own handle. The bundle must still be listed afterwards, because the
    // unload has been requested but no frame has run.
    bundle.reset();
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    int completed = 0;
    // Added before any frame runs, so the completion cannot be missed. Running two frames also
    // shows that it is raised once and not again.
    op->completed.Add([&](AssetBundleUnloadOperation*) { ++completed; });
    engine.RunFrames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // The operation and the taken objects are still held here, so none of them may own the bundle.
    EXPECT_TRUE(weak.expired());
    // What was taken stays whole.
    EXPECT_EQ(atlas->GetSprite("a")->texture, atlas->texture());
    // The map's sprite and the atlas's sprite are still one shared object after the bundle is
    // gone.
    EXPECT_EQ(map->sprite, atlas->GetSprite("a"));
}

TEST_F(BundleTest, FileLoadsAcrossFramesWithProgress) {
    enginetest::TempFolder dir;
    // Large enough to need several frames.
    auto big = MakeAtlas("big", 1024);
    std::string error;
    ASSERT_TRUE(BundleWriter("big").AddSpriteAtlas(*big).WriteFile(dir / "big", error)) << error;
    Engine engine;
    auto request = AssetBundle::LoadFromFileAsync(dir / "big");
    std::vector<float> progress;
    int frames = 0;
    // The limit of 100 frames turns a request that never finishes into a failed assertion instead
    // of an endless loop.
    while (!request->isDone() && frames < 100) {
        engine.RunFrame(1.0 / 60);
        progress.push_back(request->progress());
        ++frames;
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_GE(frames, 4);  // 4 MB of pixels at 1 MB a frame
    // Sorted means progress may stand still between frames but never goes back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.f);
    // Staying below 0.9 after one frame shows that the big file was not taken in a single step.
    EXPECT_LT(progress.front(), 0.9f);
    EXPECT_EQ(progress.back(), 1.f);
    ASSERT_TRUE(request->assetBundle());
    EXPECT_EQ(request->assetBundle()->name(), "big");
    EXPECT_EQ(AssetBundle::Find("big"), request->assetBundle());

    auto missing = AssetBundle::LoadFromFileAsync(dir / "nothing");
    // A file that cannot be opened ends the request at once, with no frame run. The junk file
    // below does open, so it gets two frames to be read and refused.
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->assetBundle());
    std::ofstream(dir / "junk") << "not a bundle at all";
    auto junk = AssetBundle::LoadFromFileAsync(dir / "junk");
    engine.RunFrames(2);
    EXPECT_TRUE(junk->isDone());
    EXPECT_FALSE(junk->assetBundle());
}

TEST_F(BundleTest, AtlasesNeedNoReaderAndTakeNone) {
    auto bundle =
        AssetBundle::LoadFromMemory(BundleWriter("atlases").AddSpriteAtlas(*MakeAtlas("x")).Build());
    ASSERT_TRUE(bundle);
    // Registering a reader for the atlas type is turned down, as atlases are decoded without one;
    // the atlas still loads afterwards.
    EXPECT_FALSE(
        BundleTypes::Register(BundleEntryType::SpriteAtlas, [](auto&, auto&, auto&) { return nullptr; }));
    EXPECT_EQ(bundle->LoadAllAssets<SpriteAtlas>().size(), 1u);
}

TEST_F(BundleTest, AtlasRequestsTakeTheFirstAnswer) {
    auto atlas = MakeAtlas("tagged");
    // With nobody listening there is no answer, and the request returns null.
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas("tagged"));
    auto token = SpriteAtlasManager::atlasRequested().Add(
        [&](const std::string& tag, const SpriteAtlasManager::Answer& answer) {
            if (tag == atlas->name()) answer(atlas);
        });
    // Answers every tag. For "tagged" both listeners answer and the one added first wins; for
    // "other" the first stays silent, so this one is used, whatever name its atlas has.
    auto other = SpriteAtlasManager::atlasRequested().Add(
        [&](const std::string&, const SpriteAtlasManager::Answer& answer) { answer(MakeAtlas("late")); });
    EXPECT_EQ(SpriteAtlasManager::RequestAtlas("tagged"), atlas);
    EXPECT_EQ(SpriteAtlasManager::RequestAtlas("other")->name(), "late");
    // The event is static and the first listener refers to this test's local atlas, so both must
    // be removed before the test returns.
    SpriteAtlasManager::atlasRequested().Remove(token);
    SpriteAtlasManager::atlasRequested().Remove(other);
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas("tagged"));
}

}  // namespace
