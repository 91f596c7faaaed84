#include "app/script/InventoryCommands.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/script/BoardCommands.h"
#include "board/economy/ExperienceController.h"
#include "board/model/RewardsManager.h"
#include "board/panels/InventoryController.h"
#include "engine/core/Engine.h"
#include "meta/MetaMapProxy.h"

namespace tolvanne::host {

namespace {

bool Int32(long long v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

nlohmann::json Item(Vector2i item) {
    return {{"x", item.x}, {"y", item.y}};
}

std::string RunReward(const ScriptCommand& c) {
    RewardsManager* rewards = engine::Engine::Current()->FindObjectOfType<RewardsManager>();
    if (!rewards) return "there is no reward pay-out (the game scene is not loaded)";
    for (long long n : c.numbers)
        if (!Int32(n)) return "the numbers must be 32-bit whole numbers";
    RewardItem reward;
    if (c.text == "currency") {
        CurrencyType type{};
        if (!ParseCurrency(c.args[0], type)) return "unknown currency '" + c.args[0] + "'";
        reward = RewardItem(RewardType::Currency, type, {}, static_cast<std::int32_t>(c.numbers[0]));
    } else {
        reward =
            RewardItem(RewardType::BoardItem, CurrencyType::None,
                       {static_cast<std::int32_t>(c.numbers[0]), static_cast<std::int32_t>(c.numbers[1])},
                       static_cast<std::int32_t>(c.numbers[2]));
    }
    rewards->GiveReward(RewardsBundle({reward}), c.value, false);
    return {};
}

}  // namespace

std::string RunInventoryCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Reward:
            return RunReward(c);
        case K::InventoryPop: {
            Vector2i item;
            if (!InventoryController::TryPopItem(item))
                return InventoryController::inventoryLocked() ? "the reward inventory is locked"
                                                              : "the reward inventory is empty";
            return {};
        }
        case K::XpAdd:
        case K::XpWait:
        case K::MetaBuildingLevels: {
            if (!Int32(c.numbers[0])) return "the amount must be a 32-bit whole number";
            const auto amount = static_cast<std::int32_t>(c.numbers[0]);
            if (c.kind == K::MetaBuildingLevels)
                MetaMapProxy::SetSumOfBuildingsLevels(amount);
            else if (c.kind == K::XpWait)
                ExperienceController::WaitingExperience(amount);
            else if (!ExperienceController::instance())
                return "there is no experience controller (the game scene is not loaded)";
            else
                ExperienceController::AddExperience(amount);
            return {};
        }
        default:
            return "not an inventory or experience command";
    }
}

nlohmann::json DumpInventory() {
    nlohmann::json items = nlohmann::json::array();
    for (Vector2i item : InventoryController::ItemsFromTop()) items.push_back(Item(item));
    return {{"controller", InventoryController::instance() != nullptr},
            {"count", InventoryController::ItemCount()},
            {"items", items},
            {"locked", InventoryController::inventoryLocked()}};
}

nlohmann::json DumpLevel() {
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

}  // namespace tolvanne::host
