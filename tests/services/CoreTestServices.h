/*
 * Test services that record each creation, initialization and deinitialization as a line in one
 * shared event list, so that a test can compare the order across services. The text in a service's
 * template argument is also its key: under it a test sets the Behaviour, and an asynchronous
 * service parks its callback until Complete or CompleteDeinitialize runs it. These lists last as
 * long as the process, so Reset has to run between tests that must not see each other's entries.
 */
#pragma once
// Services and roles for the core's tests, each scenario in a module of its own so that a test
// core collects only the services of its scenario.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/core/config/Config.h"
#include "services/core/model/AsyncCoreService.h"
#include "services/core/model/CoreFacade.h"
#include "services/core/model/CoreService.h"
#include "services/core/model/ICoreService.h"
#include "services/json/Json.h"
#include "services/utilities/Instance.h"

namespace coretestservices {

// Lets a string literal be a template argument by copying its characters into a public array,
// which makes Sync<"a"> and Sync<"b"> different types. L counts the terminating zero, so text also
// works as a C string.
template <std::size_t L>
struct Name {
    char text[L];
    constexpr Name(const char (&value)[L]) { std::copy_n(value, L, text); }  // NOLINT
};

// What a test service does when started; set per service name by the test.
struct Behaviour {
    bool throwOnInitialize = false;
    bool succeed = true;
    bool reportLater = false;        // asynchronous: waits for Complete
    bool deinitializeLater = false;  // asynchronous: waits for CompleteDeinitialize
};

inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
inline std::map<std::string, Behaviour>& Behaviours() {
    static std::map<std::string, Behaviour> behaviours;
    return behaviours;
}
inline std::map<std::string, std::function<void(bool)>>& PendingInitializations() {
    static std::map<std::string, std::function<void(bool)>> pending;
    return pending;
}
inline std::map<std::string, std::function<void()>>& PendingDeinitializations() {
    static std::map<std::string, std::function<void()>> pending;
    return pending;
}
// The callback is moved out and its entry erased before the call, so a callback may itself store
// or complete other entries. A second Complete for the same name finds an empty function and does
// nothing.
inline void Complete(const std::string& name, bool result) {
    auto callback = std::move(PendingInitializations()[name]);
    PendingInitializations().erase(name);
    if (callback) callback(result);
}
inline void CompleteDeinitialize(const std::string& name) {
    auto callback = std::move(PendingDeinitializations()[name]);
    PendingDeinitializations().erase(name);
    if (callback) callback();
}
inline void Reset() {
    Events().clear();
    Behaviours().clear();
    PendingInitializations().clear();
    PendingDeinitializations().clear();
}

// The virtual base gives a service with several roles one ICoreService subobject shared by those
// roles. The number only makes each role a separate type.
template <int N>
class IRole : public virtual Palvorn::ICoreService {};
template <int N>
class IMarker {};

template <Name N, class... Roles>
class Sync : public Palvorn::CoreService, public virtual Roles... {
public:
    Sync() { Events().push_back(std::string("create ") + N.text); }

protected:
    void InitializeService() override {
        Events().push_back(std::string("init ") + N.text);
        if (Behaviours()[N.text].throwOnInitialize) throw std::runtime_error(std::string(N.text) + " broke");
    }
    void DeinitializeService() override { Events().push_back(std::string("deinit ") + N.text); }
};

template <Name N, class... Roles>
class Async : public Palvorn::AsyncCoreService, public virtual Roles... {
public:
    Async() { Events().push_back(std::string("create ") + N.text); }

protected:
    void Initialize(std::function<void(bool)> callback) override {
        Events().push_back(std::string("init ") + N.text);
        // A name without an entry gets a default Behaviour here, so a service the test has not
        // configured succeeds at once.
        const Behaviour b = Behaviours()[N.text];
        if (b.throwOnInitialize) throw std::runtime_error(std::string(N.text) + " broke");
        // Stored before Complete, which looks the callback up by name. The throw above comes
        // earlier, so a throwing service leaves nothing pending.
        PendingInitializations()[N.text] = std::move(callback);
        if (!b.reportLater) Complete(N.text, b.succeed);
    }
    void Deinitialize(std::function<void()> callback) override {
        Events().push_back(std::string("deinit ") + N.text);
        PendingDeinitializations()[N.text] = std::move(callback);
        if (!Behaviours()[N.text].deinitializeLater) CompleteDeinitialize(N.text);
    }
};

// A static class for a test core: slots by name, a configuration built from JSON text.
class TestCore {
public:
    // The facade's functions capture this, so the object must stay at its address for as long as
    // the facade is used.
    TestCore(std::string module, const std::string& configJson) {
        config = std::make_shared<Palvorn::Config>(
            *Palvorn::Serialization::Json::GetPropertyTreeFromJson(configJson));
        facade.name = "Core";
        facade.modules = {std::move(module)};
        facade.setConfig = [this](std::shared_ptr<Palvorn::Config> c) { configSlot = std::move(c); };
        facade.loadConfig = [this] { return config; };
    }
    template <class T>
    void AddSlot(const std::string& name) {
        facade.slots.push_back(
            Palvorn::FacadeSlot{name, Palvorn::Utilities::TypeOf<T>(),
                                [this, name](const Palvorn::Utilities::Instance& v) { slots[name] = v; }});
    }

    std::shared_ptr<Palvorn::Config> config;
    std::shared_ptr<Palvorn::Config> configSlot;
    std::map<std::string, Palvorn::Utilities::Instance> slots;
    Palvorn::CoreFacade facade;
};

}  // namespace coretestservices
