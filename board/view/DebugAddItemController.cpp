/*
 * Turns a click on the panel's button into one inventory request, split over two steps. The click
 * handler parses both fields and stores the pair with a flag; the next Update clears the flag and
 * hands the pair to the inventory. While a request waits, further clicks are ignored.
 */
#include "board/view/DebugAddItemController.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "board/panels/InventoryProxy.h"
#include "engine/ui/InputField.h"
#include "framework/ui/CustomButton.h"

namespace tolvanne {

namespace {

// The whole text as a 32-bit integer (an optional minus sign and digits, nothing else).
bool ParseInt32(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Parsing stops at the first character that is no digit, so "12a" fails the end check;
    // "99999999999" fails with a range error.
    return ec == std::errc() && ptr == end;
}

}  // namespace

void DebugAddItemController::Awake() {
    if (CustomButton* button = addItemButton.get())
        subscriptions_.Add(button->onClick, this, &DebugAddItemController::OnAddItemButtonClick);
}

void DebugAddItemController::OnDestroy() {
    subscriptions_.Clear();
}

void DebugAddItemController::OnAddItemButtonClick() {
    if (isItemRequested || !treeIDInputField || !nodeDInputField) return;
    std::int32_t tree = 0;
    std::int32_t level = 0;
    if (!ParseInt32(treeIDInputField->text(), tree) || !ParseInt32(nodeDInputField->text(), level)) return;
    requestedItemDef = {tree, level};
    isItemRequested = true;
}

void DebugAddItemController::Update() {
    if (!isItemRequested) return;
    isItemRequested = false;
    if (InventoryProxy* inventory = inventoryProxy.get()) inventory->AddItem(requestedItemDef, kSource);
}

}  // namespace tolvanne
