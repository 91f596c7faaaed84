// The game asset's right-to-left preparation: display order, digits in reading order, Arabic
// joined, lines kept.
#include <gtest/gtest.h>

#include "framework/services/LocalizationAsset.h"

using tolvanne::LocalizationAsset;

TEST(RightToLeftPreparation, GivesDisplayOrderWithDigitsInReadingOrder) {
    EXPECT_EQ(LocalizationAsset::PrepareRightToLeft("\u05E9\u05DC\u05D5\u05DD 2024"),
              "2024 \u05DD\u05D5\u05DC\u05E9");
    EXPECT_EQ(LocalizationAsset::PrepareRightToLeft("\u0644\u0627"), "\uFEFB");
    EXPECT_EQ(LocalizationAsset::PrepareRightToLeft("\u05D0\u05D1\n\u05D2"), "\u05D1\u05D0\n\u05D2");
    EXPECT_EQ(LocalizationAsset::PrepareRightToLeft("plain 12"), "plain 12");
}
