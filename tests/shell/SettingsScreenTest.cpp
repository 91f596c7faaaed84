// The settings popup over the sound and haptics layers and the save manager: the toggles as
// loaded and as switched, their saves, the labels, the buttons and the back key.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/render/Sprites.h"
#include "shell/SettingsFixture.h"
#include "shell/screens/RemoveAccountConfirmationPopup.h"
#include "shell/screens/SettingsUIController.h"
#include "shell/screens/SettingsUiControllerProxy.h"

namespace {

using tolvanne::SettingsUIController;
using tolvanne::SoundType;
using tolvanne::VibrationsController;

// Adds a settings popup to the base scene. The constructor sets its references in one batch and
// only then loads the modules, so the popup is already there when the loaded sound and haptics
// state arrives.
class SettingsScreenTest : public settingstest::SettingsFixture {
protected:
    SettingsScreenTest() {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("SettingsPopup");
        go->AddComponent<engine::RectTransform>();
        settings = go->AddComponent<SettingsUIController>();
        // This order fixes the toggle indexes used by the tests: 0 is effects, 1 is music and 2 is
        // vibration.
        for (const char* name : {"Effects", "Music", "Vibration"}) {
            SettingsUIController::SettingsButton entry;
            entry.button = Button(go, name);
            // The background is the image that Button added. The red line is a child object with
            // its own canvas group, so it can be hidden without touching the button.
            entry.buttonBackground = entry.button->gameObject()->GetComponent<engine::Image>();
            auto* line = engine::GameObject::Create("RedLine", entry.button->transform());
            entry.buttonRedLine = line->AddComponent<engine::CanvasGroup>();
            settings->settingsButtons.push_back(entry);
        }
        settings->contactButton = Button(go, "Contact");
        settings->deleteAccountButton = Button(go, "Delete");
        settings->closeButton = Button(go, "Close");
        settings->openLanguagesMenuButton = Button(go, "Language");
        settings->backgroundOn = engine::Sprites::Get("UI/On");
        settings->backgroundOff = engine::Sprites::Get("UI/Off");
        settings->playerIDText = Text(go, "PlayerID");
        settings->version = Text(go, "Version");
        settings->clickSound = click;
        settings->animationProxy = animationProxy;
        settings->languageMenuControllerProxy = go->AddComponent<tolvanne::LanguageMenuControllerProxy>();
        settings->sfxProxy = sfxProxy;
        settings->vibrationsProxy = vibrationsProxy;
        settings->saveLoadProxy = saveProxy;
        settings->commandBufferControllerProxy = commandsProxy;
        // Both animations last 0.1 s, so the 0.3 s the tests wait outlasts a close.
        settings->openPopupAnimation = Scale(go, 0.1f);
        settings->closePopupAnimation = Scale(go, 0.1f);
        settings->supportPageUrl = "https://help.example.com/tolvanne";
        proxy = go->AddComponent<tolvanne::SettingsUiControllerProxy>();
        e.EndLifecycleBatch();
        LoadModules();
    }

    // The toggle's look: 'on' (on background, no line) or 'off' (off background, line shown).
    std::string Look(int i) const {
        const auto& entry = settings->settingsButtons[static_cast<std::size_t>(i)];
        const bool onSprite = entry.buttonBackground->sprite() == settings->backgroundOn;
        const bool offSprite = entry.buttonBackground->sprite() == settings->backgroundOff;
        // The line counts as shown only if it is visible and also blocks raycasts. If background
        // and line disagree, Look returns "mixed", which no test expects, so a toggle that was
        // switched halfway fails.
        const bool line = entry.buttonRedLine->alpha() > 0 && entry.buttonRedLine->blocksRaycasts();
        if (onSprite && !line) return "on";
        if (offSprite && line) return "off";
        return "mixed";
    }
    // Goes through the button's own event, so the test also covers that the popup has registered
    // its handler.
    void Click(int i) { settings->settingsButtons[static_cast<std::size_t>(i)].button->onClick.Invoke(); }

    // The initializer runs before the constructor body, which hands this clip to the popup.
    engine::AudioClipPtr click = engine::AudioClip::CreateSilent("Click", 1);
    SettingsUIController* settings = nullptr;
    tolvanne::SettingsUiControllerProxy* proxy = nullptr;
};

TEST_F(SettingsScreenTest, StartsHiddenWithTheLoadedSettingsTheCloudIdAndTheVersion) {
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    // A new player: every sound on; haptics start muted.
    EXPECT_EQ(settings->buttonStates, (std::vector<bool>{true, true, !VibrationsController::IsMuted()}));
    EXPECT_EQ(Look(0), "on");
    EXPECT_EQ(Look(1), "on");
    EXPECT_EQ(settings->playerIDText->text(), "Player ID: \nSAVE-ID");
    // Searching from position 0 makes this a starts-with check. The build field after the version
    // is left open, as it depends on the build.
    EXPECT_EQ(settings->version->text().rfind("v " + engine::Application::version() + " ", 0), 0u);
    // Loaded settings move the toggles; the layer keeps the volumes it loaded, and nothing is
    // saved for it.
    sfx->sfxCurrentTypeSettings[static_cast<int>(SoundType::Effect)].volume = 0.7f;
    // Only the first flag is false, and it is toggle 1, the music, that goes off: the flags do not
    // come in the order of the toggles.
    tolvanne::SFXController::onSoundSettingsLoaded().Invoke({false, true, true});
    EXPECT_EQ(settings->buttonStates[0], true);
    EXPECT_EQ(settings->buttonStates[1], false);
    EXPECT_EQ(Look(1), "off");
    EXPECT_EQ(Volume(SoundType::Music), 1.0f);
    EXPECT_EQ(Volume(SoundType::Effect), 0.7f);
    // Passes in the state haptics already have. Like the loaded sound flags, it must not ask for a
    // save.
    settings->SetVibrationState(!VibrationsController::IsMuted());
    EXPECT_FALSE(tolvanne::SaveLoadManager::LocalSaveRequested());
}

TEST_F(SettingsScreenTest, TheEffectsToggleSetsBothEffectVolumesAndLeavesTheMusic) {
    Click(0);
    EXPECT_EQ(Volume(SoundType::Effect), 0.0f);
    EXPECT_EQ(Volume(SoundType::MergeEffect), 0.0f);
    EXPECT_EQ(Volume(SoundType::Music), 1.0f);
    EXPECT_EQ(Look(0), "off");
    Click(0);
    EXPECT_EQ(Volume(SoundType::Effect), 1.0f);
    EXPECT_EQ(Volume(SoundType::MergeEffect), 1.0f);
    EXPECT_EQ(Look(0), "on");
    // The opposite direction: with the effects back at 1, switching the music off must leave them
    // there.
    Click(1);
    EXPECT_EQ(Volume(SoundType::Music), 0.0f);
    EXPECT_EQ(Volume(SoundType::Effect), 1.0f);
}

TEST_F(SettingsScreenTest, TheVibrationToggleMutesAndUnmutesHaptics) {
    // Haptics start muted for a new player, so the toggle is first put into a known state. The two
    // clicks then go off and on again.
    settings->SetButtonState(2, true);
    EXPECT_FALSE(VibrationsController::IsMuted());
    Click(2);
    EXPECT_FALSE(settings->buttonStates[2]);
    EXPECT_TRUE(VibrationsController::IsMuted());
    EXPECT_EQ(Look(2), "off");
    Click(2);
    EXPECT_FALSE(VibrationsController::IsMuted());
}

TEST_F(SettingsScreenTest, EachToggleWritesOneLocalSaveAndPlaysNoClick) {
    for (int i = 0; i < 3; ++i) {
        // Deleted first, so that finding the key below can only be the work of this click.
        engine::PlayerPrefs::DeleteKey(tolvanne::SaveLoadManager::SAVE_KEY_PREFS);
        Click(i);
        EXPECT_TRUE(tolvanne::SaveLoadManager::LocalSaveRequested()) << i;
        // The click only requests a save. The frame carries it out, and the wait lets the write
        // finish before the key is looked for.
        e.RunFrame(kDt);
        tolvanne::SaveLoadManager::WaitForStoredSnapshots();  // written off the frame
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(tolvanne::SaveLoadManager::SAVE_KEY_PREFS)) << i;
        // With the key gone again, five more frames must not bring it back; a second request or a
        // save repeated every frame would.
        engine::PlayerPrefs::DeleteKey(tolvanne::SaveLoadManager::SAVE_KEY_PREFS);
        e.RunFrames(5, kDt);
        tolvanne::SaveLoadManager::WaitForStoredSnapshots();
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(tolvanne::SaveLoadManager::SAVE_KEY_PREFS)) << i;
    }
    EXPECT_EQ(Playing(click), 0u);
    // The sound layer's own record holds the switched volumes.
    std::string record;
    // After one click on each toggle, effects and music are off, so the captured record must
    // contain a zero volume.
    sfx->CaptureLocalState(record);
    EXPECT_NE(record.find("\"volume\":0"), std::string::npos) << record;
}

TEST_F(SettingsScreenTest, TheLanguageAndDeleteButtonsPlayTheClickAndTheDeleteButtonOpensItsPopup) {
    // Nothing here links this popup to the settings, so the delete button has to reach it without
    // a reference from the test.
    e.BeginLifecycleBatch();
    auto* popup = engine::GameObject::Create("RemoveAccountConfirmationPopup")
                      ->AddComponent<tolvanne::RemoveAccountConfirmationPopup>();
    e.EndLifecycleBatch();
    // One frame passes before the popup is expected to be hidden, which gives the later IsShown
    // check a clear starting point.
    e.RunFrame(kDt);
    ASSERT_FALSE(popup->IsShown());
    settings->openLanguagesMenuButton->onClick.Invoke();
    EXPECT_EQ(Playing(click), 1u);
    settings->deleteAccountButton->onClick.Invoke();
    // No frame runs between the two clicks, so the first sound is still counted and the total is
    // 2.
    EXPECT_EQ(Playing(click), 2u);
    EXPECT_TRUE(popup->IsShown());
}

TEST_F(SettingsScreenTest, TheContactButtonOpensOnlyAWebAddress) {
    // The list is static and may hold entries from other tests, so the checks compare against its
    // size at the start.
    const auto opened = engine::Application::openedUrls().size();
    settings->contactButton->onClick.Invoke();
    ASSERT_EQ(engine::Application::openedUrls().size(), opened + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(), "https://help.example.com/tolvanne");
    // Tries other schemes, an empty address, a scheme that merely begins with "http" and a scheme
    // with nothing after it. None may make the list grow.
    for (const char* url :
         {"market://details?id=tolvanne", "javascript:alert(1)", "", "httpx://a", "https:"}) {
        settings->supportPageUrl = url;
        settings->OnContactUs();
        EXPECT_EQ(engine::Application::openedUrls().size(), opened + 1) << url;
    }
    EXPECT_TRUE(log.contains("is not a web address"));
}

TEST_F(SettingsScreenTest, TheBackKeyHidesTheShownSettingsOnceAndThenLeavesThemAlone) {
    int emptyPresses = 0;
    // Counts back presses that find the stack empty. The second Back below must land here, which
    // shows that closing the popup also removed its command.
    stack->OnEmptyGoBackBufferCommandRequested.Add([&] { ++emptyPresses; });
    proxy->Show();
    EXPECT_TRUE(settings->IsShown());
    EXPECT_EQ(stack->CommandNames(), std::vector<std::string>{"SettingsPopup"});
    Back();
    // IsShown turns false when the close starts. The object itself is checked only after 0.3 s,
    // when the close animation is over.
    EXPECT_FALSE(settings->IsShown());
    Seconds(0.3);
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    EXPECT_TRUE(stack->CommandNames().empty());
    Back();
    EXPECT_EQ(emptyPresses, 1);
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    // The close button and the proxy's Hide close it the same way.
    proxy->Show();
    settings->closeButton->onClick.Invoke();
    Seconds(0.3);
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    proxy->Show();
    // Show, hide and show run without a frame between them, so the last show meets a close that
    // has only begun. The stack must then hold the command once, neither twice nor not at all.
    proxy->Hide();
    proxy->Show();  // a show during the close keeps it up
    Seconds(0.3);
    EXPECT_TRUE(settings->IsShown());
    EXPECT_EQ(stack->CommandNames(), std::vector<std::string>{"SettingsPopup"});
}

// Out-of-range toggles and a short sound array are ignored with a warning.
TEST_F(SettingsScreenTest, AToggleIndexOutsideTheButtonsOrAShortSoundArrayChangesNothing) {
    const std::vector<bool> before = settings->buttonStates;
    // Valid indexes are 0 to 2, so -1 and 3 are the nearest ones outside on either side.
    for (int index : {-1, 3, 100}) {
        settings->SetButtonState(index, false);
        settings->ToggleButtonState(index);
    }
    EXPECT_FALSE(tolvanne::SaveLoadManager::LocalSaveRequested());
    const bool music[] = {false};
    // One entry and none at all are both too few. The array must be refused as a whole, without
    // applying the single flag that is there.
    settings->SetSoundStates(music);
    settings->SetSoundStates({});
    EXPECT_EQ(settings->buttonStates, before);
    EXPECT_EQ(Volume(SoundType::Music), 1.0f);
    EXPECT_TRUE(log.contains("[Settings] No settings toggle 3"));
    EXPECT_TRUE(log.contains("[Settings] Sound settings with 1 entries ignored"));
    // A popup built with fewer toggles ignores the vibration flag.
    settings->settingsButtons.resize(2);
    settings->SetVibrationState(false);
    EXPECT_EQ(settings->buttonStates, before);
}

TEST(SettingsVersionText, TheFourthBuildFieldFollowsTheVersion) {
    // The resource is split at semicolons and its fourth field is appended:
    // "Tolvanne;1.0.0;main;42;abc1234" gives "42". The version shown is the first argument, "2.1",
    // not the resource's own second field.
    struct Case {
        std::optional<std::string> resource;
        const char* expected;
    };
    const Case cases[] = {
        {"Tolvanne;1.0.0;main;42;abc1234\n", "v 2.1 42"},
        {"  a;b;c;build 7  \r\n", "v 2.1 build 7"},
        {"a;b;c;d", "v 2.1 d"},
        {"a;b;c", "v 2.1 "},
        {"a;b;c;", "v 2.1 "},
        {"", "v 2.1 "},
        {std::nullopt, "v 2.1 "},
    };
    // White space around the resource is trimmed, but the space inside "build 7" stays. Without a
    // usable fourth field the text ends right after "v 2.1 ", trailing space included.
    for (const Case& c : cases)
        EXPECT_EQ(SettingsUIController::VersionText("2.1", c.resource), c.expected)
            << c.resource.value_or("none");
}

}  // namespace
