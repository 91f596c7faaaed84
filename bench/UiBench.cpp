/*
 * Measures the UI system on one large synthetic canvas, without any game content. Each benchmark
 * builds its own UiScene, whose constructor runs one frame before timing begins, and then repeats
 * one slice of UI work: a changing frame with layout and drawing, a raycast, or preparation and
 * emission alone. The scene keeps raw pointers to its free images and laid-out cells, and the
 * moving benchmark changes the tree through them.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

RectTransform* Rect(const char* name, Transform* parent, Vector2 size, Vector2 pos) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

// 2,000 elements: 50 rows of 19 laid-out images under a group each, 1,000 free images, the rest
// canvas, rows and panels. Each frame 10 free images move and 10 laid-out images change width.
struct UiScene {
    // Declared first so that it exists before the constructor body creates game objects, and is
    // destroyed after the vectors of raw pointers below.
    Engine engine;
    UiSystem* ui = nullptr;
    std::vector<RectTransform*> free;
    std::vector<LayoutElement*> cells;
    int elements = 0;

    UiScene() {
        Screen::SetSize(1080, 1920);
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // Equal to the screen size set above, so the scaler has nothing to enlarge or shrink.
        scaler->setReferenceResolution({1080, 1920});
        Transform* root = go->transform();
        elements = 1;
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "cell";
        sprite->rect = {0, 0, 64, 64};
        for (int r = 0; r < 50; ++r) {
            // Rows are 30 high and 36 apart, running from y 900 for row 0 down to -864 for row 49.
            auto* row = Rect("row", root, {1000, 30}, {0, 900.f - 36.f * static_cast<float>(r)});
            row->gameObject()->AddComponent<HorizontalLayoutGroup>()->setSpacing(2);
            row->gameObject()->AddComponent<CanvasGroup>()->setAlpha(0.9f);
            ++elements;
            for (int c = 0; c < 19; ++c) {
                auto* cell = Rect("cell", row, {40, 30}, {});
                auto* img = cell->gameObject()->AddComponent<Image>();
                img->setSprite(sprite);
                cells.push_back(cell->gameObject()->AddComponent<LayoutElement>());
                cells.back()->setPreferredWidth(40);
                ++elements;
            }
        }
        // Canvas, rows and cells make 1 + 50 + 950 = 1,001 elements so far. Each full panel adds
        // 26, so 38 of them reach 1,989; the 39th panel takes 10 items to reach 2,000, and the
        // 40th stays empty. The count therefore ends at 2,001, with 960 entries in free.
        for (int p = 0; p < 40; ++p) {
            auto* panel = Rect("panel", root, {500, 500}, {0, 0});
            ++elements;
            for (int i = 0; i < 25 && elements < 2000; ++i) {
                auto* item = Rect("item", panel, {20, 20},
                                  {static_cast<float>(i * 10 - 120), static_cast<float>(p * 10 - 200)});
                item->gameObject()->AddComponent<Image>()->setSprite(sprite);
                free.push_back(item);
                ++elements;
            }
        }
        ui = UiSystem::Get();
        engine.RunFrame(1.0 / 60);
    }
};

void BM_UiFrame_2000Elements_20Moving(benchmark::State& state) {
    UiScene scene;
    DrawList dl;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The steps of 101 and 97 reach at most 909 and 873 over ten picks, less than the 960 free
        // images and 950 cells, so one frame never picks the same element twice.
        for (int i = 0; i < 10; ++i) {
            RectTransform* r =
                scene.free[static_cast<size_t>((frame * 37 + i * 101) % static_cast<int>(scene.free.size()))];
            r->setAnchoredPosition(r->anchoredPosition() + Vector2{1, static_cast<float>(frame % 3) - 1});
            // Widths run from 30 to 49. Even with 49 everywhere, a row needs 19 * 49 + 18 * 2 =
            // 967 units and still fits its width of 1000.
            scene.cells[static_cast<size_t>((frame * 13 + i * 97) % static_cast<int>(scene.cells.size()))]
                ->setPreferredWidth(static_cast<float>(30 + frame % 20));
        }
        scene.ui->RunLayoutPhase();
        // Emptied on each pass, so the "drawn" counter read after the loop is the item count of
        // the last frame, not a running total.
        dl.Clear();
        scene.ui->BuildDrawList(dl);
        benchmark::DoNotOptimize(dl.items.data());
    }
    state.counters["elements"] = scene.elements;
    state.counters["drawn"] = static_cast<double>(dl.items.size());
}
BENCHMARK(BM_UiFrame_2000Elements_20Moving)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast_2000Elements(benchmark::State& state) {
    UiScene scene;
    // Done ahead of the loop so that the first timed raycast does not also pay for preparing the
    // scene.
    scene.ui->EnsurePrepared();
    size_t hits = 0;
    for (auto _ : state) {
        // The centre of the 1080x1920 screen.
        auto h = scene.ui->RaycastAll({540, 960});
        hits = h.size();
        benchmark::DoNotOptimize(h.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_UiRaycast_2000Elements)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The share of a frame that is preparation and emission alone (no layout).
void BM_UiPrepareAndEmit_2000Elements(benchmark::State& state) {
    UiScene scene;
    DrawList dl;
    for (auto _ : state) {
        UiSystem::Touch();
        scene.ui->EnsurePrepared();
        dl.Clear();
        scene.ui->BuildDrawList(dl);
        benchmark::DoNotOptimize(dl.items.data());
    }
}
BENCHMARK(BM_UiPrepareAndEmit_2000Elements)->Unit(benchmark::kMicrosecond);
}  // namespace
