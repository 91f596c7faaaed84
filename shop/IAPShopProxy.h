#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The shop's forwarding component, until the shop exists: a section request is logged and the
// last one kept for dumps and tests; there is no shop badge to watch yet.
class IAPShopProxy : public engine::Component {
public:
    void OpenShopSection(int sectionID);
    // The shop at its flash-sale section; only logged (and counted) while no shop exists.
    void OpenFlashSaleSection();

    // The shop's badge state; nothing changes it while no shop exists.
    void AddListenerOnIndicatorStateChange(const std::function<void(bool)>& listener);
    void RemoveListenerOnIndicatorStateChange(const std::function<void(bool)>& listener);

    static std::optional<int> LastOpenedSection() { return lastOpenedSection_; }
    static int OpenRequests() { return openRequests_; }
    static int FlashSaleSectionRequests() { return flashSaleRequests_; }
    static void ClearForTesting() {
        lastOpenedSection_.reset();
        openRequests_ = 0;
        flashSaleRequests_ = 0;
    }

    std::string typeName() const override { return "IAPShopProxy"; }

private:
    static inline std::optional<int> lastOpenedSection_;
    static inline int openRequests_ = 0;
    static inline int flashSaleRequests_ = 0;
};

}  // namespace tolvanne
