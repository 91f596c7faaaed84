#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "framework/ui/WarningIndicator.h"

namespace tolvanne {

class EconomyProxy;
class MetaMapViewController;
class QuestProxy;

// The quest badge: lit while some current quest costs more than nothing and the coins cover it.
// Re-checks on every currency change, once the first quests are set up and after the last map.
class QuestWarningIndicator : public WarningIndicator {
public:
    static constexpr int META_RESOURCE = 1;  // coins

    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<QuestProxy> questProxy;
    engine::Ref<MetaMapViewController> metaMapViewController;
    bool setActive = false;

    void CheckIndicatorStatus() override;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "QuestWarningIndicator"; }

private:
    engine::ListenerToken currency_;
    engine::ListenerToken questData_;
    engine::Subscription lastMap_;
    bool subscribed_ = false;
};

}  // namespace tolvanne
