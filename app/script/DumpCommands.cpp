/*
 * Registers the script lines that print the running game's state as JSON, and the one that saves a
 * picture of it. Most entries hand AddDump a key, a JSON name and a function that builds the
 * value, with Plain fitting functions without parameters to the handler's shape. The scene and
 * label dumps use the general Add instead, since the first writes two top-level fields and the
 * second has options to parse. The label parser fills a ScriptCommand that is passed whole to
 * DumpLabel. A bare dump entry catches the keys that no other entry takes.
 */
#include "app/script/DumpCommands.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/dumps/BackendDump.h"
#include "app/dumps/BoardDump.h"
#include "app/dumps/BoardViewDump.h"
#include "app/dumps/BridgesDump.h"
#include "app/dumps/BundlesDump.h"
#include "app/dumps/CanvasDump.h"
#include "app/dumps/ConsentDump.h"
#include "app/dumps/EnergyPopupDump.h"
#include "app/dumps/EngagementDump.h"
#include "app/dumps/FlightsDump.h"
#include "app/dumps/FloatingTextsDump.h"
#include "app/dumps/HudDump.h"
#include "app/dumps/InfoPanelDump.h"
#include "app/dumps/LanguageMenuDump.h"
#include "app/dumps/LocalizationDump.h"
#include "app/dumps/NativeDump.h"
#include "app/dumps/PopupsDump.h"
#include "app/dumps/PrefsDump.h"
#include "app/dumps/PresentationDump.h"
#include "app/dumps/ProcessDump.h"
#include "app/dumps/SaveDump.h"
#include "app/dumps/SceneDump.h"
#include "app/dumps/SettingsDump.h"
#include "app/dumps/TapParticlesDump.h"
#include "app/dumps/TreePopupDump.h"
#include "app/dumps/TreePreviewDump.h"
#include "app/host/GameHost.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"

namespace tolvanne::host {

namespace {

// The spellings that the case option accepts, matched exactly. It returns a reference to one
// vector built on the first call, which matters to the search in ParseLabelDump: it calls this
// separately for begin and end, and a return by value would pair iterators of two different
// vectors.
const std::vector<std::string>& CaseFormats() {
    static const std::vector<std::string> formats{"Raw", "UpperCase", "LowerCase", "SentenceCase",
                                                  "TitleCase"};
    return formats;
}

// dump label KEY|"raw text" WIDTH HEIGHT [wrap] [maxLines N] [case FORMAT]
bool ParseLabelDump(const ScriptLine& in, ScriptCommand& c) {
    // The raw line is used instead of its words, because a quoted text may hold spaces that
    // splitting would lose.
    const std::string& line = in.text();
    // 5 is the length of "label". In "dump label PLAY 300 80" the word starts at 5, so the rest is
    // " PLAY 300 80". The first match is the command word itself, so a key that contains "label"
    // does no harm.
    std::string rest = line.substr(line.find("label") + 5);
    const auto first = rest.find_first_not_of(" \t");
    // This test has to come before the next substr, which throws when given npos as its start.
    if (first == std::string::npos) {
        in.Fail("expected a key or a quoted text, a width and a height");
        return false;
    }
    rest = rest.substr(first);
    // The blanks are gone by now and at least one character is left, so the first one decides
    // between a quoted text and a key.
    if (rest[0] == '"') {
        // The search starts at 1 to step over the opening quote. The next quote ends the text,
        // with no escape for it, so a text can't contain a double quote.
        const auto close = rest.find('"', 1);
        if (close == std::string::npos) {
            in.Fail("unterminated text");
            return false;
        }
        // Tells the dump to take the text as it stands; without it, c.text is a key to translate.
        c.rawText = true;
        // The length leaves out both quotes: for "Hi" the closing quote is at 3, so two characters
        // are taken from position 1. An empty pair of quotes gives an empty text and is accepted.
        c.text = rest.substr(1, close - 1);
        // When the closing quote ends the line, this start equals the length and substr gives an
        // empty string, so the missing width is reported below.
        rest = rest.substr(close + 1);
    } else {
        // A key runs to the first blank. If it ends the line, end is npos, which substr accepts as
        // a length, so the whole rest becomes the key.
        const auto end = rest.find_first_of(" \t");
        c.text = rest.substr(0, end);
        // As a start position npos would throw, hence the empty string; the size check below then
        // reports the missing width and height.
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    const auto w = ScriptLine::Words(rest);
    double width = 0, height = 0;
    // The word count is tested first, so w[0] and w[1] exist when they are converted. Zero is
    // allowed for either side, a negative size is not.
    if (w.size() < 2 || !ScriptLine::ToDouble(w[0], width) || !ScriptLine::ToDouble(w[1], height) ||
        width < 0 || height < 0) {
        in.Fail("expected a width and a height");
        return false;
    }
    // The box travels in the point fields, x1 for the width and y1 for the height, narrowed to
    // float after the check.
    c.x1 = static_cast<float>(width);
    c.y1 = static_cast<float>(height);
    // The options follow the two sizes and may come in any order. A repeated maxLines or case
    // overwrites the earlier one, and options left out keep the command's defaults.
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "wrap") {
            c.wrap = true;
        } else if (w[i] == "maxLines" && i + 1 < w.size() && ScriptLine::ToInt(w[i + 1], c.number) &&
                   c.number >= 0 && c.number <= 1000) {
            // Steps over the number just read. In "300 80 maxLines 2 wrap" the option is word 2
            // and its number word 3, so the loop goes on at word 4.
            ++i;
        } else if (w[i] == "case" && i + 1 < w.size() &&
                   std::find(CaseFormats().begin(), CaseFormats().end(), w[i + 1]) != CaseFormats().end()) {
            // The increment moves to the format and stores it in one step; the length test in the
            // condition has made sure that word exists.
            c.value = w[++i];
        } else {
            // A known option with a missing or bad argument lands here too: "maxLines 1001" fails
            // the range test and is reported as unknown option 'maxLines'.
            in.Fail("unknown label option '" + w[i] + "'");
            return false;
        }
    }
    return true;
}

// A dump of the running game that needs nothing of the host.
template <nlohmann::json (*Dump)()>
nlohmann::json Plain(ScriptHost&) {
    // The dump function is a template argument, so each instantiation is an ordinary function with
    // the handler's signature and needs no captured state.
    return Dump();
}

}  // namespace

void RegisterDumpCommands(ScriptRegistry& registry) {
    // Lines that no "dump KEY" entry takes.
    registry.Add({"dump",
                  {},
                  [](const ScriptLine& in, ScriptCommand&) {
                      // This parser returns false on either path, so no command of this entry ever
                      // reaches the run step, and both of its handlers can be null.
                      if (in.ArgCount(1)) in.Fail("unknown dump '" + in.word(1) + "'");
                      return false;
                  },
                  nullptr,
                  nullptr});
    // Written with Add because the line carries two top-level fields, frame and scenes, while
    // AddDump takes a single name. The one argument that the parser counts is the word scene
    // itself.
    registry.Add(
        {"dump scene",
         {R"md(| `dump scene` | `{"frame":N,"scenes":[{"name","active","objects":[{"path","active","activeInHierarchy","components",...}]}]}`; UI elements add `rect` `[x,y,w,h]`, `visible`, `alpha`, `text`, `sprite`, `interactable` |)md"},
         [](const ScriptLine& in, ScriptCommand&) { return in.ArgCount(1); },
         [](ScriptHost& host, const ScriptCommand&) {
             // The frame number sits beside the scenes so that two dumps can be placed in time;
             // writing the line runs no frame.
             host.WriteLine(
                 nlohmann::json{{"frame", host.game().engine().time().frameCount}, {"scenes", DumpScenes()}});
             return true;
         },
         nullptr});
    registry.Add(
        {"dump label",
         {R"md(| `dump label KEY\|"raw text" WIDTH HEIGHT [wrap] [maxLines N] [case FORMAT]` | lays a translation (or a plain text) out in a test label of that box at font size 32 and dumps `{"label":{"input","raw","laidOut","text","codePoints":["U+0041",...],"scale","lines","words","font":{"name","fallbacks"},"usingReplacementFont","preferredWidth","preferredHeight"}}`; `wrap` lets it re-wrap, `maxLines` limits the lines, `case` is `Raw`, `UpperCase`, `LowerCase`, `SentenceCase` or `TitleCase` |)md"},
         ParseLabelDump,
         [](ScriptHost& host, const ScriptCommand& c) {
             // The whole command goes in, since the text, its raw flag, the box and the options
             // are spread over several fields.
             host.WriteLine(nlohmann::json{{"label", DumpLabel(c)}});
             return true;
         },
         nullptr});
    registry.AddDump(
        "dump remote-config", "remoteConfig",
        [](ScriptHost&) {
            // Two separate snapshots become one value: the start-up part is added as a member of
            // the first. This needs the first to be a JSON object, because indexing a value such
            // as an array or a number by name throws. A startup member already there would be
            // replaced.
            nlohmann::json dump = DumpRemoteConfig();
            dump["startup"] = DumpRemoteConfigStartup();
            return dump;
        },
        {R"md(| `dump remote-config` | `{"remoteConfig":{"values","valuesError","valuesFile","served","initialized","fetches","succeeded","failed","held","brokenReads","handler","storedPatchId","storedPatchLive":{path: live value},"service":{"initialized","loaded","values"},"patchLive":{path: live value},"startup":{"provider":{"live","state","fetchCounter","fetchRequests","keys","firstSessionTimestamp","retentionDay"},"assets":[{"configID","initialized","source"}]}}}`; `startup` is the start-up's provider (`live` false once the loading scene has gone: then its last state, without the two session fields) and each configuration asset, its `source` `remote`, `edited` or `fallback` |)md"});
    // Reads the backend through the host's game object, which Plain has no way to pass on, so this
    // entry needs its own lambda.
    registry.AddDump(
        "dump backend", "backend", [](ScriptHost& host) { return DumpBackend(host.game()); },
        {R"md(| `dump backend` | `{"backend":{"loggedIn","playerId","serverTimestamp","serverTimeOffset","unifiedTime","consecutiveFailures","popupShown","requestsInFlight","url"}}`; with the in-process backend also `"userData":[{"key","size"}]` of this account, `"balanceUS"` and `"server":{"offline","failRate","failCode","latencyMs","timeOffset","serverTime","remoteConfig","accounts"}` |)md"});
    // Takes the game object for the same reason as the backend dump.
    registry.AddDump(
        "dump bundles", "bundles", [](ScriptHost& host) { return DumpBundles(host.game()); },
        {R"md(| `dump bundles` | `{"bundles":{"LoadedAssetBundles","maps":[{"name","creationTimestamp","buildings","questBatches"}],"atlases":[{"name","sprites"}],"spriteEntries","engineLoaded","folder","files":[{"name","size"}],"serverUrl"}}`: the last successful start-up's bundles (null before), what they brought, the bundles the engine still has loaded and the bundle folder's files; with the in-process backend also `"server":{"folder","hidden","requests"}` (every GET, `android/NAME`) |)md"});
    // The first of the entries that need nothing from the host. To add another, give Plain a
    // function that takes no arguments and returns the JSON value.
    registry.AddDump("dump prefs", "prefs", Plain<DumpPrefs>,
                     {R"md(| `dump prefs` | `{"prefs":{key: value, ...}}` |)md"});
    // The view records keep the order of asking, so a record's position shows which view came
    // first; sorting them would lose that.
    registry.AddDump(
        "dump consent", "consent", Plain<DumpConsent>,
        {R"md(| `dump consent` | `{"consent":{"statuses":{type: status},"supported":"PrivacyPolicy, ...","views":[{"view","types"}],"asksInFlight":N}}` (view records in asking order) |)md"});
    // The list is capped while callCount is not: with a count of 1500 the first 476 calls are gone
    // and the list opens with the 477th.
    registry.AddDump(
        "dump native", "native", Plain<DumpNative>,
        {R"md(| `dump native` | `{"native":{"calls":[{"frame","class","method","static","args","outcome"}],"callCount","popup":{"shown","pausesGame","cancelMessageShown","texts":[title, description, terms label, privacy label, accept label, terms address, privacy address, cancel message]},"messages":[{"frame","object","method","argument","outcome"}]}}`: the calls across the native bridge, the last 1024 of them (oldest first), and `callCount` all of them |)md"});
    // Consent has three states here, so a check for false does not cover null.
    registry.AddDump(
        "dump analytics", "analytics", Plain<DumpAnalytics>,
        {R"md(| `dump analytics` | `{"analytics":{"recent":[event lines],"written","dropped","consent":true\|false\|null,"userId","userProperties","appInstanceId","custom":{"recent":[custom lines],"taken","written","writeFailures","userId","universal":[names],"switches":{switch: bool}\|null},"trees":{"pool","liveTrees","pending","nodesConstructed","universal":[names],"controller"}}}` |)md"});
    // The token is printed masked, so a comparison with the device's token has to use
    // tokenIsDevices and not the text.
    registry.AddDump(
        "dump push", "push", Plain<DumpPush>,
        {R"md(| `dump push` | `{"push":{"tokenFetches","tokenFailures","cleared","manualRegistrations","messagesSent","service":{"token" (masked),"tokenIsDevices","lastMessageData","processedNotifications","messagesRaised","receiver"}}}` |)md"});
    // The card is an object or null and must be tested before its title or text is read.
    registry.AddDump(
        "dump inapp", "inapp", Plain<DumpInApp>,
        {R"md(| `dump inapp` | `{"inapp":{"initialized","suppressed","dataCollection","triggers","shown","suppressedTriggers","unmatchedTriggers","campaignsError","card":{"trigger","title","text"}\|null,"service":{"lastMessageData","messagesRaised"}}}` |)md"});
    // The reports are listed by file name, so their contents have to be read from the folder.
    registry.AddDump(
        "dump crash", "crash", Plain<DumpCrash>,
        {R"md(| `dump crash` | `{"crash":{"collectionEnabled","keys","messages","userId","reports":[file names under crash-reports/],"withheld"}}` |)md"});
    // The script key is written with a dash and the JSON name in camel case. Both are given by
    // hand, so a renamed key does not rename the field that readers look for.
    registry.AddDump(
        "dump game-services", "gameServices", Plain<DumpGameServices>,
        {R"md(| `dump game-services` | `{"gameServices":{"platform","overlayShown","automaticSignIns","manualSignIns","accessRequests","controller","userLoggedIn","service":{"loggedIn","displayName","playerId","successes","failures"}}}` |)md"});
    // Useful beside a dump label line with a key, whose text is a translation.
    registry.AddDump(
        "dump localization", "localization", Plain<DumpLocalization>,
        {R"md(| `dump localization` | `{"localization":{"initialized","active","activeIdentifier","languages":[{"name","translatedName","rightToLeft","culture"}],"fontChecks":[{"font":{"name","fallbacks"},"checked":[...],"supported":[...]}],"observers":[...]}}` |)md"});
    // A stored snapshot may be an object, null or the text "unreadable", so a reader has to check
    // its type before looking inside.
    registry.AddDump(
        "dump save", "save", Plain<DumpSave>,
        {R"md(| `dump save` | `{"save":{"table":[{"module","kind","id","priority","loadOnStart"}],"registered":{"local":[{"id","priority","loadOnStart"}],"cloud":[...]},"newPlayer","pending":{"local","cloud","upload"},"lastSaveTime","uploads","saving":"open"\|"blocked"\|"waiting for the rebuild","managers","snapshots":{"local":{"timestamp","records":{id: size}},"cloud":{...},"stored":{"LOCAL_SAVE":{...}\|null\|"unreadable","BACKUP_CLOUD_SAVE":...}}}}`: the game's save-module table, the modules registered now, the flags and each snapshot as its timestamp and module id → record size |)md"});
    // An item's timers hold the seconds left, and null where there is none, so 0 and null mean
    // different things.
    registry.AddDump(
        "dump board", "board", Plain<DumpBoard>,
        {R"md(| `dump board` | `{"board":{"width","height","emptyCells","cells":[{"index","x","y","blocked","slotState","reserved","itemId","tree","level","flags":[...]}],"blockedAreas":[{"x","y","width","height"}],"storage":{"slots":[cells without index],"freePlaces","itemsInStorage"},"energyPeriodStart","energyPeriodLeft","infinityLeft","undoableSales","totalSpawnCount","forcedTree","freeChestTokens","freeSpawnerTokens","bubbleAllowance":{"leftPerTree":[...],"stamp"}}}`, null before the game scene; a board cell with an item also has `charges`, `uses` and the seconds left of its timers, `cooldownLeft`, `rechargeLeft`, `unlockLeft`, `bubbleLeft` (null without one); `energyPeriodLeft` is null without a regeneration period, `infinityLeft` without infinite energy; `totalSpawnCount` counts the items spawner taps rolled (a spawner's predefined first items, the starting spawner's four among them, do not count); flags among `initialized`, `mergeable`, `consumable`, `spawner`, `limitedSpawn`, `chest`, `basket`, `crate`, `locked`, `unlocking`, `recharging`, `inBubble` |)md"});
    // A rectangle is a corner and a size, not a centre: [100,200,150,150] is tapped in the middle
    // at 175 275.
    registry.AddDump(
        "dump board-view", "boardView", Plain<DumpBoardView>,
        {R"md(| `dump board-view` | `{"boardView":{"hasBoard","width","height","cellSize","topMargin","bottomMargin","cells":[{"index","x","y","rect":[x,y,w,h],"item":ITEM\|null}],"selection":ITEM\|null,"frame":{"shown","position"},"lockedAreas":[{"x","y","width","height","level","tapToUnlock","hiding"}],"coverTiles":[[x,y]],"drag":{"item","point","overStorage"}\|null,"storageButtonPulsing","locks":{"selection","dragging"},"floatingTexts":[{"text","position"}],"placementsOffered":[...],"particles":{"Spawner"\|"Chest"\|"Bubble":{"made","lent"}}}}`, null before the game scene; `rect` is the cell's screen rectangle (pixels from the bottom-left corner, so a cell's centre is a point for `tap` and `drag`); ITEM is the item view `{"tree","level","id","cell":[x,y],"look","indicators":["spawner"\|"timer"\|"star"],"timerFill" (with the timer),"bubble","marks":[{"caller","sprite"}],"adventureMark","effect":"None"\|"Spawner"\|"Chest","effectIndex","flying","visible","active","position"}`; `floatingTexts` are the last 8 texts the board asked for (the floating texts' cooldown may have dropped some; `dump floating-texts` shows those on screen), `placementsOffered` the last 8 interstitial placements the board offered (oldest first) |)md"});
    // Cell 0 is a real selection, so test selected against -1 and not for zero.
    registry.AddDump(
        "dump info-panel", "infoPanel", Plain<DumpInfoPanel>,
        {R"md(| `dump info-panel` | `{"infoPanel":{"state","selected","alpha","blocksRaycasts","title","description","actionLine","buttons":[{"name","label","interactable","rect":[x,y,w,h]}],"countdown","adsWatched","adOptionsBlocked","shop":{"lastSection","requests"},"itemTree":[{"tree","level","variant"}]}}`, null before the game scene: the item info panel below the board. `state` is what it shows (`NONE` without a selection, `BLOCKED`, `ITEM_BASIC`, `ITEM_CONSUMABLE`, `CHEST_LOCKED`, `CHEST_UNLOCKING`, `CHEST_OPENED`, `SPAWNER_RECHARGING`, `SPAWNER_READY`), `selected` the selected cell's index (-1 for none), `actionLine` the action line's text (null while hidden); `buttons` are the buttons shown (`sell`, `undo`, `unlock`, `forDiamonds`, `forAd`, `info`) with the texts they show and their screen rects for `tap`; `countdown` whether its countdown runs; `shop` the shop stand-in's last opened section and its request count, `itemTree` the last item-tree popup requests (oldest first) |)md"});
    // The side alone doesn't tell what is on screen: selecting a screen can show the meta side
    // while side still says board.
    registry.AddDump(
        "dump canvas", "canvas", Plain<DumpCanvas>,
        {R"md(| `dump canvas` | `{"canvas":{"side":"board"\|"meta","boardShown","metaShown","screen","transitionBlocked","fireAfterTransition","cover":{"size":[w,h],"maxSize":[w,h],"animating","phase":"open"\|"closing"\|"closed"\|"opening"},"scroll":{"x","animating"},"topPanelShown","topPanelPosition" (with a top panel),"bottomPanelBlocked","bottomPanelAnimating","highlightedTab","tabs":[{"screen","interactable","unfolded"}],"locks":{"currencyPanelByTutorial","input":{"currencyPanel","bottomPanel","metaButtons","playButton","homeBuildButton","boardBottomPanel","storageButton","boardBottomToMeta","boardTopToMeta"}},"boardBottomPanelInteractable","playButtonActive","backCommandOnStack"}}`, null before the game scene; `side` is the side the switches last reached, `boardShown`/`metaShown` what the canvas groups show (a screen selection shows the meta side without a switch); an input lock is null where the scene has no such panel yet |)md"});
    // These are the amounts themselves, while the labels in dump hud may still be counting towards
    // them.
    registry.AddDump(
        "dump wallet", "wallet", Plain<DumpWallet>,
        {R"md(| `dump wallet` | `{"wallet":{"energy","coins","gems","piggy","petTickets","infinityEnergyTime","infinityEnergyRunning"}}` |)md"});
    // A gain starts counting after 1.1 s and counts for 0.2 s, so a label agrees with dump wallet
    // about 1.3 s after the change. A script that compares the two has to wait that long.
    registry
        .AddDump(
            "dump hud", "hud", Plain<DumpHud>, {R"md(| `dump hud` | `{"hud":{"counters":[{"name","currency","label","look":"amount"\|"infinity","counting","infinityImage" (the energy counter's look sprite),"spendEffectPlaying" (the gem counter's sparks)}],"buttons":{"settings","energy","gems"},"countdown":{"text","alpha"},"level":{"label","hint","hintShown"}}}`: the board screen's top panel, null before the game scene. The counters `EnergyCounter`, `CoinsCounter`, `GemsCounter` show the wallet; a change counts one unit a frame for 0.2 s (an increase after 1.1 s) and then shows the amount, so `label` is mid-count while `counting`; in the `infinity` look the energy label is empty. `buttons` says whether each button is up (the end of a leaderboard takes them down); `countdown` is the time to the next energy point or what is left of infinite energy (alpha 0: hidden); `level` the `LevelBadge`'s label and its hint bubble. Taps (bottom-left pixels): level badge 80 1825, energy "+" 377 1825, gems "+" 917 1825, settings 1015 1825; the energy button opens the out-of-energy popup, the gems button the shop's gems section (on the board after the switch to the meta screens) |)md"});
    // A looping clip has no end, so its timeLeft is null and can't be used as a number.
    registry.AddDump(
        "dump audio", "audio", Plain<DumpAudio>,
        {R"md(| `dump audio` | `{"audio":{"controller","volumes":{"Music","Effect","MergeEffect"},"mutedForAds","savedAwayVolumes":{...}\|null,"playing":[{"clipKey","clip","id","type","volume","pitch","loop","playing","timeLeft" (null for a loop)}],"pool":{"idle","sources"}}}` |)md"});
    // Both call lists are capped at 256 while their counts are not: a count of 300 means the 44
    // oldest calls are no longer listed.
    registry.AddDump(
        "dump haptics", "haptics", Plain<DumpHaptics>,
        {R"md(| `dump haptics` | `{"haptics":{"controller","muted","calls":["pattern success", "vibration short", ...],"callCount","deviceApiLevel","deviceCalls":[...],"deviceCallCount"}}`: `calls` and `deviceCalls` the last 256 of each record, the counts all of them |)md"});
    // The entries are ordered by id, so their order says nothing about which animation started
    // first.
    registry.AddDump(
        "dump animations", "animations", Plain<DumpAnimations>,
        {R"md(| `dump animations` | `{"animations":{"controller","running":[{"id","playing","paused","passes","repetitions","outerLoopCount"}]}}` by id |)md"});
    // The top of the stack comes first, so a newly pushed command shows up at the front of the
    // list.
    registry.AddDump(
        "dump back-stack", "backStack", Plain<DumpBackStack>,
        {R"md(| `dump back-stack` | `{"backStack":{"controller","locked","commands":[names, top first],"exitPopup":"hidden\|shown\|hiding (active\|inactive)"}}` |)md"});
    // The record and the object's name are null under separate conditions, so check each on its
    // own.
    registry.AddDump(
        "dump playdays", "playdays", Plain<DumpPlayDays>,
        {R"md(| `dump playdays` | `{"playdays":{"me","record":{"playDays","lastDayDate","playSession","taskCount","mergeCount"}}}`: the play-day counter's record (null before the game scene) and `me`, the name of the counter's object (null while none) |)md"});
    // The fire time appears twice, as UTC text to read and as Unix time to calculate with. A
    // repeatInterval of 86400 is once a day.
    registry.AddDump(
        "dump notifications", "notifications", Plain<DumpNotifications>,
        {R"md(| `dump notifications` | `{"notifications":{"unavailable","channels":[{"id","name","description","importance"}],"notifications":[{"id","status","channel","title","text","fireTime","fireTimeUnix","repeatInterval","smallIcon","largeIcon","showTimestamp","deliveries"}],"reminderAnchor","fileProblem"}}`: the device's local notifications by id; `status` `scheduled`, `delivered` (shown in the tray), `unavailable` or `no record`; `fireTime` in UTC (`2027-03-02T10:00:00Z`), `repeatInterval` in seconds (0: once); `reminderAnchor` the come-back reminder's saved anchor, from which its fire times count; `fileProblem` the warning of an unreadable `notifications.json` |)md"});
    registry.AddDump(
        "dump rating", "rating", Plain<DumpRating>,
        {R"md(| `dump rating` | `{"rating":{"controller","shown","popupActive","rated","storePagesOpened":[...],"popup":{"opens","closes","launchCandidate","forcedLast","current"}}}`: the rate-us prompt, the store pages the device was asked to open, and its place in the popup queue (opens and closes asked of it, among the launch candidates, the forced-last popup, the popup the queue opened last) |)md"});
    // The last popup stays in current after the sequence has ended, so read sequenceRunning first
    // to know whether a sequence is still going on.
    registry.AddDump(
        "dump popups", "popups", Plain<DumpPopups>,
        {R"md(| `dump popups` | `{"popups":{"launchQueueBuilt","sequenceRunning","queue":[POPUP],"current":POPUP\|null,"forcedLast":POPUP\|null,"launchCandidates":[POPUP],"postLevelUpCandidates":[POPUP],"blockedGroups":[{"object","interactable","blocksRaycasts"}],"blockedGroupsTakeInput"}}`, null before the game scene; POPUP is `{"name","id","object"}` (its entry in `PopupConfig`); `current` is the popup the queue opened last (it stays after the sequence ends); `blockedGroups` are the main screen's panels, which ignore input while a sequence runs |)md"});
    // With a cooldown of 2 and a last show time of 10, a text asked for at 11 is dropped. Such a
    // text can still appear in dump board-view, which records what was asked for.
    registry.AddDump(
        "dump floating-texts", "floatingTexts", Plain<DumpFloatingTexts>,
        {R"md(| `dump floating-texts` | `{"floatingTexts":{"cooldown","lastTextShowTime","texts":[{"text","position":[x,y],"alpha"}],"pooled"}}`, null before the game scene: the floating texts on screen, oldest first, at their screen position (pixels from the bottom-left corner) with their alpha; `lastTextShowTime` is the game time of the last text shown (a text asked for within `cooldown` seconds of it is dropped), `pooled` the idle texts of the pool |)md"});
    // Before the game scene this gives an object whose controller is false, not null, so readers
    // test that field first. A flight with 6 particles launched and 4 landed has 2 in the air.
    registry.AddDump(
        "dump flights", "flights", Plain<DumpFlights>,
        {R"md(| `dump flights` | `{"flights":{"controller","flights":[{"kind","currency","from","fromPosition":[x,y],"to","toPosition":[x,y],"particles","launched","landed","launching","inAir":[[x,y]]}],"byKind":{KIND:{"flights","particlesInAir"}},"pulse":{"counter","scale"}\|null,"feverTokens","poolIdle"}}`: the running flying rewards (`KIND` among `ItemConsumed`, `ItemSold`, `ItemSoldUndo`, `EnergyAdded`, `GiftLadder`, `ClaimDiamonds`, `ClaimEnergies`, `Task`, `Piggy`, `Quest`, `ClaimDiamond`, `Fever`), each with where it flies from and to (a counter's object name, `cell X,Y`, `screen` or `point`, and the screen point, the target as read at the last launch), its particles (planned, launched, landed) and the screen points of those in the air; the counter that pulses with its scale, the fever tokens held and the idle images of the particle pool; `{"controller":false}` before the game scene |)md"});
    // The glow includes the threshold itself: with a threshold of 5 it is on at 5 energy and off
    // at 6.
    registry.AddDump(
        "dump energy-popup", "energyPopup", Plain<DumpEnergyPopup>,
        {R"md(| `dump energy-popup` | `{"energyPopup":{"controller","open","visible","backCommand","labels":{"energy","price","gemsReward","videoReward"},"options":{"gems","video"},"gemsButtonInteractable","tutorialMode","glow","lowEnergyThreshold","price","energyForGems","energyForVideo","placement"}}`: the out-of-energy popup (`open` from the opening until its canvas hides, `visible` the canvas group's look, `backCommand` its command on the back stack), the offers it shows, the tutorial's free-purchase mode and the low-energy glow (on while energy is at most the threshold); `{"controller":false}` before the game scene. A spawner tapped without energy opens it (`"spawn_attempt"`); its buttons (`ForDiamondsButton`, `ForAdsButton`, `ExitButton`) are tapped with `tap` at their `dump scene` rects, and a video is watched with `ads fill rewarded on` before the tap and `ads reward` after |)md"});
    // Here shown turns false when the close animation starts, so the popup may still be visible.
    // The energy popup's open lasts until its canvas hides, so the two fields can't be waited on
    // in the same way.
    registry.AddDump(
        "dump settings", "settings", Plain<DumpSettings>,
        {R"md(| `dump settings` | `{"settings":{"controller","shown","toggles":[{"name":"effects"\|"music"\|"vibration","on","background":"on"\|"off","redLine"}],"playerId","version","supportPage","deleteAccount":{"shown","state":"AwaitingForFirstConfirmation"\|"AwaitingForAccountDeletion","warning"}\|null,"restart":{"shown","armedSignIns"}\|null}}`: the settings popup (opened by the top panel's settings button, `tap 1015 1825`; `shown` until its close animation starts), each toggle's state and look (the strike line shown while off), the id label (`Player ID: ` and the backend player id on a second line) and the version label (`v VERSION BUILD`, the fourth field of `buildinfo_condensed`), the support page's address (`Config/SettingsScreenSettings.json`); the delete-account popup's step and warning; the restart popup and the sign-in success listeners it has armed (one per requested game-services sign-in, until one succeeds); `{"controller":false}` before the game scene |)md"});
    // While the menu closes, open is already false and shown still true; wait for shown to know
    // that the menu is gone.
    registry.AddDump(
        "dump language-menu", "languageMenu", Plain<DumpLanguageMenu>,
        {R"md(| `dump language-menu` | `{"languageMenu":{"controller","shown","open","backCommand","title","rows":[{"language","name","current","specialFont","rect"}],"exitRect","currentLanguage","openRequests","fonts":{"black":{"name","fallbacks"},"bold":{...}}}}`: the language menu (`shown` while its object is active, `open` from the opening until its close begins, `backCommand` its command on the back stack), its rows as last built in display order (the content's language, the name shown, whether the current-language mark is shown, the name of the row's special font or null), their screen rects for `tap`, the proxies' open requests, and the two main fonts with their fallback fonts (Droid Sans Fallback Full while Japanese or Chinese is the language, Droid Sans Fallback, whose Hangul the full file lacks, while Korean is); `{"controller":false}` before the game scene |)md"});
    // A hide that is under way shows as shown together with deactivationPending, so shown alone
    // doesn't mean the preview is staying.
    registry.AddDump(
        "dump tree-preview", "treePreview", Plain<DumpTreePreview>,
        {R"md(| `dump tree-preview` | `{"treePreview":{"shown","alpha","deactivationPending","showPending","views","items":[{"index","sprite","arrow","highlighted","scale","appearDelay"}]}}`, null before the game scene: the tutorial's tree preview on the board (`shown` while its popup object is on, `alpha` its fade, `deactivationPending` a hide's switch-off still to come, `showPending` the tutorial's "ShowPopup" still waiting its delay), its item views and the ones its last show switched on: the item's picture, the arrow to the next, the highlighted last item, the scale of its appear animation and that animation's start delay (seconds after the show) |)md"});
    // The list keeps eight bursts while burstsPlayed counts them all: after 12, the first one
    // listed is the fifth.
    registry.AddDump(
        "dump tap-particles", "tapParticles", Plain<DumpTapParticles>,
        {R"md(| `dump tap-particles` | `{"tapParticles":{"watcher","readTexture":[w,h],"burstsPlayed","bursts":[{"position":[x,y],"color":[r,g,b,a],"startColor":[r,g,b,a]}],"multiplicationColor","system":{"position":[x,y],"playing","particles","startColor"}}}`, null before the game scene: the Home screen's tap bursts: how many played, the last eight (oldest first) at their screen point with the colour sampled from the drawn frame there (0–255) and the start colour it played with (times `multiplicationColor`), and the burst's particle system now; `watcher` whether the touch watcher runs, `readTexture` the size of its read-back texture (null until the first tap that reads the screen) |)md"});
    // The numbers come from the system and vary between runs, so compare them with a limit and not
    // for equality. 204800 KiB is 200 MiB.
    registry.AddDump(
        "dump process", "process", Plain<DumpProcess>,
        {R"md(| `dump process` | `{"process":{"rssKb","peakRssKb"}}`: the process's resident memory now and at its peak, in KiB, as the system counts it (null where it says nothing) |)md"});
    // An opening is ignored until the close animation has ended, so a script that reopens a popup
    // should first wait for canBeOpened.
    registry.AddDump(
        "dump tree-popup", "treePopup", Plain<DumpTreePopup>,
        {R"md(| `dump tree-popup` | `{"treePopup":{"controller","popups":[{"type":"BelowShop"\|"AboveShop","object","open","canBeOpened","alpha","item":[tree,level],"title","panel":"chain"\|"basket"\|null,"spawner","basketPicture","boosterPanel":"LevelUp"\|"Split"\|"Hourglass"\|"Unblock"\|null,"shopButton","flashSalePreview","flashSaleItems":[[tree,level]],"columns","backCommand","closeRect","cells":[{"tree","level","label","picture","undiscovered","arrow","selected","sale","free","immovable","preview","rect"}]}]}}`: the two item-tree popups (`{"controller":false}` before the game scene). `open` runs from an opening until the close animation has ended (`canBeOpened` is its opposite: an opening meanwhile is ignored); `item` is the item asked about, `panel` what the cell panel shows (the chain with its spawner's picture `spawner`, or a chest's or basket's items under its picture `basketPicture`); per cell in build order: the level label's text (null while hidden), the item's sprite (null while the undiscovered label stands in for it), the arrow to the next cell, the selected slot, the sale and free badges, the immovable marker, whether it is the flash-sale preview's cell, and its screen rect; `closeRect` is the close button's rect for `tap`. A board item's info button (`dump info-panel`) opens BelowShop |)md"});
    // The result goes to a file and not to a JSON line, so this entry has its own parser for the
    // name. What Screenshot returns becomes the handler's result, so a false from it counts as a
    // failed command.
    registry.Add({"screenshot",
                  {R"md(| `screenshot FILE` | renders the current frame to a PNG |)md"},
                  [](const ScriptLine& in, ScriptCommand& c) {
                      if (!in.ArgCount(1)) return false;
                      c.text = in.word(1);
                      return true;
                  },
                  [](ScriptHost& host, const ScriptCommand& c) { return host.Screenshot(c.text); },
                  nullptr});
}

}  // namespace tolvanne::host
