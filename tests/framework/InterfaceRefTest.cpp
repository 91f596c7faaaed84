#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/utilities/InterfaceRef.h"

using namespace engine;
using namespace tolvanne;

namespace interfacereftest {

struct IFirst {
    virtual ~IFirst() = default;
    virtual int First() const = 0;
};
struct ISecond {
    virtual ~ISecond() = default;
    virtual int Second() const = 0;
};
// The second interface sits at an offset inside the object: the handle must keep the adjusted
// pointer, not the object's.
struct Both : Component, IFirst, ISecond {
    int First() const override { return 1; }
    int Second() const override { return 2; }
};

class InterfaceRefTest : public ::testing::Test {
protected:
    Engine e;
    Both* both = GameObject::Create("Both")->AddComponent<Both>();
};

TEST_F(InterfaceRefTest, ReachesTheObjectThroughEitherInterfaceUntilItIsDestroyed) {
    InterfaceRef<IFirst> first = both;
    InterfaceRef<ISecond> second = Ref<Both>(both);  // from a handle as from a pointer
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->First(), 1);
    EXPECT_EQ(second->Second(), 2);
    EXPECT_EQ(second.get(), static_cast<ISecond*>(both));

    InterfaceRef<ISecond> copy = second;
    Object::DestroyImmediate(both->gameObject());
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    InterfaceRef<IFirst> late = both;  // made from a destroyed object: null from the start
    EXPECT_FALSE(late);
}

TEST_F(InterfaceRefTest, UnwiredHandlesReadNull) {
    const InterfaceRef<IFirst> unset;
    const InterfaceRef<IFirst> cleared = nullptr;
    const InterfaceRef<IFirst> fromNull = static_cast<Both*>(nullptr);
    for (const InterfaceRef<IFirst>* handle : {&unset, &cleared, &fromNull}) {
        EXPECT_FALSE(*handle);
        EXPECT_EQ(handle->get(), nullptr);
    }
}

}  // namespace interfacereftest
