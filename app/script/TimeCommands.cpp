/*
 * Controls how game time and the device clock pass during a script. Some commands run frames,
 * while others move the clock without any, and that difference is what a script chooses between.
 * Parsers refuse values outside the range of the clock, so the actions use them unchecked. The
 * actions reach the engine through the host's game and return true, so none of them stops the
 * script with an error.
 */
#include "app/script/TimeCommands.h"

#include "app/host/GameHost.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/core/Clock.h"
#include "engine/notifications/NotificationCenter.h"

namespace tolvanne::host {

namespace {

// Durations beyond the date range's span could not move the clock anyway.
bool ParseDuration(const ScriptLine& in, ScriptCommand& c) {
    if (!in.ArgCount(1)) return false;
    if (!ScriptLine::ToDouble(in.word(1), c.seconds) || c.seconds < 0 ||
        c.seconds > engine::Clock::kMaxSpanSeconds) {
        // The cast prints the limit as a whole number; to_string on a double would add six
        // decimals.
        in.Fail("not a duration '" + in.word(1) + "' (0 to " +
                std::to_string(static_cast<long long>(engine::Clock::kMaxSpanSeconds)) + " seconds)");
        return false;
    }
    return true;
}

}  // namespace

void RegisterTimeCommands(ScriptRegistry& registry) {
    registry.Add(
        {"wait",
         {R"md(| `wait SECONDS` | runs frames for that much game time (0 to 315537897599, the span of the dates) |)md"},
         ParseDuration,
         [](ScriptHost& host, const ScriptCommand& c) {
             host.RunSeconds(c.seconds);
             return true;
         },
         nullptr});
    registry.Add({"frames",
                  {R"md(| `frames N` | runs N frames |)md"},
                  [](const ScriptLine& in, ScriptCommand& c) {
                      if (!in.ArgCount(1)) return false;
                      // Zero is accepted and runs no frame; a fraction such as `2.5` is refused by
                      // ToInt.
                      if (!ScriptLine::ToInt(in.word(1), c.number) || c.number < 0) {
                          in.Fail("not a frame count '" + in.word(1) + "'");
                          return false;
                      }
                      return true;
                  },
                  [](ScriptHost& host, const ScriptCommand& c) {
                      // The quit request is tested before each frame, so a large count ends early
                      // once the game asks to quit.
                      for (long long i = 0; i < c.number && !host.game().engine().quitRequested(); ++i)
                          host.Frame();
                      return true;
                  },
                  nullptr});
    registry.Add(
        {"background",
         {R"md(| `background SECONDS` | the app pauses, the device clock runs on that long without frames, the app resumes (same range as `wait`) |)md"},
         ParseDuration,
         [](ScriptHost& host, const ScriptCommand& c) {
             // The app leaves the foreground, the device clock runs on without frames, and it
             // returns.
             auto& e = host.game().engine();
             // Focus goes before the pause and comes back after it ends, so the two calls nest.
             // Keep the clock change between them: that is what makes the time pass while the app
             // is paused.
             e.SetApplicationFocus(false);
             e.SetApplicationPaused(true);
             // The clock must move before DeliverDue, which is given the new time. With
             // `background 60`, a notification due 30 seconds from now counts as due.
             e.clock().advance(c.seconds);
             // The device shows what came due meanwhile; the game hears of none of it.
             engine::NotificationCenter::DeliverDue(e.clock().utcNowSeconds(), false);
             e.SetApplicationPaused(false);
             e.SetApplicationFocus(true);
             // One frame after the resume lets the game react before the next command or dump.
             host.Frame();
             return true;
         },
         nullptr});
    registry.Add(
        {"set-clock",
         {R"md(| `set-clock UNIX` | sets the device's UTC clock (unix seconds of the years 1 to 9999: -62135596800 to 253402300799) |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             if (!in.ArgCount(1)) return false;
             // Both ends of the range are allowed. ToInt takes whole seconds only and refuses a
             // number too large for long long, so the comparisons see the true value.
             if (!ScriptLine::ToInt(in.word(1), c.number) || c.number < engine::Clock::kMinUnixSeconds ||
                 c.number > engine::Clock::kMaxUnixSeconds) {
                 in.Fail("not a unix time of the years 1 to 9999 '" + in.word(1) + "'");
                 return false;
             }
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             // Sets the clock outright, forwards or backwards, with no pause, resume or frame; the
             // game meets the new time in whichever frame comes next.
             host.game().engine().clock().setUtcSeconds(c.number);
             return true;
         },
         nullptr});
    registry.Add({"quit",
                  {R"md(| `quit` | ends the run |)md"},
                  [](const ScriptLine& in, ScriptCommand&) { return in.ArgCount(0); },
                  [](ScriptHost& host, const ScriptCommand&) {
                      host.Stop();
                      // Ending is not a failure: Stop ends the script, and true keeps this from
                      // counting as an error.
                      return true;
                  },
                  nullptr});
}

}  // namespace tolvanne::host
