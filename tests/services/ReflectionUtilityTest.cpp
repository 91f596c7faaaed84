#include <gtest/gtest.h>

#include "services/utilities/ReflectionUtility.h"

using namespace Palvorn::Utilities;

TEST(ReflectionUtility, Smoke) {
    EXPECT_TRUE(ReflectionUtility::GetType("System.Int32"));
}
