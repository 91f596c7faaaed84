/*
 * Turns analytics parameter keys into text and back through one array of names. A key's number is
 * its index in the array, so both directions rest on the names standing in the same order as the
 * enumerators. Neither function changes any state, and neither fails on unknown input: one gives
 * an empty view, the other no value.
 */
#include "framework/analytics/EventKeys.h"

#include <array>

namespace tolvanne {

namespace {
// EventKeysCount fixes the size: one name too many does not compile, while a missing one leaves an
// empty text at the end.
constexpr std::array<std::string_view, EventKeysCount> kNames = {
    "dtd_id",
    "player_id",
    "timestamp",
    "player_level",
    "play_days",
    "app_version",
    "platform",
    "country",
    "device",
    "device_os",
    "campaign_source",
    "product_id",
    "price",
    "currency",
    "ad_type",
    "ad_source",
    "ad_fail",
    "currency_name",
    "currency_type",
    "vector",
    "source",
    "value",
    "step_id",
    "building_id",
    "map_id",
    "task_id",
    "reward_type",
    "reward_value",
    "reward_item",
    "spawner_id",
    "spawned_item",
    "is_chest",
    "pet_level",
    "request_item",
    "pet_level_id",
    "milestone",
    "player_score",
    "player_position",
    "created_item",
    "was_bubble",
    "item_id",
    "stored_item",
    "slot_id",
    "opening_type",
    "chest_id",
    "chest_level",
    "seconds",
    "spin_id",
    "reward",
    "tier",
    "id",
    "move_in",
    "rank",
    "score",
    "puzzle",
    "time",
    "level",
    "count",
    "name",
    "item",
    "option",
    "balance",
    "amount",
    "method",
    "chest_name",
    "type",
    "booster",
    "area",
    "action",
    "badge",
    "offers",
    "rate_alert_click",
    "play_session_count",
    "task_count",
    "merge_count",
};
}  // namespace

// A negative value becomes a huge index in the cast, so the single upper bound check covers both
// ends.
std::string_view ToString(EventKeys value) {
    const auto i = static_cast<std::size_t>(value);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

// Compares the names in order and case-sensitively: "price" is found at index 12, "Price" gives no
// value.
std::optional<EventKeys> EventKeysFromString(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == text) return static_cast<EventKeys>(i);
    return std::nullopt;
}

}  // namespace tolvanne
