// The stand-ins' call records over a long session: each keeps its latest calls, in order, and
// counts every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/haptics/DeviceVibrator.h"
#include "engine/haptics/Haptics.h"
#include "engine/native/NativeBridge.h"

namespace {

struct StandInRecord {
    const char* name;
    // The most calls the record holds at once; the test expects exactly this many after a long
    // run.
    std::size_t bound;
    std::function<void(int)> call;  // call i leaves "i" in the record
    std::function<std::vector<std::string>()> kept;
    std::function<std::uint64_t()> count;
    std::function<void()> clear;
};

std::vector<StandInRecord> Records() {
    using engine::DeviceVibrator;
    using engine::Haptics;
    using engine::NativeBridge;
    return {
        {"haptics", Haptics::kKeptCalls, [](int i) { Haptics::Record(std::to_string(i)); },
         [] { return Haptics::Calls(); }, [] { return Haptics::CallCount(); }, [] { Haptics::ClearCalls(); }},
        {"device vibrator", DeviceVibrator::kKeptCalls, [](int i) { DeviceVibrator::Vibrate(i); },
         [] {
             std::vector<std::string> out;
             // The entry's text carries the number after its first space. With no space, find
             // gives npos, npos + 1 wraps to 0 and the whole text is kept.
             for (const std::string& c : DeviceVibrator::Calls()) out.push_back(c.substr(c.find(' ') + 1));
             return out;
         },
         [] { return DeviceVibrator::CallCount(); }, [] { DeviceVibrator::Reset(); }},
        {"native bridge", NativeBridge::kKeptCalls,
         [](int i) {
             // The number travels as the method name, which kept reads back below; the other
             // values are the same for each call.
             NativeBridge::RecordCall({0, "test.Analytics", std::to_string(i), true, {}, "ok"});
         },
         [] {
             std::vector<std::string> out;
             for (const engine::NativeCall& c : NativeBridge::Calls()) out.push_back(c.method);
             return out;
         },
         [] { return NativeBridge::CallCount(); }, [] { NativeBridge::Reset(); }},
    };
}

// Half open: Numbers(5, 7) gives "5" and "6", and equal ends give an empty list.
std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back(std::to_string(i));
    return out;
}

TEST(StandInRecords, ALongSessionKeepsTheLatestCallsInOrderAndCountsThemAll) {
    for (const StandInRecord& r : Records()) {
        SCOPED_TRACE(r.name);
        // The records are reached through static functions, so calls left by an earlier test would
        // shift the expected numbers.
        r.clear();
        const int bound = static_cast<int>(r.bound);
        for (int i = 0; i < bound - 1; ++i) r.call(i);
        EXPECT_EQ(r.kept(), Numbers(0, bound - 1));  // below the bound: every call

        // For a bound of 10 this makes 37 calls, of which 27 to 36 must remain.
        const int total = 3 * bound + 7;  // past the bound several times, not on a whole turn
        // Goes on from where the first loop stopped, so the numbers run without a gap across the
        // bound.
        for (int i = bound - 1; i < total; ++i) r.call(i);
        EXPECT_EQ(r.kept(), Numbers(total - bound, total));
        EXPECT_EQ(r.count(), static_cast<std::uint64_t>(total));

        r.clear();
        EXPECT_TRUE(r.kept().empty());
        EXPECT_EQ(r.count(), 0u);
        // Clearing came in the middle of a turn; a write position left over from before it would
        // spoil the order or the count here.
        r.call(5);
        r.call(6);
        EXPECT_EQ(r.kept(), Numbers(5, 7));
        EXPECT_EQ(r.count(), 2u);
        r.clear();
    }
}

}  // namespace
