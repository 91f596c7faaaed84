/*
 * Holds channels and notifications in one process-wide state, mirrored to a JSON file. Calls that
 * read or change notifications reach the state through a loader that reads the file on first use,
 * or again when the data folder has moved; a change is made in memory and then the file is
 * written. The device side walks the entries against a clock in Unix seconds, marks the due ones,
 * saves, and then raises the callback. Attaching to an engine runs that walk once for the time
 * away and then from a frame hook, which has to be removed while the engine still exists.
 */
#include "engine/notifications/NotificationCenter.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/FileReplace.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

// The maps are keyed by id, so a second channel or notification with the same id takes the place
// of the first and listings come out in id order.
struct State {
    bool loaded = false;
    std::string path;  // the file the state was read from and is written to
    std::map<std::string, DeviceNotificationChannel> channels;
    std::map<std::int32_t, NotificationCenter::Entry> entries;
    // Not written to the file and left alone by a reload, so it holds until it is set again or
    // Reset clears it.
    bool unavailable = false;
    std::string loadProblem;
    // Not owned. Set together with hook, which is 0 while no frame hook is registered.
    Engine* engine = nullptr;
    int hook = 0;
    Event<NotificationIntent> received;
};

// Gives the state without reading the file. Use Loaded() wherever channels, entries or loadProblem
// matter.
State& S() {
    static State s;
    return s;
}

std::string FilePath() {
    return Application::persistentDataPath() + "/" + NotificationCenter::kFileName;
}

// Whole seconds, the fraction cut off: 90.7 s gives 90, and 0.5 s gives 0, which DeliverDue takes
// as not repeating.
std::int64_t Seconds(const TimeSpan& span) {
    return span.ticks() / TimeSpan::kTicksPerSecond;
}

// Stored entries are either Scheduled or Delivered, so two words are enough; ReadFile likewise
// takes every word but "delivered" as scheduled.
const char* StatusName(NotificationStatus status) {
    return status == NotificationStatus::Delivered ? "delivered" : "scheduled";
}

// Keys and units here must match what ReadFile asks for, because a missing key there discards the
// whole file. Times are kept in whole seconds, so a fraction of a second does not survive a
// reload.
nlohmann::json ToJson(const State& s) {
    nlohmann::json channels = nlohmann::json::array();
    for (const auto& [id, c] : s.channels)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", static_cast<int>(c.importance)}});
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [id, e] : s.entries) {
        const DeviceNotification& n = e.notification;
        entries.push_back({{"id", e.id},
                           {"channel", e.channel},
                           {"status", StatusName(e.status)},
                           {"deliveries", e.deliveries},
                           {"title", n.title},
                           {"text", n.text},
                           {"smallIcon", n.smallIcon},
                           {"largeIcon", n.largeIcon},
                           {"fireTime", n.fireTime.ToUnixTimeSeconds()},
                           {"repeatInterval", Seconds(n.repeatInterval)},
                           {"showTimestamp", n.showTimestamp}});
    }
    return {{"channels", channels}, {"notifications", entries}};
}

// A file that cannot be read leaves the device without notifications; it is replaced at the next
// change.
void ReadFile(State& s) {
    std::ifstream in(s.path, std::ios::binary);
    // No file is the normal first run: the state stays empty and no problem is recorded.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, broken JSON yields a discarded value. That is not an object,
    // so it fails the check below and takes the same path as a missing key or a wrong type.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    try {
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (const auto& c : j.at("channels")) {
            DeviceNotificationChannel channel;
            channel.id = c.at("id").get<std::string>();
            channel.name = c.at("name").get<std::string>();
            channel.description = c.at("description").get<std::string>();
            channel.importance = static_cast<NotificationImportance>(c.at("importance").get<int>());
            s.channels[channel.id] = channel;
        }
        for (const auto& e : j.at("notifications")) {
            NotificationCenter::Entry entry;
            entry.id = e.at("id").get<std::int32_t>();
            entry.channel = e.at("channel").get<std::string>();
            entry.status = e.at("status").get<std::string>() == "delivered" ? NotificationStatus::Delivered
                                                                            : NotificationStatus::Scheduled;
            entry.deliveries = e.at("deliveries").get<std::int32_t>();
            DeviceNotification& n = entry.notification;
            n.title = e.at("title").get<std::string>();
            n.text = e.at("text").get<std::string>();
            n.smallIcon = e.at("smallIcon").get<std::string>();
            n.largeIcon = e.at("largeIcon").get<std::string>();
            n.fireTime = DateTime::FromUnixTimeSeconds(e.at("fireTime").get<std::int64_t>());
            // The file holds seconds and TimeSpan counts ticks, the reverse of Seconds().
            n.repeatInterval =
                TimeSpan::FromTicks(e.at("repeatInterval").get<std::int64_t>() * TimeSpan::kTicksPerSecond);
            n.showTimestamp = e.at("showTimestamp").get<bool>();
            s.entries[entry.id] = entry;
        }
    } catch (const std::exception& ex) {
        // The failure may come halfway through, so what was already read is dropped as well; a
        // file counts whole or not at all.
        s.channels.clear();
        s.entries.clear();
        s.loadProblem = "[Notifications] Unreadable " + s.path + " (" + ex.what() +
                        "); the device starts without notifications";
        Debug::LogWarning(s.loadProblem);
    }
}

// Compared in place: every frame asks, and the answer is nearly always yes.
bool IsFilePath(const std::string& path) {
    const std::string& folder = Application::persistentDataPath();
    const std::string_view name = NotificationCenter::kFileName;
    // The length test comes first: it makes the index below valid and leaves no room for anything
    // between folder, slash and name. For the folder "/data" the path must be 5 + 1 + 18 = 24
    // characters long.
    return path.size() == folder.size() + 1 + name.size() && path.starts_with(folder) &&
           path[folder.size()] == '/' && path.ends_with(name);
}

// The way in for calls that need the file's content. It reloads when nothing was read yet or when
// the data folder now differs from the one the state came from, so entries of one folder are not
// written into another.
State& Loaded() {
    State& s = S();
    if (!s.loaded || !IsFilePath(s.path)) {
        const std::string path = FilePath();
        s.channels.clear();
        s.entries.clear();
        s.loadProblem.clear();
        // Set before ReadFile, which opens s.path. As loaded is also set by then, an unreadable
        // file is reported once and not parsed again on each call.
        s.path = path;
        s.loaded = true;
        ReadFile(s);
    }
    return s;
}

// A failed write is only logged. The change stays in memory, and the next successful Store writes
// it too, since the full state goes out each time.
void Store(const State& s) {
    std::string error;
    if (!WriteFileReplacing(s.path, ToJson(s).dump(2), &error))
        Debug::LogWarning("[Notifications] Cannot write " + s.path + ": " + error);
}

// Guards the calls that change something: true means the caller must return without touching the
// state. The text in what goes into the log line.
bool Refused(const State& s, const char* what) {
    if (!s.unavailable) return false;
    Debug::Log(std::string("[Notifications] Unavailable: ") + what + " ignored");
    return true;
}

// The first moment fire + k x interval (k whole) after now.
DateTime NextAfter(const DateTime& fire, const TimeSpan& interval, std::int64_t now) {
    // Needs an interval of at least one second, or the division below is by zero, and a fire time
    // not after now; DeliverDue checks both first.
    const std::int64_t step = Seconds(interval);
    const std::int64_t first = fire.ToUnixTimeSeconds();
    // For fire 100, step 60 and now 250, k is 150 / 60 + 1 = 3, giving 280. With now exactly on a
    // step, 220, k is again 3, so the result is later than now. Intervals missed in between are
    // skipped, not made up for.
    const std::int64_t k = (now - first) / step + 1;
    return DateTime::FromUnixTimeSeconds(first + k * step);
}

}  // namespace

void NotificationCenter::RegisterNotificationChannel(const DeviceNotificationChannel& channel) {
    State& s = Loaded();
    if (Refused(s, "channel registration")) return;
    s.channels[channel.id] = channel;
    Store(s);
}

NotificationStatus NotificationCenter::CheckScheduledNotificationStatus(std::int32_t id) {
    State& s = Loaded();
    // Tested before the lookup, so even an id that was never sent reads Unavailable rather than
    // Unknown.
    if (s.unavailable) return NotificationStatus::Unavailable;
    const auto it = s.entries.find(id);
    return it == s.entries.end() ? NotificationStatus::Unknown : it->second.status;
}

void NotificationCenter::SendNotificationWithExplicitID(const DeviceNotification& notification,
                                                        const std::string& channelId, std::int32_t id) {
    State& s = Loaded();
    if (Refused(s, "send")) return;
    if (!s.channels.count(channelId)) {
        Debug::LogWarning("[Notifications] No channel '" + channelId + "': notification " +
                          std::to_string(id) + " not sent");
        return;
    }
    // Starts from a fresh entry, so the delivery count returns to 0 and an id already shown
    // becomes scheduled again.
    Entry entry;
    entry.id = id;
    entry.channel = channelId;
    entry.notification = notification;
    entry.status = NotificationStatus::Scheduled;
    s.entries[id] = entry;
    Store(s);
}

void NotificationCenter::UpdateScheduledNotification(std::int32_t id, const DeviceNotification& notification,
                                                     const std::string& channelId) {
    State& s = Loaded();
    if (Refused(s, "update")) return;
    const auto it = s.entries.find(id);
    // A repeating notification that has been shown once is Delivered although it will fire again,
    // so it can no longer be updated here; sending it anew replaces it.
    if (it == s.entries.end() || it->second.status != NotificationStatus::Scheduled) return;
    if (!s.channels.count(channelId)) {
        Debug::LogWarning("[Notifications] No channel '" + channelId + "': notification " +
                          std::to_string(id) + " not updated");
        return;
    }
    // Status and delivery count are kept; only the channel and the content change.
    it->second.channel = channelId;
    it->second.notification = notification;
    Store(s);
}

void NotificationCenter::CancelDisplayedNotification(std::int32_t id) {
    State& s = Loaded();
    if (Refused(s, "cancel")) return;
    const auto it = s.entries.find(id);
    // Erasing the entry also ends a repeating notification, since its next fire time lives in the
    // same entry.
    if (it == s.entries.end() || it->second.status != NotificationStatus::Delivered) return;
    s.entries.erase(it);
    Store(s);
}

void NotificationCenter::CancelScheduledNotification(std::int32_t id) {
    State& s = Loaded();
    if (Refused(s, "cancel")) return;
    const auto it = s.entries.find(id);
    // Leaves a repeating notification alone after its first delivery, because its status is then
    // Delivered; CancelDisplayedNotification removes that one.
    if (it == s.entries.end() || it->second.status != NotificationStatus::Scheduled) return;
    s.entries.erase(it);
    Store(s);
}

// Subscribing does not read the file. Reset removes the handlers, so they must be added again
// after it.
Event<NotificationIntent>& NotificationCenter::OnNotificationReceived() {
    return S().received;
}

void NotificationCenter::DeliverDue(std::int64_t nowUnixSeconds, bool foreground) {
    State& s = Loaded();
    if (s.unavailable) return;
    // Copies are collected first and raised after the loop, so a handler may send or cancel
    // notifications without disturbing the walk over the map.
    std::vector<NotificationIntent> delivered;
    for (auto& [id, e] : s.entries) {
        DeviceNotification& n = e.notification;
        const bool repeats = Seconds(n.repeatInterval) > 0;
        // A one-shot notification in the tray stays there; a repeating one shows again each interval.
        if (e.status == NotificationStatus::Delivered && !repeats) continue;
        // A fire time equal to now counts as due.
        if (n.fireTime.ToUnixTimeSeconds() > nowUnixSeconds) continue;
        e.status = NotificationStatus::Delivered;
        ++e.deliveries;
        // Taken before the re-arming below, so the receiver sees the fire time that came due and
        // not the next one.
        delivered.push_back({e.id, e.channel, n});
        if (repeats) n.fireTime = NextAfter(n.fireTime, n.repeatInterval, nowUnixSeconds);
    }
    // Without this the file would be rewritten every frame.
    if (delivered.empty()) return;
    // Saved before the handlers run, so a handler finds the delivery already recorded, and changes
    // it makes are stored after this write and not overwritten by it.
    Store(s);
    for (const NotificationIntent& intent : delivered) {
        Debug::Log("[Notifications] Delivered " + std::to_string(intent.id) + " on " + intent.channel +
                   (foreground ? "" : " (in the background)"));
        if (foreground) s.received.Invoke(intent);
    }
}

void NotificationCenter::Attach(Engine& engine) {
    // Drops an earlier hook first; otherwise two hooks would deliver in the same frame.
    Detach();
    State& s = S();
    s.engine = &engine;
    // Catches up on what came due earlier, before the hook exists and without raising the
    // callback.
    DeliverDue(engine.clock().utcNowSeconds(), false);
    // The hook keeps a reference to the engine, so Detach must run before the engine is destroyed.
    s.hook = engine.AddFrameHook(FramePhase::Input, [&engine] {
        DeliverDue(engine.clock().utcNowSeconds(), !engine.applicationPaused());
    });
}

// Clearing both fields makes a second call do nothing, so Attach and Reset can call it freely.
void NotificationCenter::Detach() {
    State& s = S();
    if (s.engine && s.hook) s.engine->RemoveFrameHook(s.hook);
    s.engine = nullptr;
    s.hook = 0;
}

// Entries are kept meanwhile. Once it is cleared, the next DeliverDue delivers what came due in
// between.
void NotificationCenter::SetUnavailable(bool unavailable) {
    S().unavailable = unavailable;
}

bool NotificationCenter::Unavailable() {
    return S().unavailable;
}

std::vector<DeviceNotificationChannel> NotificationCenter::Channels() {
    std::vector<DeviceNotificationChannel> out;
    for (const auto& [id, c] : Loaded().channels) out.push_back(c);
    return out;
}

std::vector<NotificationCenter::Entry> NotificationCenter::Entries() {
    std::vector<Entry> out;
    for (const auto& [id, e] : Loaded().entries) out.push_back(e);
    return out;
}

// Loads first, so the answer is right even when nothing else has used the notifications yet.
std::string NotificationCenter::LoadProblem() {
    return Loaded().loadProblem;
}

void NotificationCenter::Reset() {
    // The hook goes first, so no frame reloads the state that is being cleared.
    Detach();
    State& s = S();
    s.loaded = false;
    s.path.clear();
    s.channels.clear();
    s.entries.clear();
    s.unavailable = false;
    s.loadProblem.clear();
    s.received.RemoveAll();
}

}  // namespace engine
