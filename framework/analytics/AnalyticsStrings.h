#pragma once
#include <cstdint>
#include <string_view>

namespace tolvanne {

// The vocabulary of the event-tree channel: event types with the names they are sent under, and
// the parameter names callers use.
class AnalyticsStrings {
public:
    enum class EventType : std::int32_t {
        gameplay_merge,
        gameplay_spawn,
        gameplay_board_full,
        gameplay_move_to_backpack,
        gameplay_move_from_backpack,
        task,
        gameplay_collect_item,
        gameplay_chest_unlock,
        gameplay_chest_skip_unlock,
        gameplay_bubble_removal,
        gameplay_sell,
        gameplay_sell_undo,
        gameplay_buy_backpack_slot,
        building,
        level_up,
        tutorial_step_event,
        unlock_new_map,
        bundle_buy,
        shop_soft_offer,
        energy_refill,
        economy_item,
        iap_bought,
        survey_vote,
        merge_fever_rewards,
        leader_board_score,
        tamagotchi_level_reach,
        tamagotchi_task_compleated,
        leaderboard_level,
        oninap_offer_id,
        infinity_energy,
        piggy_bank_buy,
    };
    static constexpr int EventTypeCount = 31;

    enum class Dimensions : std::int32_t {
        step_id,
        building_id,
        order_id,
        level_id,
        map_id,
        status,
        task_id,
        task_type,
        reward,
        iap_id,
        currency_type,
        quantity,
        item_id,
        was_bubble_spawned,
        spawner_id,
        opening_type,
        chest_level,
        slot_id,
        survey,
        merge_fever_reward_id,
        leaderboard_score,
        tamagotchi_level_reach,
        tamagotchi_task_compleated,
        play_days,
        leaderboard_level,
        oninap_offer_id,
        infinity_energy,
        piggy_bank_buy,
    };
    static constexpr int DimensionCount = 28;

    static constexpr const char* core_action_type = "core_action_type";
    static constexpr const char* core_action_object = "core_action_object";
    static constexpr const char* core_action_object_parameter = "core_action_object_parameter";
    static constexpr const char* economy_item_name = "economy_item_name";
    static constexpr const char* economy_item_type = "economy_item_type";
    static constexpr const char* economy_item_vector = "economy_item_vector";
    static constexpr const char* economy_item_source = "economy_item_source";
    static constexpr const char* economy_item_volume = "economy_item_volume";
    static constexpr const char* EVENT_NAME_STRING = "event_name";
    static constexpr const char* EVENT_TYPE_STRING = "event_type";

    // The event name sent for a type (`eventTypeNames`); empty for a value outside the table.
    static std::string_view EventTypeName(EventType type);
    // The id parameter's name for a type (`eventIDNames`).
    static std::string_view EventIDName(EventType type);
    // The enumerator's text, which is the parameter name.
    static std::string_view DimensionName(Dimensions dimension);
};

}  // namespace tolvanne
