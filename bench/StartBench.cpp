// The start: the tolvanne executable started headless, from the spawn to its first interactive board
// frame (the game scene up, the board side shown), read from the dump the frame writes. Goals: a
// fresh data folder (the privacy popup accepted on the way) <= 40 ms median, an existing one
// <= 25 ms median. Each figure is printed against its goal with the machine's load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {
using benchsupport::LoadAverage;
using benchsupport::ScratchDir;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frame by frame into the game scene; the popup's accept only says so on stderr when the data
// folder has its answer already. The host stops at the next command once it is told to end.
std::string StartScript() {
    std::string s = "frames 3\nprivacy-popup accept\n";
    for (int i = 0; i < 600; ++i) s += "frames 1\ndump canvas\n";
    return s + "quit\n";
}

bool BoardFrame(const std::string& line) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    return j.is_object() && j.contains("canvas") && j["canvas"].is_object() &&
           j["canvas"].value("boardShown", false);
}

// One run: the time from the spawn to the first board frame's line; none when the run ends
// without one or fails.
std::optional<double> StartToBoardMs(const std::string& script, const fs::path& data, std::string* error) {
    int out[2];
    if (pipe(out) != 0) {
        *error = "no pipe";
        return std::nullopt;
    }
    const std::string exe = TOLVANNE_EXECUTABLE;
    std::string args[] = {exe, "--headless", "--data-dir", data.string(), "--script", script};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        *error = "cannot start tolvanne";
        return std::nullopt;
    }
    std::optional<double> ms;
    std::string pending;
    char buffer[65536];
    for (ssize_t n; !ms && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; !ms && (end = pending.find('\n')) != std::string::npos;
             pending.erase(0, end + 1))
            if (BoardFrame(pending.substr(0, end)))
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // The rest of the script is not needed: the run ends as a quit does, with its closing save.
    if (ms) kill(pid, SIGTERM);
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "tolvanne failed";
        return std::nullopt;
    }
    if (!ms) *error = "the run ended before the board was shown";
    return ms;
}

void StartToBoard(benchmark::State& state, bool fresh, double goalMs) {
    const fs::path dir = ScratchDir(fresh ? "start-fresh" : "start-existing");
    const std::string script = (dir / "start.script").string();
    std::ofstream(script) << StartScript();
    const fs::path data = dir / "data";
    std::string error;
    // An existing folder: a first run makes it, untimed.
    if (!fresh && !StartToBoardMs(script, data, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> runs;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::error_code ec;
            fs::remove_all(data, ec);
            fs::remove(data.string() + "id.pfid", ec);
            state.ResumeTiming();
        }
        const std::optional<double> ms = StartToBoardMs(script, data, &error);
        if (!ms) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(*ms / 1000);
        runs.push_back(*ms);
    }
    if (runs.empty()) return;
    std::sort(runs.begin(), runs.end());
    const double median = runs[runs.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["goal_ms"] = goalMs;
    state.counters["load"] = LoadAverage();
    std::printf(
        "start to the first board frame, %s data folder: %.1f ms median of %zu (min %.1f, max %.1f), "
        "goal <= %.0f ms: %s; load average %.2f\n",
        fresh ? "fresh" : "existing", median, runs.size(), runs.front(), runs.back(), goalMs,
        median <= goalMs ? "met" : "NOT met", LoadAverage());
}

void BM_StartToBoardFreshData(benchmark::State& state) {
    StartToBoard(state, true, 40);
}
BENCHMARK(BM_StartToBoardFreshData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_StartToBoardExistingData(benchmark::State& state) {
    StartToBoard(state, false, 25);
}
BENCHMARK(BM_StartToBoardExistingData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
