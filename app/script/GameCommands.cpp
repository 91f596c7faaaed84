/*
 * Turns a group of script verbs, from save to popups, into calls on the game's screens and
 * services. Each entry pairs a parse function with a run function, and the ScriptCommand that the
 * first one fills is what the second receives, so both must agree on which field carries what.
 * Parsing checks the wording alone and refuses a bad line; whatever depends on the running game,
 * such as where a button is, waits for the run function. Apart from localization, the run
 * functions also use the host to advance the game, so that the next command can see the effect.
 */
#include "app/script/GameCommands.h"

#include "app/dumps/LanguageMenuDump.h"
#include "app/dumps/LocalizationDump.h"
#include "app/dumps/PopupsDump.h"
#include "app/dumps/PresentationDump.h"
#include "app/dumps/SaveDump.h"
#include "app/dumps/SettingsDump.h"
#include "app/dumps/TreePopupDump.h"
#include "app/script/CanvasCommands.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"

namespace tolvanne::host {

namespace {

// Tests the single argument against the three targets, so ApplySave gets one of these words and no
// other.
bool ParseSave(const ScriptLine& in, ScriptCommand& c) {
    if (!in.ArgCount(1)) return false;
    if (in.word(1) != "local" && in.word(1) != "cloud" && in.word(1) != "delete-account") {
        in.Fail("expected local, cloud or delete-account");
        return false;
    }
    c.text = in.word(1);
    return true;
}

// The volume travels in c.seconds, the command's one double, and the run function reads it back
// from there.
bool ParseSound(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    // The word count is tested first because the later tests index w[1] and w[3]. Writing the
    // lower bound as !(c.seconds >= 0) also turns away NaN, for which that comparison is false;
    // c.seconds < 0 would let it through. Both ends are allowed: 0 and 1 pass, 1.01 fails.
    if (w.size() != 4 || w[1] != "volume" || !ScriptLine::ToDouble(w[3], c.seconds) || !(c.seconds >= 0) ||
        c.seconds > 1) {
        in.Fail("expected sound volume TYPE VALUE (0 to 1)");
        return false;
    }
    // The match is exact, including case: "music" is refused.
    if (w[2] != "Music" && w[2] != "Effect" && w[2] != "MergeEffect") {
        in.Fail("unknown sound type '" + w[2] + "' (Music, Effect or MergeEffect)");
        return false;
    }
    c.text = w[2];
    return true;
}

// A line has one of two shapes: open or close with nothing after it, or choose with at least one
// more word. So "open now" and a lone "choose" both fail.
bool ParseLanguageMenu(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    const bool bare = w.size() == 2 && (w[1] == "open" || w[1] == "close");
    if (!bare && !(w.size() >= 3 && w[1] == "choose")) {
        in.Fail("expected language-menu open, close or choose LANGUAGE");
        return false;
    }
    c.text = w[1];
    // A language name may hold spaces, and word(2) would keep just its first part.
    if (!bare) c.value = in.Rest(2);  // "Chinese Simplified"
    return true;
}

// tree-popup show TREE LEVEL [BelowShop|AboveShop]
bool ParseTreePopup(const ScriptLine& in, ScriptCommand& c) {
    // Four words leave the placement out and five include it, so word(4) is read further down only
    // when it exists.
    if (in.size() < 4 || in.size() > 5 || in.word(1) != "show") {
        in.Fail("expected tree-popup show TREE LEVEL [BelowShop|AboveShop]");
        return false;
    }
    // Two numbers are read from word 2 on: "show 3 5" puts TREE 3 in c.numbers[0] and LEVEL 5 in
    // c.numbers[1].
    if (!in.Integers(2, 2, c.numbers)) return false;
    c.text = in.size() == 5 ? in.word(4) : "BelowShop";
    if (c.text != "BelowShop" && c.text != "AboveShop") {
        in.Fail("expected BelowShop or AboveShop");
        return false;
    }
    return true;
}

// flash-sale offer TREE LEVEL [TREE LEVEL ...], flash-sale off
bool ParseFlashSale(const ScriptLine& in, ScriptCommand& c) {
    const bool off = in.size() == 2 && in.word(1) == "off";
    // The verb and "offer" are two words and each item adds two, so complete pairs make an even
    // size: "offer 3 1 4 2" gives 6 and passes, "offer 3 1 4" gives 5 and is refused. The minimum
    // of 4 asks for at least one pair.
    const bool offer = in.size() >= 4 && in.word(1) == "offer" && in.size() % 2 == 0;
    if (!off && !offer) {
        in.Fail("expected flash-sale offer TREE LEVEL [TREE LEVEL ...] or flash-sale off");
        return false;
    }
    c.text = in.word(1);
    // For "off" there is nothing to read and c.numbers stays empty. For an offer all words after
    // the first two are numbers: size 6 reads 4 of them.
    return !offer || in.Integers(2, in.size() - 2, c.numbers);
}

}  // namespace

// The help texts are Markdown table rows in raw strings, so the backslash in on\|off stays in the
// text and keeps the pipe from ending the table cell.
void RegisterGameCommands(ScriptRegistry& registry) {
    registry.Add(
        {"save",
         {R"md(| `save local`, `save cloud` | asks the save manager for a local or a cloud save (as a module's request); one frame: the device's snapshot is captured in it and written off the frame (a dump waits for the write), the cloud upload follows at most once every 4 s |)md",
          R"md(| `save delete-account` | deletes the player's account: the device-id file, every preference key and the backend's player data; no save follows until the next start; one frame |)md"},
         ParseSave,
         [](ScriptHost& host, const ScriptCommand& c) {
             // The request has to come before the frame, since the snapshot is captured during
             // that frame.
             ApplySave(c.text);
             host.Frame();
             return true;
         },
         nullptr});
    registry.Add(
        {"localization",
         {R"md(| `localization set LANGUAGE` | sets the publisher localization's active language by identifier (`Arabic`); observers hear it once; an unconfigured one logs the service's errors |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             // The identifier is a single word here, unlike in language-menu choose: a name with a
             // space makes four words and is refused.
             if (in.size() != 3 || in.word(1) != "set") {
                 in.Fail("expected set LANGUAGE");
                 return false;
             }
             c.text = in.word(2);
             return true;
         },
         [](ScriptHost&, const ScriptCommand& c) {
             // No frame is run, so the next command starts in the same frame, with the language
             // already set.
             SetLocalizationLanguage(c.text);
             return true;
         },
         nullptr});
    // The save a volume or a mute asks for is written after the frame.
    registry.Add(
        {"sound",
         {R"md(| `sound volume TYPE VALUE` | `SFXController.SetVolume` for `Music`, `Effect` or `MergeEffect` (0 to 1): playing instances change at once, a local save follows; one frame |)md"},
         ParseSound,
         [](ScriptHost& host, const ScriptCommand& c) {
             // A problem text from SetSoundVolume is handed to the host together with the frame,
             // and the command returns true either way, so the script goes on.
             host.ReportAndFrame(c, SetSoundVolume(c.text, c.seconds));
             return true;
         },
         nullptr});
    registry.Add(
        {"haptics",
         {R"md(| `haptics mute on\|off` | switches haptics off or on (saved locally); one frame |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             if (in.size() != 3 || in.word(1) != "mute" || (in.word(2) != "on" && in.word(2) != "off")) {
                 in.Fail("expected haptics mute on|off");
                 return false;
             }
             c.value = in.word(2);
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             host.ReportAndFrame(c, SetHapticsMuted(c.value == "on"));
             return true;
         },
         nullptr});
    registry.Add(
        {"settings",
         {R"md(| `settings press BUTTON` | taps the centre of a button of the settings popup (`effects`, `music`, `vibration`, `contact`, `language`, `delete-account`, `close`), of the delete-account popup (`confirm`, `cancel`) or of the restart popup (`exit`, which ends the run); two frames. A toggle switches the sound or haptics layer (`dump audio`, `dump haptics`) and saves locally; the contact button opens the support page (http/https only); two confirmations delete the account as `save delete-account` does and show the restart popup |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             // The name is checked while parsing, so a misspelt button is reported with its line
             // number before any tap. The list in the message has to be kept in step with
             // IsSettingsButtonName.
             if (in.size() != 3 || in.word(1) != "press" || !IsSettingsButtonName(in.word(2))) {
                 in.Fail(
                     "expected settings press "
                     "effects|music|vibration|contact|language|delete-account|close|confirm|"
                     "cancel|exit");
                 return false;
             }
             c.text = in.word(2);
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             // The point is looked up when the command runs, not when it is parsed, because it
             // depends on the popup shown by then. SettingsButtonPoint gets problem by reference,
             // so it must be called before TapAtOrReport receives both.
             std::string problem;
             const auto point = SettingsButtonPoint(c.text, problem);
             return TapAtOrReport(host, c, point, problem);
         },
         nullptr});
    registry.Add(
        {"language-menu",
         {R"md(| `language-menu open` | `LanguageMenuControllerProxy.OpenLanguageMenu`, as the settings screen's language button asks: the menu rebuilds its rows and opens; one frame |)md",
          R"md(| `language-menu choose LANGUAGE` | presses the shown row of that language (the rest of the line, as the localization content names it: `Russian`, `Chinese Simplified`): the language switches when the content has it, the rows are rebuilt and a local save is requested; a language without a row stops the script; one frame |)md",
          R"md(| `language-menu close` | the menu's exit button (`Exit`): its close animation plays, then the menu switches off; one frame |)md"},
         ParseLanguageMenu,
         [](ScriptHost& host, const ScriptCommand& c) {
             // The whole command is passed on, because choose needs the language in c.value
             // besides the action in c.text. FrameUnless runs the frame only if no problem text
             // comes back.
             return host.FrameUnless(c, RunLanguageMenuCommand(c));
         },
         nullptr});
    registry.Add(
        {"tree-popup",
         {R"md(| `tree-popup show TREE LEVEL [BelowShop\|AboveShop]` | `TreeViewPopupProxy.ShowItemTree` as the info buttons call it (BelowShop by default; ignored while that popup is open or closing, an item the trees lack logs an error); one frame |)md"},
         ParseTreePopup,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, ShowTreePopup(c)); },
         nullptr});
    registry.Add(
        {"flash-sale",
         {R"md(| `flash-sale offer TREE LEVEL [TREE LEVEL ...]`, `flash-sale off` | the flash-sale stand-in offers these items (or nothing, switched off) and raises its offer event: an open item-tree popup is rebuilt with the offer, and BelowShop openings show a discovered offered item with a sale badge and a preview; one frame |)md"},
         ParseFlashSale,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, SetFlashSaleOffer(c)); },
         nullptr});
    registry.Add(
        {"popups",
         {R"md(| `popups post-level-up` | starts the post-level-up popup sequence (the popups queued by level-ups, by their post-level-up priority, then the forced-last one), as the level-up popup will when it is dismissed; one frame |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             if (in.size() != 2 || in.word(1) != "post-level-up") {
                 in.Fail("expected popups post-level-up");
                 return false;
             }
             c.text = in.word(1);
             return true;
         },
         [](ScriptHost& host, const ScriptCommand&) {
             // Starting the sequence before the frame lets that frame already work on it.
             StartPostLevelUpPopups();
             host.Frame();
             return true;
         },
         nullptr});
}

}  // namespace tolvanne::host
