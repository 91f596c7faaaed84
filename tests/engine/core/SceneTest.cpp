// Scenes: build list, single and additive loads, held asynchronous activation, unloads,
// survivors of scene loads, the active scene and the runtime hooks.
#include <stdexcept>

#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives the scene manager through whole frames and checks which scenes stay loaded, which objects
// live on and which events fire. The fixture registers three buildable scenes and hooks recorders
// to the scene events; a test then requests loads or unloads, steps frames and compares the
// recordings with the probe trace and the captured log. LoadScene and the async calls only take
// effect in a later Frame(), while LoadSceneNow has done its work when it returns, so tests use it
// for setup. Recordings pile up across loads, so a test that checks one step clears them just
// before it.
class SceneTest : public CoreTest {
protected:
    // Registration order fixes the build indices the tests rely on: boot is 0, menu is 1 and level
    // is 2.
    SceneTest() {
        // Each scene makes one root "<scene>.root" holding a probe tagged with the scene name.
        for (const char* name : {"boot", "menu", "level"})
            scenes().AddToBuild(name, [this, name](Scene s) {
                // The builder runs long after the loop has ended. It captured a copy of the
                // pointer, and the string literal behind it outlives the fixture.
                built.push_back(s.name());
                auto* root = GameObject::Create(std::string(name) + ".root");
                AddProbe(root, name);
            });
        scenes().sceneLoaded.Add([this](Scene s, LoadSceneMode m) {
            events.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        // Recorded by handle, so a test can match the event against a Scene value it kept, even
        // once that scene is gone.
        scenes().sceneUnloaded.Add(
            [this](Scene s) { events.push_back("unloaded " + std::to_string(s.handle())); });
        scenes().activeSceneChanged.Add(
            [this](Scene, Scene now) { events.push_back("active " + now.name()); });
    }
    // Follows the manager's index order, which is load order. The scene holding the survivors is
    // not part of this list.
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (int i = 0; i < scenes().sceneCount(); ++i) out.push_back(scenes().GetSceneAt(i).name());
        return out;
    }
    // Grows when a fixture builder actually runs, not when a load is requested, which is how tests
    // tell a queued load from an applied one. Scenes registered inside a test do not add to it.
    std::vector<std::string> built;
    std::vector<std::string> events;
};

TEST_F(SceneTest, BuildListKnowsScenesByIndexAndName) {
    EXPECT_EQ(scenes().sceneCountInBuildSettings(), 3);
    // Both requests wait for the same frame and run in order. The single load must come first,
    // since the other way round it would remove menu again.
    scenes().LoadScene(2);
    scenes().LoadScene("menu", LoadSceneMode::Additive);
    Frame();
    EXPECT_THAT(built, ElementsAre("level", "menu"));
    EXPECT_EQ(scenes().GetSceneByName("level").buildIndex(), 2);
    EXPECT_EQ(scenes().GetSceneByBuildIndex(1).name(), "menu");
    // Being in the build list is not enough: boot was never loaded, so the lookup gives an invalid
    // Scene.
    EXPECT_FALSE(scenes().GetSceneByName("boot").IsValid());

    // Three bad requests, three errors: an unknown name, index 7 in a list of three, and the
    // unknown name again through the async call, which also returns null.
    scenes().LoadScene("nowhere");
    scenes().LoadScene(7);
    EXPECT_EQ(scenes().LoadSceneAsync("nowhere"), nullptr);
    EXPECT_EQ(log_.count(LogType::Error), 3u);
    EXPECT_TRUE(log_.contains("'nowhere' couldn't be loaded"));
}

TEST_F(SceneTest, SynchronousLoadAppliesAtTheStartOfTheNextFrame) {
    scenes().LoadScene("menu");
    // The request is only queued so far, so the builder has not run.
    EXPECT_THAT(built, IsEmpty());
    EXPECT_FALSE(scenes().GetSceneByName("menu").isLoaded());
    Frame();
    // Built, awoken, started and updated in the same frame.
    EXPECT_THAT(trace,
                ElementsAre("menu.Awake", "menu.OnEnable", "menu.Start", "menu.Update", "menu.LateUpdate"));
    const Scene menu = scenes().GetActiveScene();
    EXPECT_EQ(menu.name(), "menu");
    EXPECT_TRUE(menu.isLoaded());
    EXPECT_TRUE(menu.IsValid());
    ASSERT_EQ(menu.rootCount(), 1);
    EXPECT_EQ(menu.GetRootGameObjects()[0]->name(), "menu.root");
    EXPECT_EQ(GameObject::Find("menu.root")->scene(), menu);
    // A scene with handle 1 exists before any test loads one, and the single load removes it. The
    // order is fixed: old scene unloaded, active scene changed, new scene loaded.
    EXPECT_THAT(events, ElementsAre("unloaded 1", "active menu", "loaded menu single"));
}

TEST_F(SceneTest, SceneBuilderRunsInALifecycleBatch) {
    GameObject* seenInAwake = nullptr;
    scenes().AddToBuild("pair", [&](Scene) {
        auto* first = MakeProbe("first");
        // Finding "second" from the Awake of "first" works only if Awake waits until the builder
        // has returned. The callback itself is also attached after the probe exists, so an
        // immediate Awake would miss it.
        first->onAwake = [&] { seenInAwake = GameObject::Find("second"); };
        // Set after creation, yet awakeValue reads 3 below, again because Awake is put off to the
        // end of the batch.
        first->value = 3;
        MakeProbe("second");
    });
    scenes().LoadSceneNow("pair");
    EXPECT_NE(seenInAwake, nullptr);
    EXPECT_EQ(GameObject::Find("first")->GetComponent<Probe>()->awakeValue, 3);
}

TEST_F(SceneTest, ObjectHiddenWhileItsSceneIsBuiltAwakesOnlyWhenShown) {
    GameObject* popup = nullptr;
    scenes().AddToBuild("popups", [&](Scene) {
        popup = GameObject::Create("popup");
        AddProbe(popup, "popup");
        // Hidden before the batch closes, so the probe is inactive when the awakening happens and
        // is passed over.
        popup->SetActive(false);
    });
    scenes().LoadSceneNow("popups");
    Frame();
    EXPECT_THAT(trace, IsEmpty());
    popup->SetActive(true);
    Frame();
    EXPECT_THAT(trace, ElementsAre("popup.Awake", "popup.OnEnable", "popup.Start", "popup.Update",
                                   "popup.LateUpdate"));
}

TEST_F(SceneTest, SingleLoadDestroysEarlierScenesButNotSurvivors) {
    scenes().LoadSceneNow("boot");
    auto* keeper = MakeProbe("keeper");
    DontDestroyOnLoad(keeper->gameObject());
    // Created under keeper, so it lives in the survivors' scene from the start without being a
    // root there.
    auto* child = MakeProbe("child", keeper->gameObject());
    DontDestroyOnLoad(child->gameObject());  // only roots can survive: warned, and it goes with its root
    EXPECT_EQ(log_.count(LogType::Warning), 1u);
    scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    // A Ref turns false when its object is destroyed, so it can still be tested after the load,
    // when a raw pointer would dangle.
    Ref<Probe> bootProbe = GameObject::Find("boot.root")->GetComponent<Probe>();
    // Drops the setup callbacks, so the Only() checks below see just the frame of the single load.
    TakeTrace();

    scenes().LoadScene("level");
    Frame();
    EXPECT_FALSE(bootProbe);
    EXPECT_EQ(GameObject::Find("menu.root"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper->gameObject());
    EXPECT_EQ(keeper->gameObject()->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(child->gameObject()->scene(), keeper->gameObject()->scene());
    EXPECT_THAT(LoadedNames(), ElementsAre("level"));
    // Both earlier scenes go, in the order they were loaded, and neither keeper nor child is among
    // the destroyed.
    EXPECT_THAT(Only("OnDestroy"), ElementsAre("boot.OnDestroy", "menu.OnDestroy"));
    // Survivors update ahead of the new scene's objects, and a parent ahead of its child.
    EXPECT_THAT(Only("Update"), ElementsAre("keeper.Update", "child.Update", "level.Update"));

    // Survivors stay across any number of loads.
    scenes().LoadSceneNow("boot");
    EXPECT_TRUE(IsAlive(keeper));
    // One root, not two: child hangs below keeper.
    EXPECT_EQ(scenes().dontDestroyOnLoadScene().rootCount(), 1);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    scenes().LoadSceneNow("boot");
    events.clear();
    scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    EXPECT_EQ(scenes().GetActiveScene().name(), "boot");
    EXPECT_THAT(LoadedNames(), ElementsAre("boot", "menu"));
    // Nothing was unloaded and the active scene stayed, so the load itself is the only event.
    EXPECT_THAT(events, ElementsAre("loaded menu additive"));
    EXPECT_EQ(GameObject::Find("menu.root")->scene().name(), "menu");
    EXPECT_EQ(GameObject::Create("later")->scene().name(), "boot");  // new objects go to the active scene
}

TEST_F(SceneTest, ActiveSceneCanBeChangedWithAnEvent) {
    const Scene boot = scenes().LoadSceneNow("boot");
    const Scene menu = scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    events.clear();
    EXPECT_TRUE(scenes().SetActiveScene(menu));
    EXPECT_TRUE(scenes().SetActiveScene(menu));  // already active: no event
    // Refused, like the unknown handle 999 below: the survivors' scene cannot become active.
    // Neither attempt adds an event.
    EXPECT_FALSE(scenes().SetActiveScene(scenes().dontDestroyOnLoadScene()));
    EXPECT_FALSE(scenes().SetActiveScene(Scene(999)));
    EXPECT_THAT(events, ElementsAre("active menu"));
    EXPECT_EQ(GameObject::Create("x")->scene(), menu);
    EXPECT_NE(boot, menu);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    scenes().LoadSceneNow("boot");
    auto op = scenes().LoadSceneAsync("level");
    ASSERT_NE(op, nullptr);
    // Must be set before the next frame runs, or the load could activate before the hold applies.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed.Add([&](AsyncOperation* o) {
        ++completed;
        EXPECT_TRUE(o->isDone());
    });
    float last = op->progress();
    EXPECT_EQ(last, 0.f);
    // Thirty frames are far more than the load needs, so the loop covers both the climb and the
    // wait: progress never falls and never passes 0.9.
    for (int i = 0; i < 30; ++i) {
        Frame();
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // While held, nothing has been swapped: level is not loaded and boot's objects are still
    // there.
    EXPECT_FALSE(scenes().GetSceneByName("level").isLoaded());
    EXPECT_NE(GameObject::Find("boot.root"), nullptr);

    // The flag is read again during the next frame, so one Frame() finishes the load, takes
    // progress from 0.9 to 1 and fires the callback once.
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(scenes().GetActiveScene().name(), "level");
    EXPECT_EQ(GameObject::Find("boot.root"), nullptr);
}

TEST_F(SceneTest, LoadsQueuedBehindAHeldLoadWaitForIt) {
    auto held = scenes().LoadSceneAsync("menu", LoadSceneMode::Additive);
    held->allowSceneActivation = false;
    auto next = scenes().LoadSceneAsync("level", LoadSceneMode::Additive);
    Frame(10);
    EXPECT_FALSE(next->isDone());
    // Still exactly 0: the second load does not even begin while the held one blocks the queue.
    EXPECT_EQ(next->progress(), 0.f);
    held->allowSceneActivation = true;
    int frames = 0;
    // The cap of 20 frames makes a stuck queue fail the checks below instead of hanging the run.
    while (!next->isDone() && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(next->isDone());
    EXPECT_THAT(built, ElementsAre("menu", "level"));
}

TEST_F(SceneTest, AsyncUnloadDestroysTheScenesObjects) {
    scenes().LoadSceneNow("boot");
    const Scene menu = scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    Ref<GameObject> menuRoot = GameObject::Find("menu.root");
    events.clear();
    auto op = scenes().UnloadSceneAsync(menu);
    ASSERT_NE(op, nullptr);
    // Unloading is deferred like loading: the operation exists at once but completes in the next
    // frame.
    EXPECT_FALSE(op->isDone());
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(menuRoot);
    EXPECT_FALSE(menu.isLoaded());
    EXPECT_FALSE(menu.IsValid());
    // A stale handle answers with zero roots and may still be asked.
    EXPECT_EQ(menu.rootCount(), 0);
    EXPECT_THAT(LoadedNames(), ElementsAre("boot"));
    // Only the unload is reported, since boot was active throughout.
    EXPECT_THAT(events, ElementsAre("unloaded " + std::to_string(menu.handle())));
    EXPECT_EQ(scenes().UnloadSceneAsync(menu), nullptr);  // no longer loaded
    EXPECT_EQ(scenes().UnloadSceneAsync(scenes().dontDestroyOnLoadScene()), nullptr);
}

TEST_F(SceneTest, UnloadedListenersStillSeeWhichSceneWent) {
    scenes().LoadSceneNow("boot");
    const Scene menu = scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    std::string seen;
    scenes().sceneUnloaded.Add([&](Scene s) {
        // Listeners run at a point in between: name and build index can still be read, while the
        // objects are destroyed and isLoaded() is already false.
        seen = s.name() + "#" + std::to_string(s.buildIndex()) + (s.isLoaded() ? " loaded" : " unloaded") +
               (GameObject::Find("menu.root") ? " with objects" : " empty");
    });
    scenes().UnloadSceneAsync(menu);
    Frame();
    EXPECT_EQ(seen, "menu#1 unloaded empty");
    EXPECT_FALSE(menu.IsValid());    // afterwards the handle is stale
    scenes().LoadSceneNow("level");  // a single load unloads the others the same way
    EXPECT_EQ(seen, "boot#0 unloaded empty");
}

TEST_F(SceneTest, UnloadingTheActiveSceneMovesActivityToAnotherLoadedScene) {
    const Scene boot = scenes().LoadSceneNow("boot");
    scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    scenes().UnloadSceneAsync(boot);
    Frame();
    EXPECT_EQ(scenes().GetActiveScene().name(), "menu");
}

TEST_F(SceneTest, ObjectsMadeWhileASceneUnloadsDoNotOutliveIt) {
    const Scene boot = scenes().LoadSceneNow("boot");
    scenes().LoadSceneNow("menu", LoadSceneMode::Additive);
    // New objects go to the active scene, so boot has to be active for the straggler to land in
    // the scene being unloaded.
    scenes().SetActiveScene(boot);
    // An OnDestroy that makes a new object in the scene being unloaded.
    GameObject::Find("boot.root")->GetComponent<Probe>()->onDestroy = [this] { MakeProbe("straggler"); };
    scenes().UnloadSceneAsync(boot);
    Frame();
    EXPECT_EQ(GameObject::Find("straggler"), nullptr);
    Frame(2);  // the straggler, if it lingered anywhere, would be updated (and freed) here
    EXPECT_THAT(Only("Update"), ::testing::Each(::testing::Not(::testing::StartsWith("straggler"))));
}

TEST_F(SceneTest, CreateSceneMakesAnEmptyLoadedScene) {
    const Scene s = scenes().CreateScene("scratch");
    EXPECT_TRUE(s.IsValid());
    EXPECT_TRUE(s.isLoaded());
    EXPECT_EQ(s.name(), "scratch");
    // Scenes made at run time have no place in the build list, hence -1.
    EXPECT_EQ(s.buildIndex(), -1);
    EXPECT_EQ(s.rootCount(), 0);
    EXPECT_THAT(s.GetRootGameObjects(), IsEmpty());
    EXPECT_EQ(scenes().GetSceneByName("scratch"), s);
    EXPECT_FALSE(Scene().IsValid());
    scenes().SetActiveScene(s);
    auto* g = GameObject::Create("inside");
    EXPECT_EQ(s.rootCount(), 1);
    EXPECT_EQ(g->scene(), s);
}

TEST_F(SceneTest, RuntimeHooksRunOnceAroundTheFirstLoad) {
    std::vector<std::string> order;
    // The size of `built` dates each hook: 0 means no builder has run, 1 means the first scene was
    // just built.
    scenes().AddRuntimeHook(SceneManager::HookTime::BeforeSceneLoad,
                            [&] { order.push_back("before:" + std::to_string(built.size())); });
    scenes().AddRuntimeHook(SceneManager::HookTime::AfterSceneLoad, [&] {
        order.push_back("after:" + std::to_string(built.size()) + ":" +
                        (GameObject::Find("boot.root") ? "found" : "missing"));
    });
    scenes().LoadScene("boot");
    Frame();
    // A second load adds nothing to `order`, which shows that the hooks do not repeat.
    scenes().LoadScene("menu");
    Frame();
    EXPECT_THAT(order, ElementsAre("before:0", "after:1:found"));
}

// What tears down at the shutdown hook still finds the scenes' objects, after they heard the quit.
TEST_F(SceneTest, TheShutdownHookRunsOnceAfterTheQuitAndBeforeTheScenesGo) {
    // Writes into the probes' own trace, so the hook's place among Quit, OnDisable and OnDestroy
    // can be compared directly.
    scenes().AddRuntimeHook(SceneManager::HookTime::AtShutdown, [&] {
        trace.push_back(std::string("hook:") + (GameObject::Find("boot.root") ? "found" : "missing"));
    });
    scenes().LoadScene("boot");
    Frame();
    TakeTrace();
    engine_.Shutdown();
    // The repeated call must leave the trace as it is.
    engine_.Shutdown();
    EXPECT_THAT(trace, ElementsAre("boot.Quit", "hook:found", "boot.OnDisable", "boot.OnDestroy"));
}

TEST_F(SceneTest, ExceptionInASceneEventListenerIsLoggedAndTheFrameGoesOn) {
    scenes().sceneLoaded.Add([](Scene, LoadSceneMode) { throw std::runtime_error("listener failed"); });
    // Throws an int, so catching only std::exception would let it escape.
    scenes().activeSceneChanged.Add([](Scene, Scene) { throw 3; });
    scenes().sceneUnloaded.Add([](Scene) { throw std::runtime_error("unload listener failed"); });
    auto op = scenes().LoadSceneAsync("menu");
    op->completed.Add([](AsyncOperation*) { throw std::runtime_error("completion failed"); });
    // The trace below holds a single Update, so the activation has to fall in the last of these
    // four frames. If loading takes a different number of frames, this count must change with it.
    Frame(4);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(log_.contains("listener failed"));
    EXPECT_TRUE(log_.contains("completion failed"));
    EXPECT_TRUE(log_.contains("unload listener failed"));
    // One each from the unload, active-change, load and completion listeners.
    EXPECT_EQ(log_.count(LogType::Exception), 4u);
    // The rest of the frame ran: the new scene's probe started and updated in it.
    EXPECT_THAT(trace,
                ElementsAre("menu.Awake", "menu.OnEnable", "menu.Start", "menu.Update", "menu.LateUpdate"));
}

TEST_F(SceneTest, ExceptionInASceneBuilderIsLoggedAndLeavesTheEngineWorking) {
    scenes().AddToBuild("broken", [this](Scene) {
        MakeProbe("half");
        throw std::runtime_error("bad scene");
    });
    scenes().AddToBuild("odd", [](Scene) { throw 7; });
    scenes().LoadScene("broken");
    Frame();
    EXPECT_TRUE(log_.contains("bad scene"));
    EXPECT_THAT(Only("Awake"), ElementsAre("half.Awake"));  // the batch still closed
    scenes().LoadScene("odd");
    Frame();
    EXPECT_EQ(log_.count(LogType::Exception), 2u);
    // Made outside any scene build, so it must awake at once. Had a failed builder left its batch
    // open, "after.Awake" would be missing.
    MakeProbe("after");
    EXPECT_THAT(Only("Awake"), ElementsAre("half.Awake", "after.Awake"));
}

}  // namespace
