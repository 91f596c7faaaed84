// Scoped subscriptions: each leaves exactly its own listener, whenever and whichever side goes first.
#include <memory>
#include <optional>

#include "CoreTestSupport.h"
#include "engine/core/Subscriptions.h"

using namespace engine;
using coretest::CoreTest;
using ::testing::ElementsAre;

namespace {

struct Listener {
    std::vector<std::string>* calls;
    void OnA(int v) { calls->push_back("A" + std::to_string(v)); }
    void OnB(int v) { calls->push_back("B" + std::to_string(v)); }
};

// An engine object that owns an event, so the event goes with the object.
class Emitter : public Component {
public:
    Event<int> changed;
};

class SubscriptionTest : public CoreTest {
protected:
    std::vector<std::string> calls;
    Listener x{&calls};
};

TEST_F(SubscriptionTest, ASubscriptionLeavesItsEventWhenItEnds) {
    struct Case {
        const char* name;
        // Joins x.OnA to the event, ends the subscription in its own way and returns what holds it.
        std::function<std::shared_ptr<void>(Event<int>&, Listener&)> joinAndEnd;
    };
    const Case cases[] = {
        {"destroyed",
         [](Event<int>& e, Listener& l) {
             { Subscription s = e.Subscribe(&l, &Listener::OnA); }
             return std::shared_ptr<void>();
         }},
        {"released",
         [](Event<int>& e, Listener& l) {
             auto s = std::make_shared<Subscription>(e.Subscribe(&l, &Listener::OnA));
             s->Release();
             s->Release();  // a second release leaves nothing more
             EXPECT_FALSE(s->active());
             return std::shared_ptr<void>(s);
         }},
        {"overwritten by another",
         [](Event<int>& e, Listener& l) {
             auto s = std::make_shared<Subscription>(e.Subscribe(&l, &Listener::OnA));
             *s = Subscription();
             return std::shared_ptr<void>(s);
         }},
        {"cleared",
         [](Event<int>& e, Listener& l) {
             auto all = std::make_shared<Subscriptions>();
             all->Add(e, &l, &Listener::OnA);
             all->Clear();
             EXPECT_TRUE(all->empty());
             return std::shared_ptr<void>(all);
         }},
        {"holder destroyed",
         [](Event<int>& e, Listener& l) {
             {
                 Subscriptions all;
                 all.Add(e, &l, &Listener::OnA);
             }
             return std::shared_ptr<void>();
         }},
    };
    for (const Case& k : cases) {
        calls.clear();
        Event<int> e;
        e.Add(&x, &Listener::OnA);  // joined by hand before: stays
        const std::shared_ptr<void> holder = k.joinAndEnd(e, x);
        e.Add(&x, &Listener::OnB);
        e.Invoke(1);
        EXPECT_THAT(calls, ElementsAre("A1", "B1")) << k.name;
        EXPECT_EQ(e.count(), 2u) << k.name;
    }
}

TEST_F(SubscriptionTest, EachSubscriptionLeavesItsOwnEntryNotTheLastMatchingOne) {
    Event<int> e;
    Subscription first = e.Subscribe(&x, &Listener::OnA);
    Subscription lambda = e.Subscribe([&](int v) { calls.push_back("L" + std::to_string(v)); });
    Subscription second = e.Subscribe(&x, &Listener::OnA);
    EXPECT_TRUE(first && lambda && second);
    first.Release();
    e.Invoke(1);
    EXPECT_THAT(calls, ElementsAre("L1", "A1"));
    calls.clear();
    lambda.Release();
    e.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("A2"));
    second.Release();
    EXPECT_TRUE(e.empty());
}

TEST_F(SubscriptionTest, AMovedSubscriptionIsLeftOnceByItsNewHolder) {
    Event<int> e;
    std::optional<Subscription> moved;
    {
        Subscription s = e.Subscribe(&x, &Listener::OnA);
        moved.emplace(std::move(s));
        EXPECT_FALSE(s.active());
    }  // the moved-from one leaves nothing
    EXPECT_EQ(e.count(), 1u);

    Subscriptions all;
    all.Add(std::move(*moved));
    Subscriptions taken(std::move(all));
    EXPECT_EQ(taken.size(), 1u);
    all.Clear();
    EXPECT_EQ(e.count(), 1u);
    taken.Clear();
    EXPECT_TRUE(e.empty());
}

TEST_F(SubscriptionTest, AMovedEventKeepsItsSubscriptionsAndACopyTakesNone) {
    auto original = std::make_unique<Event<int>>();
    Subscription s = original->Subscribe(&x, &Listener::OnA);
    Event<int> moved(std::move(*original));
    original.reset();
    EXPECT_TRUE(s.active());
    Event<int> copy(moved);
    s.Release();
    EXPECT_TRUE(moved.empty());
    copy.Invoke(1);  // the copy keeps the listener it was given: it owes the subscription nothing
    EXPECT_THAT(calls, ElementsAre("A1"));
}

TEST_F(SubscriptionTest, EitherSideMayGoFirst) {
    // The event goes first: the subscriptions have nothing left to leave (the sanitizer watches).
    {
        Subscriptions all;
        Subscription single;
        {
            Event<int> e;
            all.Add(e, &x, &Listener::OnA);
            all.Add(e, [&](int) { calls.push_back("lambda"); });
            single = e.Subscribe(&x, &Listener::OnB);
        }
        EXPECT_FALSE(single.active());
        single.Release();
        all.Clear();
    }
    // The event's engine object goes first, destroyed by the engine.
    {
        auto* emitter = GameObject::Create("emitter")->AddComponent<Emitter>();
        Subscriptions all;
        all.Add(emitter->changed, &x, &Listener::OnA);
        emitter->changed.Invoke(1);
        Object::Destroy(emitter->gameObject());
        Frame();  // the emitter's memory is gone now
    }
    // The subscription goes first: the event carries on without it.
    Event<int> e;
    { Subscription s = e.Subscribe(&x, &Listener::OnA); }
    e.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("A1"));
    EXPECT_THAT(e.count(), 0u);
}

TEST_F(SubscriptionTest, ListenersMayLeaveDuringTheRaise) {
    Event<int> e;
    Subscriptions all;
    all.Add(e, [&](int v) {
        calls.push_back("clear" + std::to_string(v));
        all.Clear();  // leaves itself and the one after it; this raise still calls that one
    });
    all.Add(e, &x, &Listener::OnA);
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("clear1", "A1"));
    EXPECT_TRUE(e.empty());
    EXPECT_THAT(all.size(), 0u);
}

}  // namespace
