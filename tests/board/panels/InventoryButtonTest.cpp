/*
 * Checks the inventory button beside the board, which shows the item on top of the stored stack
 * and puts it on the board when tapped. Items are pushed into the static InventoryController; the
 * button follows its changes, updates the picture and the cards, and takes an item out again when
 * collecting succeeds. The stored items outlive a single test, so the fixture resets them before
 * and after each one. Taps are sent through the button's click event or by calling Collect
 * directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/BoardViewFixture.h"
#include "board/panels/InventoryController.h"
#include "board/panels/InventoryItemView.h"
#include "board/panels/InventoryViewController.h"
#include "board/panels/InventoryViewControllerProxy.h"
#include "framework/services/LocalizationController.h"
#include "framework/ui/CustomButton.h"

namespace boardtest {
namespace {

using tolvanne::InventoryController;
using tolvanne::InventoryViewController;
using tolvanne::Vector2i;

// The inventory button beside the board view: three cards behind the picture.
class InventoryButtonTest : public BoardViewFixture {
protected:
    InventoryButtonTest() {
        // Comes before the view and the button exist, so they start with an empty inventory
        // whatever ran earlier.
        InventoryController::ResetStaticState();
        MakeView();
        // The objects are built and connected inside one lifecycle batch, and a frame runs after
        // it. New references belong before the end of the batch, so that the button does not start
        // half connected.
        e.BeginLifecycleBatch();
        auto* buttonObject = inventoryButton->gameObject();
        group = buttonObject->AddComponent<engine::CanvasGroup>();
        collect = buttonObject->AddComponent<tolvanne::CustomButton>();
        auto* picture = Rect("Picture", inventoryButton);
        picture->gameObject()->AddComponent<engine::Image>();
        itemView = picture->gameObject()->AddComponent<tolvanne::InventoryItemView>();
        itemView->mainCanvasGroup = picture->gameObject()->AddComponent<engine::CanvasGroup>();
        itemView->image = Rect("Image", picture)->gameObject()->AddComponent<engine::Image>();
        itemView->settings = design;
        for (int i = 0; i < 3; ++i)
            itemView->backgroundImage.emplace_back(
                Rect("Card", picture)->gameObject()->AddComponent<engine::Image>());
        itemView->lightSweep = Rect("Sweep", picture)->gameObject();
        auto* go = engine::GameObject::Create("InventoryView");
        button = go->AddComponent<InventoryViewController>();
        button->inventoryItemsCanvasGroup = group;
        button->inventoryItemView = itemView;
        button->gameplayController = board;
        button->collect = collect;
        button->floatingTextProxy = view->floatingTextProxy;
        proxy = go->AddComponent<tolvanne::InventoryViewControllerProxy>();
        e.EndLifecycleBatch();
        Frames(1);
    }
    ~InventoryButtonTest() override { InventoryController::ResetStaticState(); }

    int CardsShown() const {
        int shown = 0;
        // Inactive cards do not count. The picture has three cards, so the result lies between 0
        // and 3.
        for (const auto& card : itemView->backgroundImage) shown += card->gameObject()->activeSelf() ? 1 : 0;
        return shown;
    }

    // These pointers do not own anything: the components belong to their game objects. One test
    // destroys the object that holds button and proxy, and neither may be used after that.
    engine::CanvasGroup* group = nullptr;
    tolvanne::CustomButton* collect = nullptr;
    tolvanne::InventoryItemView* itemView = nullptr;
    InventoryViewController* button = nullptr;
    tolvanne::InventoryViewControllerProxy* proxy = nullptr;
};

TEST_F(InventoryButtonTest, ShowsTheTopItemAndPutsItOnTheBoardOneAtATime) {
    // Starts hidden, so the button being active after the pushes shows that storing an item brings
    // it back.
    group->gameObject()->SetActive(false);
    InventoryController::PushItem({1, 0});
    InventoryController::PushItem({2, 1});
    EXPECT_TRUE(group->gameObject()->activeSelf());
    // The item pushed last is on top, and one card shows for each of the two stored items.
    EXPECT_EQ(itemView->treeID, 2);
    EXPECT_EQ(itemView->nodeID, 1);
    EXPECT_EQ(CardsShown(), 2);
    EXPECT_EQ(itemView->mainCanvasGroup->alpha(), 1);
    int spawned = 0;
    const auto token = proxy->AddOnItemSpawnedFromInventory([&] { ++spawned; });

    const auto empty = board->GetEmptySlotCount();
    collect->onClick.Invoke();
    // The cell counts as taken as soon as the item is tapped out, while its picture is still
    // flying. The position is therefore compared after 30 more frames.
    EXPECT_EQ(board->GetEmptySlotCount(), empty - 1);
    EXPECT_EQ(InventoryController::ItemCount(), 1);
    EXPECT_EQ(itemView->treeID, 1);
    EXPECT_EQ(CardsShown(), 1);
    EXPECT_EQ(spawned, 1);
    // The item flies in from the button and lands on a board cell.
    Frames(30);
    bool found = false;
    for (const auto& cell : board->grid)
        if (cell.Entity.TreeID == 2 && cell.Entity.NodeID == 1) {
            found = true;
            ASSERT_NE(ItemOn(cell.x, cell.y), nullptr);
            EXPECT_EQ(ItemOn(cell.x, cell.y)->transform()->position(),
                      Cell(cell.x, cell.y)->transform()->position());
        }
    EXPECT_TRUE(found);

    // Taking the last item empties the inventory, which hides the button and fades the picture to
    // alpha 0.
    collect->onClick.Invoke();
    EXPECT_EQ(InventoryController::ItemCount(), 0);
    EXPECT_FALSE(group->gameObject()->activeSelf());
    EXPECT_EQ(itemView->mainCanvasGroup->alpha(), 0);
    EXPECT_EQ(spawned, 2);
    proxy->RemoveOnItemSpawnedFromInventory(token);

    // Empty: a log line and nothing else.
    collect->onClick.Invoke();
    EXPECT_TRUE(log.contains("Cannot spawn item. Check inventory controller"));
    EXPECT_EQ(spawned, 2);
}

TEST_F(InventoryButtonTest, ALockOrAFullBoardKeepsTheItem) {
    InventoryController::PushItem({1, 0});
    InventoryController::SetInventoryLocked(true);
    const auto empty = board->GetEmptySlotCount();
    button->Collect();
    EXPECT_EQ(InventoryController::ItemCount(), 1);
    EXPECT_EQ(board->GetEmptySlotCount(), empty);
    // Unlocked again so that the next refusal can come from nothing but the full board.
    InventoryController::SetInventoryLocked(false);

    // The board has 7 x 9 = 63 cells numbered row by row, so index 10 is x 3, y 1. Occupied cells
    // are skipped, and afterwards no cell is free.
    for (std::int32_t i = 0; i < 63; ++i)
        if (board->grid[static_cast<std::size_t>(i)].IsEmpty()) Put(2, 0, i % 7, i / 7);
    button->Collect();
    EXPECT_EQ(InventoryController::ItemCount(), 1);
    // Exactly one text was shown, and it is the one for the full board, so the locked attempt
    // before it stayed silent.
    ASSERT_EQ(tolvanne::FloatingTextProxy::LastTexts().size(), 1u);
    std::string full;
    // Without a translation the key itself is expected, so the check does not depend on the
    // language data being loaded.
    if (!tolvanne::LocalizationController::TryGetTranslation("UI/FLOATING_BOARD_FULL", full))
        full = "UI/FLOATING_BOARD_FULL";
    EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().text, full);
    EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().position, itemView->transform()->position());
}

TEST_F(InventoryButtonTest, ReorderingShowsTheNewTopAndTheTutorialSwitchesTaps) {
    InventoryController::PushItem({1, 0});
    InventoryController::PushItem({2, 0});
    InventoryController::BringItemToTheTop({1, 0});
    EXPECT_EQ(itemView->treeID, 1);
    tolvanne::ITutorialClient::Procedures procedures;
    button->GetTutorialProcedures(procedures);
    procedures.at("DisableInventoryItems")();
    EXPECT_FALSE(group->blocksRaycasts());
    procedures.at("EnableInventoryItems")();
    EXPECT_TRUE(group->blocksRaycasts());
    // Destroyed: it no longer follows the inventory.
    engine::Object::Destroy(button->gameObject());
    // Runs a frame so that the destruction has taken effect before the next push. The picture sits
    // on another object and survives, so it can still be read: it keeps tree 1, and the click
    // event has no handler left.
    Frames(1);
    InventoryController::PushItem({2, 1});
    EXPECT_EQ(itemView->treeID, 1);
    EXPECT_TRUE(collect->onClick.empty());
}

}  // namespace
}  // namespace boardtest
