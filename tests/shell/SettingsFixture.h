/*
 * Builds the object graph that the settings and account popup tests run against, and clears the
 * static state behind it afterwards. The constructor resets process-wide state first, then creates
 * the save, animation, input and back-key objects, and last, in one lifecycle batch, the sound and
 * haptics layers with their own save proxies. A derived fixture adds its popup and then calls
 * LoadModules, which starts the save manager and runs frames until the modules are ready. The
 * helpers step time, feed the back key, read sound state and build small pieces of a popup.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/OsInputController.h"
#include "framework/presentation/input/OsInputControllerProxy.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveModuleFakes.h"
#include "framework/ui/CustomButton.h"

namespace settingstest {

// The scene around the settings and account popups: the save manager over a back end in memory,
// the sound and haptics layers as local save modules, the back-key stack and the animation
// controller. The modules are rebuilt (a new player) before each test body runs.
class SettingsFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60;

    SettingsFixture() {
        engine::Debug::SetEchoToStderr(false);
        // Closed before being opened on this fixture's own folder, so that a store left open by an
        // earlier test is not carried on.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.path());
        engine::Input::Reset();
        engine::InstallInput(e);
        engine::Haptics::ClearCalls();
        // Both classes keep static state that outlives a fixture. It is reset here for this test
        // and again in the destructor for the next one.
        tolvanne::SaveLoadManager::ResetSharedState();
        tolvanne::SFXController::ResetSharedState();

        auto* saveObject = engine::GameObject::Create("SaveLoadManager");
        provider = saveObject->AddComponent<savetest::FakeProvider>();
        manager = saveObject->AddComponent<tolvanne::SaveLoadManager>();
        // Loading starts only in LoadModules, so the provider is in place well before the manager
        // needs it.
        manager->provider = provider;
        saveProxy = saveObject->AddComponent<tolvanne::SaveLoadProxy>();

        animations = engine::GameObject::Create("AnimationController");
        animations->AddComponent<tolvanne::AnimationController>();
        animationProxy = animations->AddComponent<tolvanne::AnimationProxy>();

        auto* input = engine::GameObject::Create("OsInputController");
        input->AddComponent<tolvanne::OsInputController>();
        auto* inputProxy = input->AddComponent<tolvanne::OsInputControllerProxy>();
        auto* commands = engine::GameObject::Create("CommandBufferController");
        stack = commands->AddComponent<tolvanne::CommandBufferController>();
        stack->osInputControllerProxy = inputProxy;
        commandsProxy = commands->AddComponent<tolvanne::CommandBufferControllerProxy>();

        // The sound and haptics components get their references after AddComponent, so the batch
        // stays open until all of them are set.
        e.BeginLifecycleBatch();
        auto* settings = e.CreateAsset<tolvanne::SFXSettings>("SFXSettings");
        // One entry for each sound type, all at full volume. The tests rely on this when they
        // expect 1.0 after a load and after switching a toggle back on.
        settings->data.sfxTypeSettings = {{1.0f}, {1.0f}, {1.0f}};
        auto* sound = engine::GameObject::Create("SFXController");
        auto* pool = engine::GameObject::Create("Sources", sound->transform())
                         ->AddComponent<tolvanne::AudioSourcePool>();
        // The template is a recipe for a new pool object: it adds the item and then the audio
        // source that the item points to.
        pool->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                                  auto* item = g.AddComponent<tolvanne::AudioSourceItem>();
                                                  item->source = g.AddComponent<engine::AudioSource>();
                                              }};
        pool->poolParent = pool->transform();
        pool->setInitialPoolSize(2);
        sfx = sound->AddComponent<tolvanne::SFXController>();
        sfx->sfxSettings = settings;
        sfx->audioSourcePool = pool;
        auto* soundSave = sound->AddComponent<tolvanne::SaveLoadProxy>();
        // Sound uses local save ID 31 and haptics 32, so that their records stay apart.
        soundSave->saveClientIDLocal = 31;
        sfx->saveLoadProxy = soundSave;
        sfxProxy = sound->AddComponent<tolvanne::SFXProxy>();

        auto* haptics = engine::GameObject::Create("VibrationsController");
        vibrations = haptics->AddComponent<tolvanne::VibrationsController>();
        vibrations->vibration = haptics->AddComponent<engine::HapticsVibration>();
        auto* hapticsSave = haptics->AddComponent<tolvanne::SaveLoadProxy>();
        hapticsSave->saveClientIDLocal = 32;
        vibrations->saveLoadProxy = hapticsSave;
        vibrationsProxy = haptics->AddComponent<tolvanne::VibrationsProxy>();
        e.EndLifecycleBatch();
    }
    // Handlers on the static event go first, since they may refer to objects that die with this
    // fixture. The body runs before the members are destroyed, so the preferences are closed while
    // their folder still exists.
    ~SettingsFixture() override {
        tolvanne::SaveLoadManager::OnAccountDeleted.RemoveAll();
        tolvanne::SaveLoadManager::ResetSharedState();
        tolvanne::SFXController::ResetSharedState();
        engine::PlayerPrefs::Close();
    }

    // The save manager loads (a new player) and rebuilds every module a few frames later.
    void LoadModules() {
        // Call this once every module is in the scene. The load completes over later frames, so
        // eight are run, about 0.13 s.
        manager->BeginLoading(0, nullptr, nullptr);
        e.RunFrames(8, kDt);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.3 s becomes 18.5 and is cut to 18,
    // where a plain cast could lose a frame to rounding in the division.
    void Seconds(double s) { e.RunFrames(static_cast<int>(s / kDt + 0.5), kDt); }
    // Press and release get a frame each, so the key is up again at the end and a second call
    // counts as a new press.
    void Back() {
        engine::Input::FeedKeyDown(engine::KeyCode::Escape);
        e.RunFrame(kDt);
        engine::Input::FeedKeyUp(engine::KeyCode::Escape);
        e.RunFrame(kDt);
    }
    static float Volume(tolvanne::SoundType t) {
        // Reads the current volume from the static array, indexed by the enum's value, and not the
        // default in the settings asset.
        return tolvanne::SFXController::sfxCurrentTypeSettings[static_cast<int>(t)].volume;
    }
    static std::size_t Playing(const engine::AudioClipPtr& clip) {
        // Sounds are grouped by the clip's instance ID. A clip that was not played counts 0.
        return tolvanne::SFXController::currentlyPlayingSounds()[clip->GetInstanceID()].size();
    }

    // A short scale animation of a popup's object: the open and close animations of the tests.
    static tolvanne::AnimationData Scale(engine::GameObject* go, float seconds) {
        tolvanne::AnimationUnit unit;
        unit.animationTarget = tolvanne::AnimationTarget::LocalScale;
        unit.duration = seconds;
        // Start and end are the same scale, so the object does not change size. The animation only
        // takes up its time, which is what the tests of opening and closing need.
        unit.fromVector3 = engine::Vector3::one();
        unit.toVector3 = engine::Vector3::one();
        unit.transformTarget = go->transform();
        tolvanne::AnimationStage stage;
        stage.units = {unit};
        tolvanne::AnimationData data;
        data.stages = {stage};
        return data;
    }
    // The image becomes the button's target graphic and can later be fetched from the same object,
    // as the settings tests do for the toggle background.
    static tolvanne::CustomButton* Button(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        auto* button = go->AddComponent<tolvanne::CustomButton>();
        button->setTargetGraphic(go->AddComponent<engine::Image>());
        return button;
    }
    static engine::Text* Text(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Text>();
    }

    // Members are built in this order and destroyed in reverse, so the folder and the log both
    // outlast the engine. The pointers below refer to scene components that the fixture does not
    // delete itself.
    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    savetest::FakeProvider* provider = nullptr;
    tolvanne::SaveLoadManager* manager = nullptr;
    tolvanne::SaveLoadProxy* saveProxy = nullptr;
    engine::GameObject* animations = nullptr;
    tolvanne::AnimationProxy* animationProxy = nullptr;
    tolvanne::CommandBufferController* stack = nullptr;
    tolvanne::CommandBufferControllerProxy* commandsProxy = nullptr;
    tolvanne::SFXController* sfx = nullptr;
    tolvanne::SFXProxy* sfxProxy = nullptr;
    tolvanne::VibrationsController* vibrations = nullptr;
    tolvanne::VibrationsProxy* vibrationsProxy = nullptr;
};

}  // namespace settingstest
