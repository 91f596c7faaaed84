// Per-frame costs of the engine core. Goals: update dispatch over 10,000 idle components
// <= 0.2 ms a frame; resuming 1,000 waiting routines <= 0.1 ms a frame; raising an event
// with 100 listeners <= 5 us.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

using namespace engine;

namespace {

class Idle : public Component {
public:
    void Update() override {}
    void LateUpdate() override {}
};

class Host : public Component {};

class Listener : public Component {
public:
    void OnRaise(int v) { sum += v; }
    int sum = 0;
};

// 10,000 idle components on 1,000 objects in chains ten deep; one frame per iteration.
void BM_UpdateDispatch10k(benchmark::State& state) {
    Engine engine;
    const int objects = 1000;
    const int perObject = static_cast<int>(state.range(0)) / objects;
    GameObject* previous = nullptr;
    for (int i = 0; i < objects; ++i) {
        Transform* parent = i % 10 && previous ? previous->transform() : nullptr;
        auto* g = GameObject::Create("object" + std::to_string(i), parent);
        for (int c = 0; c < perObject; ++c) g->AddComponent<Idle>();
        previous = g;
    }
    engine.RunFrame(1.0 / 60.0);  // starts
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    state.counters["components"] = static_cast<double>(objects * perObject);
}
BENCHMARK(BM_UpdateDispatch10k)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 routines each waiting for the next frame, on 100 components; one frame per iteration.
void BM_Resume1kRoutines(benchmark::State& state) {
    Engine engine;
    const int routines = static_cast<int>(state.range(0));
    std::vector<Host*> hosts;
    for (int i = 0; i < 100; ++i) hosts.push_back(GameObject::Create("host")->AddComponent<Host>());
    std::int64_t steps = 0;
    auto loop = [&steps]() -> Routine {
        for (;;) {
            co_await Wait::NextFrame();
            ++steps;
        }
    };
    for (int i = 0; i < routines; ++i) hosts[static_cast<size_t>(i) % hosts.size()]->StartRoutine(loop());
    engine.RunFrame(1.0 / 60.0);
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    benchmark::DoNotOptimize(steps);
    state.counters["routines"] = routines;
}
BENCHMARK(BM_Resume1kRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same 1,000 routines, but waiting out seconds: the frame scans them without resuming.
void BM_Scan1kSleepingRoutines(benchmark::State& state) {
    Engine engine;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto sleep = []() -> Routine { co_await Wait::Seconds(1e9); };
    for (int i = 0; i < 1000; ++i) host->StartRoutine(sleep());
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
}
BENCHMARK(BM_Scan1kSleepingRoutines)->Unit(benchmark::kMicrosecond);

// An empty frame, as the baseline the figures above include.
void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Raising an event with 100 listeners, half bound members of engine objects, half lambdas.
void BM_EventRaise100(benchmark::State& state) {
    Engine engine;
    auto* target = GameObject::Create("listener")->AddComponent<Listener>();
    Event<int> ev;
    int lambdaSum = 0;
    for (int i = 0; i < 50; ++i) {
        ev.Add(target, &Listener::OnRaise);
        ev.Add([&lambdaSum](int v) { lambdaSum += v; });
    }
    for (auto _ : state) ev.Invoke(1);
    benchmark::DoNotOptimize(lambdaSum);
    benchmark::DoNotOptimize(target->sum);
}
BENCHMARK(BM_EventRaise100)->Unit(benchmark::kNanosecond);

}  // namespace

namespace {

// Destroying 1,000 objects of ten idle components each while 1,000 routines wait elsewhere:
// every destroyed component stops its own routines (it has none here).
void BM_Destroy10kComponentsBeside1kRoutines(benchmark::State& state) {
    Engine engine;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto loop = []() -> Routine {
        for (;;) co_await Wait::NextFrame();
    };
    for (int i = 0; i < 1000; ++i) host->StartRoutine(loop());
    for (auto _ : state) {
        state.PauseTiming();
        engine.RunFrame(1.0 / 60.0);  // frees the previous round
        std::vector<GameObject*> objects;
        for (int i = 0; i < 1000; ++i) {
            objects.push_back(GameObject::Create("o"));
            for (int c = 0; c < 10; ++c) objects.back()->AddComponent<Idle>();
        }
        state.ResumeTiming();
        for (GameObject* g : objects) Object::DestroyImmediate(g);
    }
}
BENCHMARK(BM_Destroy10kComponentsBeside1kRoutines)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The device's zone offset for an explicit zone (tz database lookup).
void BM_ZoneOffset(benchmark::State& state) {
    Clock clock;
    clock.setTimeZone("Europe/Berlin");
    std::int64_t t = 1768478400;
    for (auto _ : state) benchmark::DoNotOptimize(clock.utcOffsetSeconds(t += 3600));
}
BENCHMARK(BM_ZoneOffset)->Unit(benchmark::kMicrosecond);

}  // namespace
