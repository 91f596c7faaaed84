#include "app/script/BridgesCommands.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <map>

#include "app/script/AnalyticsCommands.h"
#include "engine/gameservices/PlayGamesPlatform.h"
#include "engine/inappmessaging/InAppMessagingClass.h"
#include "engine/push/PushMessagingClass.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "services/bridges/GameServicesController.h"
#include "services/bridges/IFirebaseInAppMessagingService.h"
#include "services/bridges/IFirebaseRemoteConfigService.h"
#include "services/bridges/IFirebaseService.h"
#include "services/core/Core.h"

namespace tolvanne::host {
namespace {

std::map<std::string, std::string> Pairs(const std::vector<std::string>& words) {
    std::vector<std::pair<std::string, std::string>> pairs;
    SplitPairs(words, pairs);
    return {pairs.begin(), pairs.end()};
}

}  // namespace

using Palvorn::Firebase::EventParameterValue;

EventParameterValue TypedValue(const std::string& v) {
    if (v == "true" || v == "false") return v == "true";
    const char* end = v.data() + v.size();
    long long i = 0;
    if (auto [p, ec] = std::from_chars(v.data(), end, i); ec == std::errc() && p == end) {
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<std::int32_t>(i);
        return static_cast<std::int64_t>(i);
    }
    unsigned long long u = 0;
    if (v.size() > 1 && v.back() == 'u') {
        if (auto [p, ec] = std::from_chars(v.data(), end - 1, u); ec == std::errc() && p == end - 1) {
            if (u <= UINT_MAX) return static_cast<std::uint32_t>(u);
            return static_cast<std::uint64_t>(u);
        }
    }
    if (v.size() > 1 && v[0] == '@') {
        if (auto [p, ec] = std::from_chars(v.data() + 1, end, i); ec == std::errc() && p == end)
            return std::chrono::system_clock::time_point(std::chrono::seconds(i));
    }
    double d = 0;
    if (auto [p, ec] = std::from_chars(v.data(), end, d); ec == std::errc() && p == end) return d;
    return v;
}

void ApplyPlatformSetting(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    if (c.kind == K::RemoteConfig) {
        if (c.text == "set")
            engine::RemoteConfigClass::SetValue(c.args[0], c.value);
        else if (c.text == "fail")
            engine::RemoteConfigClass::FailNextFetches(static_cast<int>(c.number));
        else if (c.text == "hold")
            engine::RemoteConfigClass::SetHeld(true);
        else if (c.text == "break-read")
            engine::RemoteConfigClass::BreakNextRead();
    } else if (c.kind == K::Push && c.text == "token-fail") {
        engine::PushMessagingClass::FailNextTokenFetch();
    } else if (c.kind == K::GameServices && c.text == "auto") {
        engine::PlayGamesPlatform::SetAutomaticOutcome(c.args[0] == "ok");
    }
}

std::string RunPlatformCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    using namespace Palvorn;
    switch (c.kind) {
        case K::Analytics: {
            if (c.text == "tree" || c.text == "custom" || c.text == "switches") return RunAnalyticsCommand(c);
            // Through the service, as the game's callers will.
            const auto service = Core::GetService<Firebase::IFirebaseService>();
            if (!service) return "there is no analytics service";
            if (c.text == "event-once") {
                service->LogEventOnce(c.args[0]);
            } else if (c.args.size() == 1) {
                service->LogEvent(c.args[0]);
            } else {
                Firebase::EventParameters parameters;
                for (const auto& [k, v] : Pairs({c.args.begin() + 1, c.args.end()}))
                    parameters[k] = TypedValue(v);
                service->LogEvent(c.args[0], parameters);
            }
            return {};
        }
        case K::RemoteConfig: {
            if (c.text == "release") {
                engine::RemoteConfigClass::SetHeld(false);
                return {};
            }
            const auto service = Core::GetService<Firebase::IFirebaseRemoteConfigService>();
            if (!service) return "there is no remote-configuration service";
            service->FetchRemoteConfig();
            return {};
        }
        case K::Push:
            engine::PushMessagingClass::SendMessage(Pairs(c.args));
            return {};
        case K::InApp: {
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
        case K::GameServices:
            if (c.text == "sign-in") {
                GameServices::GameServicesController::LogInUser();
                return {};
            }
            if (c.text == "approve")
                return engine::PlayGamesPlatform::Approve() ? "" : "no sign-in overlay is shown";
            return engine::PlayGamesPlatform::Cancel() ? "" : "no sign-in overlay is shown";
        default:
            return {};
    }
}

}  // namespace tolvanne::host
