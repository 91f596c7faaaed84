// Transform world values through parents, and reparenting.
#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using ::testing::ElementsAre;

namespace {

// Checks how position, rotation and scale combine through parents, and what a change of parent
// keeps or alters. The fixture builds one turned, scaled and shifted parent with a child, and the
// tests read world values from that pair, set them, or move the child elsewhere. Results pass
// through chains of float arithmetic, so they are compared within small tolerances.
void ExpectNear(Vector3 a, Vector3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
// Compared by the angle between them, since a quaternion and its negation are the same rotation
// and a check of each component would tell them apart.
void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_NEAR(Quaternion::Angle(a, b), 0.f, 0.05f);
}

class TransformTest : public CoreTest {
protected:
    // parent at (10, 0, 0), turned 90° about z, scaled 2; child at local (1, 0, 0).
    TransformTest() {
        parent = GameObject::Create("parent")->transform();
        parent->setLocalPosition({10, 0, 0});
        parent->setLocalEulerAngles({0, 0, 90});
        parent->setLocalScale({2, 2, 2});
        child = GameObject::Create("child", parent)->transform();
        child->setLocalPosition({1, 0, 0});
    }
    // The engine owns both objects; the fixture never deletes them.
    Transform* parent;
    Transform* child;
};

TEST_F(TransformTest, WorldValuesComposeThroughEveryParent) {
    // Scale, then turn, then shift: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and moves
    // by (10, 0, 0) to (10, 2, 0).
    ExpectNear(child->position(), {10, 2, 0});
    ExpectSameRotation(child->rotation(), Quaternion::Euler(0, 0, 90));
    ExpectNear(child->lossyScale(), {2, 2, 2});

    auto* grandchild = GameObject::Create("grandchild", child)->transform();
    grandchild->setLocalPosition({0, 1, 0});
    grandchild->setLocalEulerAngles({0, 0, 90});
    grandchild->setLocalScale({0.5f, 0.5f, 0.5f});
    ExpectNear(grandchild->position(), {8, 2, 0});  // local +y is world -x, doubled
    ExpectSameRotation(grandchild->rotation(), Quaternion::Euler(0, 0, 180));
    // Scales multiply down the chain: 2 * 1 * 0.5 = 1.
    ExpectNear(grandchild->lossyScale(), {1, 1, 1});
    // The total turn is 180° at scale 1, so (1, 0, 0) becomes (-1, 0, 0) and is added to the
    // grandchild's (8, 2, 0).
    ExpectNear(grandchild->TransformPoint({1, 0, 0}), {7, 2, 0});
}

TEST_F(TransformTest, SettingWorldValuesSolvesForLocalOnes) {
    const Vector3 points[] = {{0, 0, 0}, {10, 2, 0}, {-3, 4, 5}, {12.5f, -7, 1}};
    for (const Vector3 p : points) {
        child->setPosition(p);
        ExpectNear(child->position(), p);
        // Here p is taken as a local point, sent to world space and back, so both directions must
        // undo each other.
        ExpectNear(parent->InverseTransformPoint(parent->TransformPoint(p)), p);
    }
    child->setPosition({10, 4, 0});
    // The inverse path: (10, 4, 0) less the parent's (10, 0, 0) is (0, 4, 0), turned back by 90°
    // is (4, 0, 0), halved is (2, 0, 0).
    ExpectNear(child->localPosition(), {2, 0, 0});
    child->setRotation(Quaternion::identity());
    ExpectSameRotation(child->localRotation(), Quaternion::Euler(0, 0, -90));
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalOnesAsAsked) {
    auto* other = GameObject::Create("other")->transform();
    other->setLocalPosition({0, 5, 0});
    struct Case {
        bool worldStays;
        Vector3 position, localPosition, lossyScale;
    };
    // Keeping world values, the child stays at (10, 2, 0), so its local position under (0, 5, 0)
    // becomes (10, -3, 0). Keeping local values, (1, 0, 0) lands at (1, 5, 0) and the old parent's
    // scale of 2 is lost.
    const Case cases[] = {
        {true, {10, 2, 0}, {10, -3, 0}, {2, 2, 2}},
        {false, {1, 5, 0}, {1, 0, 0}, {1, 1, 1}},
    };
    for (const Case& k : cases) {
        // Puts the child back to its starting state, because the world-keeping case rewrites its
        // local rotation and scale too.
        child->SetParent(parent, false);
        child->setLocalPosition({1, 0, 0});
        child->setLocalRotation(Quaternion::identity());
        child->setLocalScale({1, 1, 1});
        child->SetParent(other, k.worldStays);
        EXPECT_EQ(child->parent(), other);
        ExpectNear(child->position(), k.position, k.worldStays ? "world stays" : "local stays");
        ExpectNear(child->localPosition(), k.localPosition);
        ExpectNear(child->lossyScale(), k.lossyScale);
    }
    child->SetParent(nullptr);  // back to a root of the same scene, where it was in the world
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->gameObject()->scene(), parent->gameObject()->scene());
    ExpectNear(child->position(), {1, 5, 0});
    // The roots are parent, other and the detached child.
    EXPECT_EQ(scenes().GetActiveScene().rootCount(), 3);
}

TEST_F(TransformTest, ObjectCannotBecomeItsOwnDescendant) {
    auto* grandchild = GameObject::Create("grandchild", child)->transform();
    // Would close a loop in the hierarchy, so it is refused with one error and every link stays as
    // it was.
    parent->SetParent(grandchild);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(grandchild->parent(), child);
    EXPECT_EQ(log_.count(LogType::Error), 1u);
    parent->SetParent(parent);
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesAndBack) {
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* probe = child->gameObject()->AddComponent<coretest::Probe>(trace, "p");
    // Adding the probe to an active object already ran its first callbacks; they are dropped here.
    TakeTrace();
    child->SetParent(hidden->transform());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_FALSE(probe->isActiveAndEnabled());
    child->SetParent(parent);
    EXPECT_TRUE(probe->isActiveAndEnabled());
    // No second Awake: that runs once per component, while disabling and enabling can repeat.
    EXPECT_THAT(TakeTrace(), ElementsAre("p.OnDisable", "p.OnEnable"));

    // A component first added while inactive awakes when reparented into the active tree.
    auto* late = GameObject::Create("late", hidden->transform());
    late->AddComponent<coretest::Probe>(trace, "late");
    late->transform()->SetParent(parent);
    EXPECT_THAT(TakeTrace(), ElementsAre("late.Awake", "late.OnEnable"));
}

TEST_F(TransformTest, ReparentingAppendsToTheNewParentsChildren) {
    auto* a = GameObject::Create("a", parent)->transform();
    auto* root = GameObject::Create("root")->transform();
    // Moved first, so it gets index 0, although child is the older of the two under the former
    // parent.
    a->SetParent(root);
    child->SetParent(root);
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), child);
    EXPECT_EQ(child->GetSiblingIndex(), 1);
    EXPECT_EQ(child->root(), root);
}

}  // namespace
