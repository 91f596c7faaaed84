/*
 * Tests small view components one at a time, each on objects built inside the test: a progress
 * bar, a background tile, a full-screen background, a captioned picture, a settings asset and the
 * pool of sound sources. There is no common scene; the fixture only supplies an engine and puts
 * the screen size back. The progress bar and the full-screen background get their references first
 * and do their work when a batch ends or a frame runs, while the others are called directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/sound/AudioSourceItem.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/services/LocalizationAsset.h"
#include "framework/services/LocalizationProxy.h"
#include "shell/views/BGObjectScript.h"
#include "shell/views/BalanceSheetConfig.h"
#include "shell/views/GetTranslation.h"
#include "shell/views/PolaroidImageScript.h"
#include "shell/views/ProgressBar.h"
#include "shell/views/SetFullScreen.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

// Red is the colour things start with in these tests, so a check can tell a colour set by the view
// from one that was left alone.
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kBlue{0, 0, 1, 1};

class SmallViewsTest : public ::testing::Test {
protected:
    SmallViewsTest() { engine::Debug::SetEchoToStderr(false); }
    ~SmallViewsTest() override { engine::Screen::SetSize(screenWidth, screenHeight); }

    engine::Engine e;
    // Captured before the test body runs and restored in the destructor, because the screen size
    // is static and a changed one would reach later tests.
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
};

TEST_F(SmallViewsTest, ProgressBarFillsOnlyWithinANonEmptyRange) {
    struct Case {
        int minimum, maximum, current;
        std::optional<float> fill;  // none: the bar stays as it was
    };
    // The fill is (current - minimum) / (maximum - minimum): -5 to 15 at 0 gives 5 / 20 = 0.25.
    // For INT_MIN to INT_MAX it is 2147483648 / 4294967295, which is 0.5 as a float.
    const Case cases[] = {
        {0, 10, 5, 0.5f},
        {0, 10, 0, 0.f},
        {0, 10, 10, 1.f},
        {-5, 15, 0, 0.25f},
        {INT_MIN, INT_MAX, 0, 0.5f},  // the range does not fit in an int
        {0, 10, 11, std::nullopt},
        {0, 10, -1, std::nullopt},
        {5, 5, 5, std::nullopt},  // an empty range would fill with NaN
        {10, 0, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " at " +
                     std::to_string(c.current));
        auto* go = engine::GameObject::Create("Bar");
        e.BeginLifecycleBatch();
        auto* bar = go->AddComponent<ProgressBar>();
        auto* mask = engine::GameObject::Create("Mask", go->transform())->AddComponent<engine::Image>();
        auto* fill = engine::GameObject::Create("Fill", go->transform())->AddComponent<engine::Image>();
        // No case expects a fill of 0.3 or a red bar, so finding both after the frame shows that
        // the bar touched neither.
        mask->setFillAmount(0.3f);
        fill->setColor(kRed);
        bar->mask = mask;
        bar->fill = fill;
        bar->color = kGreen;
        bar->minimumAmount = c.minimum;
        bar->maximumAmount = c.maximum;
        bar->currentAmount = c.current;
        e.EndLifecycleBatch();
        e.RunFrame(0.1);
        EXPECT_FLOAT_EQ(mask->fillAmount(), c.fill.value_or(0.3f));
        // This asks whether the optional holds a value, not whether the value is zero, so the case
        // with fill 0 still expects green.
        EXPECT_EQ(fill->color(), c.fill ? kGreen : kRed);
        // Back in range, the next frame shows it.
        bar->minimumAmount = 0;
        bar->maximumAmount = 4;
        bar->currentAmount = 3;
        e.RunFrame(0.1);
        EXPECT_FLOAT_EQ(mask->fillAmount(), 0.75f);
        // Removed at once, so this bar no longer takes part in the frames of the next case.
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(SmallViewsTest, BackgroundTileFramesUnlessBlocked) {
    auto* go = engine::GameObject::Create("Tile");
    // The test only needs some component whose pointer it can compare after Init.
    auto* owner = engine::GameObject::Create("Chooser")->AddComponent<engine::Image>();
    auto* tile = go->AddComponent<BGObjectScript>();
    tile->img = engine::GameObject::Create("Picture", go->transform())->AddComponent<engine::Image>();
    tile->frameImg = engine::GameObject::Create("Frame", go->transform())->AddComponent<engine::Image>();
    auto* cover = engine::GameObject::Create("Blocked", go->transform());
    cover->SetActive(false);
    tile->blockedImg = cover;
    tile->chosenColor = kGreen;
    tile->unChosenColor = kBlue;
    // Red is neither of the tile's two colours, so the first SetFrame check cannot pass by
    // accident.
    tile->frameImg->setColor(kRed);

    auto sprite = std::make_shared<engine::Sprite>();
    tile->Init(sprite, 3, owner);
    EXPECT_EQ(tile->img->sprite(), sprite);
    EXPECT_EQ(tile->chosen, 3);
    EXPECT_EQ(tile->BCS.get(), owner);
    tile->SetFrame(true);
    EXPECT_EQ(tile->frameImg->color(), kGreen);
    tile->SetFrame(false);
    EXPECT_EQ(tile->frameImg->color(), kBlue);

    tile->InitBlocked();
    EXPECT_TRUE(tile->blocked);
    EXPECT_TRUE(cover->activeSelf());
    // Once the tile is blocked, asking for the chosen frame gives the unchosen colour as well.
    for (bool frame : {true, false}) {
        tile->SetFrame(frame);
        EXPECT_EQ(tile->frameImg->color(), kBlue);
    }
    // A click on the blocked tile must leave the 3 that was passed to Init.
    tile->OnClick();
    EXPECT_EQ(tile->chosen, 3);
}

// A background under a root canvas scaled from a 1080 x 1920 reference, as the game's canvases
// are, or unscaled: either way the drawn rectangle is the screen.
TEST_F(SmallViewsTest, FullScreenBackgroundsCoverTheScreenWhateverTheirAnchors) {
    struct Anchors {
        engine::Vector2 min, max;
    };
    // Anchored to the centre point, stretched over the whole parent, and stretched over the left
    // half of the top edge. The same size and anchors would give three different rectangles if the
    // component kept them.
    const Anchors anchorsCases[] = {{{0.5f, 0.5f}, {0.5f, 0.5f}}, {{0, 0}, {1, 1}}, {{0, 1}, {0.5f, 1}}};
    // The reference size, exactly half of it, a taller shape and a landscape one.
    const std::pair<int, int> screens[] = {{1080, 1920}, {540, 960}, {1440, 3200}, {2048, 1536}};
    for (bool scaled : {true, false})
        for (const auto& [width, height] : screens)
            for (const Anchors& anchors : anchorsCases) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) +
                             (scaled ? " scaled" : "") + " anchors " + std::to_string(anchors.min.x) + "," +
                             std::to_string(anchors.max.x));
                // Set before the canvas is created, so the canvas and its scaler start from this
                // size.
                engine::Screen::SetSize(width, height);
                auto* root = engine::GameObject::Create("Canvas");
                e.BeginLifecycleBatch();
                auto* canvas = root->AddComponent<engine::Canvas>();
                if (scaled) {
                    auto* scaler = root->AddComponent<engine::CanvasScaler>();
                    scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
                    scaler->setReferenceResolution({1080, 1920});
                    // Width and height count equally. On 540 x 960 both are half the reference, so
                    // the scale is 0.5 and the rectangle must measure 1080 x 1920 canvas units to
                    // cover the screen.
                    scaler->setMatchWidthOrHeight(0.5f);
                }
                auto* node = engine::GameObject::Create("Background", root->transform());
                auto* rect = node->AddComponent<engine::RectTransform>();
                rect->setAnchorMin(anchors.min);
                rect->setAnchorMax(anchors.max);
                // Far from the size of any screen in the table, so the expected result cannot come
                // from the starting layout.
                rect->setSizeDelta({100, 100});
                auto* image = node->AddComponent<engine::Image>();
                node->AddComponent<SetFullScreen>()->background = image;
                e.EndLifecycleBatch();
                const float scale = canvas->scaleFactor();
                // Makes sure the scaler has an effect, since otherwise these cases would only
                // repeat the unscaled ones. The 1080 wide screen is left out because it equals the
                // reference and has scale 1.
                if (scaled && width != 1080) {
                    EXPECT_NE(scale, 1.f);
                }
                // The rectangle is in canvas units, so it is multiplied by the scale to get
                // pixels. The 0.05 leaves room for float rounding.
                EXPECT_NEAR(rect->rect().width * scale, static_cast<float>(width), 0.05f);
                EXPECT_NEAR(rect->rect().height * scale, static_cast<float>(height), 0.05f);
                engine::Object::DestroyImmediate(root);
            }
}

TEST_F(SmallViewsTest, PolaroidCutsTheLowerLeftOfTheScreenAndTranslatesItsCaption) {
    const fs::path dir = fs::temp_directory_path() / "tolvanne_polaroid_captions";
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the localization asset is pointed at the folder.
    std::ofstream(dir / "en.json") << R"({"name": "English", "terms": {"Collection/PHOTO": "Our town"}})";
    LocalizationAsset::Main().SetSourceFolder(dir.string());
    LocalizationAsset::Main().SetCurrentLanguage("English");

    auto* go = engine::GameObject::Create("Polaroid");
    auto* polaroid = go->AddComponent<PolaroidImageScript>();
    polaroid->img = engine::GameObject::Create("Picture", go->transform())->AddComponent<engine::Image>();
    polaroid->text = engine::GameObject::Create("Caption", go->transform())->AddComponent<engine::Text>();
    auto* translator = go->AddComponent<GetTranslation>();
    // The caption key travels from the picture through the translator and its proxy to the
    // localization asset, so the links are set before Initialize.
    translator->proxy = go->AddComponent<LocalizationProxy>();
    polaroid->gt = translator;

    auto screen = std::make_shared<engine::Texture>("Screen", 1080, 1920);
    polaroid->Initialize(screen, "Collection/PHOTO", 720, 1280);
    const engine::SpritePtr shown = polaroid->img->sprite();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->texture, screen);
    // The cut starts at the origin and has the size passed in, 720 x 1280 pixels of the 1080 x
    // 1920 texture, without scaling.
    EXPECT_EQ(shown->rect, (engine::RectF{0, 0, 720, 1280}));
    EXPECT_EQ(shown->pivot, (engine::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(polaroid->text->text(), "Our town");

    // An unknown key leaves an empty caption; without a texture the picture is kept.
    polaroid->Initialize(nullptr, "Collection/NONE", 10, 10);
    EXPECT_EQ(polaroid->img->sprite(), shown);
    EXPECT_EQ(polaroid->text->text(), "");

    // The asset is shared by the whole process, so it lets go of the folder before the folder is
    // deleted.
    LocalizationAsset::Main().SetSourceFolder({});
    std::error_code ec;
    // This overload reports a failure through the error code, so a cleanup that does not succeed
    // throws nothing.
    fs::remove_all(dir, ec);
}

TEST_F(SmallViewsTest, BalanceSheetIdentifiersAreSettingsShippedEmpty) {
    auto* config = e.CreateAsset<BalanceSheetConfig>(BalanceSheetConfig::kAssetName);
    // A value set beforehand shows whether Load really writes the field.
    config->devSpreadsheetID = "kept";
    ASSERT_TRUE(config->Load());
    EXPECT_EQ(config->devSpreadsheetID, "");
    EXPECT_EQ(config->spreadsheetID, "");
    config->spreadsheetID = "kept";
    // A load that finds no resource returns false and must not touch the fields.
    EXPECT_FALSE(config->Load("Config/NoSuchBalanceSheet"));
    EXPECT_EQ(config->spreadsheetID, "kept");
}

// The sound layer's pool: a taken source's object is shown, a returned one hidden.
TEST_F(SmallViewsTest, SoundSourcePoolShowsTakenSourcesOnly) {
    auto* pool = engine::GameObject::Create("Sources")->AddComponent<AudioSourcePool>();
    pool->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                              g.AddComponent<AudioSourceItem>()->source =
                                                  g.AddComponent<engine::AudioSource>();
                                          }};
    pool->poolParent = pool->transform();
    pool->setInitialPoolSize(2);
    // Called by hand once template, parent and size are set, since it works from all three.
    pool->Initialize();
    AudioSourceItem* item = pool->GetItemFromPool();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->source);
    // Taking an item does not show it yet; that is the separate EnablePoolItem call.
    EXPECT_FALSE(item->gameObject()->activeSelf());
    pool->EnablePoolItem(item);
    EXPECT_TRUE(item->gameObject()->activeSelf());
    pool->PutItemBackToPool(item);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    // With the item handed back, the pool counts its initial two again.
    EXPECT_EQ(pool->Count(), 2u);
}

}  // namespace
