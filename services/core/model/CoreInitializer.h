#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "services/core/model/CoreFacade.h"
#include "services/core/model/CoreServiceInitializer.h"
#include "services/core/model/IRemoteConfigHandler.h"

namespace Palvorn {

class Config;
class ServicesFacadeConfigNode;

// Finds the services the build registers, picks each role's implementation from the
// configuration, orders them by their declared dependencies, creates them and starts them one by
// one; tears them down in reverse.
class CoreInitializer {
public:
    using Record = std::shared_ptr<CoreServiceInitializer>;
    // How long a start that waits for remote configuration waits (real time) before it discovers
    // its services without it.
    static constexpr double kRemoteConfigWaitSeconds = 10.0;

    // A missing facade is an argument error ("coreClassType").
    explicit CoreInitializer(const CoreFacade* facade);
    CoreInitializer(const CoreInitializer&) = delete;
    CoreInitializer& operator=(const CoreInitializer&) = delete;
    ~CoreInitializer();

    void Initialize(std::function<void(bool)> callback);
    // Clears the instances.
    void Deinitialize(std::function<void()> callback);
    void Deinitialize(bool clearServiceInstances, std::function<void()> callback);

    // The first service in start order that is a T; none before discovery and after teardown.
    template <class T>
    std::shared_ptr<T> GetService() const {
        for (const Record& r : records_)
            if (auto service = std::dynamic_pointer_cast<T>(r->ServiceInstance())) return service;
        return nullptr;
    }

    void InitializeLocalConfig();
    std::shared_ptr<Palvorn::ServicesFacadeConfigNode> ServicesFacadeConfigNode();
    const std::shared_ptr<Palvorn::Config>& Config() const { return config_; }
    const std::vector<Record>& Records() const { return records_; }
    const std::shared_ptr<IRemoteConfigHandler>& RemoteConfigHandler() const { return remoteConfigHandler_; }

    bool IsInitialized() const { return isInitialized_; }
    bool IsInitializing() const { return isInitializing_; }
    bool IsDeinitializing() const { return isDeinitializing_; }

private:
    void CreateRemoteConfigHandler(bool& awaitDiscovery);
    // Pumps the main-thread queue each frame until the handler answers or the time is up.
    void StartRemoteConfigWait();
    void EndRemoteConfigWait();
    void OnRemoteConfigDownloaded();
    void DiscoverServices();
    // False, with the reason logged, when the services cannot start in any order.
    bool OrderRecords();
    std::vector<Record> Dependencies(const Record& record, const std::vector<const Utilities::Type*>& roles,
                                     bool& requirementsMet) const;
    void InitializeNext();
    void OnServiceInitialized(bool result);
    void Finish(bool result);
    void FailBeforeStart();
    void DeinitializeFrom(std::size_t count);
    void FinishDeinitialization();
    const FacadeSlot* SlotOfType(const Utilities::Type* type) const;

    const CoreFacade* facade_;
    std::shared_ptr<Palvorn::Config> config_;
    std::shared_ptr<Palvorn::ServicesFacadeConfigNode> servicesFacadeConfigNode_;
    std::shared_ptr<IRemoteConfigHandler> remoteConfigHandler_;
    const FacadeSlot* remoteConfigHandlerSlot_ = nullptr;
    std::vector<Record> records_;
    std::vector<const Utilities::Type*> roleTypes_;
    std::function<void(bool)> initializeCallback_;
    std::function<void()> deinitializeCallback_;
    std::int32_t index_ = 0;
    bool clearOnDeinitialize_ = true;
    bool isInitialized_ = false;
    bool isInitializing_ = false;
    bool isDeinitializing_ = false;
    bool awaitingRemoteConfig_ = false;
    // The running wait's switch: its frame hook removes itself once this turns false.
    std::shared_ptr<bool> remoteConfigWait_;
    // Callbacks of a torn-down core must not reach this object through a record that outlived it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Palvorn
