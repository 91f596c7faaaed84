// The settings popup and the account popups end to end: the toggles change the sound and haptics
// layers and their saved records and are kept after a restart; the back key closes; deleting the
// account asks twice, empties the preferences, removes the device id and the backend's data and
// leaves only the restart popup, whose button ends the run; a requested sign-in that succeeds
// ends the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

// Scripts are joined as plain text, so every piece ends with a newline; without it the next
// command would run on in the same line.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";
// Opens the popup through a real tap on the currency panel's button, not through a command. The
// point is tied to the screen layout: if the button moves, the popup stays closed and the check of
// its "shown" flag fails.
const std::string kOpenSettings = "tap 1015 1825\nwait 0.5\n";

// A missing toggle is reported as a failure of its own. Returning false alone would let an
// EXPECT_FALSE on a misspelt name pass.
bool Toggle(const nlohmann::json& settings, const char* name) {
    for (const auto& t : settings["toggles"])
        if (t["name"] == name) return t["on"].get<bool>();
    ADD_FAILURE() << "no toggle " << name;
    return false;
}

TEST(SettingsHeadlessTest, TogglesChangeTheLayersAndTheirSavesAreKeptAfterARestartAndTheBackKeyCloses) {
    DataDir dir("tolvanne-settings");
    // The four settings dumps are taken before opening, after opening, after the two presses and
    // after the back key. Audio, haptics and prefs are dumped twice, before and after the presses,
    // so index 0 is the loaded state and index 1 the changed one.
    const auto first = RunHeadlessGame(dir, kStarted +
                                                "dump settings\n"
                                                "dump backend\n" +
                                                kOpenSettings +
                                                "dump settings\n"
                                                "dump audio\n"
                                                "dump haptics\n"
                                                "dump prefs\n"
                                                "settings press effects\n"
                                                "settings press vibration\n"
                                                "frames 2\n"
                                                "dump settings\n"
                                                "dump audio\n"
                                                "dump haptics\n"
                                                "dump prefs\n"
                                                "key Escape\n"
                                                "wait 0.5\n"
                                                "dump settings\n"
                                                "dump back-stack\n");
    const auto settings = DumpsOf(first, "settings");
    const auto audio = DumpsOf(first, "audio");
    const auto haptics = DumpsOf(first, "haptics");
    const auto prefs = DumpsOf(first, "prefs");
    // The counts are asserted first because the checks below index the dumps by position; one dump
    // more or less would shift them all.
    ASSERT_EQ(settings.size(), 4u);
    ASSERT_EQ(audio.size(), 2u);
    ASSERT_EQ(haptics.size(), 2u);
    ASSERT_EQ(prefs.size(), 2u);

    // Hidden until the currency panel's button opens it; the toggles as loaded (a new player:
    // sounds on, haptics off), the backend's player id and the version with its build number.
    EXPECT_FALSE(settings[0]["shown"].get<bool>());
    const auto& shown = settings[1];
    EXPECT_TRUE(shown["shown"].get<bool>());
    EXPECT_TRUE(Toggle(shown, "effects"));
    EXPECT_TRUE(Toggle(shown, "music"));
    // The toggle is the inverse of the layer's flag: muted means vibration shows as off.
    EXPECT_EQ(Toggle(shown, "vibration"), !haptics[0]["muted"].get<bool>());
    EXPECT_FALSE(Toggle(shown, "vibration"));
    const std::string player = DumpsOf(first, "backend")[0]["playerId"];
    EXPECT_FALSE(player.empty());
    EXPECT_EQ(shown["playerId"], "Player ID: \n" + player);
    const std::string version = shown["version"];
    const std::string prefix = "v 1.0.0 ";
    // The length check makes sure there is a build number at all. With nothing after the prefix,
    // the digit search below would find no wrong character and pass.
    ASSERT_GT(version.size(), prefix.size()) << version;
    EXPECT_EQ(version.substr(0, prefix.size()), prefix);
    // Everything after the prefix must be digits: "v 1.0.0 57" passes, "v 1.0.0 57b" does not.
    EXPECT_EQ(version.find_first_not_of("0123456789", prefix.size()), std::string::npos) << version;
    EXPECT_EQ(audio[0]["volumes"]["Effect"], 1.0);

    // Effects off (both effect volumes) and vibration on, saved with the layers' own records.
    const auto& toggled = settings[2];
    EXPECT_FALSE(Toggle(toggled, "effects"));
    EXPECT_TRUE(Toggle(toggled, "music"));
    EXPECT_TRUE(Toggle(toggled, "vibration"));
    EXPECT_EQ(audio[1]["volumes"]["Effect"], 0.0);
    EXPECT_EQ(audio[1]["volumes"]["MergeEffect"], 0.0);
    EXPECT_EQ(audio[1]["volumes"]["Music"], audio[0]["volumes"]["Music"]);  // as loaded
    EXPECT_FALSE(haptics[1]["muted"].get<bool>());
    ASSERT_TRUE(prefs[1].contains("LOCAL_SAVE"));
    // The record may not exist yet in the first dump. The null default then stands in for it and
    // differs from any text stored later, so both a new and a changed record pass.
    EXPECT_NE(prefs[1]["LOCAL_SAVE"], prefs[0].value("LOCAL_SAVE", nlohmann::json()));
    // The back key closes the popup and takes its command off the stack.
    EXPECT_FALSE(settings[3]["shown"].get<bool>());
    EXPECT_TRUE(DumpsOf(first, "backStack")[0]["commands"].empty());

    // The second run shares only the data folder with the first and presses no toggle, so what it
    // shows can only have come from the saved records.
    const auto second = RunHeadlessGame(dir, kStarted + kOpenSettings +
                                                 "dump settings\n"
                                                 "dump audio\n"
                                                 "dump haptics\n");
    const auto kept = DumpsOf(second, "settings");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(Toggle(kept[0], "effects"));
    EXPECT_TRUE(Toggle(kept[0], "music"));
    EXPECT_TRUE(Toggle(kept[0], "vibration"));
    EXPECT_EQ(DumpsOf(second, "audio")[0]["volumes"]["MergeEffect"], 0.0);
    EXPECT_FALSE(DumpsOf(second, "haptics")[0]["muted"].get<bool>());
}

// Two runs on one folder: the first creates an account worth deleting, the second walks through
// two abandoned attempts and then a completed one.
TEST(SettingsHeadlessTest, DeletingTheAccountAsksTwiceEmptiesEverythingAndTheRestartPopupEndsTheRun) {
    DataDir dir("tolvanne-delete");
    // The name is appended without a separator, so this is not the same as dir.path / "id.pfid"
    // unless the path ends with a slash. The existence check after the first run proves the path
    // right, which gives the later check for its absence a meaning.
    const std::string deviceId = dir.path.string() + "id.pfid";
    RunHeadlessGame(dir, kStarted + "save cloud\nwait 5\n");
    ASSERT_TRUE(std::filesystem::exists(deviceId));
    // Settings dumps by index: 0 the first warning, 1 after cancel, 2 after the back key on the
    // second warning, 3 the second warning again, 4 after the deletion, 5 after the back key on
    // the restart popup. Prefs dumps: 0 before the deletion, 1 right after it, 2 after both save
    // commands. Backend dumps: 0 before, 1 after. Adding a dump to the script moves these indices.
    const auto lines = RunHeadlessGame(dir, kStarted + kOpenSettings +
                                                "dump backend\n"
                                                "settings press delete-account\n"
                                                "wait 0.5\n"
                                                "dump settings\n"
                                                "settings press cancel\n"
                                                "wait 0.5\n"
                                                "dump settings\n"
                                                "settings press delete-account\n"
                                                "wait 0.5\n"
                                                "settings press confirm\n"
                                                "key Escape\n"
                                                "wait 0.5\n"
                                                "dump settings\n"
                                                "dump prefs\n"
                                                "settings press delete-account\n"
                                                "wait 0.5\n"
                                                "settings press confirm\n"
                                                "dump settings\n"
                                                "settings press confirm\n"
                                                "wait 1\n"
                                                "dump settings\n"
                                                "dump prefs\n"
                                                "dump backend\n"
                                                "save local\n"
                                                "save cloud\n"
                                                "wait 5\n"
                                                "dump prefs\n"
                                                "dump save\n"
                                                "key Escape\n"
                                                "wait 0.5\n"
                                                "dump settings\n"
                                                "settings press exit\n"
                                                "wait 1\n"
                                                "dump settings\n");
    const auto settings = DumpsOf(lines, "settings");
    const auto prefs = DumpsOf(lines, "prefs");
    const auto backend = DumpsOf(lines, "backend");
    // The run ended at the restart popup's button: the last dump never came.
    ASSERT_EQ(settings.size(), 6u);
    ASSERT_EQ(prefs.size(), 3u);
    ASSERT_EQ(backend.size(), 2u);

    // Data must be present before the deletion, or finding it empty afterwards would prove
    // nothing. The cloud save of the first run is there for this; the first prefs dump plays the
    // same part for the preferences.
    EXPECT_FALSE(backend[0]["userData"].empty());
    const auto& first = settings[0]["deleteAccount"];
    EXPECT_TRUE(first["shown"].get<bool>());
    EXPECT_EQ(first["state"], "AwaitingForFirstConfirmation");
    EXPECT_EQ(first["warning"], "Are you sure you want to delete your account?");
    // Cancel, and the back key on the second warning, close it without deleting.
    EXPECT_FALSE(settings[1]["deleteAccount"]["shown"].get<bool>());
    EXPECT_TRUE(settings[1]["shown"].get<bool>());
    EXPECT_FALSE(settings[2]["deleteAccount"]["shown"].get<bool>());
    EXPECT_TRUE(settings[2]["shown"].get<bool>());
    EXPECT_FALSE(prefs[0].empty());
    EXPECT_FALSE(settings[2]["restart"]["shown"].get<bool>());
    // The second warning, then the deletion.
    EXPECT_EQ(settings[3]["deleteAccount"]["state"], "AwaitingForAccountDeletion");
    EXPECT_EQ(settings[3]["deleteAccount"]["warning"],
              "This action will REMOVE all your items, saved progress and purchases.\n This action is "
              "IRREVERSIBLE.");
    // The restart popup takes the place of the delete popup once the second confirmation has gone
    // through.
    EXPECT_TRUE(settings[4]["restart"]["shown"].get<bool>());
    EXPECT_FALSE(settings[4]["deleteAccount"]["shown"].get<bool>());
    EXPECT_TRUE(prefs[1].empty()) << prefs[1].dump();
    EXPECT_TRUE(backend[1]["userData"].empty()) << backend[1].dump();
    // Checked after the whole run has ended, so it also covers the save commands sent after the
    // deletion: they must not bring the id file back.
    EXPECT_FALSE(std::filesystem::exists(deviceId));
    // Nothing is saved any more; the back key leaves the restart popup up.
    EXPECT_TRUE(prefs[2].empty()) << prefs[2].dump();
    // The empty preferences alone could mean that a save had not happened yet; the save layer's
    // own state tells that saving is stopped.
    EXPECT_EQ(DumpsOf(lines, "save")[0]["saving"], "blocked");
    EXPECT_TRUE(settings[5]["restart"]["shown"].get<bool>());
}

// A sign-in is requested twice in one run, first cancelled and then approved, so the popup must
// follow from the success and not from the request or from its end.
TEST(SettingsHeadlessTest, ARequestedSignInThatSucceedsShowsTheRestartPopup) {
    DataDir dir("tolvanne-signin");
    const auto lines = RunHeadlessGame(dir, kStarted +
                                                "game-services sign-in\n"
                                                "game-services cancel\n"
                                                "wait 1\n"
                                                "dump settings\n"
                                                "game-services sign-in\n"
                                                "game-services approve\n"
                                                "wait 1\n"
                                                "dump settings\n"
                                                "dump game-services\n");
    const auto settings = DumpsOf(lines, "settings");
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_FALSE(settings[0]["restart"]["shown"].get<bool>());
    // The cancelled request leaves its arming in place, without showing the popup.
    EXPECT_EQ(settings[0]["restart"]["armedSignIns"], 1);
    EXPECT_TRUE(settings[1]["restart"]["shown"].get<bool>());
    // The success leaves nothing armed, not even what the cancelled request had left: after two
    // requests and one approval the count is 0, not 1.
    EXPECT_EQ(settings[1]["restart"]["armedSignIns"], 0);
    EXPECT_TRUE(DumpsOf(lines, "gameServices")[0]["userLoggedIn"].get<bool>());
}

}  // namespace
