// Component callbacks: when each runs, in which order, and what survives a destroy.
#include <stdexcept>
#include <utility>

#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Takes components through creation, activation, frames and destruction, and compares the
// callbacks they recorded with the exact order expected. Probes write entries such as "a.Awake" to
// the fixture's trace; a test sets up objects, runs Frame and then looks at the trace. TakeTrace
// returns the entries and empties the trace, so a bare call discards the setup's callbacks. Only
// filters by callback and leaves the trace in place, so it can be asked several times.
class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, ActiveObjectAwakesAtOnceAndStartsInFirstFrame) {
    MakeProbe("a");
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Awake", "a.OnEnable"));
    Frame();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    Frame();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectAwakesAtFirstActivationOnly) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    MakeProbe("a", parent);
    // Even a whole frame brings no callback while an ancestor is inactive.
    Frame();
    EXPECT_THAT(TakeTrace(), IsEmpty());

    parent->SetActive(true);
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Awake", "a.OnEnable"));
    Frame();
    parent->SetActive(false);
    parent->SetActive(true);
    Frame();
    // Covers two frames with an off and on switch between them. The second activation brings
    // OnEnable again, but neither Awake nor Start is repeated.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable",
                                         "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryAncestor) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->transform());
    auto* c = GameObject::Create("c", b->transform());
    struct Case {
        bool a, b, c;
    };
    // Every case sets all three flags, so none depends on the one before. With true, false, true,
    // object c is active itself but not in the hierarchy, because b above it is off.
    for (const Case k : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true},
                         Case{true, true, false}, Case{false, false, false}}) {
        a->SetActive(k.a);
        b->SetActive(k.b);
        c->SetActive(k.c);
        EXPECT_EQ(c->activeSelf(), k.c);
        EXPECT_EQ(b->activeInHierarchy(), k.a && k.b);
        EXPECT_EQ(c->activeInHierarchy(), k.a && k.b && k.c) << k.a << k.b << k.c;
    }
}

TEST_F(LifecycleTest, DisabledComponentAwakesWithoutEnableAndStartsAfterEnable) {
    auto* go = GameObject::Create("go");
    // Switched off before the probe is added, so that its Awake waits until the component has been
    // disabled. On an active object Awake and OnEnable would run as soon as it is added.
    go->SetActive(false);
    auto* p = AddProbe(go, "a");
    p->setEnabled(false);
    go->SetActive(true);
    Frame();
    // Awake depends on the object being active and not on the component being enabled; OnEnable,
    // Start and the updates need both.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Awake"));
    EXPECT_FALSE(p->isActiveAndEnabled());

    p->setEnabled(true);
    EXPECT_TRUE(p->isActiveAndEnabled());
    Frame();
    p->setEnabled(false);
    Frame();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable"));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsFirstFrameStartsOnlyOnceReenabled) {
    auto* p = MakeProbe("a");
    // Awake and OnEnable have already run, but Start has not, as no frame has passed. The three
    // frames that follow must not use it up: it runs once, in the first frame after enabling.
    p->setEnabled(false);
    Frame(3);
    p->setEnabled(true);
    Frame(2);
    EXPECT_THAT(Only("Start"), ElementsAre("a.Start"));
    EXPECT_THAT(Only("Update"), ElementsAre("a.Update", "a.Update"));
}

TEST_F(LifecycleTest, EveryStartOfAFrameRunsBeforeAnyUpdate) {
    MakeProbe("a");
    MakeProbe("b");
    TakeTrace();
    Frame();
    EXPECT_THAT(TakeTrace(),
                ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    auto* a = MakeProbe("a");
    Frame();
    bool made = false;
    // The exchange lets only the first Update make a probe; otherwise every later frame would add
    // another one.
    a->onUpdate = [&] {
        if (!std::exchange(made, true)) MakeProbe("b");
    };
    TakeTrace();
    Frame();
    // The new component wakes at once but gets neither Update nor LateUpdate in this frame,
    // because it has not started yet.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"));
    Frame();
    EXPECT_THAT(TakeTrace(), ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentMadeDuringStartStartsInTheSameFrame) {
    auto* a = MakeProbe("a");
    // The start phase also picks up components made while it runs, so b has started before the
    // first Update of the frame.
    a->onStart = [&] { MakeProbe("b"); };
    TakeTrace();
    Frame();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "b.Awake", "b.OnEnable", "b.Start", "a.Update",
                                         "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, UpdatesRunInComponentCreationOrderAcrossObjects) {
    auto* x = GameObject::Create("x");
    auto* y = GameObject::Create("y");
    // The probes' numbers give their creation order, with 1 and 3 on x and 2 on y in between.
    AddProbe(x, "1");
    auto* second = AddProbe(y, "2");
    AddProbe(x, "3");
    Frame();
    // Takes out the middle one, so the probe added later has to queue behind 3 in an order that
    // has been closed up.
    Object::Destroy(second);
    Frame();  // the destroy compacts the order
    AddProbe(y, "4");
    TakeTrace();
    Frame();
    EXPECT_THAT(Only("Update"), ElementsAre("1.Update", "3.Update", "4.Update"));
    EXPECT_THAT(Only("LateUpdate"), ElementsAre("1.LateUpdate", "3.LateUpdate", "4.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    // One reference of each kind (object, probe, base component, transform), as all of them must
    // read as null after the destroy.
    Ref<GameObject> bObj = b->gameObject();
    Ref<Probe> bRef = b;
    Ref<Component> bComp = b;
    Ref<Transform> bTransform = b->transform();
    // Runs before b's own Update of that frame. As the destroy waits for the frame's end, b still
    // gets Update and LateUpdate, then OnDisable and OnDestroy.
    a->onUpdate = [&] {
        Object::Destroy(bObj.get());
        EXPECT_TRUE(bObj);  // still there until the frame ends
        EXPECT_TRUE(bObj->destroyPending());
    };
    Frame();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                         "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                         "b.OnDisable", "b.OnDestroy"));
    EXPECT_FALSE(bObj);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(bComp);
    EXPECT_FALSE(bTransform);
    EXPECT_EQ(bRef.get(), nullptr);
    EXPECT_TRUE(bRef == nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    // The hook reaches through bObj, which is null from here on, so it must be gone before the
    // next frame.
    a->onUpdate = nullptr;
    Frame();  // the freed object is not called again
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsWholeSubtree) {
    auto* root = MakeProbe("root");
    auto* child = MakeProbe("child", root->gameObject());
    auto* grandchild = MakeProbe("grandchild", child->gameObject());
    Ref<Probe> refs[] = {root, child, grandchild};
    Ref<GameObject> gcObj = grandchild->gameObject();
    Object::Destroy(root->gameObject());
    Frame();
    for (auto& r : refs) EXPECT_FALSE(r);
    EXPECT_FALSE(gcObj);
    // Compared without order: the test fixes that each of the three is destroyed once, not which
    // goes first.
    EXPECT_THAT(Only("OnDestroy"),
                ::testing::UnorderedElementsAre("root.OnDestroy", "child.OnDestroy", "grandchild.OnDestroy"));
    EXPECT_EQ(Only("OnDisable").size(), 3u);
    EXPECT_EQ(scenes().GetActiveScene().rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsItsObject) {
    auto* p = MakeProbe("a");
    auto* keep = AddProbe(p->gameObject(), "keep");
    Ref<GameObject> obj = p->gameObject();
    // Passing the component instead of its object destroys just that component. The second probe
    // of the same type stays, and is what GetComponent finds afterwards.
    Object::Destroy(p);
    Frame();
    EXPECT_THAT(Only("OnDestroy"), ElementsAre("a.OnDestroy"));
    TakeTrace();
    Frame();
    EXPECT_TRUE(obj);
    EXPECT_EQ(obj->GetComponent<Probe>(), keep);
    EXPECT_EQ(obj->GetComponents<Probe>().size(), 1u);
    EXPECT_THAT(Only("Update"), ElementsAre("keep.Update"));
}

TEST_F(LifecycleTest, ObjectThatNeverAwokeGetsNoDisableOrDestroyCallback) {
    auto* go = GameObject::Create("go");
    // Done before the probe is added, so it never gets Awake. Callbacks come in pairs: without
    // Awake there is no OnDestroy, and without OnEnable no OnDisable.
    go->SetActive(false);
    AddProbe(go, "a");
    Object::Destroy(go);
    Frame();
    EXPECT_THAT(TakeTrace(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyImmediateOfALaterComponentDuringUpdateSkipsIt) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    Ref<Probe> bRef = b;
    // Probe b was made later, so its Update is still to come when a destroys it, and the running
    // update pass has to skip it. The check on bRef matters in the second frame, when b no longer
    // exists.
    a->onUpdate = [&] {
        if (bRef) Object::DestroyImmediate(bRef->gameObject());
    };
    TakeTrace();
    Frame(2);
    EXPECT_THAT(Only("Update"), ElementsAre("a.Update", "a.Update"));
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, OnDestroyMayDestroyOthersAndAllGoTheSameFrame) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    Ref<Probe> bRef = b;
    // Asks for another destroy while the destroys of this frame are being carried out. It is
    // handled in the same frame and not left for the next.
    a->onDestroy = [&] { Object::Destroy(bRef.get()); };
    Object::Destroy(a->gameObject());
    Frame();
    EXPECT_FALSE(bRef);
    EXPECT_THAT(Only("OnDestroy"), ElementsAre("a.OnDestroy", "b.OnDestroy"));
}

TEST_F(LifecycleTest, ObjectsAndComponentsKeepStableDistinctInstanceIds) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    const int ids[] = {a->GetInstanceID(), a->gameObject()->GetInstanceID(), a->transform()->GetInstanceID(),
                       b->GetInstanceID(), b->gameObject()->GetInstanceID()};
    // Starting j at i + 1 compares each pair once and no id with itself.
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_NE(ids[i], ids[j]);
    // Frames, deactivation and a new parent are all changes that must leave the ids as they were.
    Frame(3);
    b->gameObject()->SetActive(false);
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(a->GetInstanceID(), ids[0]);
    EXPECT_EQ(b->gameObject()->GetInstanceID(), ids[4]);
}

TEST_F(LifecycleTest, ApplicationPauseFocusAndQuitReachEnabledComponents) {
    MakeProbe("a");
    auto* off = MakeProbe("off");
    off->setEnabled(false);
    TakeTrace();
    engine_.SetApplicationPaused(false);  // resume without a pause is not delivered
    // Only a change of state is delivered, so pausing twice gives one Pause(true).
    engine_.SetApplicationPaused(true);
    engine_.SetApplicationPaused(true);
    engine_.SetApplicationPaused(false);
    engine_.SetApplicationFocus(false);
    engine_.SetApplicationFocus(true);
    EXPECT_TRUE(!engine_.applicationPaused());
    // Shutdown sends Quit to the enabled component and then takes everything down. The disabled
    // one did awake, so it gets OnDestroy, but neither Quit nor OnDisable.
    engine_.Shutdown();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Pause(true)", "a.Pause(false)", "a.Focus(false)", "a.Focus(true)",
                                         "a.Quit", "a.OnDisable", "a.OnDestroy", "off.OnDestroy"));
}

TEST_F(LifecycleTest, ExceptionInAnyCallbackIsLoggedAndTheFrameGoesOn) {
    struct Case {
        const char* callback;
        // A pointer to one of Probe's hook members, so that a single loop can place the throwing
        // hook on a different callback each round.
        std::function<void()> Probe::*action;
    };
    const Case cases[] = {{"Awake", &Probe::onAwake},           {"OnEnable", &Probe::onEnable},
                          {"Start", &Probe::onStart},           {"Update", &Probe::onUpdate},
                          {"LateUpdate", &Probe::onLateUpdate}, {"OnDisable", &Probe::onDisable},
                          {"OnDestroy", &Probe::onDestroy}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.callback);
        log_.clear();
        TakeTrace();
        // Holds back Awake and OnEnable until the batch ends. Without it both would run inside
        // MakeProbe, before the throwing hook could be set.
        engine_.BeginLifecycleBatch();
        auto* bad = MakeProbe("bad");
        bad->*k.action = [] { throw std::runtime_error("boom"); };
        MakeProbe("good");
        engine_.EndLifecycleBatch();
        Frame();
        // Makes OnDisable and OnDestroy run as well, so each of the seven hooks is reached in its
        // round. The frame before it covers Start and the updates, and the one after it shows the
        // good probe carrying on.
        Object::DestroyImmediate(bad->gameObject());
        Frame();
        // Exactly one: the hook that throws runs once per round, as the bad probe lives for a
        // single frame.
        EXPECT_EQ(log_.count(LogType::Exception), 1u);
        EXPECT_TRUE(log_.contains(std::string(k.callback) + ": boom"));
        // One frame with both probes, then one with the good probe alone. The bad one still gets
        // its Update when an earlier callback such as Awake threw.
        EXPECT_THAT(Only("Update"), ElementsAre("bad.Update", "good.Update", "good.Update"));
        EXPECT_THAT(Only("OnDestroy"), ElementsAre("bad.OnDestroy"));
        // Clears the good probe away, so it adds nothing to the next round's trace.
        Object::Destroy(GameObject::Find("good"));
        Frame();
    }
    // A non-standard exception type is caught as well.
    auto* odd = MakeProbe("odd");
    // An int carries no message text, so the log names the callback and calls the exception
    // unknown.
    odd->onUpdate = [] { throw 42; };
    log_.clear();
    Frame();
    EXPECT_TRUE(log_.contains("Update: unknown exception"));
}

TEST_F(LifecycleTest, InstantiatedTemplateHasEveryFieldSetBeforeAwake) {
    auto* parent = GameObject::Create("parent");
    // The builder fills the root and its child, and Awake waits until it is done. A probe records
    // its value during Awake, so awakeValue shows 7 and 9 only if the fields were set first.
    Template t{"Card", [&](GameObject& root) {
                   auto* p = AddProbe(&root, "card");
                   p->value = 7;
                   auto* child = GameObject::Create("face", root.transform());
                   AddProbe(child, "face")->value = 9;
               }};
    GameObject* card = Instantiate(t, parent->transform());
    EXPECT_EQ(card->name(), "Card(Clone)");
    EXPECT_EQ(card->parent(), parent);
    EXPECT_EQ(card->GetComponent<Probe>()->awakeValue, 7);
    // The search begins with the object itself, so the card's own probe is found before the one on
    // its child.
    EXPECT_EQ(card->GetComponentInChildren<Probe>(), card->GetComponent<Probe>());
    EXPECT_EQ(card->transform()->Find("face")->gameObject()->GetComponent<Probe>()->awakeValue, 9);
    EXPECT_THAT(TakeTrace(), ElementsAre("card.Awake", "card.OnEnable", "face.Awake", "face.OnEnable"));

    // Under an inactive parent nothing awakes until the parent activates.
    parent->SetActive(false);
    TakeTrace();
    // The same template is used a second time; each call runs the builder again and makes a
    // separate object.
    GameObject* hidden = Instantiate(t, parent->transform());
    EXPECT_THAT(TakeTrace(), IsEmpty());
    parent->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<Probe>()->awakeValue, 7);
}

TEST_F(LifecycleTest, AwakeInALifecycleBatchSeesObjectsMadeAfterIt) {
    GameObject* seen = nullptr;
    engine_.BeginLifecycleBatch();
    auto* first = MakeProbe("first");
    // Looks for an object made only after this one. It is found because the batch delays every
    // Awake until both exist.
    first->onAwake = [&] { seen = GameObject::Find("second"); };
    MakeProbe("second");
    EXPECT_THAT(trace, IsEmpty());
    engine_.EndLifecycleBatch();
    EXPECT_NE(seen, nullptr);
    EXPECT_THAT(TakeTrace(), ElementsAre("first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"));
}

// The documented frame order, observed through hooks, callbacks and routines.
TEST_F(LifecycleTest, FrameRunsItsPhasesInTheDocumentedOrder) {
    auto* p = MakeProbe("c");
    struct Case {
        FramePhase phase;
        const char* name;
    };
    for (const Case k : {Case{FramePhase::Input, "input"}, Case{FramePhase::SceneLoad, "sceneload"},
                         Case{FramePhase::Layout, "layout"}, Case{FramePhase::Draw, "draw"},
                         Case{FramePhase::Destroy, "destroyhook"}})
        engine_.AddFrameHook(k.phase, [this, name = k.name] { trace.push_back(name); });
    scenes().AddToBuild("level", [this](Scene) { trace.push_back("build"); });
    // Only requests the scene: its builder runs in the next frame, between the input hook and the
    // scene load hook.
    scenes().LoadScene("level", LoadSceneMode::Additive);
    // The coroutine uses what this lambda captured after it has been suspended, so the lambda is
    // kept in a named local that outlives the frame.
    auto routine = [&]() -> Routine {
        co_await Wait::NextFrame();
        trace.push_back("routine");
        co_await Wait::EndOfFrame();
        trace.push_back("endofframe");
    };
    p->StartRoutine(routine());
    auto* doomed = MakeProbe("doomed");
    // Disabled, so it gets no Start, updates or OnDisable. Its OnDestroy is left as the single
    // mark of when the frame carries out its destroys, which is before the destroy hook.
    doomed->setEnabled(false);
    Object::Destroy(doomed);
    TakeTrace();
    Frame();
    EXPECT_THAT(TakeTrace(),
                ElementsAre("input", "build", "sceneload", "c.Start", "c.Update", "routine", "c.LateUpdate",
                            "layout", "draw", "endofframe", "doomed.OnDestroy", "destroyhook"));
}

}  // namespace
