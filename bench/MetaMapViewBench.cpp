// A Home frame while the player drags the meta map: the drag moves the map camera, and the world
// view collects the backgrounds and buildings of four maps of the shipped size through it (no
// rasterising). Goal: <= 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem.h"
#include "engine/world/SpriteRenderer.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapViewController.h"

using namespace tolvanne;

namespace {

// Each call makes a separate sprite with a separate texture, and the rectangle covers the whole
// 128 x 128 texture.
engine::SpritePtr Picture() {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = std::make_shared<engine::Texture>("Picture", 128, 128, engine::TextureFormat::RGBA32);
    sprite->rect = {0, 0, 128, 128};
    return sprite;
}

// Builds a map with its own background and questsEach + 1 pictures a building. The four maps below
// thus hold 26, 41, 41 and 4 pictures, 112 in all.
std::shared_ptr<MapConfig> Map(int buildings, int questsEach, std::vector<QuestBatch> batches) {
    auto map = std::make_shared<MapConfig>();
    map->mapSprite = Picture();
    for (int b = 0; b < buildings; ++b) {
        BuildingData building;
        // The buildings climb in a diagonal: building 0 stands at (-2, -3) and building 7 at (2.2,
        // 2.6).
        building.position = {-2.f + 0.6f * static_cast<float>(b), -3.f + 0.8f * static_cast<float>(b)};
        building.buildingQuests.resize(static_cast<std::size_t>(questsEach));
        for (int i = 0; i <= questsEach; ++i) building.perLevelSprites.push_back(Picture());
        map->buildingData.push_back(std::move(building));
    }
    map->questBatches = std::move(batches);
    return map;
}

// Sets up the scene and leaves it with the pointer held down, so the benchmark has nothing to do
// but move it.
struct DraggedHome {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    MetaMapViewController* view = nullptr;

    DraggedHome() {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        // Input is shared by the whole process, so a pointer left over from another benchmark is
        // dropped first.
        engine::Input::Reset();
        auto* settings = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        settings->preloadedMaps = {
            Map(5, 4, {{2, {0, 1}}, {2, {2, 3, 4}}}),
            Map(8, 4, {{2, {0, 1, 2}}, {2, {3, 4}}, {3, {5, 6, 7}}}),
            Map(8, 4, {{2, {0, 1}}, {2, {2, 3, 4}}, {2, {5, 6}}, {1, {7}}}),
            Map(3, 0, {}),
        };
        // The scene's event system, which also takes the pointer in each frame.
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* model = engine::GameObject::Create("MetaMap")->AddComponent<MetaMapController>();
        model->settings = settings;
        auto* go = engine::GameObject::Create("Camera");
        go->transform()->setPosition({0, 0, -10});
        camera = go->AddComponent<engine::Camera>();
        camera->isMain = true;
        auto* holder = engine::GameObject::Create("View");
        // The object stays inactive while the view's fields are filled in. Activating it earlier
        // would start a view without its camera, model or prefabs.
        holder->SetActive(false);
        view = holder->AddComponent<MetaMapViewController>();
        view->mainCamera = camera;
        view->settings = settings;
        view->controller = model;
        view->maxDragY = 35;
        view->mapBackgroundHeight = 10;
        view->mapBackgroundPrefab = {"Background",
                                     [](engine::GameObject& g) { g.AddComponent<engine::SpriteRenderer>(); }};
        // The prefab is a name with a function that builds the object. The lambda copies the
        // settings pointer, because it may run after this constructor's local variables are gone.
        view->buildingPrefab = {"Building", [settings](engine::GameObject& g) {
                                    auto* b = g.AddComponent<MetaMapBuilding>();
                                    b->settings = settings;
                                    b->mainSprite = g.AddComponent<engine::SpriteRenderer>();
                                }};
        holder->SetActive(true);
        model->RecreateDefaultStateCloud();
        // Five buildings with four quests each: 20 steps finish the first map, which is why the
        // furthest map is then set to index 1.
        for (int b = 0; b < 5; ++b)
            for (int q = 0; q < 4; ++q) model->IncrementBuildingLevel(0, b);
        view->currentFurthestMap = 1;
        view->SetScrollingEnabled(true);
        // Two frames let the new scene settle before the pointer goes down.
        engine.RunFrames(2, 1.0 / 60.0);
        // The press lands in the middle of the 1080 x 1920 screen, at the height where the
        // benchmark starts its moves, so the first move is a single step of 12.
        engine::Input::FeedPointerDown({540, 960});
        // The press gets a frame to itself, so it is handled before the first move arrives.
        engine.RunFrame(1.0 / 60.0);
    }
    // This body runs before the members are destroyed, so the engine still exists while the shared
    // input and debug settings are put back.
    ~DraggedHome() {
        engine::Input::Reset();
        engine::Debug::SetEchoToStderr(true);
    }
};

void BM_MetaMapHomeFrameDuringADrag(benchmark::State& state) {
    DraggedHome home;
    float y = 960;
    float step = 12;
    std::size_t items = 0;
    for (auto _ : state) {
        y += step;
        // The pointer swings between 192 and 1704 and so stays on the screen. From 960 it takes 62
        // steps to reach 1704, and the next step, to 1692, is already back inside the limit, so
        // the direction does not flip twice in a row.
        if (y > 1700 || y < 200) step = -step;
        engine::Input::FeedPointerMove({540, y});
        home.engine.RunFrame(1.0 / 60.0);
        // Building the draw list is timed together with the frame, as both belong to the cost of a
        // Home frame.
        const engine::DrawList frame = engine::RenderPipeline::BuildFrame();
        items = frame.items.size();
        benchmark::DoNotOptimize(items);
    }
    // This is the item count of the last frame. Together with the scrolling flag it shows whether
    // the run measured a real drag over visible maps.
    state.counters["drawn"] = static_cast<double>(items);
    state.counters["scrolling"] = home.view->scrolling ? 1 : 0;
    state.SetLabel("goal <= 500 us");
}
BENCHMARK(BM_MetaMapHomeFrameDuringADrag)->Unit(benchmark::kMicrosecond);

}  // namespace
