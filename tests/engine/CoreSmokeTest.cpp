/*
 * Checks that the engine can create an object and run one frame.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
using namespace engine;
TEST(Smoke, Builds) { Engine e; auto* g = GameObject::Create("a"); EXPECT_TRUE(g); e.RunFrame(0.016); }
