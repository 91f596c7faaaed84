// The developer item panel's request and the board view's developer operations on the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardViewFixture.h"
#include "board/panels/InventoryProxy.h"
#include "board/view/DebugAddItemController.h"
#include "engine/ui/InputField.h"
#include "framework/ui/CustomButton.h"

namespace boardtest {
namespace {

// Remembers what the panel asks of the reward inventory.
class WatchedInventory : public tolvanne::InventoryProxy {
public:
    // Requests in order of arrival, as "x:y source". The panel puts the tree in x and the level in
    // y, so tree 3 with level 5 is recorded as "3:5 debug".
    std::vector<std::string> added;
    void AddItem(tolvanne::Vector2i item, const std::string& source) override {
        added.push_back(std::to_string(item.x) + ":" + std::to_string(item.y) + " " + source);
    }
};

class DeveloperToolsTest : public BoardViewFixture {
protected:
    // The panel's object stays inactive until its fields, button and inventory are assigned, so
    // that whatever runs on activation finds them set. The closing frame lets the panel start
    // before a test clicks.
    DeveloperToolsTest() {
        MakeView();
        auto* go = engine::GameObject::Create("DeveloperPanel");
        go->SetActive(false);
        panel = go->AddComponent<tolvanne::DebugAddItemController>();
        tree = Rect("Tree", go->transform())->gameObject()->AddComponent<engine::InputField>();
        level = Rect("Level", go->transform())->gameObject()->AddComponent<engine::InputField>();
        add = Rect("Add", go->transform())->gameObject()->AddComponent<tolvanne::CustomButton>();
        inventory = go->AddComponent<WatchedInventory>();
        panel->treeIDInputField = tree;
        panel->nodeDInputField = level;
        panel->addItemButton = add;
        panel->inventoryProxy = inventory;
        go->SetActive(true);
        Frames(1);
    }

    // Fills both fields and clicks in the same call without running a frame. A valid request is
    // therefore still pending on return, and the caller has to run a frame to see it delivered.
    void Type(const char* treeText, const char* levelText) {
        tree->setText(treeText);
        level->setText(levelText);
        add->onClick.Invoke();
    }
    // The board's items as "tree:level" on the given cells ("" for an empty one).
    std::string ItemAt(std::int32_t x, std::int32_t y) {
        const auto& cell = At(x, y);
        return cell.IsEmpty() ? ""
                              : std::to_string(cell.Entity.TreeID) + ":" + std::to_string(cell.Entity.NodeID);
    }

    tolvanne::DebugAddItemController* panel = nullptr;
    engine::InputField* tree = nullptr;
    engine::InputField* level = nullptr;
    tolvanne::CustomButton* add = nullptr;
    WatchedInventory* inventory = nullptr;
};

TEST_F(DeveloperToolsTest, OnlyTwoWholeNumbersRequestAnItem) {
    // Each pair has exactly one bad field, so one valid number is not enough. The cases are
    // letters, empty text, a decimal, a leading space, trailing text and a number beyond the
    // 32-bit maximum of 2147483647.
    for (const auto& [t, l] : std::vector<std::pair<const char*, const char*>>{{"12", "x"},
                                                                               {"x", "5"},
                                                                               {"", "5"},
                                                                               {"3", ""},
                                                                               {"3.0", "5"},
                                                                               {" 3", "5"},
                                                                               {"3", "5x"},
                                                                               {"99999999999", "1"}}) {
        Type(t, l);
        // Delivery waits for the next frame, so without this one a wrongly accepted pair would not
        // yet show up in the inventory.
        Frames(1);
        EXPECT_TRUE(inventory->added.empty()) << t << " " << l;
        EXPECT_FALSE(panel->isItemRequested);
    }
    Type("3", "5");
    EXPECT_TRUE(panel->isItemRequested);
    EXPECT_TRUE(inventory->added.empty());  // delivered in the next frame
    Frames(1);
    EXPECT_EQ(inventory->added, std::vector<std::string>{"3:5 debug"});
    EXPECT_FALSE(panel->isItemRequested);
}

TEST_F(DeveloperToolsTest, ClicksWhileARequestIsPendingAreIgnored) {
    Type("3", "5");
    // No frame runs between the two clicks. The first request keeps its values and the second is
    // dropped rather than queued, so 4:1 never arrives.
    Type("4", "1");
    Frames(1);
    // After the delivery the panel takes clicks again, and a negative number counts as a whole
    // number. Running two frames afterwards also shows that a request is delivered once, not on
    // every frame.
    Type("-1", "2");
    Frames(2);
    EXPECT_EQ(inventory->added, (std::vector<std::string>{"3:5 debug", "-1:2 debug"}));
}

TEST_F(DeveloperToolsTest, OperationsActOnTheSelectedItemOnly) {
    // The arguments are tree, level, x and y: this puts "1:1" on cell (3, 4), and the next line
    // puts "2:0" on (5, 5).
    Put(1, 1, 3, 4);
    Put(2, 0, 5, 5);
    Frames(1);
    // Nothing is selected: nothing changes.
    view->LevelUpSelectedItem();
    view->LevelDownSelectedItem();
    view->DeleteSelectedItemDebug();
    EXPECT_EQ(ItemAt(3, 4), "1:1");
    EXPECT_EQ(ItemAt(5, 5), "2:0");

    // An assertion rather than an expectation, because every later step needs this selection.
    ASSERT_TRUE(view->TrySelectItem(ItemOn(3, 4)));
    view->LevelUpSelectedItem();
    EXPECT_EQ(ItemAt(3, 4), "1:2");
    EXPECT_EQ(ItemOn(3, 4)->GetGridSlotData().Entity.NodeID, 2);  // the view follows the model
    // From level 2 the two calls go through 1 to 0, the lowest level, which the next call must
    // leave as it is.
    view->LevelDownSelectedItem();
    view->LevelDownSelectedItem();
    EXPECT_EQ(ItemAt(3, 4), "1:0");
    view->LevelDownSelectedItem();  // no level below the first
    EXPECT_EQ(ItemAt(3, 4), "1:0");
    std::vector<tolvanne::ItemRemovalSource> removed;
    // Added only now, so the list holds just the removals from the deletion below, and comparing
    // it with one entry also proves that the event fires once.
    board->onItemRemovedFromBoard.Add([&](const tolvanne::GridSlotData&, tolvanne::ItemRemovalSource source) {
        removed.push_back(source);
    });
    view->DeleteSelectedItemDebug();
    EXPECT_EQ(ItemAt(3, 4), "");
    EXPECT_EQ(removed, std::vector<tolvanne::ItemRemovalSource>{tolvanne::ItemRemovalSource::Debug});
    EXPECT_EQ(ItemOn(3, 4), nullptr);
    EXPECT_EQ(view->GetCurrentlySelectedItem(), nullptr);
    // The deletion cleared the selection: the other item stays.
    view->DeleteSelectedItemDebug();
    EXPECT_EQ(ItemAt(5, 5), "2:0");
}

}  // namespace
}  // namespace boardtest
