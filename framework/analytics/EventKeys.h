/*
 * Numbers the event parameter keys from 0 upwards and declares their conversion to and from text.
 * The number serves as the index into the name array in EventKeys.cpp, so a key added, moved or
 * removed here needs the same change there.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvanne {

// The parameter keys of the custom-event channel; the text sent is the enumerator's own.
enum class EventKeys : std::int32_t {
    // No enumerator has an explicit value, so inserting one shifts the numbers of those after it.
    dtd_id,
    player_id,
    timestamp,
    player_level,
    play_days,
    app_version,
    platform,
    country,
    device,
    device_os,
    campaign_source,
    product_id,
    price,
    currency,
    ad_type,
    ad_source,
    ad_fail,
    currency_name,
    currency_type,
    vector,
    source,
    value,
    step_id,
    building_id,
    map_id,
    task_id,
    reward_type,
    reward_value,
    reward_item,
    spawner_id,
    spawned_item,
    is_chest,
    pet_level,
    request_item,
    pet_level_id,
    milestone,
    player_score,
    player_position,
    created_item,
    was_bubble,
    item_id,
    stored_item,
    slot_id,
    opening_type,
    chest_id,
    chest_level,
    seconds,
    spin_id,
    reward,
    tier,
    id,
    move_in,
    rank,
    score,
    puzzle,
    time,
    level,
    count,
    name,
    item,
    option,
    balance,
    amount,
    method,
    chest_name,
    type,
    booster,
    area,
    action,
    badge,
    offers,
    rate_alert_click,
    play_session_count,
    task_count,
    merge_count,
};

// Kept by hand: the last key, merge_count, is 74, so the count is 75.
inline constexpr int EventKeysCount = 75;

// The enumerator's text; empty for a value outside the enumeration.
std::string_view ToString(EventKeys value);
// An optional result keeps an unknown text distinct from dtd_id, whose value is 0.
std::optional<EventKeys> EventKeysFromString(std::string_view text);

}  // namespace tolvanne
