#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tolvanne::host {

// One line of a headless script. Coordinates are screen pixels with the origin at the bottom left,
// the same space as the rects of "dump scene".
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Key,
        PointerDown,
        PointerMove,
        PointerUp,
        Tap,
        Drag,
        Background,
        SetClock,
        DumpPrefs,
        DumpScene,
        DumpConsent,
        DumpNative,
        DumpBackend,
        PrivacyPopup,
        Device,
        Backend,
        Analytics,
        RemoteConfig,
        Push,
        InApp,
        GameServices,
        DumpAnalytics,
        DumpRemoteConfig,
        DumpPush,
        DumpInApp,
        DumpCrash,
        DumpGameServices,
        LocalizationSet,
        DumpLocalization,
        DumpLabel,
        BoardSpawn,
        BoardRemove,
        BoardBlock,
        BoardUnblockNext,
        BoardTap,
        BoardDrop,
        BoardMove,
        BoardUnlock,
        BoardForceUnlock,
        BoardForceRecharge,
        BoardPop,
        BoardSell,
        BoardUndo,
        StoragePut,
        StorageTake,
        StorageAddSlot,
        BoardSimulate,
        MetaQuests,
        WalletAdd,
        WalletSubtract,
        WalletInfinity,
        Reward,
        InventoryPop,
        XpAdd,
        XpWait,
        MetaBuildingLevels,
        DumpInventory,
        DumpLevel,
        DumpHud,
        DumpBoard,
        DumpOrders,
        OrdersCollect,
        OrdersRow,
        DumpRewards,
        DumpTimeText,
        DumpBoardView,
        DumpInfoPanel,
        BoardLeave,
        CanvasPress,
        Canvas,
        DumpCanvas,
        DumpWallet,
        DumpSave,
        Save,
        DumpBundles,
        Content,
        Assets,
        Serve,
        DumpAssets,
        Screenshot,
        DumpAudio,
        DumpHaptics,
        DumpAnimations,
        DumpBackStack,
        SoundVolume,
        HapticsMute,
        Ads,
        Store,
        DumpAds,
        DumpStore,
        DumpIap,
        DumpPlayDays,
        DumpNotifications,
        DumpRating,
        DumpPopups,
        DumpFloatingTexts,
        DumpFlights,
        DumpEnergyPopup,
        Notifications,
        Popups,
        Tutorial,
        DumpTutorial,
        DumpAttribution,
        DumpStorage,
        LanguageMenu,
        DumpLanguageMenu,
        DumpTreePreview,
        DumpTapParticles,
        DumpTreePopup,
        TreePopup,
        FlashSale,
        DevAddItem,
        DevLevelUp,
        DevLevelDown,
        DevDelete,
        DumpSettings,
        SettingsPress,
        Quit
    };
    Kind kind = Kind::Quit;
    double seconds = 0;             // wait, background, backend fail rate
    long long number = 0;           // frames, set-clock, backend latency / time offset / fail code
    std::string text;               // key name, screenshot file, popup action, device setting, backend switch
    std::string value;              // device setting value, backend remote value; remote-config set's value
    std::string key;                // backend remote-config key
    std::vector<std::string> args;  // a platform command's words after its action (K=V pairs, names)
    std::vector<long long> numbers;  // board and wallet commands: cells, items, areas, amounts
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int line = 0;
    // dump label: the key (or, when rawText, the text) in a box of x1 by y1, wrapping allowed or
    // not, at most `number` lines (0: any), in the case format `value` (empty: raw).
    bool rawText = false;
    bool wrap = false;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  // "line N: ..." for each line that could not be read
};

// "K=V" words as pairs; false when a word has no '=' or an empty key.
bool SplitPairs(const std::vector<std::string>& words, std::vector<std::pair<std::string, std::string>>& out);

// Blank lines and lines starting with '#' are skipped.
ParsedScript ParseScript(const std::string& text);

}  // namespace tolvanne::host
