/*
 * Times the engine's number, time and composite formatting, and one parse of a double. The
 * formatting cases clear and refill a single string, which normally keeps its capacity, so after
 * the first passes the figure is the formatting itself rather than growth of the buffer. All of
 * them use the invariant culture, so separators do not depend on the machine's locale.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/Format.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/NumberParse.h"
#include "engine/text/TimeSpan.h"

namespace {

const engine::CultureInfo& Invariant() {
    return engine::CultureInfo::Invariant();
}

// A typical log line: a tag, a few integers and a double.
void BM_LogLine(benchmark::State& state) {
    std::string out;
    int frame = 0;
    for (auto _ : state) {
        out.clear();
        // Built inside the loop, so wrapping the arguments is part of the figure, as it is for a
        // real log call.
        const engine::FormatArg args[] = {"Economy", ++frame, 1234567, 0.125};
        engine::text::FormatTo(out, Invariant(), "[{0}] frame {1}: coins {2:N0}, ratio {3:F2}", args);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LogLine);

// Short values (most game numbers) and one that needs all 17 digits.
void BM_DoubleDefault(benchmark::State& state) {
    const double values[] = {1.5, 0.1, 123.456, 1.0 / 3};
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        // The mask stands in for i % 4 and needs updating if the number of values changes; it must
        // stay a power of two.
        engine::text::AppendNumber(out, values[i++ & 3], {}, Invariant());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DoubleDefault);

void BM_IntDefault(benchmark::State& state) {
    std::string out;
    int v = 0;
    for (auto _ : state) {
        out.clear();
        // Counts up from 1, so the text gets longer as the run goes on.
        engine::text::AppendNumber(out, ++v, {}, Invariant());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_IntDefault);

void BM_CustomFormat(benchmark::State& state) {
    std::string out;
    double v = 1234.5;
    for (auto _ : state) {
        out.clear();
        engine::text::AppendNumber(out, v, "#,##0.##", Invariant());
        // A new value for each pass, so the number of decimals shown varies: 1234.5 needs one,
        // 1234.51 needs two.
        v += 0.01;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CustomFormat);

void BM_TimeSpanCustom(benchmark::State& state) {
    std::string out;
    const engine::TimeSpan t(2, 5, 9);
    for (auto _ : state) {
        out.clear();
        // The format sees a single backslash before each colon, which makes it a literal
        // character: 2 h 5 min 9 s gives 02:05:09.
        t.AppendTo(out, "hh\\:mm\\:ss", Invariant());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TimeSpanCustom);

void BM_ParseDouble(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::text::TryParseDouble("12345.678", Invariant()));
}
BENCHMARK(BM_ParseDouble);

}  // namespace
