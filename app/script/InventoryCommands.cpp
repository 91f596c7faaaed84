/*
 * Gives scripts access to the reward inventory, reward pay-outs, the player's experience and the
 * meta map's building levels, and dumps the inventory and level state as JSON. The parse functions
 * put the numbers into c.numbers as 64-bit values, and the run functions check that they fit 32
 * bits before narrowing them. The actions return a problem text, empty on success, which
 * FrameUnless turns into either a frame or a failed command. The dumps only read state and can be
 * taken before the game scene has its controllers.
 */
#include "app/script/InventoryCommands.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/script/BoardCommands.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "board/economy/ExperienceController.h"
#include "board/model/RewardsManager.h"
#include "board/panels/InventoryController.h"
#include "engine/core/Engine.h"
#include "meta/MetaMapController.h"

namespace tolvanne::host {

namespace {

// Has to be asked before each narrowing cast, which would otherwise change the value: 2147483647
// passes, 2147483648 does not.
bool Int32(long long v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// nlohmann::json makes an object of a list whose elements are all pairs starting with a string, so
// this gives {"x":..,"y":..} and not nested arrays.
nlohmann::json Item(Vector2i item) {
    return {{"x", item.x}, {"y", item.y}};
}

// Relies on what ParseReward filled in: for currency, args[0] is the type and numbers[0] the
// amount; for item, numbers holds tree, level and amount in that order. The pay-out object is
// searched for on each call, as it is there only while the game scene is loaded.
std::string RunReward(const ScriptCommand& c) {
    RewardsManager* rewards = engine::Engine::Current()->FindObjectOfType<RewardsManager>();
    if (!rewards) return "there is no reward pay-out (the game scene is not loaded)";
    // All numbers are checked before a reward is built, so nothing is paid out when one of them is
    // too large.
    for (long long n : c.numbers)
        if (!Int32(n)) return "the numbers must be 32-bit whole numbers";
    RewardItem reward;
    if (c.text == "currency") {
        CurrencyType type{};
        // ParseReward takes any word as the type, so an unknown currency is found here, when the
        // command runs, and not while the script is read.
        if (!ParseCurrency(c.args[0], type)) return "unknown currency '" + c.args[0] + "'";
        reward = RewardItem(RewardType::Currency, type, {}, static_cast<std::int32_t>(c.numbers[0]));
    } else {
        reward =
            RewardItem(RewardType::BoardItem, CurrencyType::None,
                       {static_cast<std::int32_t>(c.numbers[0]), static_cast<std::int32_t>(c.numbers[1])},
                       static_cast<std::int32_t>(c.numbers[2]));
    }
    // The bundle holds this one reward, and the last argument marks it as not a purchase.
    rewards->GiveReward(RewardsBundle({reward}), c.value, false);
    return {};
}

}  // namespace

nlohmann::json DumpInventory() {
    // Starting from array() makes an empty inventory dump as []; a default json value would dump
    // as null.
    nlohmann::json items = nlohmann::json::array();
    for (Vector2i item : InventoryController::ItemsFromTop()) items.push_back(Item(item));
    // The count, items and lock come from static calls and are reported even when "controller" is
    // false.
    return {{"controller", InventoryController::instance() != nullptr},
            {"count", InventoryController::ItemCount()},
            {"items", items},
            {"locked", InventoryController::inventoryLocked()}};
}

nlohmann::json DumpLevel() {
    // One copy of the state feeds all the fields under "latest", so they belong to the same
    // moment. The values outside it are read separately.
    const ExperienceState s = ExperienceController::GetLatestExperienceState();
    return {{"controller", ExperienceController::instance() != nullptr},
            {"level", ExperienceController::GetLevel()},
            {"total", ExperienceController::currentExperience()},
            {"pending", ExperienceController::GetWaitingExperience()},
            {"latest",
             {{"newLevelAchieved", s.newLevelAchieved},
              {"currentExperienceAmount", s.currentExperienceAmount},
              {"previousExperienceAmount", s.previousExperienceAmount},
              {"currentLevel", s.currentLevel},
              {"currentLevelExperienceAmount", s.currentLevelExperienceAmount},
              {"nextLevelExperienceAmount", s.nextLevelExperienceAmount},
              {"missingExp", s.missingExp}}}};
}

namespace {

// reward currency TYPE AMOUNT SOURCE, reward item TREE LEVEL AMOUNT SOURCE; the source is the rest
// of the line.
bool ParseReward(const ScriptLine& in, ScriptCommand& c) {
    // The sizes count the verb and at least one word of SOURCE: currency needs 5 words, item needs
    // 6. A line without a source is therefore refused.
    const bool currency = in.size() >= 5 && in.word(1) == "currency";
    const bool item = in.size() >= 6 && in.word(1) == "item";
    if (!currency && !item) {
        in.Fail("expected reward currency TYPE AMOUNT SOURCE or reward item TREE LEVEL AMOUNT SOURCE");
        return false;
    }
    c.text = in.word(1);
    if (currency) c.args = {in.word(2)};
    // "reward item 3 2 5 daily bonus" reads three numbers from word 2, giving 3, 2 and 5, and
    // takes "daily bonus" from word 5 on. For currency, word 2 is the type, so one number is read
    // from word 3 and the source starts at word 4.
    if (!in.Integers(currency ? 3 : 2, currency ? 1 : 3, c.numbers)) return false;
    // The limit applies to items alone; a currency amount may be larger.
    if (item && c.numbers[2] > RewardsManager::kMaxItemsPerReward) {
        in.Fail("an item reward holds at most " + std::to_string(RewardsManager::kMaxItemsPerReward) +
                " items");
        return false;
    }
    c.value = in.Rest(currency ? 4 : 5);
    return true;
}

// Leaves exactly one number behind, which is what lets RunAmount read c.numbers[0] without a size
// check.
bool OneNumber(const ScriptLine& in, ScriptCommand& c) {
    return in.ArgCount(1) && in.Integers(1, 1, c.numbers);
}

// xp-add, xp-wait and meta-building-levels take one 32-bit amount.
template <std::string (*Apply)(std::int32_t)>
bool RunAmount(ScriptHost& host, const ScriptCommand& c) {
    // A number that does not fit takes the same path as a problem reported by Apply, and Apply is
    // not called.
    if (!Int32(c.numbers[0])) return host.FrameUnless(c, "the amount must be a 32-bit whole number");
    // Apply is a template argument, so each RunAmount<...> is a plain function with the signature
    // an entry's run function needs.
    return host.FrameUnless(c, Apply(static_cast<std::int32_t>(c.numbers[0])));
}

std::string AddExperience(std::int32_t amount) {
    // The controller is checked first, so that a script running before the game scene gets a
    // message instead of the call.
    if (!ExperienceController::instance())
        return "there is no experience controller (the game scene is not loaded)";
    ExperienceController::AddExperience(amount);
    return {};
}

// Unlike AddExperience, this needs no controller and reports no problem. The amount replaces the
// pending one: xp-wait 5 and then xp-wait 3 leave 3, not 8.
std::string WaitExperience(std::int32_t amount) {
    ExperienceController::WaitingExperience(amount);
    return {};
}

std::string SetBuildingLevels(std::int32_t amount) {
    // The call itself tells whether there were buildings to set, so no separate check comes before
    // it.
    if (!MetaMapController::SetSumOfBuildingsLevels(amount))
        return "there is no meta map with buildings (the game scene is not loaded)";
    return {};
}

}  // namespace

void RegisterInventoryCommands(ScriptRegistry& registry) {
    registry.Add(
        {"reward",
         {R"md(| `reward currency TYPE AMOUNT SOURCE` | `RewardsManager.GiveReward` of one currency reward (not a purchase): into the wallet with SOURCE (the rest of the line) as the analytics source; TYPE as for `wallet-add`; one frame |)md",
          R"md(| `reward item TREE LEVEL AMOUNT SOURCE` | `RewardsManager.GiveReward` of one item reward: AMOUNT items (TREE, LEVEL; AMOUNT at most 1000, the most one reward holds) pushed one by one on the reward inventory with SOURCE (a chest sends "chest_received" when its switch is on); an item the trees lack is dropped; one frame |)md"},
         ParseReward,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, RunReward(c)); },
         nullptr});
    registry.Add(
        {"inventory-pop",
         {R"md(| `inventory-pop` | `InventoryController.TryPopItem`: the top item leaves the inventory (not placed on the board); an empty or locked inventory is reported on stderr, not an error; one frame |)md"},
         [](const ScriptLine& in, ScriptCommand&) { return in.ArgCount(0); },
         [](ScriptHost& host, const ScriptCommand& c) {
             // Popping an empty or locked inventory is a state worth seeing, not a script error.
             Vector2i item;
             // Both outcomes run a frame and return true, so the script goes on. After a failed
             // pop the lock is asked about first: an inventory that is both locked and empty is
             // reported as locked.
             if (InventoryController::TryPopItem(item))
                 host.Frame();
             else
                 host.ReportAndFrame(c, InventoryController::inventoryLocked()
                                            ? "the reward inventory is locked"
                                            : "the reward inventory is empty");
             return true;
         },
         nullptr});
    // The three amount commands share OneNumber and RunAmount and differ only in the function
    // given as the template argument. Another command with a single 32-bit amount needs just such
    // a function, returning an empty string on success.
    registry.Add(
        {"xp-add",
         {R"md(| `xp-add N` | `ExperienceController.AddExperience(N)`: the total grows, the pending amount clears, `onLevelChanged` for any N but 0, a cloud save follows; one frame |)md"},
         OneNumber,
         RunAmount<AddExperience>,
         nullptr});
    registry.Add(
        {"xp-wait",
         {R"md(| `xp-wait N` | the pending experience becomes N (`AddWaitingExperience`; replaces, saved with the next cloud save); one frame |)md"},
         OneNumber,
         RunAmount<WaitExperience>,
         nullptr});
    registry.Add(
        {"meta-building-levels",
         {R"md(| `meta-building-levels N` | developer setting of the meta map's building levels (the player level is N + 1): the buildings' levels are filled in map and building order up to each one's quest count, the rest on the last building, so their sum is N; quest counters, batches and chains stay, a cloud save follows; stops the script before the game scene; one frame |)md"},
         OneNumber,
         RunAmount<SetBuildingLevels>,
         nullptr});
    // The lambdas drop the host parameter, which these dumps do not need, so DumpInventory and
    // DumpLevel can also be called without a script.
    registry.AddDump(
        "dump inventory", "inventory", [](ScriptHost&) { return DumpInventory(); },
        {R"md(| `dump inventory` | `{"inventory":{"controller","count","items":[{"x","y"}, top item first],"locked"}}`; `controller` is false before the game scene (the stack itself lives for the run) |)md"});
    registry.AddDump(
        "dump level", "level", [](ScriptHost&) { return DumpLevel(); },
        {R"md(| `dump level` | `{"level":{"controller","level","total","pending","latest":{"newLevelAchieved","currentExperienceAmount","previousExperienceAmount","currentLevel","currentLevelExperienceAmount","nextLevelExperienceAmount","missingExp"}}}` |)md"});
}

}  // namespace tolvanne::host
