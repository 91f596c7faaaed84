/*
 * Declares crash reporting as a core service whose Java class exists between InitializeService and
 * DeinitializeService. Custom keys come in one overload for each supported value type, and the
 * consent follower drives the same collection switch that callers can set.
 */
#pragma once
#include <memory>

#include "engine/native/JavaClass.h"
#include "services/bridges/services/AnalyticsConsentFollower.h"
#include "services/bridges/services/IFirebaseCrashlyticsService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Firebase::Crashlytics {

// Crash reporting through the publisher's support class; collection follows the player's
// analytics consent.
class AndroidFirebaseCrashlyticsService : public CoreService, public virtual IFirebaseCrashlyticsService {
public:
    static constexpr const char* FirebaseCrashlyticsJavaClass = "com.brevant.sdk.firebase.FCrashlytics";

    void SetCustomKey(const std::string& key, const std::string& value) override;
    void SetCustomKey(const std::string& key, std::int32_t value) override;
    // A double fits the integer, float and bool overloads equally well and does not compile; write
    // 1.5f, not 1.5.
    void SetCustomKey(const std::string& key, float value) override;
    // Without the overload for literals below, "abc" would land here, since pointer to bool is a
    // standard conversion and beats the one to std::string.
    void SetCustomKey(const std::string& key, bool value) override;
    // A literal is a text, not a flag.
    void SetCustomKey(const std::string& key, const char* value) { SetCustomKey(key, std::string(value)); }
    void LogMessage(const std::string& message) override;
    void SetUserId(const std::string& identifier) override;
    void LogException(const std::exception& ex) override;
    void SetCrashlyticsCollectionEnabled(bool enabled) override;
    bool FollowsConsent() const { return consent_.Following(); }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    void Call(const char* method, const engine::JavaArgs& args);

    std::unique_ptr<engine::JavaClass> javaClass_;
    AnalyticsConsentFollower consent_;
};

}  // namespace Palvorn::Firebase::Crashlytics
