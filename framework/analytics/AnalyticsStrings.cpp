/*
 * Maps enumerators to the text used for them by using the enumerator's number as an index into
 * constant tables. The views returned point at string literals and stay valid for the whole run.
 */
#include "framework/analytics/AnalyticsStrings.h"

#include <array>

namespace tolvanne {

namespace {

// Position is the only link to EventType, so both must change together. Some texts differ from
// their enumerator: energy_refill is 19 and gives "energy_refil", economy_item is 20 and gives
// "economy_hub". Too many entries fail to compile, but too few leave empty names at the end.
constexpr std::array<std::string_view, AnalyticsStrings::EventTypeCount> kEventTypeNames = {
    "gameplay_merge",
    "gameplay_spawn",
    "gameplay_board_full",
    "gameplay_move_to_backpack",
    "gameplay_move_from_backpack",
    "task",
    "gameplay_collect_item",
    "gameplay_chest_unlock",
    "gameplay_chest_skip_unlock",
    "gameplay_bubble_removal",
    "gameplay_sell",
    "gameplay_sell_undo",
    "gameplay_buy_backpack_slot",
    "building",
    "level_up",
    "tutorial",
    "unlock_new_map",
    "bundle_buy",
    "shop_soft_offer",
    "energy_refil",
    "economy_hub",
    "iap_bought",
    "survey_vote",
    "merge_fever_rewards",
    "leaderboard_score",
    "tamagotchi_level_reach",
    "tamagotchi_task_compleated",
    "leaderboard_level",
    "oninap_offer_id",
    "infinity_energy",
    "piggy_bank_buy",
};

// Follows the order of Dimensions in the same way, from step_id at 0 to piggy_bank_buy at 27.
constexpr std::array<std::string_view, AnalyticsStrings::DimensionCount> kDimensionNames = {
    "step_id",
    "building_id",
    "order_id",
    "level_id",
    "map_id",
    "status",
    "task_id",
    "task_type",
    "reward",
    "iap_id",
    "currency_type",
    "quantity",
    "item_id",
    "was_bubble_spawned",
    "spawner_id",
    "opening_type",
    "chest_level",
    "slot_id",
    "survey",
    "merge_fever_reward_id",
    "leaderboard_score",
    "tamagotchi_level_reach",
    "tamagotchi_task_compleated",
    "play_days",
    "leaderboard_level",
    "oninap_offer_id",
    "infinity_energy",
    "piggy_bank_buy",
};

}  // namespace

std::string_view AnalyticsStrings::EventTypeName(EventType type) {
    // A negative value becomes a huge unsigned number here, so the single upper bound check covers
    // it too.
    const auto i = static_cast<std::size_t>(type);
    return i < kEventTypeNames.size() ? kEventTypeNames[i] : std::string_view();
}

std::string_view AnalyticsStrings::EventIDName(EventType type) {
    return type == EventType::economy_item ? "economy_item_id" : "core_action_id";
}

std::string_view AnalyticsStrings::DimensionName(Dimensions dimension) {
    const auto i = static_cast<std::size_t>(dimension);
    return i < kDimensionNames.size() ? kDimensionNames[i] : std::string_view();
}

}  // namespace tolvanne
