/*
 * Forwards crash reporting calls to static methods of a Java class. InitializeService creates the
 * class and then lets the consent follower switch collection on or off; DeinitializeService
 * reverses this. All forwarding goes through Call, which drops calls while there is no class and
 * logs Java exceptions.
 */
#include "services/bridges/native/AndroidFirebaseCrashlyticsService.h"

#include "engine/native/JavaException.h"
#include "services/logging/Log.h"

namespace Palvorn::Firebase::Crashlytics {

using FilteredLogger::Log;

void AndroidFirebaseCrashlyticsService::Call(const char* method, const engine::JavaArgs& args) {
    // Silent on purpose of the null test: before start and after shutdown there is no class to
    // call.
    if (!javaClass_) return;
    try {
        javaClass_->CallStatic(method, args);
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", "AndroidFirebaseCrashlyticsService", method, e.what());
    }
}

void AndroidFirebaseCrashlyticsService::InitializeService() {
    javaClass_ = std::make_unique<engine::JavaClass>(FirebaseCrashlyticsJavaClass);
    // Started after the class exists, since a consent answer given to Call without one would be
    // dropped.
    consent_.Start([this](bool granted) { SetCrashlyticsCollectionEnabled(granted); });
}

void AndroidFirebaseCrashlyticsService::DeinitializeService() {
    // Stopped first, because the callback captures this and calls through the class released
    // below.
    consent_.Stop();
    if (javaClass_) javaClass_->Dispose();
    javaClass_.reset();
}

void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, const std::string& value) {
    Call("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, std::int32_t value) {
    Call("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, float value) {
    Call("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, bool value) {
    Call("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::LogMessage(const std::string& message) {
    Call("logMessage", {message});
}
void AndroidFirebaseCrashlyticsService::SetUserId(const std::string& identifier) {
    Call("setUserId", {identifier});
}
void AndroidFirebaseCrashlyticsService::LogException(const std::exception& ex) {
    // Java receives the text of what() alone; the C++ type and stack are not passed on.
    Call("logException", {std::string(ex.what())});
}
void AndroidFirebaseCrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
    Call("setCrashlyticsCollectionEnabled", {enabled});
}

}  // namespace Palvorn::Firebase::Crashlytics
