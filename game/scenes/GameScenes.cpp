#include "game/scenes/GameScenes.h"

#include <cstdint>

#include "board/economy/BoostersController.h"
#include "board/economy/BoostersProxy.h"
#include "board/economy/BubbleController.h"
#include "board/economy/BubbleControllerProxy.h"
#include "board/economy/EconomyController.h"
#include "board/economy/EconomyProxy.h"
#include "board/economy/ExperienceController.h"
#include "board/economy/ExperienceProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayControllerProxy.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/model/GameplaySimulator.h"
#include "board/model/RewardsManager.h"
#include "board/panels/InventoryController.h"
#include "board/panels/InventoryProxy.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/CustomEventPopupConfig.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/FirebaseAnalyticsManager.h"
#include "framework/remoteconfig/FirebaseRemoteConfigManager.h"
#include "framework/remoteconfig/RemoteConfigController.h"
#include "framework/remoteconfig/RemoteConfigInitializer.h"
#include "framework/remoteconfig/devtools/BuildInfoRenderer.h"
#include "framework/remoteconfig/devtools/DevToolsController.h"
#include "framework/remoteconfig/devtools/DisableIfProd.h"
#include "framework/remoteconfig/devtools/InGameLogViewer.h"
#include "framework/save/PlayfabManager.h"
#include "framework/save/PlayfabSaveLoadingProvider.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/AssetBundleController.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/startup/AppleGameKitWrapper.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/startup/LoadingProgressView.h"
#include "framework/startup/LoadingSequenceManager.h"
#include "framework/startup/LoadingSequenceProxy.h"
#include "framework/startup/PlayerIDGetter.h"
#include "framework/startup/SceneManager.h"
#include "framework/time/TimerController.h"
#include "framework/time/UnifiedTime.h"
#include "framework/utilities/SpriteDatabase.h"
#include "game/adapters/AssetBundleService.h"
#include "game/adapters/FirebaseAnalyticsPlatform.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/adapters/RemoteConfigServiceAdapter.h"
#include "game/scenes/AdsBuild.h"
#include "game/scenes/BoardScreenBuild.h"
#include "game/scenes/CanvasBuild.h"
#include "game/scenes/DeveloperPanelBuild.h"
#include "game/scenes/EngagementBuild.h"
#include "game/scenes/FlightsBuild.h"
#include "game/scenes/FloatingTextBuild.h"
#include "game/scenes/LanguageBuild.h"
#include "game/scenes/MetaMapBuild.h"
#include "game/scenes/MetaMapUIBuild.h"
#include "game/scenes/PopupsBuild.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/QuestsBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/SettingsBuild.h"
#include "game/scenes/StoragePopupBuild.h"
#include "game/scenes/TapParticlesBuild.h"
#include "game/scenes/TreePopupBuild.h"
#include "game/scenes/TreePreviewBuild.h"
#include "game/scenes/TutorialBuild.h"
#include "meta/ItemDiscoveryProxy.h"
#include "meta/MapBundleContent.h"
#include "meta/MetaMapProxy.h"
#include "services/bridges/BridgesTypeRegistration.h"
#include "services/bridges/services/GameServicesController.h"
#include "services/bridges/services/IFirebaseRemoteConfigService.h"
#include "services/consent/SystemLocaleProvider.h"
#include "services/core/Core.h"
#include "services/core/CoreStartup.h"
#include "services/core/roles/IAssetsService.h"
#include "services/localization/LocalizationTypeRegistration.h"
#include "shell/CanvasController.h"
#include "shell/FadeOutController.h"
#include "shell/LoadingSceneCanvasController.h"
#include "shell/LoadingSceneEndAnimation.h"
#include "shell/effects/RewardParticlesController.h"
#include "shell/orders/TasksController.h"
#include "shell/orders/TasksControllerProxy.h"
#include "shell/orders/TasksDatabase.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kLoadingBackground{0.09f, 0.27f, 0.33f, 1};
constexpr engine::Color kGameBackground{0.55f, 0.78f, 0.62f, 1};
constexpr engine::Color kLight{0.96f, 0.95f, 0.9f, 1};

// Objects the loading scene keeps across loads. A reload of the loading scene builds them anew,
// so the ones an earlier load kept go first.
std::vector<engine::Ref<engine::GameObject>>& KeptByLoadingScene() {
    static std::vector<engine::Ref<engine::GameObject>> kept;
    return kept;
}

engine::GameObject* Kept(engine::GameObject* go) {
    engine::DontDestroyOnLoad(go);
    KeptByLoadingScene().push_back(go);
    return go;
}

void DestroyKeptByEarlierLoad() {
    for (const auto& go : KeptByLoadingScene())
        if (go) engine::Object::Destroy(go.get());
    KeptByLoadingScene().clear();
}

template <class T>
T* Element(engine::GameObject* go, LoadingStage stage) {
    auto* element = go->AddComponent<T>();
    go->AddComponent<LoadingSequenceProxy>()->stage = stage;
    return element;
}

// The sequence that runs the start-up stages, with the elements the loading scene itself holds.
LoadingSequenceManager* BuildLoadingSequence() {
    auto* sequence =
        engine::GameObject::Create("LoadingSequenceManager")->AddComponent<LoadingSequenceManager>();
    sequence->startOnStart = true;

    auto* loader =
        Element<tolvanne::SceneManager>(engine::GameObject::Create("SceneManager"), LoadingStage::Quinary);
    loader->sceneID = GameScenes::kGameBuildIndex;
    loader->loadSceneMode = engine::LoadSceneMode::Additive;

    // The backend connection and the cloud save provider stay for the whole run: the game scene's
    // save manager and clock use them after the loading scene has gone.
    auto* backend = Kept(engine::GameObject::Create("PlayfabManager"));
    auto* login = Element<PlayfabManager>(backend, LoadingStage::Primary);
    login->analyticsProxy = backend->AddComponent<AnalyticsProxy>();
    auto* saveProvider = backend->AddComponent<PlayfabSaveLoadingProvider>();
    Element<AppleGameKitWrapper>(engine::GameObject::Create("AppleGameKitWrapper"), LoadingStage::Primary);

    // Remote values on every configuration asset, once the login holds.
    auto* remoteConfig = engine::GameObject::Create("RemoteConfig");
    auto* initializer = Element<RemoteConfigInitializer>(remoteConfig, LoadingStage::Secondary);
    auto* controller = remoteConfig->AddComponent<RemoteConfigController>();
    auto* provider = remoteConfig->AddComponent<FirebaseRemoteConfigManager>();
    auto* clock = remoteConfig->AddComponent<UnifiedTime>();
    provider->time = clock;
    controller->provider = provider;
    for (BaseScriptableConfig* config : GameAssets::ScriptableConfigs())
        controller->scriptableConfigs.push_back(config);
    initializer->controller = controller;

    // The cloud snapshot's download; the game scene's manager keeps this one alive for its saves.
    auto* save = engine::GameObject::Create("SaveLoadManager");
    auto* saveManager = Element<SaveLoadManager>(save, LoadingStage::Secondary);
    saveManager->provider = saveProvider;
    saveManager->unifiedTime = save->AddComponent<UnifiedTime>();

    // Kept for the run: it answers the engine's atlas requests in the game scene too, and shuts the
    // core's assets service down only when it goes.
    // The maps of the content bundles are the meta map's to keep.
    MapBundleContent::Register();
    auto* bundles = Element<AssetBundleController>(Kept(engine::GameObject::Create("AssetBundleController")),
                                                   LoadingStage::Tertiary);
    bundles->config = GameAssets::AssetBundleList();
    bundles->customPopupConfig = GameAssets::CustomEventPopups();
    const std::string& server = AssetBundleController::contentServerUrl;
    bundles->androidServerURL = server + "/android";
    bundles->iOSServerURL = server + "/ios";
    return sequence;
}

// The progress bar under the title: a non-interactive slider the sequence's progress moves.
void BuildProgressBar(engine::GameObject* body, LoadingSequenceManager* sequence) {
    auto* bar = SceneBuild::Node(body, "ProgressBar", {0.15f, 0.3f}, {0.85f, 0.33f});
    SceneBuild::Panel(SceneBuild::Node(bar, "Background"), engine::Color{0, 0, 0, 0.35f});
    auto* fillArea = SceneBuild::Node(bar, "FillArea");
    auto* fill = SceneBuild::Node(fillArea, "Fill");
    SceneBuild::Panel(fill, engine::Color{0.98f, 0.78f, 0.25f, 1});
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->setInteractable(false);
    slider->setFillRect(fill->GetComponent<engine::RectTransform>());
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->SetValueWithoutNotify(0);
    auto* progress = bar->AddComponent<LoadingProgressView>();
    progress->loadingSequenceManager = sequence;
    progress->loadingSlider = slider;
}

// The loading screen: background, title, progress, tips and build description.
engine::GameObject* BuildLoadingCanvas(LoadingSequenceManager* sequence) {
    // The loading canvas outlives the loading scene: the game scene's end animation closes it.
    auto* canvas = Kept(SceneBuild::Node(nullptr, "LoadingCanvas"));
    SceneBuild::RootCanvas(canvas, 100);
    auto* localization = canvas->AddComponent<LocalizationProxy>();
    auto* body = SceneBuild::Node(canvas, "Body");
    SceneBuild::FullScreenPanel(SceneBuild::Node(body, "Background"), kLoadingBackground);
    SceneBuild::Label(SceneBuild::Node(body, "Title", {0.1f, 0.6f}, {0.9f, 0.75f}), "Tolvanne", 140, kLight,
                      engine::TextAnchor::MiddleCenter);

    BuildProgressBar(body, sequence);

    auto* tip = SceneBuild::Label(SceneBuild::Node(body, "Tip", {0.1f, 0.12f}, {0.9f, 0.26f}), "", 44, kLight,
                                  engine::TextAnchor::MiddleCenter);
    tip->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    auto* buildInfo = SceneBuild::Node(body, "BuildInfo", {0.02f, 0.01f}, {0.98f, 0.04f});
    SceneBuild::Label(buildInfo, "", 24, engine::Color{1, 1, 1, 0.6f}, engine::TextAnchor::LowerRight);
    buildInfo->AddComponent<BuildInfoRenderer>();

    auto* canvasController = canvas->AddComponent<LoadingSceneCanvasController>();
    canvasController->loadingSceneMainCanvas = canvas;
    canvasController->loadingSceneBody = body;
    canvasController->tipText = tip;
    canvasController->localizationProxy = localization;
    return canvas;
}

void BuildFadeCover(engine::GameObject* canvas) {
    // The fade cover, above everything; it fades the loading screen in when created.
    auto* cover = SceneBuild::Node(canvas, "Fade");
    SceneBuild::OverlayCanvas(cover, 1000);
    SceneBuild::Panel(cover, engine::Color::black())->setRaycastTarget(false);
    auto* group = cover->AddComponent<engine::CanvasGroup>();
    group->setBlocksRaycasts(false);
    auto* fade = Element<FadeOutController>(cover, LoadingStage::Quaternary);
    fade->fade = group;
    fade->playOnAwake = true;
    fade->animateOnAwake = true;
    fade->fadeModeOnAwake = FadeOutController::FadeMode::In;
    fade->defaultFadeDelay = 0;
    fade->defaultFadeTime = 0.8f;
}

// Each scene has its own: the game scene's takes over from the loading scene's, whose object it
// destroys, and spins with the game scene's animations.
void BuildConnectionFailurePopup(engine::GameObject* animations) {
    auto* popup = SceneBuild::Node(nullptr, "ConnectionFailurePopup");
    SceneBuild::RootCanvas(popup, 900);
    SceneBuild::Panel(popup, engine::Color{0, 0, 0, 0.6f});
    auto* spinner = SceneBuild::Anchored(popup, "LoadingGraphic", {0.5f, 0.5f}, {120, 120}, {0, 60});
    SceneBuild::Panel(spinner, kLight);
    auto* message =
        SceneBuild::Label(SceneBuild::Node(popup, "Message", {0.1f, 0.36f}, {0.9f, 0.45f}),
                          "Connection lost. Trying again…", 52, kLight, engine::TextAnchor::MiddleCenter);
    message->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    message->setRaycastTarget(false);
    auto* component = popup->AddComponent<ConnectionFailurePopup>();
    component->messageText = message;
    component->messageTerm = "UI/CONNECTION_FAILED";
    PresentationBuild::ConnectionSpinner(component, spinner, animations);
}

// The wallet and the board model. The wallet rebuilds before the board (higher priority): the
// board's energy rules read the balances.
GameplayController* BuildBoardModel(UnifiedTime* time) {
    auto* wallet = engine::GameObject::Create("EconomyController");
    auto* economy = wallet->AddComponent<EconomyController>();
    economy->gameplayInternalSettings = GameAssets::GameplayInternal();
    economy->analyticsConfig = GameAssets::DTDAnalytics();
    economy->saveLoadProxy = GameSaveModules::Attach(wallet, "EconomyController");
    auto* economyProxy = wallet->AddComponent<EconomyProxy>();

    auto* boostersObject = engine::GameObject::Create("BoostersController");
    auto* boosters = boostersObject->AddComponent<BoostersController>();
    boosters->configurableSettings = GameAssets::GameplaySettings();
    boosters->inventoryProxy = boostersObject->AddComponent<InventoryProxy>();
    boosters->LoadEditorState("Config/Boosters");
    auto* boostersProxy = boostersObject->AddComponent<BoostersProxy>();
    boostersProxy->controller = boosters;

    // The daily bubble quota: a local save module.
    auto* bubbleObject = engine::GameObject::Create("BubbleController");
    auto* bubbleController = bubbleObject->AddComponent<BubbleController>();
    bubbleController->bubbleConfig = GameAssets::Bubbles();
    bubbleController->unifiedTime = time;
    bubbleController->saveLoadProxy = GameSaveModules::Attach(bubbleObject, "BubbleController");
    auto* bubbleProxy = bubbleObject->AddComponent<BubbleControllerProxy>();
    // The map list takes the maps of the content bundles, which loaded before this scene.
    GameAssets::GameplaySettings()->loadedMapsSource = [] { return MapBundleContent::LoadedMaps; };

    auto* board = engine::GameObject::Create("GameplayController");
    auto* gameplay = board->AddComponent<GameplayController>();
    gameplay->analyticsConfig = GameAssets::DTDAnalytics();
    gameplay->gameplayConfigurableSettings = GameAssets::GameplaySettings();
    gameplay->configurableSettings = GameAssets::GameplaySettings();
    gameplay->settings = GameAssets::GameplayInternal();
    gameplay->bubbleConfig = GameAssets::Bubbles();
    gameplay->bubbleConfig->gameplayConfigurableSettings = GameAssets::GameplaySettings();
    gameplay->economyProxy = economyProxy;
    gameplay->itemDiscoveryProxy = board->AddComponent<ItemDiscoveryProxy>();
    gameplay->time = time;
    gameplay->saveLoader = GameSaveModules::Attach(board, "GameplayController");
    gameplay->boostersProxy = boostersProxy;
    gameplay->bubbleControllerProxy = bubbleProxy;
    // Features outside the board reach it through the proxy; the developer's merger waits for a
    // script to play a move.
    engine::GameObject::Create("GameplayControllerProxy")->AddComponent<GameplayControllerProxy>();
    auto* simulator = board->AddComponent<GameplaySimulator>();
    simulator->settings = GameAssets::GameplayInternal();
    simulator->controller = gameplay;

    // The reward inventory (a cloud save module) and the pay-out into it and the wallet.
    auto* inventoryObject = engine::GameObject::Create("InventoryController");
    auto* inventory = inventoryObject->AddComponent<InventoryController>();
    inventory->gameplayConfig = GameAssets::GameplaySettings();
    inventory->analyticsConfig = GameAssets::DTDAnalytics();
    inventory->gameplayController = gameplay;
    inventory->saveLoadProxy = GameSaveModules::Attach(inventoryObject, "InventoryController");
    auto* rewards = engine::GameObject::Create("RewardsManager")->AddComponent<RewardsManager>();
    rewards->economyProxy = economyProxy;
    rewards->inventoryProxy = inventoryObject->AddComponent<InventoryProxy>();
    return gameplay;
}

// Experience and the player level; it hands the custom-event channel its switches.
void BuildExperience() {
    auto* go = engine::GameObject::Create("ExperienceController");
    auto* experience = go->AddComponent<ExperienceController>();
    experience->analyticsConfig = GameAssets::DTDAnalytics();
    experience->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    experience->saveLoadProxy = GameSaveModules::Attach(go, "ExperienceController");
    experience->metaMapProxy = go->AddComponent<MetaMapProxy>();
    go->AddComponent<ExperienceProxy>();
}

// The orders above the board: a cloud save module after the board, following its changes.
void BuildOrders(GameplayController* board) {
    auto* go = engine::GameObject::Create("TasksController");
    auto* tasks = go->AddComponent<TasksController>();
    tasks->configurableSettings = GameAssets::GameplaySettings();
    tasks->gameplayController = board;
    tasks->itemDiscoveryProxy = go->AddComponent<ItemDiscoveryProxy>();
    tasks->inventoryProxy = go->AddComponent<InventoryProxy>();
    tasks->tasksDatabase = GameAssets::Tasks();
    tasks->piggyBankProxy = go->AddComponent<PiggyBankProxy>();
    tasks->saveLoadProxy = GameSaveModules::Attach(go, "TasksController");
    go->AddComponent<TasksControllerProxy>();
}

// The game-wide icons by name. A persistent singleton: it keeps itself across scene loads, and a
// reload's copy removes itself.
void BuildSpriteDatabase() {
    auto* database = engine::GameObject::Create("SpriteDatabase")->AddComponent<SpriteDatabase>();
    database->LoadLists("Settings/SpriteDatabase");
}

void BuildDevTools() {
    // Developer tools stay for the whole run; the log viewer is off until remote configuration
    // switches it on.
    auto* devTools = Kept(engine::GameObject::Create("DevTools"));
    // First, so that nothing else on it wakes in a player's build.
    devTools->AddComponent<DisableIfProd>();
    auto* viewer = SceneBuild::Node(devTools, "LogsViewer");
    SceneBuild::RootCanvas(viewer, 2000);
    SceneBuild::Panel(viewer, engine::Color{0, 0, 0, 0.7f})->setRaycastTarget(false);
    auto* lines = SceneBuild::Label(SceneBuild::Node(viewer, "Lines", {0.02f, 0.02f}, {0.98f, 0.98f}), "", 22,
                                    engine::Color::white(), engine::TextAnchor::LowerLeft);
    lines->setVerticalOverflow(engine::VerticalWrapMode::Truncate);
    auto* logViewer = viewer->AddComponent<InGameLogViewer>();
    logViewer->logText = lines;
    viewer->SetActive(false);
    auto* devController = devTools->AddComponent<DevToolsController>();
    devController->config = GameAssets::DevTools();
    devController->logsViewer = viewer;
}

// The event-tree channel's component for the scene being built.
void BuildAnalyticsController() {
    engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
}

}  // namespace

void GameScenes::RegisterAll(engine::SceneManager& scenes) {
    scenes.AddToBuild(kLoading, [](engine::Scene) { BuildLoadingScene(); });
    scenes.AddToBuild(kGame, [](engine::Scene) { BuildGameScene(); });
    // The device's culture is read before the first scene; the publisher core starts once it has loaded.
    Palvorn::AdvertisingId::EnsureBridgesTypesRegistered();
    Palvorn::Localization::EnsureLocalizationTypesRegistered();
    AssetBundleService::EnsureRegistered();
    scenes.AddRuntimeHook(engine::SceneManager::HookTime::BeforeSceneLoad,
                          [] { Palvorn::Metadata::SystemLocaleProvider::Initialize(); });
    Palvorn::CoreStartup::Register(scenes);
    FirebaseAnalyticsManager::SetServiceLookup(&FirebaseAnalyticsPlatform::Find);
    RemoteConfigServiceAdapter::Install();
    AdsBuild::Install();
    // The content-bundle element waits for the core's remote configuration and shuts the core's
    // assets service down when it goes.
    AssetBundleController::remoteConfigServiceFound = [] {
        return Palvorn::Core::GetService<Palvorn::Firebase::IFirebaseRemoteConfigService>() != nullptr;
    };
    AssetBundleController::deinitializeAssets = [] {
        if (auto assets = Palvorn::Core::Assets()) assets->Deinitialize();
    };
}

// Start-up stages: Primary the backend login and the game-center sign-in; Secondary remote
// configuration and the cloud snapshot's download; Tertiary the content bundles; Quaternary the
// screen fade; Quinary the game scene's activation. The SDK takes its stage when it arrives.
void GameScenes::BuildLoadingScene() {
    BuildAnalyticsController();
    DestroyKeptByEarlierLoad();
    BuildSpriteDatabase();
    LoadingSequenceManager* sequence = BuildLoadingSequence();
    engine::GameObject* canvas = BuildLoadingCanvas(sequence);
    BuildFadeCover(canvas);
    BuildConnectionFailurePopup(PresentationBuild::Animations());
    BuildDevTools();
}

void GameScenes::BuildGameScene() {
    BuildAnalyticsController();
    engine::GameObject::Create("LoadingSceneEndAnimation")->AddComponent<LoadingSceneEndAnimation>();
    engine::GameObject::Create("TimerController")->AddComponent<TimerController>();
    auto* unifiedTime = engine::GameObject::Create("UnifiedTime")->AddComponent<UnifiedTime>();
    // Older records are upgraded while the modules read them, so the upgrades exist before the
    // save manager rebuilds any module.
    auto* upgrades = engine::GameObject::Create("SaveLoadCompatibilityUtility");
    upgrades->AddComponent<SaveLoadCompatibilityUtility>()->configurableSettings =
        GameAssets::GameplaySettings();
    // The game scene's save manager; its modules are rebuilt when the scene's first proxy starts.
    auto* save = engine::GameObject::Create("SaveLoadManager");
    auto* saveManager = save->AddComponent<SaveLoadManager>();
    saveManager->provider = engine::Engine::Current()->FindObjectOfType<PlayfabSaveLoadingProvider>();
    saveManager->unifiedTime = unifiedTime;
    // The scene's own proxy starts the rebuild even while no module of the scene has one yet.
    save->AddComponent<SaveLoadProxy>();
    BuildOrders(BuildBoardModel(unifiedTime));
    MetaMapController* metaMap = MetaMapBuild::Controller();
    BuildExperience();
    auto* gameServices = engine::GameObject::Create("GameServicesController");
    gameServices->AddComponent<Palvorn::GameServices::GameServicesController>();
    gameServices->AddComponent<Palvorn::GameServices::GameServicesControllerProxy>();
    auto* canvas = SceneBuild::Node(nullptr, "GameCanvas");
    SceneBuild::RootCanvas(canvas, 0);
    // Behind both sides; taps on open scenery go through to the Home screen's tap bursts.
    SceneBuild::FullScreenPanel(SceneBuild::Node(canvas, "Background"), kGameBackground)
        ->setRaycastTarget(false);

    // Developer panel: the backend player id, for support requests. A thin strip along the bottom
    // edge, clear of the top panel and of the buttons beside the board; only in a development build.
    auto* devPanel = SceneBuild::Node(canvas, "DeveloperPanel", {0.02f, 0.0f}, {0.98f, 0.024f});
    devPanel->AddComponent<DisableIfProd>();
    auto* idText = SceneBuild::Label(SceneBuild::Node(devPanel, "PlayerID"), "", 28,
                                     engine::Color{0, 0, 0, 0.7f}, engine::TextAnchor::UpperLeft);
    devPanel->AddComponent<PlayerIDGetter>()->playerIDText = idText;
    AdsBuild::GameScene(devPanel, unifiedTime);
    AnimationProxy* animations = PresentationBuild::GameScene(canvas);
    // A cloud save that fails for the connection during play shows it; the save manager retries.
    BuildConnectionFailurePopup(animations->gameObject());
    EngagementBuild::GameScene(canvas, animations);
    BoardScreenBuild::BoardScreen(canvas);
    TreePreviewBuild::BoardPreview();
    CanvasBuild::GameCanvas(canvas);
    MetaMapViewController* mapView = MetaMapBuild::View(metaMap);
    QuestController* quests = QuestsBuild::GameScene(metaMap, mapView);
    TapParticlesBuild::HomeScreen();
    auto* canvasController = canvas->GetComponent<CanvasController>();
    CanvasBuild::AttachTopPanel(canvasController, SceneBuild::FindObject("TopPanel"));
    QuestsBuild::JoinHomeScreen(quests, MetaMapUIBuild::HomeScreen(canvasController), mapView);
    FloatingTextBuild::GameScene();
    PopupsBuild::GameScene();
    // Merge fever's points fly from the board to the Home tab when the player leaves the board.
    engine::Ref<RewardParticlesController> flights(FlightsBuild::ParticleCanvas());
    if (canvasController)
        canvasController->feverFlight = [flights] {
            if (RewardParticlesController* f = flights.get()) f->OnFeverAmountChange();
        };
    TutorialBuild::GameScene();
    StoragePopupBuild::StoragePopup();
    SettingsBuild::GameScene();
    LanguageBuild::GameScene(animations);
    TreePopupBuild::GameScene();
    DeveloperPanelBuild::DeveloperPanel();
}

}  // namespace tolvanne
