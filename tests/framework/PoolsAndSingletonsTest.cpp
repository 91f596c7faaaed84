/*
 * Exercises item pools, a bounded stack and four kinds of singleton against a real Engine. Pool
 * items wait in a queue and are hidden by the hooks that ActivatingPool supplies; taking one out
 * does not show it, so that step belongs to the caller. The singleton tests differ mainly in what
 * happens to a second instance and to the stored one on scene loads and shutdown. Several checks
 * need a frame to run first, because a duplicate is removed later than it is detected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/DropOutStack.h"
#include "framework/utilities/pools/ObjectPool.h"
#include "framework/utilities/pools/PredefinedObjectPool.h"
#include "framework/utilities/singletons/MonoSingleton.h"
#include "framework/utilities/singletons/Singleton.h"
#include "framework/utilities/singletons/SingletonPersistent.h"

using namespace engine;
using namespace tolvanne;

namespace pooltest {

struct Item : Component {};

// Supplies the show and hide hooks by switching the item's game object on and off. Taking the base
// as a parameter lets both kinds of pool share them.
template <class Base>
struct ActivatingPool : Base {
    void DisablePoolItem(Item* item) override { item->gameObject()->SetActive(false); }
    void EnablePoolItem(Item* item) override { item->gameObject()->SetActive(true); }
};
using ItemPool = ActivatingPool<ObjectPool<Item>>;
using PlacedPool = ActivatingPool<PredefinedObjectPool<Item>>;

class PoolTest : public ::testing::Test {
protected:
    // Declared first, because the initialisers of the next members already create game objects and
    // need a running engine.
    Engine e;
    Transform* parent = GameObject::Create("Items")->transform();
    ItemPool* pool = GameObject::Create("Pool")->AddComponent<ItemPool>();

    void SetUp() override {
        // New items are built from this template, so it has to be set before Initialize or the
        // first request.
        pool->itemTemplate = Template{"Item", [](GameObject& g) { g.AddComponent<Item>(); }};
        pool->poolParent = parent;
    }
    bool Hidden(const Item* i) const { return !i->gameObject()->activeSelf(); }
    bool UnderParent(const Item* i) const { return i->transform()->parent() == parent; }
};

TEST_F(PoolTest, PrefilledItemsComeFirstInOrderThenNewOnesAreMade) {
    pool->setInitialPoolSize(2);
    pool->setInitialPoolSize(-1);  // ignored
    EXPECT_EQ(pool->InitialPoolSize(), 2);
    pool->Initialize();
    // The second call must not fill the pool again, or the count and the number of children would
    // be 4.
    pool->Initialize();  // once only
    EXPECT_TRUE(pool->Initialized);
    EXPECT_EQ(pool->Count(), 2u);
    EXPECT_EQ(parent->childCount(), 2);

    Item* first = pool->GetItemFromPool();
    Item* second = pool->GetItemFromPool();
    // Items come out in the order in which they were created, first in, first out.
    EXPECT_EQ(first->transform(), parent->GetChild(0));
    EXPECT_EQ(second->transform(), parent->GetChild(1));
    // Empty queue: a new hidden copy under the parent, and so on without limit.
    for (int i = 0; i < 3; ++i) {
        Item* extra = pool->GetItemFromPool();
        ASSERT_TRUE(extra);
        EXPECT_TRUE(Hidden(extra));
        EXPECT_TRUE(UnderParent(extra));
        EXPECT_EQ(extra->gameObject()->name(), "Item(Clone)");
    }
    EXPECT_EQ(parent->childCount(), 5);

    // Shown first, so that the check after the return proves that putting an item back is what
    // hides it. The queue was empty, so the same item is next out.
    pool->EnablePoolItem(first);
    pool->PutItemBackToPool(first);
    EXPECT_TRUE(Hidden(first));
    EXPECT_EQ(pool->GetItemFromPool(), first);
}

TEST_F(PoolTest, DuplicateReturnIsRefusedAndDestroyedItemsAreSkipped) {
    pool->Initialize();  // size 0: every item on demand
    Item* a = pool->GetItemFromPool();
    Item* b = pool->GetItemFromPool();
    EXPECT_TRUE(Hidden(a));
    EXPECT_TRUE(UnderParent(a));

    LogCapture log;
    // The queue now holds a. The second return of a is refused with an error and the count stays
    // 1.
    pool->PutItemBackToPool(a, false);
    pool->EnablePoolItem(a);
    pool->PutItemBackToPool(a, false);
    EXPECT_EQ(log.count(LogType::Error), 1u);
    EXPECT_TRUE(log.contains("Trying to put a duplicate item into pool"));
    EXPECT_TRUE(Hidden(a));  // hidden again even though refused
    EXPECT_EQ(pool->Count(), 1u);
    // Passing true leaves the duplicate refused but logs no further error.
    pool->PutItemBackToPool(a, true);
    EXPECT_EQ(log.count(LogType::Error), 1u);
    EXPECT_EQ(pool->Count(), 1u);

    Object::DestroyImmediate(b->gameObject());
    // A destroyed item and a null pointer are both ignored, so the count does not change.
    pool->PutItemBackToPool(b);
    pool->PutItemBackToPool(nullptr);
    EXPECT_EQ(pool->Count(), 1u);

    // An item destroyed while it waits in the queue is never handed out.
    Object::DestroyImmediate(a->gameObject());
    // The only queued entry is the destroyed a. The pool passes over it and makes a new item
    // instead.
    Item* c = pool->GetItemFromPool();
    ASSERT_TRUE(c);
    EXPECT_NE(c, a);
}

TEST_F(PoolTest, PredefinedEntriesMakeThePool) {
    auto* placed = GameObject::Create("Placed")->AddComponent<PlacedPool>();
    // Set to a non-zero size to show that initialising from placed entries resets it: the pool
    // ends up with the three given items and no generated ones.
    placed->setInitialPoolSize(4);
    std::vector<Item*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(
            GameObject::Create(std::string(1, static_cast<char>('a' + i)), parent)->AddComponent<Item>());
        placed->predefinedElements.emplace_back(items.back());
    }
    placed->InitializeFromPredefinedEntries();
    EXPECT_EQ(placed->InitialPoolSize(), 0);
    EXPECT_EQ(placed->Count(), 3u);
    for (Item* i : items) {
        EXPECT_TRUE(Hidden(i));
        // Items leave in the order of the predefined list, the same first-in, first-out order as
        // in the plain pool.
        EXPECT_EQ(placed->GetItemFromPool(), i);
    }
}

TEST(DropOutStack, ForgetsTheOldestWhenFull) {
    DropOutStack<std::string> s(3);
    // The fourth push wraps round to slot 0 and replaces "a", so storage reads d, b, c while
    // popping gives d, c, b.
    for (const char* v : {"a", "b", "c", "d"}) s.Push(v);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s[0], "d");  // storage slot, overwritten
    EXPECT_EQ(s[1], "b");
    EXPECT_EQ(s.Pop(), "d");
    EXPECT_EQ(s.Pop(), "c");
    EXPECT_EQ(s.Pop(), "b");
    EXPECT_EQ(s.Count(), 0);
    LogCapture log;
    // Popping an empty stack returns a default value, logs an error and does not let the count go
    // below zero.
    EXPECT_EQ(s.Pop(), "");
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(log.count(LogType::Error), 1u);
    s.Push("x");
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s[0], "");
}

// ---- singletons ----

struct Keeper : MonoSingleton<Keeper> {
    int awakeBodies = 0;
    void Awake() override {
        // The base call has to come first, since it settles which component is the instance. A
        // later duplicate then sees another instance and returns before the body, so set-up work
        // runs once only.
        MonoSingleton<Keeper>::Awake();
        if (Instance() != this) return;
        ++awakeBodies;
    }
};

TEST(MonoSingleton, FirstInstanceIsKeptAndALaterComponentRemovesOnlyItself) {
    Engine e;
    Keeper* first = GameObject::Create("First")->AddComponent<Keeper>();
    GameObject* otherObj = GameObject::Create("Second");
    Ref<Keeper> second(otherObj->AddComponent<Keeper>());
    EXPECT_EQ(Keeper::Instance(), first);
    // The duplicate can still be read here: its removal waits for the frame run below, after which
    // the handle turns null but its game object lives on.
    EXPECT_EQ(second->awakeBodies, 0);
    EXPECT_EQ(first->awakeBodies, 1);
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(second);
    EXPECT_TRUE(IsAlive(otherObj));
    EXPECT_EQ(Keeper::Instance(), first);

    Object::DestroyImmediate(first->gameObject());
    // Destroying the kept instance clears the slot, so the next component created can take it.
    EXPECT_EQ(Keeper::Instance(), nullptr);
    Keeper* third = GameObject::Create("Third")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), third);
}

struct Newest : SingletonMono<Newest> {};

TEST(SingletonMono, NewestTakesOverAndQuitRemovesIt) {
    auto e = std::make_unique<Engine>();
    Newest* a = GameObject::Create("A")->AddComponent<Newest>();
    Newest* b = GameObject::Create("B")->AddComponent<Newest>();
    EXPECT_EQ(Newest::Instance(), b);
    // The earlier component is replaced as the instance but not destroyed.
    EXPECT_TRUE(IsAlive(a));
    GameObject* bObj = b->gameObject();
    // A handle is taken before shutdown because it turns null once the object is destroyed, which
    // a raw pointer cannot show.
    Ref<GameObject> bRef(bObj);
    e->Shutdown();
    EXPECT_EQ(Newest::Instance(), nullptr);
    EXPECT_FALSE(bRef);
}

struct Keepsake : SingletonPersistent<Keepsake> {
    int tag = 0;
};

TEST(SingletonPersistent, SurvivesSceneLoadsAndADuplicateRemovesItsObject) {
    Engine e;
    auto& sm = e.scenes();
    // Each scene builder creates its own Keepsake, so loading the second scene produces a rival to
    // the one kept from the first.
    sm.AddToBuild("One", [](Scene) { GameObject::Create("Keep1")->AddComponent<Keepsake>()->tag = 1; });
    sm.AddToBuild("Two", [](Scene) { GameObject::Create("Keep2")->AddComponent<Keepsake>()->tag = 2; });
    sm.LoadSceneNow("One");
    Keepsake* first = Keepsake::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag, 1);
    EXPECT_EQ(first->gameObject()->scene(), sm.dontDestroyOnLoadScene());

    sm.LoadSceneNow("Two");
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(Keepsake::Instance(), first);
    EXPECT_TRUE(IsAlive(first));
    // Here the duplicate takes its entire game object with it, unlike MonoSingleton, where only
    // the component goes.
    EXPECT_EQ(GameObject::Find("Keep2"), nullptr);
}

struct Lazy : Singleton<Lazy> {};

TEST(Singleton, CreatesOnDemandOnceAndFindsAPlacedOne) {
    {
        // Each block runs its own engine, and the instance of the previous run must not leak into
        // the next: the second block has to find the placed component, not the earlier one.
        Engine e;
        LogCapture log;
        Lazy* made = Lazy::Instance();
        ASSERT_TRUE(made);
        // The name contains the type with its namespace, so renaming either one means updating
        // this text and the shutdown message below.
        EXPECT_EQ(made->gameObject()->name(), "(singleton) pooltest::Lazy");
        EXPECT_EQ(made->gameObject()->scene(), e.scenes().dontDestroyOnLoadScene());
        EXPECT_EQ(Lazy::Instance(), made);
        EXPECT_EQ(e.FindObjectsOfType<Lazy>().size(), 1u);
    }
    {
        Engine e;
        LogCapture log;
        Lazy* placed = GameObject::Create("Placed")->AddComponent<Lazy>();
        EXPECT_EQ(Lazy::Instance(), placed);
        EXPECT_TRUE(log.contains("Creating singleton Placed"));
    }
    {
        Engine e;
        LogCapture log;
        Lazy* one = GameObject::Create("One")->AddComponent<Lazy>();
        GameObject::Create("Two")->AddComponent<Lazy>();
        // With two candidates the first one created is still returned, together with the logged
        // complaint.
        EXPECT_EQ(Lazy::Instance(), one);
        EXPECT_TRUE(
            log.contains("[Singleton] Something went really wrong  - there should never be more than 1 "
                         "singleton! Reopening the "
                         "scene might fix it."));
    }
}

TEST(Singleton, SceneChangeKeepsItAvailableAndOnlyAQuitClosesIt) {
    auto e = std::make_unique<Engine>();
    auto& sm = e->scenes();
    sm.AddToBuild("Board", [](Scene) { GameObject::Create("InScene")->AddComponent<Lazy>(); });
    sm.AddToBuild("Map", [](Scene) {});
    sm.LoadSceneNow("Board");
    Lazy* inScene = Lazy::Instance();
    ASSERT_TRUE(inScene);
    sm.LoadSceneNow("Map");  // destroys the scene's component
    // Losing the component in a scene change must not be taken for a quit, otherwise every later
    // request would return null.
    EXPECT_FALSE(Lazy::applicationIsQuitting());
    Lazy* again = Lazy::Instance();
    ASSERT_TRUE(again);
    // Compared by name, since the first object is gone by now and its pointer should no longer be
    // used.
    EXPECT_NE(again->gameObject()->name(), "InScene");

    e->Shutdown();
    EXPECT_TRUE(Lazy::applicationIsQuitting());
    LogCapture log;
    // After shutdown a request returns null and logs the reason instead of creating an object in
    // an engine that is closing.
    EXPECT_EQ(Lazy::Instance(), nullptr);
    EXPECT_TRUE(log.contains(
        "[Singleton] Instance 'pooltest::Lazy' already destroyed on application quit. Won't create again - "
        "returning null."));
    // The old engine is destroyed before the next one is created, so the two never exist side by
    // side. Starting the new one must clear the quitting flag.
    e.reset();

    // A later run starts open.
    Engine next;
    EXPECT_FALSE(Lazy::applicationIsQuitting());
    EXPECT_TRUE(Lazy::Instance());
}

}  // namespace pooltest
