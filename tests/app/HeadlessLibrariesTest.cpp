// A headless run draws text, writes PNGs and reads its sound clips without loading SDL (and the
// window systems and sound servers behind it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "HeadlessRunSupport.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "app/script/HostScript.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"

using namespace tolvanne::host;

namespace {
// Reads the process's own memory map from the Linux proc file system, so a library counts however
// it came in, linked or opened at run time. The match is a substring of the whole line: "libSDL2"
// also finds "libSDL2-2.0.so.0". A map that cannot be opened yields no lines and so gives false.
bool ProcessHasLoaded(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// The shared objects the process maps, by file name.
std::set<std::string> MappedLibraries() {
    std::set<std::string> names;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // The fields before the path (addresses, permissions, offset, device, inode) hold no
        // slash, so the first one starts the path. Anonymous memory and entries such as [heap]
        // have none and are skipped.
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string name = std::filesystem::path(line.substr(slash)).filename().string();
        // Looking for ".so" anywhere keeps versioned names such as libz.so.1. A library is usually
        // mapped in several segments, one line for each, which the set folds into one name.
        if (name.find(".so") != std::string::npos) names.insert(name);
    }
    return names;
}

std::set<std::string> ReadNames(const std::filesystem::path& file) {
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) names.insert(l);
    return names;
}
}  // namespace

TEST(HeadlessLibraries, TextAndScreenshotsWithoutSdl) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("tolvanne-headless-libs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT below returns before the removal at the end, so a folder of the same name
    // may be left over.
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
        // No frame runs between the screenshot and the render above, so both must show the same
        // state.
        const auto back = engine::LoadTexture(png, &error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->width(), frame->width());
        ASSERT_EQ(back->height(), frame->height());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel buffers.
        EXPECT_TRUE(back->pixels() == frame->pixels());
        EXPECT_FALSE(ProcessHasLoaded("libSDL2"));
    }
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

// The whole run, not the boot only: the game scene plays its music, a spawner's tap and a merge
// play their clips, and none of it maps a library the boot had not (SDL least of all).
TEST(HeadlessLibrariesDeathTest, TheGameSceneAndItsSoundsLoadNoMoreLibraries) {
    hosttest::DataDir dir("tolvanne-headless-libs-run");
    std::filesystem::create_directories(dir.path);
    // The death test's statement runs in a child process whose memory the parent cannot see, so
    // the results come back through these files.
    const auto atBoot = dir.path / "boot.txt", atEnd = dir.path / "end.txt", dumps = dir.path / "dumps.jsonl";
    EXPECT_EXIT(
        {
            HostOptions options;
            options.headless = true;
            options.dataDir = dir.path.string();
            int code = 1;
            {
                std::ofstream out(dumps);
                GameHost game(options, engine::Clock::Mode::Manual);
                if (game.Boot(nullptr)) {
                    // The baseline: taken after the boot but before the first frame.
                    std::ofstream boot(atBoot);
                    for (const auto& name : MappedLibraries()) boot << name << "\n";
                    boot.close();
                    HeadlessHost host(game, out);
                    // Two equal items on neighbouring cells give the drop its merge. The audio
                    // dump follows the drop with no wait between, while the clips can still be
                    // playing.
                    const auto script = ParseScript("frames 3\nprivacy-popup accept\nwait 5\n" +
                                                    hosttest::EmptyStartingBoardScript() +
                                                    "board-spawn 14 0 3 3\n"
                                                    "board-spawn 1 0 0 0\n"
                                                    "board-spawn 1 0 1 0\n"
                                                    "board-tap 3 3\n"
                                                    "board-drop 0 0 1 0\n"
                                                    "dump audio\n"
                                                    "wait 2\n");
                    if (script.errors.empty() && host.Run(script)) code = 0;
                    // Taken while the game and the host are still alive. The enclosing block then
                    // closes this stream and the dumps, which matters because std::_Exit runs no
                    // destructors and would lose buffered text.
                    std::ofstream end(atEnd);
                    for (const auto& name : MappedLibraries()) end << name << "\n";
                }
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");

    // The clips were read, not replaced by silence.
    std::ifstream in(dumps);
    std::set<std::string> played;
    for (std::string l; std::getline(in, l);) {
        const auto j = nlohmann::json::parse(l);
        if (j.contains("audio"))
            for (const auto& p : j["audio"]["playing"]) played.insert(p["clip"].get<std::string>());
    }
    for (const char* clip : {"MusicLoop", "Spawn", "Merge"}) EXPECT_TRUE(played.count(clip)) << clip;
    EXPECT_EQ(hosttest::LogOf(dir).find("[Audio] Cannot read"), std::string::npos);

    const auto boot = ReadNames(atBoot), end = ReadNames(atEnd);
    // An empty list at the end would let the checks below pass without comparing anything.
    ASSERT_FALSE(boot.empty());
    ASSERT_FALSE(end.empty());
    std::string added;
    for (const auto& name : end)
        if (!boot.count(name)) added += " " + name;
    // Only additions count: {a, b} at the boot and {b, c} at the end give " c", and the missing a
    // is not reported.
    EXPECT_EQ(added, "") << end.size() << " libraries at the end, " << boot.size() << " at the boot";
    // Needed besides the comparison, since an SDL already mapped at the boot would be in both
    // lists and not show up as added.
    for (const auto& name : end) EXPECT_EQ(name.find("libSDL2"), std::string::npos) << name;
}
