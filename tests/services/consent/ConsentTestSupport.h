/*
 * Lets a test drive the consent layer by hand: when the device answers, what a view replies and
 * what is stored. The store and views are registered under "ConsentTests." names, and the service
 * creates its own instances from the names in its configuration. Tests cannot reach those
 * instances, so the scripts, supported masks, values and save count are static per type and must
 * be reset between tests. The device double is an ordinary object that the test adds to the
 * lookup. An ask waits for its Answer, then goes through Show and ends in the store.
 */
#pragma once
// Test doubles for the consent layer: an advertising-identifier service answered by hand, a
// store that counts its saves, and views whose answers the case scripts.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/bridges/BridgesTypeRegistration.h"
#include "services/bridges/services/IAdvertisingIdService.h"
#include "services/consent/IConsentStatusData.h"
#include "services/consent/IConsentView.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/core/model/CoreService.h"
#include "services/json/Json.h"
#include "services/utilities/ReflectionUtility.h"

namespace consenttest {

using namespace Palvorn::Consent;
using Palvorn::Utilities::Task;
using Palvorn::Utilities::TaskCompletionSource;

// The text must be well-formed JSON, as the parsed tree is dereferenced at once.
inline std::shared_ptr<Palvorn::Config> ConfigFrom(const std::string& json) {
    return std::make_shared<Palvorn::Config>(*Palvorn::Serialization::Json::GetPropertyTreeFromJson(json));
}

// Answers only when the case says so.
class ManualAdvertisingIdService : public Palvorn::CoreService,
                                   public virtual Palvorn::AdvertisingId::IAdvertisingIdService {
public:
    Palvorn::AtomicEvent<ConsentStatus>& ConsentStatusChanged() override { return changed; }
    // Calls made while a request is pending share its task and count as one fetch. The first call
    // after an Answer begins a new request.
    Task<Palvorn::AdvertisingId::AdvertisingIdInfo> GetAdvertisingIdInfoAsync() override {
        if (!pending) {
            ++fetches;
            pending = std::make_shared<TaskCompletionSource<Palvorn::AdvertisingId::AdvertisingIdInfo>>();
        }
        return pending->GetTask();
    }
    ConsentStatus GetCachedConsentStatus() const override { return cached; }
    // The cached status is updated first, so a listener that reads it during the event sees the
    // new value. The event comes before the waiting task completes, and with no request pending
    // only the status changes.
    void Answer(ConsentStatus status) {
        const bool changedStatus = status != cached;
        cached = status;
        if (changedStatus) changed(status);
        // The request is taken out before it completes. Code that resumes here and asks again then
        // gets a fresh request and not the finished one.
        if (auto p = std::exchange(pending, nullptr)) p->TrySetResult({true, "id", status, ""});
    }
    int fetches = 0;
    ConsentStatus cached = ConsentStatus::Unknown;
    Palvorn::AtomicEvent<ConsentStatus> changed;
    std::shared_ptr<TaskCompletionSource<Palvorn::AdvertisingId::AdvertisingIdInfo>> pending;

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}
};

// In memory; counts saves. One set of values for every instance (the service makes its own).
class CountingStore : public IConsentStatusData {
public:
    static std::map<ConsentType, ConsentStatus>& Values() {
        static std::map<ConsentType, ConsentStatus> v;
        return v;
    }
    static int& Saves() {
        static int n = 0;
        return n;
    }
    // Ready at once, so any wait seen with this store comes from the device.
    Task<> WaitForInitialization() override { return Task<>::FromResult({}); }
    ConsentStatus GetConsentStatus(ConsentType t) override {
        // Looks up with find because indexing would insert an entry, and tests check that the map
        // stays empty after a failure.
        auto it = Values().find(t);
        return it == Values().end() ? ConsentStatus::Unknown : it->second;
    }
    void SetConsentStatus(ConsentType t, ConsentStatus s) override { Values()[t] = s; }
    Task<bool> SaveConsentStatuses() override {
        ++Saves();
        return Task<bool>::FromResult(true);
    }
};

// What a scripted view is asked and answers; shared by every view object of its type.
struct ViewScript {
    std::vector<std::vector<ConsentState>> shown;
    // Answer per call: states (default: each shown type Granted) or an error.
    std::function<ConsentViewResult(const std::vector<ConsentState>&)> answer;
    // Held answers complete when the case completes them.
    bool hold = false;
    std::vector<std::shared_ptr<TaskCompletionSource<ConsentViewResult>>> held;
};

// The number only makes the types distinct, giving ViewA and ViewB separate static scripts and
// masks.
template <int N>
class ScriptedView : public IConsentView {
public:
    static ViewScript& Script() {
        static ViewScript s;
        return s;
    }
    // Covers every type unless a test narrows it to provoke the configuration error.
    static ConsentType& Supported() {
        static ConsentType t = ConsentType::All;
        return t;
    }
    ConsentType SupportedConsentTypes() const override { return Supported(); }
    Task<ConsentViewResult> Show(const std::vector<ConsentState>& states) override {
        Script().shown.push_back(states);
        ConsentViewResult result = Script().answer ? Script().answer(states) : GrantAll(states);
        // When held, the computed result is set aside and the test completes the stored source
        // with a result of its own.
        if (!Script().hold) return Task<ConsentViewResult>::FromResult(result);
        auto held = std::make_shared<TaskCompletionSource<ConsentViewResult>>();
        Script().held.push_back(held);
        return held->GetTask();
    }
    static ConsentViewResult GrantAll(const std::vector<ConsentState>& states) {
        std::vector<ConsentState> out;
        for (const auto& s : states) out.emplace_back(s.Type(), ConsentStatus::Granted);
        return ConsentViewResult(out);
    }
    // Brings back the defaults: nothing shown or held, every shown type granted at once, and all
    // types supported.
    static void Reset() {
        Script() = ViewScript{};
        Supported() = ConsentType::All;
    }
};
using ViewA = ScriptedView<1>;
using ViewB = ScriptedView<2>;

inline void RegisterTestTypes() {
    Palvorn::AdvertisingId::EnsureBridgesTypesRegistered();
    Palvorn::Utilities::ReflectionUtility::AddModule(
        "ConsentTests", [](Palvorn::Utilities::TypeRegistrar& r) {
            // Each type is registered with the interface it implements, which lets a configured
            // name be refused when it is of the wrong kind.
            r.Class<CountingStore>("ConsentTests.CountingStore").Implements<IConsentStatusData>();
            r.Class<ViewA>("ConsentTests.ViewA").Implements<IConsentView>();
            r.Class<ViewB>("ConsentTests.ViewB").Implements<IConsentView>();
        });
}

}  // namespace consenttest
