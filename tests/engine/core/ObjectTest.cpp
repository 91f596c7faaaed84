// Object tree, component queries, lookups by name and path, weak handles and data assets.
#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Probe;
using ::testing::ElementsAre;

namespace {

// Does not derive from Component, so a query for it must match what a component implements, not
// only its class line.
struct IScorer {
    virtual ~IScorer() = default;
    virtual int score() const = 0;
};
class Scorer : public Component, public IScorer {
public:
    explicit Scorer(int s = 0) : s_(s) {}
    int score() const override { return s_; }

private:
    int s_;
};
// Serves as the type that is asked for but absent; only the scene test attaches one.
class Other : public Component {};

class ObjectTest : public CoreTest {
protected:
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent ? parent->transform() : nullptr);
    }
    static std::vector<std::string> ChildNames(const GameObject* g) {
        std::vector<std::string> out;
        for (auto& c : g->children()) out.push_back(c->name());
        return out;
    }
};

TEST_F(ObjectTest, ChildrenKeepTheirOrderAndSiblingIndex) {
    auto* p = Make("p");
    auto* a = Make("a", p);
    auto* b = Make("b", p);
    auto* c = Make("c", p);
    EXPECT_THAT(ChildNames(p), ElementsAre("a", "b", "c"));
    EXPECT_EQ(p->transform()->childCount(), 3);
    EXPECT_EQ(p->transform()->GetChild(1), b->transform());
    EXPECT_EQ(p->transform()->GetChild(3), nullptr);
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);

    struct Case {
        std::function<void()> move;
        std::vector<std::string> order;
    };
    // The moves build on one another: each starts from the order the previous one left, so
    // changing a case affects those after it. From b, c, a the index 99 is clamped to the last
    // place and gives b, a, c; then -3 is clamped to 0 and gives c, b, a. The last case moves b to
    // where it already is.
    const Case cases[] = {
        {[&] { a->transform()->SetSiblingIndex(2); }, {"b", "c", "a"}},
        {[&] { a->transform()->SetAsFirstSibling(); }, {"a", "b", "c"}},
        {[&] { a->transform()->SetAsLastSibling(); }, {"b", "c", "a"}},
        {[&] { c->transform()->SetSiblingIndex(99); }, {"b", "a", "c"}},
        {[&] { c->transform()->SetSiblingIndex(-3); }, {"c", "b", "a"}},
        {[&] { b->transform()->SetSiblingIndex(1); }, {"c", "b", "a"}},
    };
    for (const Case& k : cases) {
        k.move();
        EXPECT_EQ(ChildNames(p), k.order);
        // Checks the index from the child's side too, since a move also shifts siblings that were
        // not moved themselves.
        for (size_t i = 0; i < k.order.size(); ++i)
            EXPECT_EQ(p->transform()->GetChild(static_cast<int>(i))->GetSiblingIndex(), static_cast<int>(i));
    }
}

TEST_F(ObjectTest, RootsHaveSiblingIndexInTheirScene) {
    auto* a = Make("a");
    auto* b = Make("b");
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetAsFirstSibling();
    auto roots = a->scene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], b);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

TEST_F(ObjectTest, PathsRootsAndAncestry) {
    auto* canvas = Make("Canvas");
    auto* panel = Make("Panel", canvas);
    auto* title = Make("Title", panel);
    EXPECT_EQ(title->path(), "Canvas/Panel/Title");
    EXPECT_EQ(title->transform()->root(), canvas->transform());
    EXPECT_TRUE(title->transform()->IsChildOf(canvas->transform()));
    EXPECT_TRUE(title->transform()->IsChildOf(title->transform()));
    EXPECT_FALSE(canvas->transform()->IsChildOf(title->transform()));
    EXPECT_EQ(canvas->transform()->Find("Panel/Title"), title->transform());
    // Transform::Find takes its path from the direct children down, so the grandchild needs
    // "Panel/Title"; unlike in GameObject::Find, a bare name is not searched for deeper.
    EXPECT_EQ(canvas->transform()->Find("Title"), nullptr);
    EXPECT_EQ(title->scene(), canvas->scene());
}

TEST_F(ObjectTest, FindLooksUpActiveObjectsByNameOrPath) {
    auto* canvas = Make("Canvas");
    auto* panel = Make("Panel", canvas);
    auto* title = Make("Title", panel);
    auto* other = Make("Other");
    auto* otherTitle = Make("Title", other);
    struct Case {
        const char* query;
        GameObject* expected;
    };
    // A query may start at any depth, but its names must be whole and follow each other without
    // gaps: "anel/Title" matches only part of a name and "Canvas/Title" skips Panel. A leading
    // slash ties the first name to a root, so "/Panel/Title" fails where "Panel/Title" succeeds.
    // "Title" fits two objects, and the one under Canvas, created first, is expected.
    const Case cases[] = {
        {"Canvas", canvas},        {"Title", title},
        {"Panel/Title", title},    {"Canvas/Panel/Title", title},
        {"/Canvas/Panel", panel},  {"Other/Title", otherTitle},
        {"/Panel/Title", nullptr}, {"anel/Title", nullptr},
        {"Missing", nullptr},      {"Canvas/Title", nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(GameObject::Find(k.query), k.expected) << k.query;

    panel->SetActive(false);  // inactive objects and their subtrees are not found
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);
    // The flag of title itself was not changed; it drops out because its parent is inactive, and
    // the second object of that name is found instead.
    EXPECT_EQ(GameObject::Find("Title"), otherTitle);
    EXPECT_EQ(GameObject::Find("Panel/Title"), nullptr);
}

TEST_F(ObjectTest, ComponentsAreFoundByTypeAndByInterface) {
    auto* g = Make("g");
    auto* s1 = g->AddComponent<Scorer>(1);
    auto* s2 = g->AddComponent<Scorer>(2);
    EXPECT_EQ(g->GetComponent<Scorer>(), s1);
    EXPECT_EQ(g->GetComponent<IScorer>()->score(), 1);
    EXPECT_EQ(g->GetComponent<Other>(), nullptr);
    EXPECT_EQ(g->GetComponent<Transform>(), g->transform());
    EXPECT_EQ(g->GetComponents<IScorer>().size(), 2u);
    EXPECT_EQ(g->GetComponents<Component>().size(), 3u);  // the transform counts
    EXPECT_EQ(s2->GetComponent<Scorer>(), s1);            // through a sibling component
    EXPECT_EQ(s1->gameObject(), g);
    EXPECT_EQ(s1->name(), "g");
}

TEST_F(ObjectTest, ComponentsInChildrenIncludeOrExcludeInactiveOnes) {
    auto* root = Make("root");
    auto* activeChild = Make("active", root);
    auto* hidden = Make("hidden", root);
    auto* underHidden = Make("deep", hidden);
    // Its own object stays switched on; only the ancestor is switched off below, so leaving this
    // component out depends on the whole chain of parents.
    auto* inHidden = underHidden->AddComponent<Scorer>(3);
    hidden->SetActive(false);
    auto* inActive = activeChild->AddComponent<Scorer>(2);

    EXPECT_EQ(root->GetComponentInChildren<Scorer>(), inActive);
    EXPECT_EQ(root->GetComponentsInChildren<IScorer>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Scorer>(true).size(), 2u);
    // The starting object is under the same rule: asked on an inactive object, the default search
    // finds nothing.
    EXPECT_EQ(hidden->GetComponentInChildren<Scorer>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Scorer>(true), inHidden);
    EXPECT_EQ(root->GetComponentInChildren<Other>(true), nullptr);

    inActive->setEnabled(false);  // a disabled component is still found
    EXPECT_EQ(root->GetComponentInChildren<Scorer>(), inActive);
    auto* own = root->AddComponent<Scorer>(1);  // the object itself comes first
    EXPECT_EQ(root->GetComponentInChildren<Scorer>(), own);
    // The order follows the tree and not creation: inHidden was added first and own last, yet the
    // result runs from the object itself through its children in sibling order.
    EXPECT_THAT(root->GetComponentsInChildren<Scorer>(true), ElementsAre(own, inActive, inHidden));
}

TEST_F(ObjectTest, ComponentInParentSearchesItselfThenAncestors) {
    auto* root = Make("root");
    auto* mid = Make("mid", root);
    auto* leaf = Make("leaf", mid);
    auto* top = root->AddComponent<Scorer>(1);
    EXPECT_EQ(leaf->GetComponentInParent<Scorer>(), top);
    // A nearer match hides the farther one: before this line the search from leaf passed mid and
    // ended at root, now it ends at mid.
    auto* near = mid->AddComponent<Scorer>(2);
    EXPECT_EQ(leaf->GetComponentInParent<IScorer>(), near);
    EXPECT_EQ(mid->GetComponentInParent<Scorer>(), near);
    EXPECT_EQ(root->GetComponentInParent<Other>(), nullptr);
}

TEST_F(ObjectTest, FindObjectOfTypeSearchesEveryLoadedScene) {
    // The callbacks run when their scene is loaded, not here, so Other cannot be found until "b"
    // is loaded below.
    scenes().AddToBuild("a", [](Scene) { GameObject::Create("inA")->AddComponent<Scorer>(1); });
    scenes().AddToBuild("b", [](Scene) {
        auto* g = GameObject::Create("inB");
        g->AddComponent<Scorer>(2);
        g->AddComponent<Other>();
    });
    scenes().LoadSceneNow("a");
    // Kept apart from "a" by DontDestroyOnLoad, so the three scores come from three places. The
    // additive load of "b" matters too: replacing "a" would lose the score 1.
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Scorer>(3);
    DontDestroyOnLoad(keeper);
    EXPECT_EQ(FindObjectOfType<Other>(), nullptr);
    scenes().LoadSceneNow("b", LoadSceneMode::Additive);
    ASSERT_NE(FindObjectOfType<Other>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Other>()->gameObject()->scene().name(), "b");
    std::vector<int> found;
    for (auto* s : FindObjectsOfType<IScorer>()) found.push_back(s->score());
    EXPECT_THAT(found, ::testing::UnorderedElementsAre(1, 2, 3));

    GameObject::Find("inB")->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Other>(), nullptr);
    EXPECT_NE(FindObjectOfType<Other>(true), nullptr);
}

TEST_F(ObjectTest, RefsReadNullOnceTheObjectIsDestroyed) {
    Ref<GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    auto* g = Make("g");
    auto* s = g->AddComponent<Scorer>(5);
    Ref<Scorer> rs = s;
    Ref<Component> rc = rs;  // converts to a base handle
    Ref<GameObject> rg = g;
    // Handles compare with plain pointers and with handles of related types, either way round.
    EXPECT_TRUE(rc == s);
    EXPECT_TRUE(s == rc);
    EXPECT_TRUE(rg == g);
    EXPECT_FALSE(rg != g);
    EXPECT_TRUE(rc == rs);
    EXPECT_TRUE(rs == static_cast<const Scorer*>(s));
    EXPECT_TRUE(rc != nullptr);
    EXPECT_EQ(rs->score(), 5);
    EXPECT_TRUE(IsAlive(s));
    // The handles must turn null on this call, before the memory is released, so they follow the
    // object's state and not its storage.
    Object::DestroyImmediate(g);
    EXPECT_FALSE(rs);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rg);
    // Using g is possible only because the memory is held until the Frame() below; after that call
    // the plain pointer dangles and only the handles may be read.
    Ref<GameObject> late = g;  // made from a destroyed object: null from the start
    EXPECT_FALSE(late);
    Frame();  // memory goes here; the handles still read null
    EXPECT_EQ(rs.get(), nullptr);
    EXPECT_EQ(static_cast<GameObject*>(rg), nullptr);
    Object::Destroy(nullptr);  // ignored
}

TEST_F(ObjectTest, DestroyedComponentIsNoLongerFoundOnItsObject) {
    auto* g = Make("g");
    auto* s = g->AddComponent<Scorer>(1);
    g->AddComponent<Scorer>(2);
    // Removing the first of two uncovers the second, so the lookup moves from score 1 to score 2
    // with no frame in between.
    Object::DestroyImmediate(s);
    ASSERT_NE(g->GetComponent<Scorer>(), nullptr);
    EXPECT_EQ(g->GetComponent<Scorer>()->score(), 2);
    Object::DestroyImmediate(g->transform());  // a transform goes only with its object
    EXPECT_TRUE(IsAlive(g->transform()));
}

// Counts its own callbacks for the test. OnDestroyed writes through destroyedCount without a null
// check, so the pointer must be set before an asset is destroyed. The counter lives outside the
// asset because the asset is gone when it is read.
class Config : public DataAsset {
public:
    explicit Config(int v) : value(v) {}
    void OnCreated() override { created++; }
    void OnDestroyed() override { (*destroyedCount)++; }
    int value;
    int created = 0;
    int* destroyedCount = nullptr;
};

TEST_F(ObjectTest, DataAssetsLiveOutsideScenesUntilDestroyed) {
    int destroyed = 0;
    auto* a = engine_.CreateAsset<Config>("settings", 4);
    a->destroyedCount = &destroyed;
    auto* b = engine_.CreateAsset<Config>("other", 5);
    b->destroyedCount = &destroyed;
    EXPECT_EQ(a->name(), "settings");
    EXPECT_EQ(a->value, 4);
    EXPECT_EQ(a->created, 1);
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    a->setHideFlags(HideFlags::HideAndDontSave);
    EXPECT_TRUE(HasFlag(a->hideFlags(), HideFlags::DontSave));
    EXPECT_FALSE(HasFlag(b->hideFlags(), HideFlags::HideInHierarchy));
    EXPECT_EQ(engine_.FindAssetsOfType<Config>().size(), 2u);

    scenes().AddToBuild("s", [](Scene) {});
    scenes().LoadSceneNow("s");  // scene loads leave assets alone
    Ref<Config> ra = a;
    // Destroy only asks: the handle stays valid until the frame has run, where DestroyImmediate
    // would clear it on the spot.
    Object::Destroy(a);
    EXPECT_TRUE(ra);
    Frame();
    EXPECT_FALSE(ra);
    EXPECT_EQ(destroyed, 1);
    EXPECT_THAT(engine_.FindAssetsOfType<Config>(), ElementsAre(b));
    // The remaining asset b raises the count to 2 here. This has to happen while the local counter
    // exists, as b writes through a pointer to it.
    engine_.Shutdown();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
