#pragma once
// Whole headless runs of the game, each in a process of its own (the core starts once per process).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/HeadlessHost.h"
#include "engine/io/PlayerPrefs.h"

namespace gameruntest {

using namespace tolvanne::host;

struct DataDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tolvanne-run-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    DataDir() { std::filesystem::remove_all(path); }
    ~DataDir() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(path);
    }
};

// The core starts once per process: each run is a process of its own. The dumps come back
// through a file, the log through the run's log file.
inline std::vector<nlohmann::json> RunGame(const DataDir& dir, const std::string& text,
                                           const std::string& locale = "") {
    std::filesystem::create_directories(dir.path);
    const auto dumps = dir.path / "dumps.jsonl";
    EXPECT_EXIT(
        {
            HostOptions options;
            options.headless = true;
            options.dataDir = dir.path.string();
            options.locale = locale;
            int code = 1;
            {
                std::ofstream out(dumps);
                const auto script = ParseScript(text);
                HeadlessHost::ApplyLeadingDeviceCommands(script);
                GameHost game(options, engine::Clock::Mode::Manual);
                if (game.Boot(nullptr)) {
                    HeadlessHost host(game, out);
                    code = script.errors.empty() && host.Run(script) && game.failures() == 0 ? 0 : 1;
                }
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<nlohmann::json> lines;
    std::ifstream in(dumps);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

inline std::string LogOf(const DataDir& dir) {
    std::ifstream in(dir.path / "Player.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace gameruntest
