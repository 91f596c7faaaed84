// The build-time packer: a source folder of atlases, maps and sprite batches becomes one bundle
// file that loads with the game's readers; broken sources fail the pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/TempFolder.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleSourceFolder.h"
#include "engine/diag/Debug.h"
#include "engine/render/TextureFile.h"
#include "framework/utilities/SpriteBatch.h"
#include "meta/MapConfig.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

// Builds a complete, valid source folder for each test: one image, with an atlas, a map and a
// sprite batch that refer to each other by name. A test that needs a broken source overwrites or
// adds single files.
class BundleSourceFolderTest : public ::testing::Test {
protected:
    BundleSourceFolderTest() {
        engine::Debug::SetEchoToStderr(false);
        // Maps and batches are read by the game's own readers, which must be registered before a
        // bundle holding such assets is loaded.
        MapConfig::RegisterBundleReader();
        SpriteBatch::RegisterBundleReader();
        fs::create_directories(Source());
        engine::Texture image("town", 16, 8);
        // One colour everywhere, so a single pixel read back from the loaded atlas is enough to
        // show that the image came through.
        image.Fill(engine::Color32{1, 2, 3, 255});
        std::string error;
        EXPECT_TRUE(engine::SaveTexturePng(image, Source() + "/town.png", &error)) << error;
        // Splits the 16 by 8 image into two 8 by 8 halves. "b" starts at 8 and ends at 16, exactly
        // on the edge, which is still allowed.
        Write(
            "Town.atlas.json",
            R"({"image": "town.png", "sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "b", "rect": [8, 0, 8, 8]}]})");
        Write("Town.map.json",
              R"({"creationTimestamp": 9, "buildingData": [{"perLevelSprites": ["Town/a", "Town/b"]}]})");
        Write("Icons.batch.json", R"({"entries": [{"name": "Anchor", "sprite": "Town/b"}]})");
        // Its ending is none of the three kinds above. The asset list in the first test, with
        // three names, shows that it was left out.
        Write("notes.txt", "ignored");
    }
    ~BundleSourceFolderTest() override {
        // Loaded bundles are registered globally, so they are released here and cannot meet those
        // of the next test.
        engine::AssetBundle::UnloadAllAssetBundles();
        engine::Debug::SetEchoToStderr(true);
    }
    std::string Source() const { return folder / "harbour"; }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(Source() + "/" + name) << text;
    }
    std::shared_ptr<engine::AssetBundle> Load(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return engine::AssetBundle::LoadFromMemory(bytes);
    }

    enginetest::TempFolder folder;
};

TEST_F(BundleSourceFolderTest, AFolderBecomesABundleNamedAfterIt) {
    std::string error;
    // The fixture does not create "out", so the packer has to make the target folder itself.
    ASSERT_TRUE(engine::BundleSourceFolder::Pack(Source(), folder / "out/harbour", error)) << error;
    auto bundle = Load(folder / "out/harbour");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "harbour");
    // The atlas and the map are both called "Town", so a name alone does not identify an asset.
    // The checks below therefore load by type.
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Town", "Town", "Icons"}));
    auto atlas = bundle->LoadAllAssets<engine::SpriteAtlas>().at(0);
    EXPECT_EQ(atlas->texture()->GetPixel(3, 3), (engine::Color32{1, 2, 3, 255}));
    EXPECT_EQ(bundle->LoadAllAssets<MapConfig>().at(0)->creationTimestamp, 9u);
    auto batch = bundle->LoadAllAssets<SpriteBatch>().at(0);
    ASSERT_EQ(batch->entries.size(), 1u);
    // The text "Town/b" in the batch was resolved to the sprite the atlas itself returns.
    EXPECT_EQ(batch->entries[0].sprite, atlas->GetSprite("b"));
    EXPECT_FALSE(fs::exists(folder / "out/harbour.part"));
}

TEST_F(BundleSourceFolderTest, BrokenSourcesFailThePackOrTheLoad) {
    std::string error;
    // The files of the fixture are still valid, so the failure can come from this atlas alone, and
    // the error has to name the image.
    Write("Bad.atlas.json", R"({"image": "missing.png", "sprites": []})");
    EXPECT_FALSE(engine::BundleSourceFolder::Pack(Source(), folder / "out/x", error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    // Overwrites the same file, so the missing image no longer plays a part. The sprite is 32 wide
    // in an image of 16.
    Write("Bad.atlas.json", R"({"image": "town.png", "sprites": [{"name": "wide", "rect": [0, 0, 32, 8]}]})");
    EXPECT_FALSE(engine::BundleSourceFolder::Pack(Source(), folder / "out/x", error));
    EXPECT_NE(error.find("outside the image"), std::string::npos);
    // Taken away so that the batch below is the one thing wrong with the folder.
    fs::remove(Source() + "/Bad.atlas.json");
    // A batch naming a sprite no atlas has packs, but the bundle does not load (the packer tool
    // loads each bundle it writes, so the build fails there).
    Write("Icons.batch.json", R"({"entries": [{"name": "Anchor", "sprite": "Town/zz"}]})");
    ASSERT_TRUE(engine::BundleSourceFolder::Pack(Source(), folder / "out/x", error)) << error;
    EXPECT_FALSE(Load(folder / "out/x"));
}

}  // namespace
