// Memory after a minute of play: the tolvanne executable headless with a fresh data folder, a
// session of spawns, merges, the meta screens and a change of language, then its resident memory
// as the system counts it. Goal: <= 50 MB. The figure is printed against its goal with the
// machine's load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "BenchSupport.h"

namespace {
using benchsupport::LoadAverage;
namespace fs = std::filesystem;

// The toolbox's cell on the starting board and the merge two cells left of it; a minute of game
// time in all.
std::string PlayScript() {
    std::string s = "frames 3\nprivacy-popup accept\nwait 5\n";
    for (int i = 0; i < 20; ++i) s += "tap 663 859\nwait 1\n";
    s += "canvas press to-meta\nwait 3\ncanvas press tab Shop\nwait 3\ncanvas press tab Collection\nwait 3\n";
    s += "canvas press play\nwait 3\nlocalization set Japanese\nwait 5\n";
    for (int i = 0; i < 10; ++i) s += "tap 663 859\nwait 1\n";
    return s + "wait 5\ndump process\n";
}

// The run's last memory dump; none when the run fails.
std::optional<nlohmann::json> PlayAndMeasure(const fs::path& dir) {
    const fs::path script = dir / "play.script";
    std::ofstream(script) << PlayScript();
    std::error_code ec;
    fs::remove_all(dir / "data", ec);
    const std::string command = std::string("'") + TOLVANNE_EXECUTABLE + "' --headless --data-dir '" +
                                (dir / "data").string() + "/' --script '" + script.string() + "' 2>/dev/null";
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out) return std::nullopt;
    std::optional<nlohmann::json> memory;
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("process")) memory = j["process"];
        line.clear();
    }
    if (::pclose(out) != 0) return std::nullopt;
    return memory;
}

void BM_MemoryAfterAMinuteOfPlay(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("tolvanne-bench-" + std::to_string(::getpid())) / "memory";
    std::error_code ec;
    fs::create_directories(dir, ec);
    double rssMb = 0, peakMb = 0;
    for (auto _ : state) {
        const auto memory = PlayAndMeasure(dir);
        if (!memory || !(*memory)["rssKb"].is_number()) {
            state.SkipWithError("the run failed or said nothing of its memory");
            return;
        }
        rssMb = (*memory)["rssKb"].get<double>() / 1024;
        peakMb = (*memory)["peakRssKb"].is_number() ? (*memory)["peakRssKb"].get<double>() / 1024 : 0;
    }
    constexpr double kGoalMb = 50;
    state.counters["rss_MB"] = rssMb;
    state.counters["peak_MB"] = peakMb;
    state.counters["goal_MB"] = kGoalMb;
    std::printf(
        "memory after a minute of play headless: %.1f MB resident (peak %.1f MB), goal <= %.0f MB: %s; "
        "load average %.2f\n",
        rssMb, peakMb, kGoalMb, rssMb <= kGoalMb ? "met" : "NOT met", LoadAverage());
}
BENCHMARK(BM_MemoryAfterAMinuteOfPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
