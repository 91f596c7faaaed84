/*
 * Passes a fetch request to the provider and, once that succeeds, hands each configuration asset
 * the text stored under its configID.
 */
#include "framework/remoteconfig/RemoteConfigController.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void RemoteConfigController::Initialize(std::function<void()> onSuccess, std::function<void()> onFailure) {
    RemoteConfigProvider* p = provider.get();
    if (!p) {
        engine::Debug::LogError("[RemoteConfig] No remote configuration provider is set");
        if (onFailure) onFailure();
        return;
    }
    // The fetch can outlast this controller. If it is gone by then, nothing is applied and
    // onSuccess is not called.
    engine::Ref<RemoteConfigController> self(this);
    p->Initialize(
        [self, onSuccess = std::move(onSuccess)] {
            if (RemoteConfigController* c = self.get()) c->Apply(onSuccess);
        },
        std::move(onFailure));
}

void RemoteConfigController::Apply(const std::function<void()>& onSuccess) {
    RemoteConfigProvider* p = provider.get();
    for (const auto& entry : scriptableConfigs) {
        BaseScriptableConfig* config = entry.get();
        if (!config || !p) continue;
        const std::optional<std::string> value = p->GetValueForKey(config->configID);
        // A missing or empty value skips the asset, so Deserialize is not reached and its
        // blank-text branch cannot force the default record.
        if (!value || value->empty()) {
            engine::Debug::LogWarning("[RemoteConfig] Received empty or null data for key: " +
                                      config->configID);
            continue;
        }
        // The result is ignored: one rejected value does not stop the other assets or the success
        // report.
        config->Deserialize(*value);
    }
    if (onSuccess) onSuccess();
}

}  // namespace tolvanne
