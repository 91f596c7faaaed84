/*
 * Builds a developer overlay in code: a small toggle that shows or hides a panel for adding an
 * item and for changing or deleting the board's selected one. Local helpers make the input fields
 * and buttons; the public method lays them out, hands the fields to the add request on the root
 * and ties the remaining buttons to the board view. The root stays inactive meanwhile, so the
 * components on it wake with their references set. The board view is looked up once and has to be
 * in the scene beforehand.
 */
#include "game/scenes/DeveloperPanelBuild.h"

#include <string>

#include "board/panels/InventoryProxy.h"
#include "board/view/BoardViewController.h"
#include "board/view/DebugAddItemController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/remoteconfig/devtools/DisableIfProd.h"
#include "framework/ui/CustomButton.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"

namespace tolvanne {

namespace {

constexpr engine::Color kPanel{0.12f, 0.12f, 0.16f, 0.92f};
constexpr engine::Color kField{1, 1, 1, 1};
using palette::kInk;
constexpr engine::Color kButton{0.3f, 0.45f, 0.7f, 1};
constexpr engine::Color kDelete{0.75f, 0.3f, 0.28f, 1};
constexpr engine::Color kToggle{0.2f, 0.2f, 0.24f, 0.8f};

engine::InputField* Field(engine::GameObject* panel, const char* name, engine::Vector2 min,
                          engine::Vector2 max, const char* hint) {
    auto* go = SceneBuild::Node(panel, name, min, max);
    auto* background = SceneBuild::Panel(go, kField);
    auto* field = go->AddComponent<engine::InputField>();
    field->setTargetGraphic(background);
    field->setCharacterLimit(11);
    auto* text =
        SceneBuild::Label(SceneBuild::Node(go, "Text"), "", 40, kInk, engine::TextAnchor::MiddleCenter);
    text->setRaycastTarget(false);
    field->setTextComponent(text);
    auto* placeholder =
        SceneBuild::Label(SceneBuild::Node(go, "Placeholder"), hint, 36, engine::Color{0.5f, 0.5f, 0.5f, 1},
                          engine::TextAnchor::MiddleCenter);
    placeholder->setRaycastTarget(false);
    field->setPlaceholder(placeholder);
    return field;
}

// Passes null where the other popups hand over their sound proxy, then reaches the text through
// the button's child named Label to set its size.
CustomButton* Button(engine::GameObject* panel, const char* name, engine::Vector2 min, engine::Vector2 max,
                     engine::Color color, const char* label) {
    auto* button = PresentationBuild::PopupButton(panel, name, min, max, color, label, nullptr);
    if (auto* text = button->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>())
        text->setFontSize(36);
    return button;
}

}  // namespace

void DeveloperPanelBuild::DeveloperPanel() {
    auto* root = SceneBuild::Node(nullptr, "DeveloperItemPanel");
    // Built inactive: the request subscribes to its button when it wakes. A player's build switches
    // the whole panel off before anything on it wakes; the script commands still reach its buttons.
    root->SetActive(false);
    root->AddComponent<DisableIfProd>();
    SceneBuild::RootCanvas(root, kSortingOrder);

    // The panel sits over the bottom area while shown; the toggle stays left of the inventory button.
    auto* panel = SceneBuild::Node(root, "Panel", {0.06f, 0.03f}, {0.99f, 0.145f});
    SceneBuild::Panel(panel, kPanel);
    auto* tree = Field(panel, "TreeField", {0.02f, 0.55f}, {0.2f, 0.95f}, "tree");
    auto* level = Field(panel, "LevelField", {0.22f, 0.55f}, {0.4f, 0.95f}, "level");
    auto* add = Button(panel, "DevAddItemButton", {0.42f, 0.55f}, {0.62f, 0.95f}, kButton, "Add item");
    auto* up = Button(panel, kLevelUpButton, {0.02f, 0.05f}, {0.32f, 0.45f}, kButton, "Level up");
    auto* down = Button(panel, kLevelDownButton, {0.35f, 0.05f}, {0.65f, 0.45f}, kButton, "Level down");
    auto* remove = Button(panel, kDeleteButton, {0.68f, 0.05f}, {0.98f, 0.45f}, kDelete, "Delete");

    // On the root, which stays active: the request is delivered while the panel is hidden too.
    auto* request = root->AddComponent<DebugAddItemController>();
    request->addItemButton = add;
    request->treeIDInputField = tree;
    request->nodeDInputField = level;
    request->inventoryProxy = root->AddComponent<InventoryProxy>();
    // Without a board view the three buttons are still built but get no listener here, so tapping
    // them changes nothing on the board.
    if (auto* board = SceneBuild::InScene<BoardViewController>()) {
        up->onClick.Add(board, &BoardViewController::LevelUpSelectedItem);
        down->onClick.Add(board, &BoardViewController::LevelDownSelectedItem);
        remove->onClick.Add(board, &BoardViewController::DeleteSelectedItemDebug);
    }

    // The toggle ends at x 0.052, short of the panel's left edge at 0.06, so the open panel does
    // not cover it and a second tap can close it.
    auto* toggle = Button(root, "DevToggle", {0.002f, 0.045f}, {0.052f, 0.11f}, kToggle, "DEV");
    toggle->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->setFontSize(20);
    // The click handler outlives this method, so it holds a Ref and asks it for the panel at each
    // tap; a null answer makes the tap do nothing.
    const engine::Ref<engine::GameObject> shown(panel);
    toggle->onClick.Add([shown] {
        if (engine::GameObject* p = shown.get()) p->SetActive(!p->activeSelf());
    });
    // The root wakes first, with the panel still active under it, so the fields and buttons wake
    // too; hiding the panel afterwards leaves the request on the root running. Swapped, the
    // panel's content would stay asleep until the first tap on the toggle.
    root->SetActive(true);
    panel->SetActive(false);
}

}  // namespace tolvanne
