#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/remoteconfig/BaseScriptableConfig.h"
#include "framework/remoteconfig/RemoteConfigProvider.h"

namespace tolvanne {

// Applies the provider's values to the configuration assets, each by its key.
class RemoteConfigController : public engine::Component {
public:
    // Editor fields; entries may be empty.
    engine::Ref<RemoteConfigProvider> provider;
    std::vector<engine::Ref<BaseScriptableConfig>> scriptableConfigs;

    // Fetches through the provider, then applies every asset's value and reports success; a
    // failed fetch reports failure and leaves the assets as they are.
    void Initialize(std::function<void()> onSuccess, std::function<void()> onFailure);

private:
    void Apply(const std::function<void()>& onSuccess);
};

}  // namespace tolvanne
