#pragma once
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"

namespace hosttest {

// A data folder for headless runs, removed afterwards with the device-id file that lies beside it.
struct DataDir {
    explicit DataDir(const std::string& prefix = "tolvanne-run")
        : path(std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        Clean();
    }
    ~DataDir() {
        engine::PlayerPrefs::Close();
        Clean();
    }
    void Clean() const {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        std::filesystem::remove(path.string() + "id.pfid", ec);
    }
    std::filesystem::path path;
};

// The core starts once per process: each run is a process of its own. The dumps come back
// through a file, the log through the run's log file.
inline std::vector<nlohmann::json> RunHeadlessGame(const DataDir& dir, const std::string& text,
                                                   tolvanne::host::HostOptions options = {}) {
    using namespace tolvanne::host;
    std::filesystem::create_directories(dir.path);
    const auto dumps = dir.path / "dumps.jsonl";
    EXPECT_EXIT(
        {
            options.headless = true;
            options.dataDir = dir.path.string();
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

// A run whose script must stop with this message (a regular expression of the death-test kind);
// the run's data folder is dir.
inline void ExpectScriptStops(const DataDir& dir, const std::string& text, const std::string& message) {
    using namespace tolvanne::host;
    std::filesystem::create_directories(dir.path);
    EXPECT_EXIT(
        {
            HostOptions options;
            options.headless = true;
            options.dataDir = dir.path.string();
            std::ostringstream out;
            GameHost game(options, engine::Clock::Mode::Manual);
            int code = 3;
            if (game.Boot(nullptr)) {
                HeadlessHost host(game, out);
                code = host.Run(ParseScript(text)) ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(1), message)
        << text;
}

// A run that is killed (SIGKILL) as soon as its script has run and the save writer has stored what
// its frames captured (a kill in the middle of a write is the save manager's own tests' case):
// nothing is closed or flushed. Its dumps go to killed.jsonl in the data folder.
inline void RunAndKill(const DataDir& dir, const std::string& text) {
    using namespace tolvanne::host;
    std::filesystem::create_directories(dir.path);
    EXPECT_EXIT(
        {
            HostOptions options;
            options.headless = true;
            options.dataDir = dir.path.string();
            std::ofstream out(dir.path / "killed.jsonl");
            const auto script = ParseScript(text);
            GameHost game(options, engine::Clock::Mode::Manual);
            if (game.Boot(nullptr)) {
                HeadlessHost host(game, out);
                host.Run(script);
            }
            tolvanne::SaveLoadManager::WaitForStoredSnapshots();
            raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
}

// Script lines that empty the new player's starting board of the 7 x 9 board: its blocked areas go
// first, then every item, so a test can place its own items on known cells.
inline std::string EmptyStartingBoardScript() {
    std::string lines = "board-unblock-next\nboard-unblock-next\nboard-unblock-next\n";
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            lines += "board-remove " + std::to_string(x) + " " + std::to_string(y) + " Debug\n";
    return lines;
}

// The nth dump of one kind in the run's order, null when there are fewer.
inline nlohmann::json FindDump(const std::vector<nlohmann::json>& lines, const std::string& key,
                               std::size_t nth = 0) {
    for (const auto& l : lines)
        if (l.contains(key) && nth-- == 0) return l[key];
    return nullptr;
}

// A `dump board` record per cell as "tree:level" (with " slotState" when asked), empty cells "".
inline std::vector<std::string> BoardLayout(const nlohmann::json& board, bool withSlotState = false) {
    std::vector<std::string> out;
    for (const auto& cell : board["cells"]) {
        if (cell["itemId"].get<int>() <= 0) {
            out.emplace_back();
            continue;
        }
        std::string text =
            std::to_string(cell["tree"].get<int>()) + ":" + std::to_string(cell["level"].get<int>());
        if (withSlotState) text += " " + cell["slotState"].get<std::string>();
        out.push_back(std::move(text));
    }
    return out;
}

// The dumps of one kind ("playdays" of {"playdays":{...}}), in the run's order.
inline std::vector<nlohmann::json> DumpsOf(const std::vector<nlohmann::json>& lines, const char* key) {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.contains(key)) out.push_back(l[key]);
    return out;
}

// Every line of the run's analytics.jsonl.
inline std::vector<nlohmann::json> AnalyticsLinesOf(const DataDir& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
}

inline std::string LogOf(const DataDir& dir) {
    std::ifstream in(dir.path / "Player.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace hosttest
