/*
 * Gives the platform-bridge tests one fixture that puts the static native and wrapper state back
 * to a known start around each case. The fixture places a scripted consent service in the lookup;
 * a case sets its statuses, starts the bridge under test and then reads what the native side
 * recorded. Consent changes are announced at once on the calling thread, whereas platform answers
 * take two hops, background work and then the main-thread queue, and move on only when the case
 * settles them.
 */
#pragma once
// The platform bridges over the native stand-ins: a data folder, the lookup scope, a consent
// service the case answers, and a settle step (background answers, then the main-thread queue).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/bridges/BridgesTypeRegistration.h"
#include "services/bridges/native/FirebaseWrapper.h"
#include "services/consent/IConsentService.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/host/ThreadUtility.h"
#include "services/core/model/CoreService.h"

namespace bridgestest {

using namespace Palvorn::Consent;

// Statuses set by the case; each change is announced as the consent service does.
class ScriptedConsentService : public Palvorn::CoreService, public virtual IConsentService {
public:
    Palvorn::AtomicEvent<ConsentType, ConsentStatus>& ConsentStatusChanged() override { return changed; }
    // A type with no entry counts as undecided, so a new fixture starts with no decision made.
    ConsentStatus GetConsentStatus(ConsentType t) const override {
        auto it = statuses.find(t);
        return it == statuses.end() ? ConsentStatus::Unknown : it->second;
    }
    // The status is stored before the event is raised, so a listener that asks back gets the new
    // value. Setting the same value again is announced too; writing to the map directly is not.
    void SetConsentStatus(ConsentType t, ConsentStatus s) override {
        statuses[t] = s;
        changed(t, s);
    }
    // Completes at once with an empty list of states and changes no status.
    Palvorn::Utilities::Task<ConsentViewResult> AskForConsentAsync(ConsentType) override {
        return Palvorn::Utilities::Task<ConsentViewResult>::FromResult(
            ConsentViewResult(std::vector<ConsentState>{}));
    }
    Palvorn::Utilities::Task<ConsentViewResult> OpenConsentManagementAsync() override {
        return AskForConsentAsync({});
    }
    std::map<ConsentType, ConsentStatus> statuses;
    Palvorn::AtomicEvent<ConsentType, ConsentStatus> changed;

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}
};

class BridgesTest : public ::testing::Test {
protected:
    // The main thread is named before the queue is drained, and leftover callbacks run before the
    // resets, so what they touch is cleared afterwards. The platform classes are registered after
    // NativeBridge::Reset, which would remove them.
    BridgesTest() {
        Palvorn::AdvertisingId::EnsureBridgesTypesRegistered();
        Palvorn::Utilities::ThreadUtility::SetMainThreadId();
        Palvorn::Utilities::ThreadUtility::InvokeAwaitingCallbacks();
        engine::NativeBridge::Reset();
        engine::NativeDevice::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        Palvorn::Firebase::FirebaseWrapper::Reset();
        Palvorn::Firebase::FirebaseRemoteConfigWrapper::Reset();
        lookup.Add(consent);
    }
    // The members are still alive in this body, so callbacks left in the queue run while the
    // lookup and the consent service exist.
    ~BridgesTest() override {
        engine::NativeBridge::Reset();
        engine::NativeDevice::Reset();
        Palvorn::Utilities::ThreadUtility::InvokeAwaitingCallbacks();
        Palvorn::Firebase::FirebaseWrapper::Reset();
        Palvorn::Firebase::FirebaseRemoteConfigWrapper::Reset();
    }
    // A callback may start more background work, so waiting and draining are repeated four times.
    // A failed wait ends only this method, not the test that called it.
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(engine::NativeBridge::WaitForWorkInFlight(std::chrono::seconds(5)));
            Palvorn::Utilities::ThreadUtility::InvokeAwaitingCallbacks();
        }
    }
    // The arguments of every recorded call of this method, in order.
    static std::vector<std::vector<std::string>> CallsOf(const std::string& method) {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : engine::NativeBridge::Calls())
            if (c.method == method) out.push_back(c.args);
        return out;
    }

    // Being declared first, it is built before the members below and destroyed after them.
    engine::Engine engine_;  // configuration nodes are engine assets
    servicecoretest::ConfigFolders folders;
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;
    std::shared_ptr<ScriptedConsentService> consent = std::make_shared<ScriptedConsentService>();
};

}  // namespace bridgestest
