/*
 * Holds a flat record of on/off switches and the config class that supplies it. Every switch
 * starts false, so a default record turns everything off. Data() returns a copy, so a caller can
 * test several switches against one consistent record, but must ask again to notice a later
 * change. The sender reads just two of the fields; the others take effect where callers test them
 * before sending.
 */
#pragma once
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

// The switches of the custom-event channel: the channel itself (`custom`, `ads` for "ad"), the
// client's typed reports and each feature's events.
struct DTDData {
    // Gates every event name except "ad" in DTDSendAnalytics::SendAnalytics. It is not combined
    // with the feature switches there: with custom true and level_up false, a direct
    // SendAnalytics("level_up") still goes out, so the caller has to test level_up first.
    bool custom = false;
    bool tutorial = false;
    // Separate from level_up below; setting one does not change the other, so check which of them
    // a caller reads before renaming or merging them.
    bool levelUp = false;
    // Likewise independent of currency_balance near the end of the record.
    bool currentBalance = false;
    bool currencyAccrual = false;
    bool virtualCurrencyPayment = false;
    bool realCurrencyPayment = false;
    bool terms_accepted = false;
    // Decides alone for the event named "ad". With custom false and ads true, "ad" is sent while
    // other names are dropped; with the values swapped, the reverse happens.
    bool ads = false;
    bool level_up = false;
    bool piggy_bank = false;
    bool lucky_wheel = false;
    bool storage_opened = false;
    bool item_to_storage = false;
    bool storage_place_unlocked = false;
    bool leaderboard = false;
    bool iap_bought = false;
    bool flash_sale_refresh = false;
    bool daily_goodies_bought = false;
    bool flash_sale_bought = false;
    bool pet_lair_open = false;
    bool pet_interaction = false;
    bool pet_levelup = false;
    bool pet_custom_cloth_changed = false;
    bool pet_custom_cloth_bought = false;
    bool pet_custom_cloth_view = false;
    bool pet_custom_room_changed = false;
    bool pet_custom_room_bought = false;
    bool pet_custom_room_view = false;
    bool pet_adventure_send = false;
    bool pet_adventure_refresh = false;
    bool pet_adventure_speedup = false;
    bool building_customization = false;
    bool building_buy_style = false;
    bool building_upgraded = false;
    bool gem_rv_button_used = false;
    bool ticket_rv_button_used = false;
    bool achievement_get = false;
    bool puzzle_get = false;
    bool remove_ads = false;
    bool play_click = false;
    bool items_merged = false;
    bool cells_unlocked = false;
    bool booster_used = false;
    bool buy_energy_shown = false;
    bool energy_refilled = false;
    bool task_completed = false;
    bool chest_received = false;
    bool basket_opened = false;
    bool shop_opened = false;
    bool shop_item_tap = false;
    bool shop_item_purchased = false;
    bool collection_opened = false;
    bool collection_collect = false;
    bool currency_update = false;
    bool currency_earned = false;
    bool currency_spent = false;
    bool offer_shown = false;
    bool offer_click = false;
    bool gift_ladder_started = false;
    bool gift_ladder_stage_completed = false;
    bool merge_fever_completed = false;
    bool merge_fever_get = false;
    bool rate_alert_shown = false;
    bool rate_alert_click = false;
    bool internal_push_received = false;
    bool internal_push_click = false;
    bool map_change = false;
    bool map_unlocked = false;
    bool currency_balance = false;
    bool spawner = false;
    bool bubble_unlock = false;
    bool login = false;
    // Names all the fields above in declaration order. A switch that is added, renamed or removed
    // has to be changed in both places, and the spelling matters because the members are referred
    // to by name.
    TOLVANNE_RECORD(DTDData, custom, tutorial, levelUp, currentBalance, currencyAccrual,
                    virtualCurrencyPayment, realCurrencyPayment, terms_accepted, ads, level_up, piggy_bank,
                    lucky_wheel, storage_opened, item_to_storage, storage_place_unlocked, leaderboard,
                    iap_bought, flash_sale_refresh, daily_goodies_bought, flash_sale_bought, pet_lair_open,
                    pet_interaction, pet_levelup, pet_custom_cloth_changed, pet_custom_cloth_bought,
                    pet_custom_cloth_view, pet_custom_room_changed, pet_custom_room_bought,
                    pet_custom_room_view, pet_adventure_send, pet_adventure_refresh, pet_adventure_speedup,
                    building_customization, building_buy_style, building_upgraded, gem_rv_button_used,
                    ticket_rv_button_used, achievement_get, puzzle_get, remove_ads, play_click, items_merged,
                    cells_unlocked, booster_used, buy_energy_shown, energy_refilled, task_completed,
                    chest_received, basket_opened, shop_opened, shop_item_tap, shop_item_purchased,
                    collection_opened, collection_collect, currency_update, currency_earned, currency_spent,
                    offer_shown, offer_click, gift_ladder_started, gift_ladder_stage_completed,
                    merge_fever_completed, merge_fever_get, rate_alert_shown, rate_alert_click,
                    internal_push_received, internal_push_click, map_change, map_unlocked, currency_balance,
                    spawner, bubble_unlock, login)
};

// Remote-configurable switch record of the custom-event channel.
class DTDAnalyticsConfig : public ScriptableConfig<DTDData> {
public:
    static constexpr const char* kAssetName = "Config/DTDAnalyticsConfig";

    // The record in force.
    DTDData Data() const { return ConfigData(); }
};

}  // namespace tolvanne
