#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "services/core/model/FacadeSlot.h"
#include "services/core/model/ICoreServiceBase.h"
#include "services/utilities/Instance.h"

namespace Palvorn {

class IAsyncCoreService;

// The core's record of one candidate service: its implementation and identifying types, its
// declared dependencies, the created instance and the state of its start and stop.
class CoreServiceInitializer {
public:
    using TypeList = std::vector<const Utilities::Type*>;

    CoreServiceInitializer() = default;
    CoreServiceInitializer(const CoreServiceInitializer&) = delete;
    CoreServiceInitializer& operator=(const CoreServiceInitializer&) = delete;
    virtual ~CoreServiceInitializer();

    // The service type's name, " - ", the record kind's name.
    virtual std::string ToString() const;
    virtual const Utilities::Type* ServiceType() const { return serviceType_; }
    virtual const Utilities::Type* ServiceIdentifyingType() const { return identifyingType_; }
    virtual void Initialize() {}
    virtual void CreateServiceInstance();
    virtual void ClearServiceInstance();

    bool CanCreateInstance() const { return ServiceType() != nullptr; }
    bool FailCoreInitializationOnServiceInitializationFail() const;
    // Its service type or identifying type is the type, or the type is an obsolete interface
    // related to the identifying type either way.
    bool Matches(const Utilities::Type* type) const;

    const std::shared_ptr<ICoreServiceBase>& ServiceInstance() const { return serviceInstance_; }
    IAsyncCoreService* AsyncService() const { return asyncService_; }
    const FacadeSlot* CorePropertyInfo() const { return corePropertyInfo_; }
    void SetCorePropertyInfo(const FacadeSlot* slot) { corePropertyInfo_ = slot; }
    // Absent is not the same as empty: a service without a required list depends on every role.
    const std::optional<TypeList>& RequiredServices() const { return requiredServices_; }
    const std::optional<TypeList>& InitializeAfterServices() const { return initializeAfterServices_; }
    bool IsServiceInitialized() const { return isServiceInitialized_; }

    // Completes with the service's result; a synchronous service completes inside the call.
    void InitializeService(std::function<void(bool)> callback);
    // An asynchronous service completes once it reports; without an instance nothing is called.
    void DeinitializeService(std::function<void()> callback);

protected:
    virtual std::string KindName() const = 0;
    void SetTypes(const Utilities::Type* serviceType, const Utilities::Type* identifyingType) {
        serviceType_ = serviceType;
        identifyingType_ = identifyingType;
    }
    // The service type's own declarations (not inherited ones), newer forms first.
    void ReadDependencies();

private:
    void Subscribe();
    void Unsubscribe();
    void OnInitializationSucceeded();
    void OnInitializationFailed();
    void OnDeinitialized();

    const Utilities::Type* serviceType_ = nullptr;
    const Utilities::Type* identifyingType_ = nullptr;
    Utilities::Instance instance_;
    std::shared_ptr<ICoreServiceBase> serviceInstance_;
    IAsyncCoreService* asyncService_ = nullptr;
    const FacadeSlot* corePropertyInfo_ = nullptr;
    std::optional<TypeList> requiredServices_;
    std::optional<TypeList> initializeAfterServices_;
    bool isServiceInitialized_ = false;
    std::function<void(bool)> initializeCallback_;
    std::function<void()> deinitializeCallback_;
    engine::ListenerToken succeededToken_, failedToken_, deinitializedToken_;
};

}  // namespace Palvorn
