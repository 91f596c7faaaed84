/*
 * Declares the Android analytics service and the state its calls depend on. The Java class pointer
 * decides whether calls are forwarded, while the consent follower and the core subscription decide
 * when the consent choice reaches Java. The app instance id is filled in later by the Java
 * listener.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/native/JavaClass.h"
#include "engine/native/JavaObject.h"
#include "services/bridges/services/AnalyticsConsentFollower.h"
#include "services/bridges/services/IFirebase.h"

namespace Palvorn::Firebase {

// The analytics platform through the publisher's support class on the platform bridge.
class AndroidFirebase : public IFirebase {
public:
    static constexpr const char* FirebaseAnalyticsJavaClass = "com.brevant.sdk.firebase.core.Analytics";
    static constexpr const char* ListenerInterfaceName = "com.brevant.sdk.firebase.core.OrvaneProxyListener";
    // Builds the PlayerPrefs key for LogEventOnce: "level_up" becomes "event_level_up_tracked".
    // Changing the format would make events already marked on a device count as new.
    static std::string TrackedEventKey(const std::string& eventName) {
        return "event_" + eventName + "_tracked";
    }

    ~AndroidFirebase() override;
    void LogEvent(const std::string& eventName) override;
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void LogEventOnce(const std::string& eventName) override;
    void SetConsent(bool hasConsent) override;
    void SetUserId(const std::string& userID) override;
    void SetUserPropertyString(const std::string& name, const std::string& propertyString) override;
    // Empty until the Java side has answered the request made in Initialize.
    std::string AppInstanceId() const override { return appInstanceId_; }
    void SetAppInstanceId(const std::string& id) override { appInstanceId_ = id; }
    bool IsInitialized() const override { return isInitialized_; }
    void Initialize() override;
    void Deinitialize() override;

    // The platform bundle for the parameters; kinds the platform does not take are left out.
    static engine::JavaBundle ToBundle(const EventParameters& parameters);
    bool FollowsConsent() const { return consent_.Following(); }

private:
    void CallStatic(const char* method, const engine::JavaArgs& args);
    void ApplyConsent();

    // Null before Initialize and after Deinitialize; CallStatic checks it before each call.
    std::unique_ptr<engine::JavaClass> javaClass_;
    engine::JavaObject instance_;
    bool isInitialized_ = false;
    std::string appInstanceId_;
    AnalyticsConsentFollower consent_;
    // Set while Initialize waits for the core, and empty otherwise.
    EventToken coreSubscription_;
};

}  // namespace Palvorn::Firebase
