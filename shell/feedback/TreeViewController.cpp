/*
 * Routes requests for an item tree to one of two popups and passes them the flash sale's offers.
 * The static Initialize works through instance_, which Awake sets, so it opens nothing before a
 * controller is awake. Start subscribes to offer updates and OnDestroy ends that subscription.
 */
#include "shell/feedback/TreeViewController.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "shell/feedback/TreeViewPopup.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne {

namespace {

std::vector<Vector2i> Definitions(const FlashSaleProxy::Items& items) {
    std::vector<Vector2i> out;
    out.reserve(items.size());
    for (const FlashSaleItemRuntimeData& item : items) out.push_back(item.itemDefinition);
    return out;
}

}  // namespace

void TreeViewController::Awake() {
    TreeViewController* earlier = instance_.get();
    // The newest controller wins. The earlier one's OnDestroy may run after instance_ has changed,
    // which is why it compares before clearing.
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
}

void TreeViewController::Start() {
    const FlashSaleProxy* sale = flashSaleProxy.get();
    if (!sale) return;
    // Remembers the proxy that holds the listener, so OnDestroy unsubscribes from that one even if
    // flashSaleProxy has been reassigned.
    subscribed_.reset(flashSaleProxy.get());
    // The offer event outlives both proxies and controllers: a controller gone is skipped.
    offerListener_ = sale->AddOnItemsUpdated(
        [self = engine::Ref<TreeViewController>(this)](const FlashSaleProxy::Items& items) {
            TreeViewController* controller = self.get();
            if (!controller) return;
            const std::vector<Vector2i> offered = Definitions(items);
            // Both popups get the list; each decides in UpdateFlashSaleItems whether it has to
            // rebuild.
            for (const auto& popup : controller->treeViewPopups)
                if (TreeViewPopup* p = popup.get()) p->UpdateFlashSaleItems(offered);
        });
}

void TreeViewController::OnDestroy() {
    if (const FlashSaleProxy* sale = subscribed_.get()) sale->RemoveOnItemsUpdated(offerListener_);
    subscribed_.reset();
    if (instance_.get() == this) instance_.reset();
}

void TreeViewController::Initialize(Vector2i itemDefinition, PopupType popupType) {
    TreeViewController* controller = instance_.get();
    if (!controller) {
        engine::Debug::LogWarning("[TreeView] No item-tree controller in the scene: nothing opens");
        return;
    }
    switch (popupType) {
        case PopupType::BelowShop:
            // Slot 0 is the popup below the shop and slot 1 the one above it. A missing sale proxy
            // means an empty offer list, not a refusal.
            if (TreeViewPopup* popup = controller->treeViewPopups[0].get()) {
                const FlashSaleProxy* sale = controller->flashSaleProxy.get();
                popup->Initialize(itemDefinition,
                                  sale ? Definitions(sale->CurrentItems()) : std::vector<Vector2i>{});
            }
            return;
        case PopupType::AboveShop:
            if (TreeViewPopup* popup = controller->treeViewPopups[1].get())
                popup->Initialize(itemDefinition, {});
            return;
    }
    // Reached only by a value outside the two cases, as both of them return.
    engine::Debug::LogWarning("[TreeView] Unknown popup type " + std::to_string(static_cast<int>(popupType)) +
                              ": nothing opens");
}

}  // namespace tolvanne
