#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/haptics/DeviceVibrator.h"
#include "engine/haptics/Haptics.h"
#include "framework/presentation/haptics/Vibrate.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"

using namespace tolvanne;
using T = TapticsVibrationType;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::Haptics::ClearCalls();
        engine::DeviceVibrator::Reset();
        SaveLoadManager::ResetSharedState();
        auto* go = engine::GameObject::Create("Vibrations");
        // Both references of the controller are set before the batch closes, so its lifecycle
        // calls don't find them missing.
        e.BeginLifecycleBatch();
        controller = go->AddComponent<VibrationsController>();
        controller->vibration = go->AddComponent<engine::HapticsVibration>();
        auto* save = go->AddComponent<SaveLoadProxy>();
        save->saveClientIDLocal = 32;
        controller->saveLoadProxy = save;
        proxy = go->AddComponent<VibrationsProxy>();
        e.EndLifecycleBatch();
        e.RunFrame(1.0 / 60);
        // Reset again after the first frame, so a save requested during start-up isn't mistaken
        // for one that a test causes.
        SaveLoadManager::ResetSharedState();
        // Added last, so the list holds just the loads that a test triggers.
        token = proxy->AddOnSettingsLoadedListener([this](bool on) { loaded.push_back(on); });
    }
    // The callback captures this fixture, and its list is destroyed before the engine is. Removing
    // it here keeps a late call from reaching a dead list.
    ~HapticsTest() override { proxy->RemoveOnSettingsLoadedListener(token); }

    void PlayAll() const {
        // Covers the values 0 to 8, None among them. With the two calls below that makes eleven
        // requests, of which ten leave a record when sound is allowed through.
        for (int t = 0; t <= 8; ++t) proxy->TapticVibrate(static_cast<T>(t));
        proxy->SmallVibrate();
        proxy->BigVibrate();
    }

    engine::Engine e;
    VibrationsController* controller = nullptr;
    VibrationsProxy* proxy = nullptr;
    engine::ListenerToken token;
    std::vector<bool> loaded;
    engine::LogCapture log;
};

TEST_F(HapticsTest, ANewPlayerIsMutedUntilSwitchedOnAndTheSwitchIsSavedAtOnce) {
    // Without a saved record the controller starts muted. The listener is told whether vibration
    // is on, the opposite of isMuted, hence false.
    controller->RecreateLocalState(std::nullopt);
    EXPECT_EQ(loaded, std::vector<bool>{false});
    PlayAll();
    EXPECT_TRUE(engine::Haptics::Calls().empty());

    proxy->SetMuted(false);
    // Checked with no frame in between: the switch itself asks for the save.
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());
    PlayAll();
    EXPECT_EQ(engine::Haptics::Calls(),
              (std::vector<std::string>{"pattern success", "pattern warning", "pattern failure",
                                        "pattern light", "pattern medium", "pattern heavy", "pattern vibrate",
                                        "pattern selection", "vibration short", "vibration long"}));
    EXPECT_TRUE(log.contains("[VibrationsController]: Heavy is played"));
    EXPECT_TRUE(log.contains("[VibrationsController] <color=green>Vibrate called!</color>"));
    EXPECT_FALSE(log.contains("None is played"));  // None plays nothing, silently

    std::string record;
    controller->CaptureLocalState(record);
    EXPECT_EQ(record, R"({"isMuted":false})");
    // isMuted false reaches the listener as true, the second entry.
    controller->RecreateLocalState(record);
    EXPECT_EQ(loaded, (std::vector<bool>{false, true}));
    // Unreadable text is treated like a missing record: back to muted, and the listener is told
    // so.
    controller->RecreateLocalState("{not json");
    EXPECT_EQ(loaded, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(VibrationsController::IsMuted());
}

TEST(VibrationsConfigTest, MergesFindTheHighestConfiguredLevelAtOrBelowTheItemAndFallBackWithAWarning) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine e;
    engine::LogCapture log;
    auto* config = e.CreateAsset<VibrationsConfig>("VibrationsConfig");
    // Levels are out of order and level 3 appears twice, so the lookup can't rely on a sorted or
    // duplicate-free asset.
    config->data.treeVibrations = {
        {5, {{3, T::Medium}, {0, T::Light}, {7, T::Heavy}, {3, T::Medium}}},
        {5, {{0, T::Failure}}},  // a second entry of tree 5 does not count
        {6, {{4, T::Heavy}}},
    };
    struct Case {
        int tree, level;
        T expected;
        const char* warning;
    };
    // For tree 5 the levels are 0, 3 and 7: item 2 falls back to 0 and gets Light, 3 matches
    // exactly, and 9 takes 7, Heavy. Tree 6 starts at level 4, so item 2 has nothing at or below
    // it and gets Selection with a warning, as does the unknown tree 9.
    const std::vector<Case> cases = {
        {5, 2, T::Light, nullptr},
        {5, 3, T::Medium, nullptr},
        {5, 9, T::Heavy, nullptr},
        {6, 2, T::Selection,
         "[VibrationsConfig]There is no vibration configuration for item with level 2 from tree 6"},
        {9, 1, T::Selection, "[VibrationsConfig]There is no vibration configuration for tree 9"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a warning from an earlier row can't satisfy or spoil a later
        // one.
        log.clear();
        EXPECT_EQ(config->GetVibrationTypeForMerging(c.tree, c.level), c.expected)
            << c.tree << "/" << c.level;
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        else
            EXPECT_EQ(log.count(engine::LogType::Warning), 0u);
    }
    // Built once: a later edit of the asset does not change the table.
    config->data.treeVibrations.clear();
    EXPECT_EQ(config->GetVibrationTypeForMerging(5, 3), T::Medium);
    // Nothing here sets these two, so they are the values a newly made config carries.
    EXPECT_EQ(config->OnBoardFullVibrationType(), T::Failure);
    EXPECT_EQ(config->OnWheelSectionChangedDuringRotationVibrationType(), T::Light);
}

TEST(VibrateBridgeTest, EffectsFromApiLevel26OnAndPlainCallsBelow) {
    engine::DeviceVibrator::Reset();
    engine::Engine e;
    // Set before the component is created, so the bridge starts below the level at which effects
    // exist.
    engine::DeviceVibrator::SetApiLevel(25);
    e.RunFrame(1.0 / 60);
    engine::GameObject::Create("Vibrate")->AddComponent<Vibrate>();
    Vibrate::CreateOneShot(40);
    // The plain call has no place for amplitudes: the record shows the timings and the repeat
    // index but not {0, 255, 128}.
    Vibrate::CreateWaveform({0, 10, 20}, {0, 255, 128}, -1);
    // Answered without asking the device: the list below holds a single hasAmplitudeControl, from
    // the query at level 26.
    EXPECT_FALSE(Vibrate::HasAmplituideControl());
    // The component isn't made again, so the bridge has to follow the new level in later calls.
    engine::DeviceVibrator::SetApiLevel(26);
    Vibrate::CreateOneShot(40);
    Vibrate::CreateWaveform({0, 10}, 0);
    EXPECT_TRUE(Vibrate::HasAmplituideControl());
    Vibrate::Cancel();
    // Below 26 each request is one vibrate call. From 26 on it takes two: an effect is created and
    // numbered, then played by that number, as in "-> 1" followed by "vibrate effect 1".
    EXPECT_EQ(
        engine::DeviceVibrator::Calls(),
        (std::vector<std::string>{"vibrate 40", "vibrate [0,10,20] repeat -1", "createOneShot 40 0 -> 1",
                                  "vibrate effect 1", "createWaveform [0,10] repeat 0 -> 2",
                                  "vibrate effect 2", "hasAmplitudeControl", "cancel"}));
}

}  // namespace
