#pragma once
#include <vector>

namespace tolvanne {

class AdsConfig;
class AdsInterstitialConfig;
class BalanceSheetConfig;
class BubbleConfig;
class BuildingCustomizationConfig;
class BaseScriptableConfig;
class AssetBundleListConfig;
class CustomEventPopupConfig;
class DevToolsConfig;
class DTDAnalyticsConfig;
class FloatingTextSettings;
class GameplayConfigurableSettings;
class GameplayInternalSettings;
class IAPProductDatabase;
class IAPShopConfig;
class LocalNotificationsConfig;
class PopupConfig;
class RateUsConfig;
class SFXSettings;
class SettingsScreenSettings;
class TasksDatabase;
class TasksOverrideConfig;
class VibrationsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    // The custom-event channel's switches; the experience controller hands them to the sender.
    static DTDAnalyticsConfig* DTDAnalytics();
    static GameplayConfigurableSettings* GameplaySettings();
    static GameplayInternalSettings* GameplayInternal();
    static BubbleConfig* Bubbles();
    static SFXSettings* SFX();
    static VibrationsConfig* Vibrations();
    // The floating texts' cooldown (editor data, no remote value).
    static FloatingTextSettings* FloatingTexts();
    // The settings screen's support page address (editor data, no remote value).
    static SettingsScreenSettings* SettingsScreen();
    static LocalNotificationsConfig* LocalNotifications();
    static RateUsConfig* RateUs();
    // The popup queue's priorities, level thresholds and launch cap.
    static PopupConfig* Popups();
    // The buildings' style options (remote key "BuildingCustomization").
    static BuildingCustomizationConfig* BuildingCustomization();
    // Every configuration asset, for remote configuration to apply its values to.
    static std::vector<BaseScriptableConfig*> ScriptableConfigs();
    static AssetBundleListConfig* AssetBundleList();
    static CustomEventPopupConfig* CustomEventPopups();
    static AdsConfig* Ads();
    static AdsInterstitialConfig* AdsInterstitials();
    static IAPShopConfig* IAPShop();
    // The catalogue of real-money products (editor data, no remote value).
    static IAPProductDatabase* IAPProducts();
    // The designed order pool and its remote overrides (read and kept only).
    static TasksDatabase* Tasks();
    static TasksOverrideConfig* TasksOverride();
    // The balance spreadsheets' identifiers (editor data, no remote value; no game code reads them).
    static BalanceSheetConfig* BalanceSheet();
};

}  // namespace tolvanne
