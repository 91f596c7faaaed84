/*
 * Measures three per-frame or per-event costs of the presentation layer: a frame with many running
 * animations, a full pass of a grid layout, and a sound effect played and stopped. Each benchmark
 * builds its own engine and scene, warms up what would distort the figures, and then times just
 * the repeated work. The animation list and the sound controller's state are static and outlive
 * the engine, so the benchmarks that use them clear them at the end. The sound benchmark also
 * reports heap allocations per play.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/ui/ExtendedGridLayoutGroup.h"

using namespace tolvanne;

namespace {

// 300 endless animations, each moving, scaling and turning its own object.
void BM_Animations300WithThreeUnits_Frame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine e;
    engine::GameObject::Create("Animations")->AddComponent<AnimationController>();
    // One frame runs first, so the controller is up before animations are handed to it.
    e.RunFrame(1.0 / 60);
    std::vector<AnimationRoutinePtr> playing;
    for (int i = 0; i < 300; ++i) {
        engine::Transform* t = engine::GameObject::Create("Item" + std::to_string(i))->transform();
        AnimationStage stage;
        for (AnimationTarget target :
             {AnimationTarget::LocalPosition, AnimationTarget::LocalScale, AnimationTarget::Rotation}) {
            AnimationUnit u;
            u.animationTarget = target;
            u.transformTarget = t;
            // The three units share this target value, whether they move, scale or turn.
            u.toVector3 = {1, 1, 90};
            // Durations go from 0.5 s to 0.799 s, or from 30 to about 48 frames at 60 frames a
            // second.
            u.duration = 0.5f + 0.001f * static_cast<float>(i);  // repetitions end on different frames
            stage.units.push_back(u);
        }
        AnimationData data;
        // Endless looping keeps the load constant however many frames the benchmark runs.
        data.outerLoopCount = -1;
        data.stages = {stage};
        playing.push_back(AnimationController::Play(data));
    }
    for (auto _ : state) e.RunFrame(1.0 / 60);
    // Read before the animations are stopped, so the counter shows how many were still running
    // after the last timed frame.
    state.counters["animations"] = static_cast<double>(AnimationController::runningAnimations().size());
    for (auto& r : playing) r->Stop();
    // The list is static, so entries left in it would reach into the next benchmark after this
    // engine and its objects are gone.
    AnimationController::runningAnimations().clear();
}
BENCHMARK(BM_Animations300WithThreeUnits_Frame)->Unit(benchmark::kMillisecond);

void BM_ExtendedGridLayout64Children(benchmark::State& state) {
    engine::Engine e;
    auto* parent = engine::GameObject::Create("Grid")->AddComponent<engine::RectTransform>();
    parent->setSizeDelta({1000, 1200});
    auto* grid = parent->gameObject()->AddComponent<ExtendedGridLayoutGroup>();
    // Nine cells of 100 with gaps of 10 take 980 of the 1000 width and a tenth would not fit, so
    // the 64 children need at least eight rows, 870 high.
    grid->setCellSize({100, 100});
    grid->setSpacing({10, 10});
    grid->setChildAlignment(engine::TextAnchor::UpperCenter);
    for (int i = 0; i < 64; ++i)
        engine::GameObject::Create("Cell", parent)->AddComponent<engine::RectTransform>();
    for (auto _ : state) {
        // The four calls follow the order of a layout pass, width before height, and are made
        // directly so that no other frame work is timed.
        grid->CalculateLayoutInputHorizontal();
        grid->SetLayoutHorizontal();
        grid->CalculateLayoutInputVertical();
        grid->SetLayoutVertical();
    }
    state.counters["children"] = static_cast<double>(grid->rectChildren().size());
}
BENCHMARK(BM_ExtendedGridLayout64Children)->Unit(benchmark::kMicrosecond);

// A one-shot effect played and, so the pool stays warm, stopped again: the pair's cost is an upper
// bound of PlaySound's.
void BM_PlaySoundOneShot(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine e;
    SFXController::ResetSharedState();
    auto* go = engine::GameObject::Create("SFXController");
    auto* pool = go->AddComponent<AudioSourcePool>();
    // Each pooled object carries its audio source and an item that points to it.
    pool->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                              auto* item = g.AddComponent<AudioSourceItem>();
                                              item->source = g.AddComponent<engine::AudioSource>();
                                          }};
    pool->poolParent = pool->transform();
    pool->setInitialPoolSize(8);
    e.BeginLifecycleBatch();
    auto* sfx = go->AddComponent<SFXController>();
    // The pool is assigned before the batch closes, so the controller has it when the batch ends.
    sfx->audioSourcePool = pool;
    e.EndLifecycleBatch();
    e.RunFrame(1.0 / 60);
    const engine::AudioClipPtr clip = engine::AudioClip::CreateSilent("Click", 0.1f);
    const int key = clip->GetInstanceID();
    // PlaySound is evaluated first and its id goes straight to the stop call, so one sound at a
    // time is playing.
    for (int i = 0; i < 64; ++i)  // grow the tables
        SFXController::StopSoundInstance(key, SFXController::PlaySound(clip, SoundType::Effect, 1, false));
    // Taken after the 64 warm-up pairs, so growing the tables is not counted.
    const std::uint64_t before = bench::AllocationCount();
    std::uint64_t plays = 0;
    for (auto _ : state) {
        const int id = SFXController::PlaySound(clip, SoundType::Effect, 1, false);
        SFXController::StopSoundInstance(key, id);
        ++plays;
    }
    // Covers the play and the stop together. The test avoids dividing by zero if the loop never
    // ran.
    state.counters["allocationsPerPlay"] =
        plays ? static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(plays) : 0;
    SFXController::ResetSharedState();
}
BENCHMARK(BM_PlaySoundOneShot)->Unit(benchmark::kNanosecond);

}  // namespace
