/*
 * Carries one service through its life: its declared dependencies are read, its instance is
 * created, started, stopped and released. Start and stop report through a callback, inside the
 * call for a synchronous service and usually through the service's events for an asynchronous one.
 * Creation must come before start, because a start without an instance reports false. Pending
 * callbacks wait in members and are moved out before they run, so an event and an exception from
 * the same call cannot both report.
 */
#include "services/core/model/CoreServiceInitializer.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "services/core/model/IAsyncCoreService.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {
namespace {

using FilteredLogger::Log;
using Utilities::ReflectionUtility;
using Utilities::Type;

// Names that resolve to no type are dropped silently: two names with one known give a list of one.
// If none resolves, the list is empty but still counts as declared.
std::vector<const Type*> Resolve(const std::vector<std::string>& names) {
    std::vector<const Type*> out;
    for (const std::string& name : names)
        if (const Type* t = ReflectionUtility::GetTypeIncludingFormerNames(name)) out.push_back(t);
    return out;
}

// A service that throws instead of reporting counts as failed; no error reaches the core's caller.
template <class Call>
bool Guarded(const char* what, const Type* type, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception while ") + what + " service of type '" +
                   (type ? type->FullName() : "") + "':\n" + e.what());
    } catch (...) {
        Log::Error(std::string("Exception while ") + what + " service of type '" +
                   (type ? type->FullName() : "") + "'");
    }
    return false;
}

}  // namespace

// The event listeners capture this record, and the service is shared and may outlive it, so they
// must be removed here.
CoreServiceInitializer::~CoreServiceInitializer() {
    Unsubscribe();
}

std::string CoreServiceInitializer::ToString() const {
    const Type* t = ServiceType();
    return (t ? t->FullName() : std::string()) + " - " + KindName();
}

// The identifying type's declaration wins over the service type's: false on the role and true on
// the implementation gives false. With neither declared, a failed start does not fail the core.
bool CoreServiceInitializer::FailCoreInitializationOnServiceInitializationFail() const {
    const ServiceInitializationConfigurationAttribute* config = nullptr;
    if (const Type* id = ServiceIdentifyingType())
        config = id->GetAttribute<ServiceInitializationConfigurationAttribute>();
    if (!config)
        if (const Type* t = ServiceType())
            config = t->GetAttribute<ServiceInitializationConfigurationAttribute>();
    return config && config->FailCoreInitializationOnServiceInitializationFail;
}

bool CoreServiceInitializer::Matches(const Type* type) const {
    if (!type) return false;
    if (ServiceType() == type || ServiceIdentifyingType() == type) return true;
    const Type* id = ServiceIdentifyingType();
    // Beyond an exact match, inheritance counts only for an obsolete type. If the identifying type
    // extends an obsolete interface, asking for that interface matches; without the attribute the
    // same question gives false.
    if (!id || !type->HasAttribute<ObsoleteAttribute>()) return false;
    return ReflectionUtility::InheritsOrImplements(id, type) ||
           ReflectionUtility::InheritsOrImplements(type, id);
}

// Both lists are reset first, so a repeated call keeps nothing from an earlier type. A newer
// attribute hides the older form even when its own list is empty.
void CoreServiceInitializer::ReadDependencies() {
    requiredServices_.reset();
    initializeAfterServices_.reset();
    const Type* t = ServiceType();
    if (!t) return;
    if (auto* a = t->GetAttribute<RequiredServicesAttribute>())
        requiredServices_ = Resolve(a->RequiredServicesTypeNames);
    else if (auto* m = t->GetAttribute<RequiredModulesAttribute>())
        requiredServices_ = Resolve(m->ModulesTypeNames);
    if (auto* a = t->GetAttribute<InitializeAfterServicesAttribute>())
        initializeAfterServices_ = Resolve(a->ServicesTypeNames);
    else if (auto* m = t->GetAttribute<InitializeAfterModulesAttribute>())
        initializeAfterServices_ = Resolve(m->ModulesTypeNames);
}

void CoreServiceInitializer::CreateServiceInstance() {
    // A second call keeps the existing instance, so its listeners are not added twice.
    if (serviceInstance_) return;
    const Type* type = ServiceType();
    if (!type) return;
    instance_ = ReflectionUtility::CreateInstance(type);
    serviceInstance_ = instance_.Share<ICoreServiceBase>();
    if (!serviceInstance_) return;
    const Type* id = ServiceIdentifyingType();
    // This check comes before the subscription and the slot setter, so an object of the wrong type
    // is neither listened to nor placed in the facade.
    if (!id || !instance_.AddressAs(id)) {
        Utilities::Exceptions::Throw(std::invalid_argument(
            "'" + type->FullName() + "' is not an implementation of '" +
            (id ? id->FullName() : std::string("null")) + "'. Invalid 'Services Facade Config'."));
        return;
    }
    asyncService_ = instance_.As<IAsyncCoreService>();
    // The cast is a second try when the reflected lookup gives nothing. If both fail, the service
    // is treated as synchronous. The pointer does not own the object and is valid only while the
    // instance is held.
    if (!asyncService_) asyncService_ = dynamic_cast<IAsyncCoreService*>(serviceInstance_.get());
    if (asyncService_) Subscribe();
    if (corePropertyInfo_ && corePropertyInfo_->set) corePropertyInfo_->set(instance_);
}

void CoreServiceInitializer::ClearServiceInstance() {
    // Unsubscribing needs the asynchronous pointer and a living service, so it precedes the resets
    // below.
    Unsubscribe();
    // The slot is emptied only if this record holds an instance; one that created nothing leaves
    // the slot alone.
    if (corePropertyInfo_ && corePropertyInfo_->set && serviceInstance_) corePropertyInfo_->set({});
    asyncService_ = nullptr;
    serviceInstance_.reset();
    instance_ = {};
}

void CoreServiceInitializer::Subscribe() {
    succeededToken_ = asyncService_->InitializationSucceeded().Add([this] { OnInitializationSucceeded(); });
    failedToken_ = asyncService_->InitializationFailed().Add([this] { OnInitializationFailed(); });
    deinitializedToken_ = asyncService_->Deinitialized().Add([this] { OnDeinitialized(); });
}

void CoreServiceInitializer::Unsubscribe() {
    if (!asyncService_) return;
    asyncService_->InitializationSucceeded().Remove(succeededToken_);
    asyncService_->InitializationFailed().Remove(failedToken_);
    asyncService_->Deinitialized().Remove(deinitializedToken_);
    succeededToken_ = failedToken_ = deinitializedToken_ = {};
}

void CoreServiceInitializer::OnInitializationSucceeded() {
    // The flag is set before the callback runs, so code called from it already sees the new state.
    // An event with no callback pending changes only the flag.
    isServiceInitialized_ = true;
    if (auto callback = std::exchange(initializeCallback_, nullptr)) callback(true);
}

void CoreServiceInitializer::OnInitializationFailed() {
    isServiceInitialized_ = false;
    if (auto callback = std::exchange(initializeCallback_, nullptr)) callback(false);
}

void CoreServiceInitializer::OnDeinitialized() {
    isServiceInitialized_ = false;
    if (auto callback = std::exchange(deinitializeCallback_, nullptr)) callback();
}

void CoreServiceInitializer::InitializeService(std::function<void(bool)> callback) {
    if (isServiceInitialized_) {
        callback(true);
        return;
    }
    if (!serviceInstance_) {
        callback(false);
        return;
    }
    const Type* id = ServiceIdentifyingType();
    const std::string shortName = id ? id->Name() : std::string();
    if (asyncService_) {
        // Stored before the call because the service may raise its event inside Initialize; stored
        // later, that result would find no callback.
        initializeCallback_ = std::move(callback);
        Log::Info("Will initialize service asynchronously: " + shortName);
        if (!Guarded("initializing", ServiceType(), [&] { serviceInstance_->Initialize(); })) {
            isServiceInitialized_ = false;
            // If the service reported before it threw, the callback is already gone and nothing is
            // reported a second time.
            if (auto pending = std::exchange(initializeCallback_, nullptr)) pending(false);
        }
        return;
    }
    if (!ServiceType() || ServiceType()->Name() != "EditorLoggerConfiguratorService")
        Log::Info("Will initialize service synchronously: " + shortName);
    const bool ran = Guarded("initializing", ServiceType(), [&] { serviceInstance_->Initialize(); });
    // Returning normally is not enough: the service must also say it is initialized. A call that
    // returns while IsInitialized is false reports false, and after an exception the service is
    // not asked.
    isServiceInitialized_ = ran && serviceInstance_->IsInitialized();
    callback(isServiceInitialized_);
}

void CoreServiceInitializer::DeinitializeService(std::function<void()> callback) {
    if (!serviceInstance_) {
        // Nothing to stop; reporting back keeps the teardown of the others going.
        if (callback) callback();
        return;
    }
    if (asyncService_) {
        // As with the start, the callback must be in place before the call, since the service may
        // report inside it.
        deinitializeCallback_ = std::move(callback);
        if (!Guarded("deinitializing", ServiceType(), [&] { serviceInstance_->Deinitialize(); })) {
            // Teardown goes on: a service that failed to stop must not hold up the others.
            isServiceInitialized_ = false;
            if (auto pending = std::exchange(deinitializeCallback_, nullptr)) pending();
        }
        return;
    }
    // The result is ignored on purpose of the sequence: the callback below runs even after an
    // exception.
    Guarded("deinitializing", ServiceType(), [&] { serviceInstance_->Deinitialize(); });
    if (callback) callback();
}

}  // namespace Palvorn
