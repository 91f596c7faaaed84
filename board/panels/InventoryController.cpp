#include "board/panels/InventoryController.h"

namespace tolvanne {

struct InventoryController::Shared {
    ItemStack rewardItems;
    engine::Event<Vector2i> onItemAddedToInventory;
    engine::Event<Vector2i> onItemRemovedFromInventory;
    engine::Event<const ItemStack&> onItemsReorganized;
    Shared() { rewardItems.reserve(10); }
};

InventoryController::Shared& InventoryController::shared() {
    static Shared state;
    return state;
}

std::int32_t InventoryController::ItemCount() {
    return static_cast<std::int32_t>(shared().rewardItems.size());
}
void InventoryController::PushItem(Vector2i item, const std::string& /*source*/) {
    PushItem(item);
}
void InventoryController::PushItem(Vector2i item) {
    shared().rewardItems.push_back(item);
}
bool InventoryController::TryPopItem(Vector2i& item) {
    item = {};
    return false;
}
bool InventoryController::TryPeekItem(Vector2i& item) {
    item = {};
    return false;
}
void InventoryController::BringItemToTheTop(Vector2i /*targetItemDefinition*/) {}
std::vector<Vector2i> InventoryController::ItemsFromTop() {
    return {shared().rewardItems.rbegin(), shared().rewardItems.rend()};
}
engine::Event<Vector2i>& InventoryController::onItemAddedToInventory() {
    return shared().onItemAddedToInventory;
}
engine::Event<Vector2i>& InventoryController::onItemRemovedFromInventory() {
    return shared().onItemRemovedFromInventory;
}
engine::Event<const InventoryController::ItemStack&>& InventoryController::onItemsReorganized() {
    return shared().onItemsReorganized;
}
void InventoryController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& /*table*/) {}
void InventoryController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& /*table*/) {}
void InventoryController::CaptureCloudState(std::string& /*buffer*/) {}
void InventoryController::RecreateCloudState(std::optional<std::string_view> /*data*/) {}
void InventoryController::RecreateDefaultStateCloud() {
    shared().rewardItems.clear();
}
void InventoryController::GetTutorialProcedures(ITutorialClient::Procedures& /*procedures*/) {}
void InventoryController::Awake() {}
void InventoryController::OnDestroy() {}
void InventoryController::ResetStaticState() {
    shared().rewardItems.clear();
    locked_ = false;
}
bool InventoryController::IsValid(Vector2i /*item*/) {
    return true;
}
void InventoryController::RequestCloudSave() {}
void InventoryController::ReportChestReceived(Vector2i /*item*/, const std::string& /*source*/) const {}
void InventoryController::DetachAll(std::string_view /*trigger*/) {}

}  // namespace tolvanne
