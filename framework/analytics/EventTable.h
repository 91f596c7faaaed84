/*
 * Gives the analytics events a typed list numbered from 0 and declares the conversions between an
 * event and its text. Callers name an event by enumerator, and a text that matches none comes back
 * as no value instead of some default event.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvanne {

// The event names of the custom-event channel; the text sent is the enumerator's own.
enum class EventTable : std::int32_t {
    // Numbers follow from position: level_up is 6, and a new entry placed before it would make it
    // 7 and shift those after it too.
    registration,
    login,
    in_app_purchase,
    ad,
    currency_balance,
    tutorial,
    level_up,
    building_customization,
    building_upgraded,
    building_buy_style,
    map_unlock,
    map_change,
    task,
    spawner,
    merge_fever_completed,
    merge_fever_get,
    leaderboard,
    merge,
    bubble_unlock,
    storage_opened,
    item_to_storage,
    storage_place_unlocked,
    chest_unlock,
    board_full,
    infinite_energy,
    flash_sale_bought,
    flash_sale_refresh,
    daily_goodies_bought,
    internal_push_click,
    internal_push_received,
    rate_alert_shown,
    // EventKeys has an enumerator of this name as well; both are scoped enumerations, so the two
    // cannot be mixed up without a cast.
    rate_alert_click,
    gift_ladder_stage_completed,
    gift_ladder_started,
    offer_click,
    offer_shown,
    currency_spent,
    currency_earned,
    currency_update,
    collection_collect,
    collection_opened,
    shop_opened,
    shop_item_purchased,
    shop_item_tap,
    basket_opened,
    chest_received,
    task_completed,
    energy_refilled,
    buy_energy_shown,
    booster_used,
    cells_unlocked,
    play_click,
    remove_ads,
    puzzle_get,
    achievement_get,
    ticket_rv_button_used,
    gem_rv_button_used,
    pet_custom_cloth_changed,
    pet_custom_cloth_bought,
    pet_custom_cloth_view,
    pet_custom_room_changed,
    pet_custom_room_bought,
    pet_custom_room_view,
    pet_adventure_send,
    pet_adventure_refresh,
    pet_adventure_speedup,
    pet_lair_open,
    pet_interaction,
    pet_levelup,
    lucky_wheel,
    piggy_bank,
    terms_accepted,
    items_merged,
};

// Not derived from the enumeration: items_merged is 72, so the count is 73 and must be raised with
// each addition.
inline constexpr int EventTableCount = 73;

// The enumerator's text; empty for a value outside the enumeration.
std::string_view ToString(EventTable value);
std::optional<EventTable> EventTableFromString(std::string_view text);

}  // namespace tolvanne
