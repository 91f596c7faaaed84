/*
 * Gives scripts five verbs that drive the analytics, remote configuration, push, in-app messaging
 * and game-services bridges. A verb's parser checks the words and leaves the action in c.text and
 * its arguments in c.args. RunPlatform then offers the command to the verb's setting function and,
 * if that declines, calls its run function and reports the text it returns, empty meaning no
 * problem. The run functions rely on the parser having refused unknown actions and on the setting
 * having taken its own, so several handle the last remaining action without testing for it.
 */
#include "app/script/BridgesCommands.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <map>

#include "app/script/AnalyticsCommands.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/gameservices/PlayGamesPlatform.h"
#include "engine/inappmessaging/InAppMessagingClass.h"
#include "engine/push/PushMessagingClass.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "services/bridges/services/GameServicesController.h"
#include "services/bridges/services/IFirebaseInAppMessagingService.h"
#include "services/bridges/services/IFirebaseRemoteConfigService.h"
#include "services/bridges/services/IFirebaseService.h"
#include "services/core/Core.h"

namespace tolvanne::host {
namespace {

// Splits words the parser has already accepted, which is why the result of SplitPairs is not
// looked at. The map keeps one entry per key in sorted order, so the order typed in the script is
// lost.
std::map<std::string, std::string> Pairs(const std::vector<std::string>& words) {
    std::vector<std::pair<std::string, std::string>> pairs;
    SplitPairs(words, pairs);
    return {pairs.begin(), pairs.end()};
}

}  // namespace

using Palvorn::Firebase::EventParameterValue;

// Returns whether the text has the form of a date, an @ with an optional minus and then digits
// only; whether the date can be held is told apart in inRange. "@-5" gives -5, while "@", "@-" and
// "@5x" are no dates. On false inRange is not written, so callers read it only after true.
bool DateOf(const std::string& v, long long& seconds, bool& inRange) {
    if (v.size() < 2 || v[0] != '@') return false;
    const std::size_t digits = v[1] == '-' ? 2 : 1;
    if (digits == v.size()) return false;
    for (std::size_t i = digits; i < v.size(); ++i)
        if (v[i] < '0' || v[i] > '9') return false;
    seconds = 0;
    // The read starts behind the @ and takes in the minus sign. A number too long for long long
    // sets the error code and leaves seconds at 0, which would pass for a date in range if the
    // code were not tested first.
    const auto [p, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), seconds);
    inRange = ec == std::errc() && seconds >= kMinDateSeconds && seconds <= kMaxDateSeconds;
    return true;
}

// Tries the narrowest reading first and falls through to text, so the order of the tests decides
// the type. "5" becomes a 32-bit integer, "3000000000" a 64-bit one, "5u" an unsigned, "2.5" a
// double and "+5" a text, since from_chars takes no plus sign.
EventParameterValue TypedValue(const std::string& v) {
    if (v == "true" || v == "false") return v == "true";
    const char* end = v.data() + v.size();
    long long i = 0;
    // Demanding p == end makes the whole word count: for "2.5" the read stops at the point after
    // 2, and the word goes on to the double test. An integer beyond 64 bits fails here too and
    // ends up as a double.
    if (auto [p, ec] = std::from_chars(v.data(), end, i); ec == std::errc() && p == end) {
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<std::int32_t>(i);
        return static_cast<std::int64_t>(i);
    }
    unsigned long long u = 0;
    // The suffix is left out of the read by stopping at end - 1. A minus is not accepted for an
    // unsigned type, so "-5u" stays a text.
    if (v.size() > 1 && v.back() == 'u') {
        if (auto [p, ec] = std::from_chars(v.data(), end - 1, u); ec == std::errc() && p == end - 1) {
            if (u <= UINT_MAX) return static_cast<std::uint32_t>(u);
            return static_cast<std::uint64_t>(u);
        }
    }
    bool inRange = false;
    if (DateOf(v, i, inRange)) {
        // The parser refuses dates out of range; one that gets here anyway stays a text.
        if (!inRange) return v;
        // The range test has to come before this conversion: with a clock counting nanoseconds in
        // 64 bits, 9223372036 seconds still fit, but one more would overflow.
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(i)));
    }
    double d = 0;
    if (auto [p, ec] = std::from_chars(v.data(), end, d); ec == std::errc() && p == end) return d;
    return v;
}

namespace {

// "TYPE [K=V ...] [+ TYPE [K=V ...]] ...": a root and its children, each with its pairs.
bool ValidTreeWords(const std::vector<std::string>& words) {
    // True while the next word must be a type, at the start and after each plus. "task a=1 + 5"
    // passes: task clears the flag, a=1 is checked as a pair, the plus sets the flag and 5 clears
    // it again.
    bool expectType = true;
    for (const std::string& word : words) {
        if (expectType) {
            if (word == "+" || word.find('=') != std::string::npos) return false;
            expectType = false;
        } else if (word == "+") {
            expectType = true;
        } else {
            std::vector<std::pair<std::string, std::string>> pair;
            if (!SplitPairs({word}, pair)) return false;
        }
    }
    // A trailing plus leaves the flag set, so "task +" is refused here.
    return !words.empty() && !expectType;
}

// VERB ACTION [ARGS...]: the action into text, the words after it into args; `valid` judges them.
template <class Valid>
bool ParseAction(const ScriptLine& in, ScriptCommand& c, Valid valid) {
    // The args are filled before valid is called because the validators judge c.text and c.args,
    // not the line. With just a verb and an action the args are empty, and the validator decides
    // whether that is enough.
    if (in.size() < 2) {
        in.Fail("expected an action");
        return false;
    }
    c.text = in.word(1);
    c.args.assign(in.words().begin() + 2, in.words().end());
    if (!valid(c)) {
        in.Fail("unknown or malformed " + in.word(0) + " command");
        return false;
    }
    return true;
}

// Every date among the event's values within what the analytics date holds.
bool DatesInRange(const ScriptLine& in, const ScriptCommand& c) {
    // Only these two actions turn their values into types; the parameters of a tree stay text, so
    // a date-like word there needs no range.
    if (c.text != "event" && c.text != "custom") return true;
    // Skips the event name in front of the pairs. The step past begin needs at least one argument,
    // which the parser has made sure of by the time this runs.
    for (auto it = c.args.begin() + 1; it != c.args.end(); ++it) {
        const std::string value = it->substr(it->find('=') + 1);
        long long seconds = 0;
        bool inRange = false;
        // Only a well-formed date outside the range stops the script; a word such as "@abc" is no
        // date and passes as text.
        if (DateOf(value, seconds, inRange) && !inRange) {
            in.Fail("the date " + value + " is out of range (@" + std::to_string(kMinDateSeconds) + " to @" +
                    std::to_string(kMaxDateSeconds) + ")");
            return false;
        }
    }
    return true;
}

// The pairs are split here only to judge them and are then dropped; RunAnalytics splits the args
// again.
bool ParseAnalytics(const ScriptLine& in, ScriptCommand& c) {
    const bool read = ParseAction(in, c, [&](ScriptCommand& c) {
        const std::size_t n = c.args.size();
        std::vector<std::pair<std::string, std::string>> pairs;
        if (c.text == "switches") {
            c.value = in.Rest(2);  // a JSON record holds spaces
            return true;
        }
        return ((c.text == "event" || c.text == "custom") && n >= 1 &&
                SplitPairs({c.args.begin() + 1, c.args.end()}, pairs)) ||
               (c.text == "event-once" && n == 1) || (c.text == "tree" && ValidTreeWords(c.args));
    });
    // The short circuit matters: after a failed parse the args may be empty, and DatesInRange
    // would step past their end.
    return read && DatesInRange(in, c);
}

bool ParseRemoteConfig(const ScriptLine& in, ScriptCommand& c) {
    return ParseAction(in, c, [&](ScriptCommand& c) {
        const std::size_t n = c.args.size();
        // The verb, the action and the key are words 0 to 2, so the value starts at word 3. The
        // key is later read from c.args[0], and the value from c.value instead of the split args.
        if (c.text == "set" && n >= 2) {
            c.value = in.Rest(3);  // a value may hold spaces (JSON)
            return true;
        }
        if (c.text == "fail" && n == 1) {
            long long count = 0;
            // The upper bound keeps the count within an int, to which RemoteConfigSetting narrows
            // it; 0 is accepted.
            const bool ok = ScriptLine::ToInt(c.args[0], count) && count >= 0 && count <= 1000000;
            c.number = count;
            return ok;
        }
        // A set without a value or a fail without a count also gets here and is refused, as
        // neither is in this list.
        return n == 0 &&
               (c.text == "hold" || c.text == "release" || c.text == "break-read" || c.text == "fetch");
    });
}

// A message needs at least one pair, and token-fail takes no arguments. The split only tests the
// words; RunPush builds its map from c.args.
bool ParsePush(const ScriptLine& in, ScriptCommand& c) {
    return ParseAction(in, c, [](ScriptCommand& c) {
        std::vector<std::pair<std::string, std::string>> pairs;
        const std::size_t n = c.args.size();
        return (c.text == "message" && n >= 1 && SplitPairs(c.args, pairs)) ||
               (c.text == "token-fail" && n == 0);
    });
}

// The name for trigger is a single word and is passed on as it stands, while the words of a
// message must all be pairs.
bool ParseInApp(const ScriptLine& in, ScriptCommand& c) {
    return ParseAction(in, c, [](ScriptCommand& c) {
        std::vector<std::pair<std::string, std::string>> pairs;
        const std::size_t n = c.args.size();
        return (c.text == "trigger" && n == 1) ||
               (c.text == "message" && n >= 1 && SplitPairs(c.args, pairs)) ||
               (c.text == "dismiss" && n == 0);
    });
}

bool ParseGameServices(const ScriptLine& in, ScriptCommand& c) {
    return ParseAction(in, c, [](ScriptCommand& c) {
        const std::size_t n = c.args.size();
        // Restricting the word to ok or fail here lets GameServicesSetting compare with "ok" alone
        // and take the rest as a failure.
        return (c.text == "auto" && n == 1 && (c.args[0] == "ok" || c.args[0] == "fail")) ||
               ((c.text == "approve" || c.text == "cancel" || c.text == "sign-in") && n == 0);
    });
}

// The platform stand-ins' settings: they may run before the game boots.
bool RemoteConfigSetting(const ScriptCommand& c) {
    // True means the command is done. The false for release and fetch sends them on to
    // RunRemoteConfig, so releasing held answers is followed by a frame while holding them is not.
    if (c.text == "set")
        engine::RemoteConfigClass::SetValue(c.args[0], c.value);
    else if (c.text == "fail")
        engine::RemoteConfigClass::FailNextFetches(static_cast<int>(c.number));
    else if (c.text == "hold")
        engine::RemoteConfigClass::SetHeld(true);
    else if (c.text == "break-read")
        engine::RemoteConfigClass::BreakNextRead();
    else
        return false;
    return true;
}

bool PushSetting(const ScriptCommand& c) {
    // Declines message, which then reaches RunPush as the one action left for it.
    if (c.text != "token-fail") return false;
    engine::PushMessagingClass::FailNextTokenFetch();
    return true;
}

bool GameServicesSetting(const ScriptCommand& c) {
    if (c.text != "auto") return false;
    engine::PlayGamesPlatform::SetAutomaticOutcome(c.args[0] == "ok");
    return true;
}

std::string RunAnalytics(const ScriptCommand& c) {
    using namespace Palvorn;
    // These three bypass the service lookup below, so a missing analytics service does not stop
    // them here.
    if (c.text == "tree" || c.text == "custom" || c.text == "switches") return RunAnalyticsCommand(c);
    // Through the service, as the game's callers will.
    const auto service = Core::GetService<Firebase::IFirebaseService>();
    if (!service) return "there is no analytics service";
    if (c.text == "event-once") {
        service->LogEventOnce(c.args[0]);
    } else if (c.args.size() == 1) {
        // An event with a name and no pairs uses the overload without parameters rather than
        // passing an empty set.
        service->LogEvent(c.args[0]);
    } else {
        Firebase::EventParameters parameters;
        for (const auto& [k, v] : Pairs({c.args.begin() + 1, c.args.end()})) parameters[k] = TypedValue(v);
        service->LogEvent(c.args[0], parameters);
    }
    return {};
}

std::string RunRemoteConfig(const ScriptCommand& c) {
    using namespace Palvorn;
    // Handled before the service lookup, so held answers can be released even when there is no
    // service.
    if (c.text == "release") {
        engine::RemoteConfigClass::SetHeld(false);
        return {};
    }
    const auto service = Core::GetService<Firebase::IFirebaseRemoteConfigService>();
    if (!service) return "there is no remote-configuration service";
    // Only fetch is left at this point: the setting took set, fail, hold and break-read, and
    // release has returned.
    service->FetchRemoteConfig();
    return {};
}

std::string RunPush(const ScriptCommand& c) {
    engine::PushMessagingClass::SendMessage(Pairs(c.args));
    return {};
}

// This verb has no settings, so all three of its actions arrive here. Message and dismiss act on
// the platform class directly; trigger goes through the service and so needs one to be registered.
std::string RunInApp(const ScriptCommand& c) {
    using namespace Palvorn;
    if (c.text == "message") {
        engine::InAppMessagingClass::SendMessage(Pairs(c.args));
        return {};
    }
    if (c.text == "dismiss")
        return engine::InAppMessagingClass::DismissCard() ? "" : "no in-app card is shown";
    const auto service = Core::GetService<Firebase::InAppMessaging::IFirebaseInAppMessagingService>();
    if (!service) return "there is no in-app messaging service";
    service->TriggerEvent(c.args[0]);
    return {};
}

std::string RunGameServices(const ScriptCommand& c) {
    using namespace Palvorn;
    if (c.text == "sign-in") {
        GameServices::GameServicesController::LogInUser();
        return {};
    }
    if (c.text == "approve") return engine::PlayGamesPlatform::Approve() ? "" : "no sign-in overlay is shown";
    // With auto taken by the setting and the other two handled above, cancel is what remains. A
    // new action needs its own test before this line, or it would cancel the overlay.
    return engine::PlayGamesPlatform::Cancel() ? "" : "no sign-in overlay is shown";
}

// A setting applies at once; anything else runs on the game, its problem only reported, and a
// frame follows.
template <bool (*Setting)(const ScriptCommand&), std::string (*Run)(const ScriptCommand&)>
bool RunPlatform(ScriptHost& host, const ScriptCommand& c) {
    // A command taken as a setting returns without a frame and without calling Run. Both functions
    // are template arguments, so each pairing becomes a plain function that fits the registry's
    // run entry.
    if (Setting(c)) return true;
    host.ReportAndFrame(c, Run(c));
    return true;
}

// Lets a verb without settings share RunPlatform: declining everything sends all its commands to
// Run.
bool NoSetting(const ScriptCommand&) {
    return false;
}

}  // namespace

// A new action has to be admitted by the verb's parser and then handled by its setting or its run
// function; the help rows beside them are plain text and must be kept in step by hand.
void RegisterBridgesCommands(ScriptRegistry& registry) {
    registry.Add(
        {"analytics",
         {R"md(| `analytics event NAME [K=V ...]` | logs the event through the analytics service; values: `true`/`false` a bool, an integer an int (a long beyond), a decimal a double, `5u` an unsigned and `@UNIX` a date (both left out of the event; a date from `@-9223372036` to `@9223372036`, 1677 to 2262, as the date type holds), else a text |)md",
          R"md(| `analytics event-once NAME` | logs the event unless the install already did (`event_NAME_tracked` in the preferences) |)md",
          R"md(| `analytics tree TYPE [K=V ...] [+ TYPE [K=V ...]] ...` | logs a new event tree on the game's event-tree channel: a root of that type (its number or the name it is sent under, `task`, `energy_refil`) with text parameters, each `+` adding a child of the root; the tree and its children go out one frame later with the universal parameters (`id`, `date` after the login) |)md",
          R"md(| `analytics custom NAME [K=V ...]` | sends a custom event through the game's sender (values as for `analytics event`; unsigned numbers and dates are left out); before `analytics switches` it is dropped with one warning per name |)md",
          R"md(| `analytics switches [JSON]` | hands the game's `DTDAnalyticsConfig` to the custom-event sender, as the game scene's experience controller does when it is created (the first record handed over stays); with a JSON record (`{"custom":false,"ads":true}`) that record becomes the asset's remote value |)md"},
         ParseAnalytics,
         RunPlatform<NoSetting, RunAnalytics>,
         nullptr});
    // The setting function is given twice, inside RunPlatform and as the last entry, and both must
    // name the same one. Verbs built with NoSetting pass null there instead.
    registry.Add(
        {"remote-config",
         {R"md(| `remote-config set KEY VALUE` | the platform serves this value (the rest of the line, spaces kept) from the next fetch on, over the file's |)md",
          R"md(| `remote-config fail N` | the next N fetches fail |)md",
          R"md(| `remote-config hold\|release` | fetch answers wait until released |)md",
          R"md(| `remote-config break-read` | the next read of the fetched entries fails in the bridge |)md",
          R"md(| `remote-config fetch` | asks the remote-configuration service for a fetch (the handler patches only from its start-up fetch) |)md"},
         ParseRemoteConfig,
         RunPlatform<RemoteConfigSetting, RunRemoteConfig>,
         RemoteConfigSetting});
    registry.Add({"push",
                  {R"md(| `push message K=V ...` | a foreground message with these data values |)md",
                   R"md(| `push token-fail` | the next token request fails |)md"},
                  ParsePush,
                  RunPlatform<PushSetting, RunPush>,
                  PushSetting});
    registry.Add(
        {"inapp",
         {R"md(| `inapp trigger NAME` | triggers an in-app campaign by name through the service (`assets/InAppMessaging/campaigns.json`); a match, unless suppressed, shows its card and sends its custom data |)md",
          R"md(| `inapp message K=V ...` | an in-app message with this custom data; `inapp dismiss` closes the card shown |)md"},
         ParseInApp,
         RunPlatform<NoSetting, RunInApp>,
         nullptr});
    // Only auto counts as a setting here; sign-in, approve and cancel run on the game and are
    // followed by a frame.
    registry.Add(
        {"game-services",
         {R"md(| `game-services auto ok\|fail` | the outcome of the automatic sign-in at start (default ok) |)md",
          R"md(| `game-services sign-in` | `GameServicesController.LogInUser`: the manual sign-in overlay comes up |)md",
          R"md(| `game-services approve\|cancel` | the player's answer on the sign-in overlay |)md"},
         ParseGameServices,
         RunPlatform<GameServicesSetting, RunGameServices>,
         GameServicesSetting});
}

}  // namespace tolvanne::host
