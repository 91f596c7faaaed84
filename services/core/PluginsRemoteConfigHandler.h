#pragma once
#include <functional>
#include <string>

#include "services/base/AtomicEvent.h"
#include "services/core/model/IRemoteConfigHandler.h"

namespace Palvorn::Initialization {

// The default remote-configuration handler: it reads patches from the plugins role once the core
// has started. This system has no plugins role, so it never applies one.
class PluginsRemoteConfigHandler : public IRemoteConfigHandler {
public:
    ~PluginsRemoteConfigHandler() override;
    bool IsAwaitable() const override { return false; }
    void Initialize(std::function<void()> configDownloadedCallback) override;
    void Deinitialize(std::function<void()> callback) override;

    const std::string& coreDiffKey() const { return coreDiffKey_; }

private:
    void OnCoreInitialized();

    std::string coreDiffKey_;
    EventToken coreSubscription_;
};

}  // namespace Palvorn::Initialization
