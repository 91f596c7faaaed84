// The building quests over a placed map: a batch of three quest bubbles and five redesign
// bubbles. Goals: repositioning every bubble <= 20 us; the coin-change refresh of every bubble
// <= 20 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/economy/EconomyController.h"
#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "meta/BuildingCustomizationConfig.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapViewController.h"
#include "meta/QuestController.h"
#include "meta/QuestView.h"
#include "shell/orders/TasksControllerProxy.h"

using namespace tolvanne;

namespace {

// The sprite has a size but no texture, as these benchmarks move and refresh bubbles and do not
// build a draw list.
engine::SpritePtr Picture() {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->rect = {0, 0, 128, 128};
    return sprite;
}

// Five single-quest buildings with styles in batches of one, then a batch of three chains.
std::shared_ptr<MapConfig> Map() {
    auto map = std::make_shared<MapConfig>();
    for (int b = 0; b < 8; ++b) {
        BuildingData building;
        // The buildings stand on a diagonal from (-2, -3) to (1.5, 1.9), so their bubbles get
        // different positions.
        building.position = {-2.f + 0.5f * static_cast<float>(b), -3.f + 0.7f * static_cast<float>(b)};
        // Buildings 0 to 4 have one quest and 5 to 7 have three, matching the batches below.
        building.buildingQuests.resize(b < 5 ? 1 : 3);
        for (auto& q : building.buildingQuests) {
            q.currencyAmount = 40;
            q.currencyType = 1;
        }
        // One picture for each level including level 0: two for a single-quest building and four
        // for one with three quests.
        for (std::size_t i = 0; i <= building.buildingQuests.size(); ++i)
            building.perLevelSprites.push_back(Picture());
        // Buildings 0 to 4 get two styles, the same number as the customisation options they are
        // given below.
        if (b < 5) building.styles = {Picture(), Picture()};
        map->buildingData.push_back(std::move(building));
    }
    // The batches have indexes 0 to 5. The saved record below names index 5, the one with
    // buildings 5, 6 and 7.
    map->questBatches = {{1, {0}}, {1, {1}}, {1, {2}}, {1, {3}}, {1, {4}}, {3, {5, 6, 7}}};
    return map;
}

// Builds both kinds of bubble, which differ here just in the redesign flag. The parts are created
// as children of the bubble, so each one has its own set.
void Bubble(engine::GameObject& g, bool redesign) {
    auto* v = g.AddComponent<QuestView>();
    v->isRedesign = redesign;
    v->checkmark = engine::GameObject::Create("Check", g.transform())->AddComponent<engine::CanvasGroup>();
    v->mainButton = engine::GameObject::Create("Button", g.transform())->AddComponent<engine::Button>();
    v->bodyRectTransform = engine::GameObject::Create("Body", g.transform())->transform();
    v->buttonLightVFX = engine::GameObject::Create("Light", g.transform())->transform();
}

// A Home scene with one map, a wallet, the map view and the quest controller, brought to the point
// where the bubbles are showing.
struct QuestsOnHome {
    engine::Engine engine;
    QuestController* quests = nullptr;

    QuestsOnHome() {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        // Past the first order: the bubbles show.
        TasksControllerProxy::SetFirstTaskCompleteForTesting(true);
        auto* settings = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        settings->preloadedMaps = {Map()};
        auto* customization = engine.CreateAsset<BuildingCustomizationConfig>("Custom");
        for (int b = 0; b < 5; ++b) {
            BuildingCustomizationData data;
            data.buildingId = b;
            data.customizationOptions.resize(2);
            customization->configData.buildingCustomizationData.push_back(data);
        }
        // Copied after the loop, because an earlier copy would miss the five buildings.
        customization->configDataDefault = customization->configData;
        auto* wallet = engine::GameObject::Create("Wallet");
        // The controller must exist before the instance is used two statements later to set the
        // starting balance.
        wallet->AddComponent<EconomyController>();
        auto* economy = wallet->AddComponent<EconomyProxy>();
        EconomyController::instance()->RecreateDefaultStateCloud();

        auto* model = engine::GameObject::Create("MetaMap")->AddComponent<MetaMapController>();
        model->settings = settings;
        auto* go = engine::GameObject::Create("Camera");
        go->transform()->setPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->isMain = true;
        auto* holder = engine::GameObject::Create("View");
        // The view, and the quest controller further down, stay inactive until their references
        // are set, so neither starts half wired.
        holder->SetActive(false);
        auto* view = holder->AddComponent<MetaMapViewController>();
        view->mainCamera = camera;
        view->settings = settings;
        view->controller = model;
        view->mapBackgroundPrefab = {"Background",
                                     [](engine::GameObject& g) { g.AddComponent<engine::SpriteRenderer>(); }};
        // The settings pointer is captured by value, because buildings are made after this
        // statement has finished.
        view->buildingPrefab = {"Building", [settings](engine::GameObject& g) {
                                    auto* b = g.AddComponent<MetaMapBuilding>();
                                    b->settings = settings;
                                    b->mainSprite = g.AddComponent<engine::SpriteRenderer>();
                                }};
        auto* questsObject = engine::GameObject::Create("Quests");
        questsObject->SetActive(false);
        quests = questsObject->AddComponent<QuestController>();
        quests->settings = settings;
        quests->mainCamera = camera;
        quests->metaMapController = model;
        quests->metaMapViewController = view;
        quests->economyProxy = economy;
        quests->buildingCustomizationConfig = customization;
        quests->questViewParent = engine::GameObject::Create("Bubbles")->transform();
        // The two templates share one builder and differ in the flag they pass.
        quests->questViewPrefab = {"Quest", [](engine::GameObject& g) { Bubble(g, false); }};
        quests->questViewRedesignPrefab = {"Redesign", [](engine::GameObject& g) { Bubble(g, true); }};
        // The view is switched on before the quest controller, which holds a pointer to it.
        holder->SetActive(true);
        questsObject->SetActive(true);
        // The first five buildings done, the last batch's three chains open.
        model->RecreateCloudState(
            R"({"version":4,"buildingLevels":[1,1,1,1,1,0,0,0],"buildingStyles":[0,0,0,0,0,0,0,0],)"
            R"("completedQuestsCounter":[5],"currentQuestBatchIndex":5,"currentMapIndex":0,)"
            R"("currentQuestChains":[5,6,7],"adStyleWasBuy":[],"gemStyleWasBuy":[]})");
        // Two frames let the scene take in the restored progress before the event below is raised.
        engine.RunFrames(2, 1.0 / 60.0);
        // The event is raised by hand, so the setup does not depend on when the view would raise
        // it.
        view->onMetaMapsInitialized.Invoke();
        // One second of frames at 60 a second gives the work started by the event time to finish
        // outside the timed loop.
        engine.RunFrames(60, 1.0 / 60.0);
        quests->ShowQuestViews();
    }
    // The first-order override and the debug echo are process-wide, so they are put back for the
    // benchmarks that follow.
    ~QuestsOnHome() {
        TasksControllerProxy::ClearFirstTaskCompleteForTesting();
        engine::Debug::SetEchoToStderr(true);
    }
    // Counts the ordinary quest bubbles that bounce. A null view counts as not bouncing, and the
    // redesign bubbles are left out.
    int Bouncing() const {
        int n = 0;
        for (const auto& [key, view] : quests->QuestViews()) n += view && view->DoesBubbleBounce() ? 1 : 0;
        return n;
    }
    // Adds both kinds, so the expected figure is 3 + 5 = 8. A lower one means that the timing
    // covers less than the full set.
    double Bubbles() const {
        return static_cast<double>(quests->QuestViews().size() + quests->QuestViewsRedesign().size());
    }
};

void BM_QuestBubblesReposition(benchmark::State& state) {
    QuestsOnHome home;
    // The camera does not move between passes, so each one works out the positions again from the
    // same view.
    for (auto _ : state) home.quests->RefreshQuestViewPositions();
    state.counters["bubbles"] = home.Bubbles();
    state.counters["redesign"] = static_cast<double>(home.quests->QuestViewsRedesign().size());
    state.SetLabel("goal <= 20 us");
}
BENCHMARK(BM_QuestBubblesReposition)->Unit(benchmark::kMicrosecond);

void BM_QuestBubblesCoinChange(benchmark::State& state) {
    QuestsOnHome home;
    // Starting at false makes the first pass add coins. Each subtraction then takes back the 100
    // that the pass before it put in, so the balance does not drift over a long run.
    bool rich = false;
    for (auto _ : state) {
        // Across the price each time: every bubble switches its look.
        rich = !rich;
        // The loop makes no call to the quest controller: the bubbles are refreshed through the
        // currency change, so the time includes the wallet's own work.
        if (rich)
            EconomyController::AddCurrency(CurrencyType::Coins, 100, "bench", false);
        else
            EconomyController::SubtractCurrency(CurrencyType::Coins, 100, "bench", false);
    }
    state.counters["bubbles"] = home.Bubbles();
    // Read after the last pass, so it depends on the balance there: 100 above the start after an
    // odd number of passes, back at the start after an even one.
    state.counters["bouncing"] = static_cast<double>(home.Bouncing());
    state.SetLabel("goal <= 20 us");
}
BENCHMARK(BM_QuestBubblesCoinChange)->Unit(benchmark::kMicrosecond);

}  // namespace
