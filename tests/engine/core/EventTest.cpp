// Multicast events: duplicate adds, last-occurrence removal, raise snapshots, bound members.
#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks which listeners a multicast event calls, in which order, and how adding, removing and
// raising affect each other. Plain listeners append a tag such as "x.A1" to one shared list, which
// is then compared with the expected calls; engine components add up the raised values instead. A
// raise works on the listeners present when it began, so changes made during it show in the next
// raise, except that a destroyed engine object is skipped at once.
struct Listener {
    std::vector<std::string>* calls;
    std::string id;
    void OnA(int v) { calls->push_back(id + ".A" + std::to_string(v)); }
    void OnB(int v) { calls->push_back(id + ".B" + std::to_string(v)); }
};

// A component, so that its lifetime belongs to the engine and the event can notice when it has
// been destroyed. The sum tells which raises reached it.
class Counter : public Component {
public:
    void OnRaise(int v) { total += v; }
    int total = 0;
};

class EventTest : public CoreTest {
protected:
    // Both listeners write here, so the list shows the order of calls across objects; tests clear
    // it between raises.
    std::vector<std::string> calls;
    Listener x{&calls, "x"};
    Listener y{&calls, "y"};
    Event<int> ev;
};

TEST_F(EventTest, ListenerAddedTwiceIsCalledTwiceInAddOrder) {
    ev.Add(&x, &Listener::OnA);
    ev.Add(&y, &Listener::OnA);
    ev.Add(&x, &Listener::OnA);
    ev.Invoke(1);
    EXPECT_THAT(calls, ElementsAre("x.A1", "y.A1", "x.A1"));
    // Counts registrations and not distinct listeners, so x counts twice.
    EXPECT_EQ(ev.count(), 3u);
}

TEST_F(EventTest, RemoveDropsTheLastMatchingOccurrenceOnly) {
    struct Case {
        const char* name;
        // Receives the event, then x, then y.
        std::function<void(Event<int>&, Listener&, Listener&)> remove;
        std::vector<std::string> after;
    };
    // Every case starts from x.A, y.A, x.A, x.B.
    const Case cases[] = {
        {"last of two",
         [](auto& e, auto& a, auto&) { e.Remove(&a, &Listener::OnA); },
         {"x.A1", "y.A1", "x.B1"}},
        {"twice",
         [](auto& e, auto& a, auto&) {
             e.Remove(&a, &Listener::OnA);
             e.Remove(&a, &Listener::OnA);
         },
         {"y.A1", "x.B1"}},
        {"other method",
         [](auto& e, auto& a, auto&) { e.Remove(&a, &Listener::OnB); },
         {"x.A1", "y.A1", "x.A1"}},
        {"other object",
         [](auto& e, auto&, auto& b) { e.Remove(&b, &Listener::OnA); },
         {"x.A1", "x.A1", "x.B1"}},
        {"absent",
         [](auto& e, auto&, auto& b) { e.Remove(&b, &Listener::OnB); },
         {"x.A1", "y.A1", "x.A1", "x.B1"}},
        {"absent token",
         [](auto& e, auto&, auto&) { e.Remove(ListenerToken{987654}); },
         {"x.A1", "y.A1", "x.A1", "x.B1"}},
    };
    for (const Case& k : cases) {
        // A fresh event for each case, so that one case's removals do not reach the next.
        Event<int> e;
        e.Add(&x, &Listener::OnA);
        e.Add(&y, &Listener::OnA);
        e.Add(&x, &Listener::OnA);
        e.Add(&x, &Listener::OnB);
        // For "twice", the first call drops the later x.A and leaves x.A, y.A, x.B; the second
        // drops the remaining x.A and leaves y.A, x.B. Removing something that was never added
        // changes nothing.
        k.remove(e, x, y);
        calls.clear();
        e.Invoke(1);
        EXPECT_EQ(calls, k.after) << k.name;
    }
}

TEST_F(EventTest, LambdaListenersAreRemovedThroughTheirToken) {
    const ListenerToken first = ev.Add([&](int v) { calls.push_back("first" + std::to_string(v)); });
    const ListenerToken second = ev.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
    EXPECT_TRUE(first);
    EXPECT_NE(first, second);
    ev.Remove(first);
    // Using a spent token again does nothing; in particular it must not remove the other listener.
    ev.Remove(first);
    ev.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("second2"));
    ev.Remove(second);
    EXPECT_TRUE(ev.empty());
}

TEST_F(EventTest, RaiseCallsTheListenersPresentWhenItBegan) {
    // Declared ahead of the listener, which captures it by reference and reads it only when
    // raised, after Add has stored the token here.
    ListenerToken self;
    const std::function<void(int)> late = [&](int v) { calls.push_back("late" + std::to_string(v)); };
    self = ev.Add([&](int v) {
        calls.push_back("self" + std::to_string(v));
        ev.Remove(self);                // removes itself mid-raise
        ev.Add(late);                   // added mid-raise: not called in this raise
        ev.Remove(&y, &Listener::OnA);  // removed mid-raise: still called in this raise
    });
    ev.Add(&y, &Listener::OnA);
    ev.Invoke(1);
    EXPECT_THAT(calls, ElementsAre("self1", "y.A1"));
    calls.clear();
    // By now the first listener and y have been removed and "late" was added once, so it alone is
    // called.
    ev.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("late2"));
}

TEST_F(EventTest, RaiseSurvivesTheListenerClearingTheEvent) {
    ev.Add([&](int) {
        calls.push_back("clear");
        // Empties the event while it is being raised. The x listener behind it is still called,
        // since this raise had already taken its list.
        ev.RemoveAll();
    });
    ev.Add(&x, &Listener::OnA);
    ev.Invoke(3);
    EXPECT_THAT(calls, ElementsAre("clear", "x.A3"));
    calls.clear();
    ev.Invoke(4);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(ev.empty());
}

TEST_F(EventTest, RemoveAllDropsEveryListener) {
    ev.Add(&x, &Listener::OnA);
    ev.Add([&](int) { calls.push_back("lambda"); });
    ev.RemoveAll();
    ev.Invoke(1);
    ev(2);  // nothing to call, nothing breaks
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(ev.count(), 0u);
}

TEST_F(EventTest, ListenersOfDestroyedEngineObjectsAreNotCalled) {
    auto* a = GameObject::Create("a")->AddComponent<Counter>();
    auto* b = GameObject::Create("b")->AddComponent<Counter>();
    // Reads as null once the component is destroyed, whereas the raw pointer b would dangle.
    Ref<Counter> bRef = b;
    ev.Add(a, &Counter::OnRaise);
    ev.Add(b, &Counter::OnRaise);
    ev.Invoke(1);
    Object::Destroy(b->gameObject());
    Frame();  // b's memory is gone now
    ev.Invoke(10);
    // 1 + 10: the destroyed neighbour does not stop the raise from reaching a.
    EXPECT_EQ(a->total, 11);
    EXPECT_FALSE(bRef);

    // A listener destroying another one's object during the raise: the other is skipped.
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Event<int> chain;
    // Added first, so that c is already destroyed when its own turn comes in the same raise.
    chain.Add([&](int) { Object::DestroyImmediate(c->gameObject()); });
    chain.Add(c, &Counter::OnRaise);
    chain.Invoke(5);
    EXPECT_EQ(c->total, 0);
}

TEST_F(EventTest, EventsCarryTheirArguments) {
    Event<const std::string&, int> named;
    std::string got;
    named.Add([&](const std::string& s, int n) { got = s + std::to_string(n); });
    named.Invoke("piece", 3);
    EXPECT_EQ(got, "piece3");
    Event<> bare;
    int n = 0;
    bare.Add([&] { ++n; });
    // The call operator raises the event just as Invoke does, hence the total of two.
    bare();
    bare.Invoke();
    EXPECT_EQ(n, 2);
}

}  // namespace
