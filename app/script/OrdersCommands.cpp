#include "app/script/OrdersCommands.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/dumps/BoardViewDump.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "board/model/GameplayController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "framework/save/SaveLoadProxy.h"
#include "shell/orders/TaskItemsAnimationController.h"
#include "shell/orders/TaskView.h"
#include "shell/orders/TaskViewController.h"
#include "shell/orders/TasksController.h"
#include "shell/utilities/StringToItem.h"
#include "shell/utilities/TimeHelper.h"
#include "shell/utilities/TimerFormater.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne::host {

namespace {

nlohmann::json Item(Vector2i item) {
    return {{"tree", item.x}, {"level", item.y}};
}

TaskViewController* Row() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->FindObjectOfType<TaskViewController>(true) : nullptr;
}

nlohmann::json Card(const TaskView& card, const nlohmann::json& position) {
    const bool buttonShown =
        card.collectButtonWrapper && card.collectButtonWrapper->gameObject()->activeInHierarchy();
    return {{"ID", card.id()},
            {"position", position},
            {"childIndex", card.transform()->GetSiblingIndex()},
            {"ready", card.IsCompleted()},
            {"collecting", card.IsCompletionAnimationPlaying()},
            {"portrait", card.characterIndex()},
            {"nextMap", card.IsTaskFromNextMap()},
            {"saleBadges", card.SaleBadgesShown()},
            {"collectRect",
             buttonShown ? ScreenRect(card.collect ? static_cast<const engine::Component*>(card.collect.get())
                                                   : card.collectButtonWrapper.get())
                         : nlohmann::json()}};
}

nlohmann::json DumpRow() {
    TaskViewController* row = Row();
    if (!row) return nullptr;
    nlohmann::json cards = nlohmann::json::array();
    const auto& views = row->taskViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (const TaskView* card = views[i].get())
            cards.push_back(Card(*card, i));
        else
            cards.push_back(nullptr);
    }
    nlohmann::json collecting = nlohmann::json::array();
    for (const auto& view : row->taskViewsInCompletionAnimation())
        if (const TaskView* card = view.get()) collecting.push_back(Card(*card, nullptr));
    nlohmann::json portraits = nlohmann::json::array();
    for (const auto& [taskId, character] : row->taskCharacters())
        portraits.push_back({{"ID", taskId}, {"character", character.index}});
    nlohmann::json sale = nlohmann::json::array();
    for (const Vector2i& item : row->flashSaleItems()) sale.push_back(Item(item));
    const TaskItemsAnimationController* flights = row->taskItemsAnimationController.get();
    engine::ScrollRect* scroll = row->taskScrollRect.get();
    return {{"cards", std::move(cards)},
            {"collecting", std::move(collecting)},
            {"portraits", std::move(portraits)},
            {"flashSaleItems", std::move(sale)},
            {"nextMapPresent", row->taskFromNextMapPresent()},
            {"itemTapsOpenTree", row->noTaskToCollect()},
            {"adsCounter", row->adsCounter()},
            {"itemsInAir", flights ? flights->flightsInAir() : 0},
            {"scroll", scroll ? scroll->horizontalNormalizedPosition() : 0.0f},
            {"scrolling", row->scrolling()},
            {"tutorialTarget", row->tutorialTargetRunning()}};
}

}  // namespace

std::string RunOrdersRowCommand(const ScriptCommand& c) {
    TaskViewController* row = Row();
    if (!row) return "the orders row is not in the scene";
    if (c.text == "skip-all") {
        row->CollectAllTaskWithoutItem(static_cast<std::int32_t>(c.number));
        return {};
    }
    if (c.text == "procedure") {
        ITutorialClient::Procedures procedures;
        row->GetTutorialProcedures(procedures);
        const auto found = procedures.find(c.value);
        if (found == procedures.end()) return "the orders row has no procedure " + c.value;
        found->second();
        return {};
    }
    // sale off | sale TREE:LEVEL ...: the flash sale's offer, as the flash sale will raise it.
    if (c.value == "off") {
        FlashSaleProxy::SetOfferForTesting(false, {});
        return {};
    }
    FlashSaleProxy::Items items;
    std::istringstream words(c.value);
    for (std::string word; words >> word;) {
        FlashSaleItemRuntimeData item;
        const char* end = word.data() + word.size();
        const auto tree = std::from_chars(word.data(), end, item.itemDefinition.x);
        const bool colon = tree.ec == std::errc() && tree.ptr != end && *tree.ptr == ':';
        const auto level = colon ? std::from_chars(tree.ptr + 1, end, item.itemDefinition.y)
                                 : std::from_chars_result{end, std::errc::invalid_argument};
        if (!colon || level.ec != std::errc() || level.ptr != end) return "expected TREE:LEVEL, not " + word;
        item.id = static_cast<std::int32_t>(items.size()) + 1;
        item.currentAvailableAmount = 1;
        items.push_back(item);
    }
    FlashSaleProxy::SetOfferForTesting(true, std::move(items));
    return {};
}

std::string RunOrdersCommand(const ScriptCommand& c) {
    TasksController* orders = TasksController::instance();
    if (!orders || !orders->HasSlots()) return "the orders have not started";
    const auto& slots = orders->activeTasks();
    const long long slot = c.number;
    if (slot < 0 || slot >= static_cast<long long>(slots.size())) return "no slot " + std::to_string(slot);
    const Task& task = slots[static_cast<std::size_t>(slot)];
    if (task.IsEmpty()) return "slot " + std::to_string(slot) + " is empty";
    if (!task.IsReadyToComplete()) return "the order in slot " + std::to_string(slot) + " is not ready";
    const std::int32_t id = task.ID;
    const std::vector<Vector2i> wanted = task.taskData.requiredItems;

    TasksController::GiveTaskReward(id);
    TasksController::GiveTaskCurrency(id);
    // One eligible cell per wanted item, reserved, then taken off the board.
    if (auto* board = dynamic_cast<GameplayController*>(orders->gameplayController.get())) {
        std::vector<std::int32_t> cells;
        board->GetMatchingItemsIntoList(wanted, cells);
        for (const std::int32_t cell : cells) board->RemoveItemFromBoard(cell, ItemRemovalSource::Task);
    }
    TasksController::CheckBoardState();
    if (SaveLoadProxy* save = orders->saveLoadProxy.get()) {
        save->RequestCloudSave();
        save->RequestLocalSave();
    }
    TasksController::OnTaskCollect(id);
    return {};
}

nlohmann::json DumpOrders() {
    TasksController* orders = TasksController::instance();
    if (!orders) return nullptr;
    nlohmann::json slots = nlohmann::json::array();
    const auto& tasks = orders->activeTasks();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const Task& t = tasks[i];
        nlohmann::json wanted = nlohmann::json::array();
        const auto& items = t.taskData.requiredItems;
        const auto& found = t.taskData.requiredItemsFoundOnBoard;
        for (std::size_t k = 0; k < items.size(); ++k) {
            nlohmann::json item = Item(items[k]);
            item["found"] = k < found.size() && found[k];
            wanted.push_back(std::move(item));
        }
        slots.push_back(
            {{"slot", i},
             {"ID", t.ID},
             {"empty", t.IsEmpty()},
             {"wanted", std::move(wanted)},
             {"ready", !t.IsEmpty() && t.IsReadyToComplete()},
             {"reward",
              {{"coins", t.taskData.rewardAmount},
               {"item", t.taskData.HasRewardItem() ? Item(t.taskData.rewardItem) : nlohmann::json()}}},
             {"map", t.taskData.mapID},
             {"paid", t.isCurrencyCollected},
             {"taskIndex", t.taskIndex},
             {"globalTaskIndex", t.globalTaskIndex}});
    }
    nlohmann::json matching = nlohmann::json::array();
    const auto& items = orders->boardItemsMatchingTasks();
    const auto& counts = orders->boardItemsMatchingTasksCount();
    for (std::size_t i = 0; i < items.size(); ++i) {
        nlohmann::json item = Item(items[i]);
        item["count"] = i < counts.size() ? counts[i] : 0;
        matching.push_back(std::move(item));
    }
    return {
        {"slots", std::move(slots)},
        {"batch", orders->currentTaskBatchIndex()},
        {"indexInBatch", orders->currentTaskIndex()},
        {"globalIndex", orders->GlobalIndexOf(orders->currentTaskBatchIndex(), orders->currentTaskIndex())},
        {"pastPool", !orders->WithinPool()},
        {"firstTaskComplete", TasksController::IsFirstTaskComplete()},
        {"anyReady", TasksController::IsAnyTaskReadyToBeCompleted()},
        {"matching", std::move(matching)},
        {"row", DumpRow()}};
}

nlohmann::json DumpRewards(const std::string& text) {
    nlohmann::json rewards = nlohmann::json::array();
    for (const auto& entry : StringToItem::ReadEntries(text)) {
        const RewardItem& r = entry.reward;
        const char* kind = r.type == RewardType::Currency         ? "currency"
                           : r.type == RewardType::BoardItem      ? "item"
                           : r.type == RewardType::InfinityEnergy ? "infinityEnergy"
                                                                  : "other";
        rewards.push_back({{"kind", kind},
                           {"currency", ToString(r.currencyType)},
                           {"item", Item(r.itemDefinition)},
                           {"amount", r.amount},
                           {"icon", entry.icon},
                           {"sprite", r.sprite}});
    }
    return {{"text", text}, {"rewards", std::move(rewards)}};
}

nlohmann::json DumpTimeText(std::int64_t seconds) {
    const int s = static_cast<int>(seconds);
    return {{"seconds", seconds},
            {"language", TimeHelper::CurrentLanguage()},
            {"formatted", TimeHelper::GetFormattedTime(s, false)},
            {"short", TimeHelper::GetFormattedShortTime(s)},
            {"time1Pos", TimerFormater::GetTime1Pos(seconds)},
            {"time2Pos", TimerFormater::GetTime2Pos(seconds)},
            {"time3Pos", TimerFormater::GetTime3Pos(seconds)}};
}

namespace {

constexpr const char* kCollectUsage = "expected orders collect SLOT (0 for the first)";

bool ParseCollect(const ScriptLine& in, ScriptCommand& c) {
    if (in.size() != 3 || !ScriptLine::ToInt(in.word(2), c.number) || c.number < 0) {
        in.Fail(kCollectUsage);
        return false;
    }
    return true;
}

// The orders row: its developer tool, the flash sale's offer and its tutorial procedures.
bool ParseRow(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    if (w.size() < 2) {
        in.Fail(kCollectUsage);
        return false;
    }
    c.text = w[1];
    c.value = in.Rest(2);
    const bool known =
        (w[1] == "skip-all" && w.size() == 3 && ScriptLine::ToInt(w[2], c.number) && c.number > 0) ||
        (w[1] == "sale" && w.size() >= 3) || (w[1] == "procedure" && w.size() == 3);
    if (!known) {
        in.Fail("expected orders skip-all COUNT, orders sale off|TREE:LEVEL... or orders procedure NAME");
        return false;
    }
    return true;
}

}  // namespace

void RegisterOrdersCommands(ScriptRegistry& registry) {
    registry.Add(
        {"orders collect",
         {R"md(| `orders collect SLOT` | collects the order in that slot (0 first) as the orders row does: pays its reward item and coins (the piggy bank gets the coins too), takes one eligible cell's item per wanted item off the board (removal source `Task`), checks the board, asks for a cloud and a local save and finishes the collect (refill or next batch, report, `onTaskCompleted`); an empty slot, an order not ready or a slot past the row stops the script; one frame |)md"},
         ParseCollect,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, RunOrdersCommand(c)); },
         nullptr});
    registry.Add(
        {"orders",
         {R"md(| `orders skip-all COUNT` | the orders row's developer tool: from the last card towards the first, COUNT cards spawn their wanted items on the board and are collected, 0.2 s apart; one frame |)md",
          R"md(| `orders sale off` / `orders sale TREE:LEVEL...` | sets the flash sale's offer (a stand-in until the flash sale exists) and raises its update: the row's cards show sale badges on the offered wanted items not yet found; `off` switches the sale off without raising it; a malformed item stops the script; one frame |)md",
          R"md(| `orders procedure NAME` | runs one of the orders row's tutorial procedures (`SnapScrollViewToLeft`, `SnapScrollViewToTask`, `DisableHorizontalScroll`, `EnableHorizontalScroll`, `SetTutorialTaskTarget`, `StopTaskTutorialUpdate`, `BlockTaskPanel`, `UnBlockTaskPanel`, `BlockItemButton`, `UnBlockItemButton`); an unknown name stops the script; one frame |)md"},
         ParseRow,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, RunOrdersRowCommand(c)); },
         nullptr});
    registry.AddDump(
        "dump orders", "orders", [](ScriptHost&) { return DumpOrders(); },
        {R"md(| `dump orders` | `{"orders":{"slots":[{"slot","ID","empty","wanted":[{"tree","level","found"}],"ready","reward":{"coins","item":{"tree","level"}\|null},"map","paid","taskIndex","globalTaskIndex"}],"batch","indexInBatch","globalIndex","pastPool","firstTaskComplete","anyReady","matching":[{"tree","level","count"}],"row":{"cards":[CARD\|null],"collecting":[CARD],"portraits":[{"ID","character"}],"flashSaleItems":[{"tree","level"}],"nextMapPresent","itemTapsOpenTree","adsCounter","itemsInAir","scroll","scrolling","tutorialTarget"}\|null}}`: every order slot (`paid`: coins paid, collect not finished), the batch being handed out, the next order's index in it and its global index, and the distinct wanted items the last board check found with their board counts; null before the game scene. `row` is the orders row above the board: `cards` by list position (position i shows slot i; null while that card collects), each CARD `{"ID","position","childIndex","ready","collecting","portrait","nextMap","saleBadges","collectRect":[x,y,w,h]\|null}` (the order, its list position, its place among the row content's children (the first 3 are fixed), the ready and collect states, the character index of its portrait, the greyed look of an order of a later map, the sale badges shown and the collect button's screen rectangle while it shows: tap its centre to collect); `collecting` the cards playing their collect, the stored portraits by order, the flash sale's items, whether a later map's card ends the row, whether item taps open the item tree, the collects counted towards the "task" interstitial, the item flights in the air, the scroll position (0 left), a scroll running and the tutorial target's routine |)md"});
    registry.Add(
        {"dump rewards",
         {R"md(| `dump rewards TEXT` | `{"rewards":{"text","rewards":[{"kind":"currency"\|"item"\|"infinityEnergy","currency","item":{"tree","level"},"amount","icon","sprite"}]}}`: the rewards the reward string (the rest of the line) reads, each with the icon name it looks up and the sprite the sprite database gives |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             c.text = in.Rest(2);  // a reward string is read as written
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             host.WriteLine(nlohmann::json{{"rewards", DumpRewards(c.text)}});
             return true;
         },
         nullptr});
    registry.Add(
        {"dump time-text",
         {R"md(| `dump time-text SECONDS` | `{"timeText":{"seconds","language","formatted","short","time1Pos","time2Pos","time3Pos"}}`: the remaining-time texts of that many seconds (a 32-bit whole number) in the localization's current language (Russian units only for "Russian") |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             // Whole seconds that the 32-bit texts can show.
             if (in.size() != 3 || !ScriptLine::ToInt(in.word(2), c.number) || c.number < -2147483648LL ||
                 c.number > 2147483647LL) {
                 in.Fail("expected dump time-text SECONDS (a 32-bit whole number)");
                 return false;
             }
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             host.WriteLine(nlohmann::json{{"timeText", DumpTimeText(c.number)}});
             return true;
         },
         nullptr});
}

}  // namespace tolvanne::host
