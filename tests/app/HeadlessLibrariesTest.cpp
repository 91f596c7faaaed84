// A headless run draws text and writes PNGs without loading SDL (and the window systems and
// sound servers behind it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"

using namespace tolvanne::host;

namespace {
bool ProcessHasLoaded(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(HeadlessLibraries, TextAndScreenshotsWithoutSdl) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("tolvanne-headless-libs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    HostOptions options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    {
        std::ostringstream out;
        GameHost game(options, engine::Clock::Mode::Manual);
        ASSERT_TRUE(game.Boot(nullptr));
        HeadlessHost host(game, out);
        host.RunSeconds(0.5);  // the loading scene, with its texts
        const auto png = (dir / "loading.png").string();
        ASSERT_TRUE(host.Screenshot(png));

        // The file holds the frame exactly.
        const auto frame = engine::RenderPipeline::Render(engine::Screen::width(), engine::Screen::height());
        std::string error;
        const auto back = engine::LoadTexture(png, &error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->width(), frame->width());
        ASSERT_EQ(back->height(), frame->height());
        EXPECT_TRUE(back->pixels() == frame->pixels());
        EXPECT_FALSE(ProcessHasLoaded("libSDL2"));
    }
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}
