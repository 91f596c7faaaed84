#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/NativeObject.h"

namespace engine {

// "com.brevant.plugins.firebase.messaging.BVFirebaseMessagingService": static field
// "ORVANE_GAME_OBJECT"; fetchToken() answers "OnTokenFetchSucceeded" (the install's token, kept in
// the data folder) or "OnTokenFetchFailed" by message to that object; clearNotifications(),
// manualRegisterNotification(). Foreground messages arrive as "OnMessageReceived" with
// {"data": {...}}.
class PushMessagingClass : public NativeClass {
public:
    static constexpr const char* ClassName =
        "com.brevant.plugins.firebase.messaging.BVFirebaseMessagingService";
    static constexpr const char* GameObjectName = "BVFirebaseMessaging";
    static constexpr const char* TokenFileName = "push_token";

    PushMessagingClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& fieldName) override;

    static void FailNextTokenFetch();
    // Sends a foreground message with these data values.
    static void SendMessage(const std::map<std::string, std::string>& data);
    static std::string Token();

    struct Record {
        int tokenFetches = 0, tokenFailures = 0, cleared = 0, manualRegistrations = 0, messagesSent = 0;
    };
    static Record Snapshot();
    static void Reset();
};

// The engine's player class ("com.orvane.player.OrvanePlayer"): static field "currentActivity",
// whose getIntentExtras() gives the launch extras as a bundle object (size(), keySet().toArray(),
// get(key) and the values' toString()), or null when the app was not opened from a notification.
// Array elements are read through "java.lang.reflect.Array" (get(array, index)).
class PlayerActivityClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.orvane.player.OrvanePlayer";
    PlayerActivityClass();
    JavaValue GetStatic(const std::string& fieldName) override;

    // Launch extras as texts in the intent's order; none: not opened from a notification.
    static void SetLaunchExtras(std::optional<std::vector<std::pair<std::string, std::string>>> extras);
    static std::optional<std::vector<std::pair<std::string, std::string>>> LaunchExtras();
    // An intent's extras cross in one binder transaction, which carries at most 1 MiB; nested
    // values deeper than this are no notification's.
    static constexpr std::size_t kMaxLaunchExtrasBytes = 1 << 20;
    static constexpr std::size_t kMaxLaunchExtrasDepth = 32;
    // Reads a JSON object of launch extras (values become texts, nested ones their compact JSON) in
    // one pass; false with the reason, also for a text over the size or nesting limit.
    static bool ParseLaunchExtras(const std::string& json,
                                  std::vector<std::pair<std::string, std::string>>& out, std::string& error);

private:
    std::shared_ptr<NativeObject> activity_;
};

class ReflectArrayClass : public NativeClass {
public:
    static constexpr const char* ClassName = "java.lang.reflect.Array";
    ReflectArrayClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;
};

}  // namespace engine
