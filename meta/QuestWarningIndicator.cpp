/*
 * Keeps the quest badge in step with the coins and the quest costs. Awake ties the same check to
 * three sources, and each of them reruns it from scratch: the check uses no event arguments but
 * asks the proxies for current costs and balance.
 */
#include "meta/QuestWarningIndicator.h"

#include <cstdint>

#include "board/economy/EconomyProxy.h"
#include "engine/core/GameObject.h"
#include "meta/MetaMapViewController.h"
#include "meta/QuestProxy.h"

namespace tolvanne {

void QuestWarningIndicator::Awake() {
    WarningIndicator::Awake();
    if (EconomyProxy* economy = economyProxy.get())
        currency_ = economy->AddOnCurrencyAmountChangedListener(
            [this](CurrencyType, std::int64_t, std::int64_t, bool) { CheckIndicatorStatus(); });
    if (QuestProxy* quests = questProxy.get())
        questData_ = quests->AddOnQuestDataInitializedListener([this] { CheckIndicatorStatus(); });
    if (MetaMapViewController* view = metaMapViewController.get())
        lastMap_ = view->onLastMapCompletion.Subscribe([this] { CheckIndicatorStatus(); });
    subscribed_ = true;
}

void QuestWarningIndicator::OnDestroy() {
    if (subscribed_) {
        // Called on the class, so this removal does not depend on the economy reference still
        // being set.
        EconomyProxy::RemoveOnCurrencyAmountChangedListener(currency_);
        if (QuestProxy* quests = questProxy.get()) quests->RemoveOnQuestDataInitializedListener(questData_);
        lastMap_ = {};
        subscribed_ = false;
    }
    WarningIndicator::OnDestroy();
}

void QuestWarningIndicator::CheckIndicatorStatus() {
    bool lit = false;
    const EconomyProxy* economy = economyProxy.get();
    if (economy && questProxy)
        for (std::int32_t cost : questProxy->GetCurrentQuestCosts())
            if (cost > 0 && economy->HasEnoughCurrency(static_cast<CurrencyType>(META_RESOURCE), cost)) {
                lit = true;
                break;
            }
    setActive = lit;
    if (lit)
        SetIndicatorAnimationOn();
    else
        SetIndicatorAnimationOff();
}

}  // namespace tolvanne
