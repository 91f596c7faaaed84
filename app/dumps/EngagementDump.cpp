/*
 * Holds three independent dumps: the play-day record, the device's notifications and the rating
 * prompt. Each reads its controller or the engine's static state at the moment of the call and
 * shares nothing with the others. A missing controller does not end a dump with a bare null: the
 * object is still returned, with null or false under the keys that needed it.
 */
#include "app/dumps/EngagementDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/notifications/NotificationCenter.h"
#include "engine/storepage/StorePage.h"
#include "framework/presentation/notifications/DailyPushNotification.h"
#include "shell/analytics/PlayDaysController.h"
#include "shell/popups/PopupController.h"
#include "shell/popups/PopupProxy.h"
#include "shell/rateus/RateUsController.h"

namespace tolvanne::host {

namespace {

// There is no default case. Unknown, and a value outside the listed ones, falls through to the
// text after the switch.
const char* StatusName(engine::NotificationStatus status) {
    switch (status) {
        case engine::NotificationStatus::Scheduled:
            return "scheduled";
        case engine::NotificationStatus::Delivered:
            return "delivered";
        case engine::NotificationStatus::Unavailable:
            return "unavailable";
        case engine::NotificationStatus::Unknown:
            break;
    }
    return "no record";
}

}  // namespace

nlohmann::json DumpPlayDays() {
    nlohmann::json out;
    const PlayDaysController* c = PlayDaysController::me.get();
    // Both arms are wrapped as JSON because the conditional operator needs one common type for a
    // string and a null.
    out["me"] = c ? nlohmann::json(c->gameObject()->name()) : nlohmann::json(nullptr);
    if (!c) {
        // The record key is kept as null, so the object has the same two keys with and without a
        // controller.
        out["record"] = nullptr;
        return out;
    }
    const auto& r = c->persistentData;
    out["record"] = {{"playDays", r.playDays},
                     {"lastDayDate", r.lastDayDate},
                     {"playSession", r.playSession},
                     {"taskCount", r.taskCount},
                     {"mergeCount", r.mergeCount}};
    return out;
}

nlohmann::json DumpNotifications() {
    using engine::NotificationCenter;
    nlohmann::json out;
    // Reported on its own as well, since it also overrides the status of the entries below.
    out["unavailable"] = NotificationCenter::Unavailable();
    nlohmann::json channels = nlohmann::json::array();
    for (const auto& c : NotificationCenter::Channels())
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", static_cast<int>(c.importance)}});
    out["channels"] = std::move(channels);
    nlohmann::json ids = nlohmann::json::array();
    // While the notification system is unavailable, an entry is reported as "unavailable" whatever
    // status it has stored. Its other fields are still written out, so what was asked for can be
    // read even then.
    for (const auto& e : NotificationCenter::Entries()) {
        const engine::DeviceNotification& n = e.notification;
        // The fire time is given twice, as text with a Z added by hand to mark UTC and as Unix
        // seconds. The repeat interval is converted from ticks to seconds by dividing by the ticks
        // in one second.
        ids.push_back(
            {{"id", e.id},
             {"status", StatusName(NotificationCenter::Unavailable() ? engine::NotificationStatus::Unavailable
                                                                     : e.status)},
             {"channel", e.channel},
             {"title", n.title},
             {"text", n.text},
             {"fireTime", n.fireTime.ToString("s") + "Z"},
             {"fireTimeUnix", n.fireTime.ToUnixTimeSeconds()},
             {"repeatInterval", n.repeatInterval.ticks() / engine::TimeSpan::kTicksPerSecond},
             {"smallIcon", n.smallIcon},
             {"largeIcon", n.largeIcon},
             {"showTimestamp", n.showTimestamp},
             {"deliveries", e.deliveries}});
    }
    out["notifications"] = std::move(ids);
    // The game's side: the come-back reminder's anchor, from which its fire times are counted.
    const auto* daily = engine::Engine::Current()->FindObjectOfType<DailyPushNotification>();
    // Null means that no reminder object was found, which differs from an anchor that holds an
    // empty or zero value.
    out["reminderAnchor"] = daily ? nlohmann::json(daily->persistentData.timestamp) : nlohmann::json(nullptr);
    const std::string problem = NotificationCenter::LoadProblem();
    // An empty problem text means there is none to report and becomes null.
    out["fileProblem"] = problem.empty() ? nlohmann::json(nullptr) : nlohmann::json(problem);
    return out;
}

nlohmann::json DumpRating() {
    nlohmann::json out;
    const RateUsController* c = RateUsController::Instance();
    out["controller"] = c != nullptr;
    // The guard on c comes first here and in the next two lines, so without a controller they all
    // give false.
    out["shown"] = c && c->PopupShown();
    out["popupActive"] = c && c->rateUsPopup && c->rateUsPopup->activeSelf();
    out["rated"] = c && c->rated;
    // Asked of the store page class itself, so the count is there even without a controller.
    out["storePagesOpened"] = engine::StorePage::Opened();
    const PopupProxy* p = c ? c->popupProxy.get() : nullptr;
    const PopupController* queue = PopupController::instance.get();
    // Compares by identity: a list entry counts only if it refers to this very proxy object. The
    // lambda must not run with a null p, because an unset entry in the list would then match.
    const auto listed = [p](const auto& list) {
        return std::any_of(list.begin(), list.end(), [p](const auto& ref) { return ref.get() == p; });
    };
    // Testing p first keeps the queue checks away from a null proxy, which would otherwise equal
    // an unset current or forced popup. If only the queue is missing, the open and close counts
    // are still given and the three queue flags are false.
    out["popup"] = p ? nlohmann::json{{"opens", p->opens()},
                                      {"closes", p->closes()},
                                      {"launchCandidate", queue && listed(queue->popupsToShowOnLaunch())},
                                      {"forcedLast", queue && queue->forcedLastPopup() == p},
                                      {"current", queue && queue->currentPopup() == p}}
                     : nlohmann::json(nullptr);
    return out;
}

}  // namespace tolvanne::host
