/*
 * Checks the small helpers for arrays, shuffling, stable text hashes, price texts, sprite lookup
 * and bounding rectangles. The plain helpers are called directly with literal values. The price
 * and lookup tests share a fixture that starts an engine and fills a SpriteDatabase, because
 * GetPrice turns the name before the colon into a sprite through that database. Tests on failing
 * input also capture the log, as the number of messages is part of what they expect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/SpriteDatabase.h"
#include "framework/utilities/StringPersistentHashCodeUtility.h"
#include "framework/utilities/extensions/Ext.h"
#include "framework/utilities/extensions/LinqExtensions.h"
#include "framework/utilities/extensions/ListExtensions.h"
#include "framework/utilities/extensions/StringExtensions.h"

using namespace engine;
using namespace tolvanne;

namespace {

// The tests compare the returned sprite pointers, so two sprites count as different even if their
// names were equal.
SpritePtr MakeSprite(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}

TEST(Ext, ArrayHelpers) {
    const std::vector<int> a{1, 2, 3, 2};
    // Add and Remove return a new vector and leave their argument alone, which the size check
    // after this line confirms; AddRange changes its argument in place.
    EXPECT_EQ(Ext::Add(a, 9), (std::vector<int>{1, 2, 3, 2, 9}));
    EXPECT_EQ(a.size(), 4u);
    std::vector<int> grow{1};
    Ext::AddRange(grow, {4, 5});
    EXPECT_EQ(grow, (std::vector<int>{1, 4, 5}));
    // Only the first match goes: of the two 2s in {1, 2, 3, 2} the last one stays.
    EXPECT_EQ(Ext::Remove(a, 2), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Ext::Remove(a, 7), a);
    EXPECT_EQ(Ext::Find(a, 3), 2);
    EXPECT_EQ(Ext::Find(a, 7), -1);
    // Find returns an index, not the element: the first value above 1 is the 2 at index 1.
    EXPECT_EQ(Ext::Find(a, [](int v) { return v > 1; }), 1);
    EXPECT_TRUE(Ext::Contains(a, 3));
    EXPECT_FALSE(Ext::Contains(a, [](int v) { return v > 5; }));
    const std::vector<std::string> names{"a", "b"};
    EXPECT_TRUE(Ext::Contains(names, std::string("b")));
    EXPECT_TRUE(Ext::IsAny(4, {1, 4}));
    EXPECT_FALSE(Ext::IsAny(4, {}));
    EXPECT_EQ(Ext::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(Ext::Clamp(50, 0, 10), 10);
    EXPECT_EQ(Ext::Clamp(5, 0, 10), 5);
}

TEST(Ext, FirstOrDefaultCallsTheDefaultOnlyWhenNeeded) {
    const std::vector<int> v{3, 8, 9};
    int defaults = 0;
    // 8 is the first value above 5, so the search succeeds and the default callable must not run.
    // The counter proves that it is called lazily, which matters when building the default is
    // costly or has side effects.
    EXPECT_EQ(LinqExtensions::FirstOrDefault(
                  v, [](int x) { return x > 5; },
                  [&] {
                      ++defaults;
                      return -1;
                  }),
              8);
    EXPECT_EQ(defaults, 0);
    EXPECT_EQ(LinqExtensions::FirstOrDefault(
                  v, [](int x) { return x > 50; },
                  [&] {
                      ++defaults;
                      return -1;
                  }),
              -1);
    EXPECT_EQ(defaults, 1);
}

TEST(Ext, ShuffleKeepsTheElementsAndLeavesShortListsAlone) {
    std::vector<int> empty, one{7};
    // Comparing the generator's whole state shows that lists of zero or one element consume no
    // random numbers, so shuffling them does not shift later results.
    const auto before = ListExtensions::rng();  // a copy of the generator's state
    ListExtensions::Shuffle(empty);
    ListExtensions::Shuffle(one);
    EXPECT_EQ(before, ListExtensions::rng());  // nothing drawn
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    bool moved = false;
    // A shuffle may legitimately return the order it was given, so up to 20 tries are allowed
    // before the test decides that nothing moves. Sorting a copy after each try checks that no
    // element was lost or repeated.
    for (int i = 0; i < 20 && !moved; ++i) {
        ListExtensions::Shuffle(v);
        auto sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        moved = v != sorted;
    }
    EXPECT_TRUE(moved);
}

TEST(Ext, DeterministicHash) {
    struct Case {
        std::string text;
        std::int32_t hash;
    };
    // The last two rows spell out the formula. Two halves start at 352654597 and are joined as
    // first + second * 1566083941. The first unit changes only the first half, which is multiplied
    // by 33 and then xored with the unit, 97 for "a". The sums are unsigned so that they wrap
    // without undefined behaviour.
    const Case cases[] = {
        {"abc", -320589142},
        {"", static_cast<std::int32_t>(352654597u + 352654597u * 1566083941u)},
        {"a", static_cast<std::int32_t>(((352654597u * 33u) ^ 97u) + 352654597u * 1566083941u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringExtensions::GetDeterministicHashCode(c.text), c.hash) << c.text;
    // UTF-8 is hashed over its UTF-16 units: "é" is one unit, "😀" two.
    EXPECT_EQ(StringExtensions::GetDeterministicHashCode("\xC3\xA9"),
              StringExtensions::GetDeterministicHashCode(u"\u00E9"));
    EXPECT_EQ(StringExtensions::GetDeterministicHashCode("\xF0\x9F\x98\x80"),
              StringExtensions::GetDeterministicHashCode(u"\U0001F600"));
    // A byte that is not valid UTF-8 is hashed as the replacement character U+FFFD.
    EXPECT_EQ(StringExtensions::GetDeterministicHashCode("\xFF"),
              StringExtensions::GetDeterministicHashCode(u"\uFFFD"));

    Engine e;
    auto* util = e.CreateAsset<StringPersistentHashCodeUtility>("Hash");
    util->srcString = "abc";
    // The asset reads srcString and leaves its result in outPutHash; it must match the first row
    // of the table above.
    util->GetHashFromSrcString();
    EXPECT_EQ(util->outPutHash, -320589142);
}

// Provides a running engine and a filled sprite database. The engine is declared first, so it is
// constructed before the sprites and destroyed after them.
class PriceTest : public ::testing::Test {
protected:
    Engine e;
    SpritePtr fallback = MakeSprite("default");
    SpritePtr gem = MakeSprite("gem");
    void SetUp() override {
        // The default sprite and both lists are filled before the batch is closed; entries added
        // for new tests belong inside this bracket too.
        e.BeginLifecycleBatch();
        auto* db = GameObject::Create("Sprites")->AddComponent<SpriteDatabase>();
        db->defaultSprite = fallback;
        db->spritesList.emplace_back(gem);
        db->additionalSpritesList.emplace_back("Gem", MakeSprite("other gem"));
        e.EndLifecycleBatch();
    }
};

TEST_F(PriceTest, ThreeFormsOfPriceText) {
    // Starts out non-null on purpose: a price without a colon must clear the sprite, not just
    // leave it untouched.
    SpritePtr sprite = gem;
    int count = -1;
    EXPECT_TRUE(Ext::GetPrice("5", sprite, count));
    EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(Ext::GetPrice("gem:12", sprite, count));
    EXPECT_EQ(sprite, gem);
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(Ext::GetPrice("coins:3:9", sprite, count));  // unknown name, extra part ignored
    EXPECT_EQ(sprite, fallback);
    EXPECT_EQ(count, 3);

    std::string text;
    // The overload with a text output takes whatever follows the colon, so "lots" is accepted
    // where the integer overload would fail.
    Ext::GetPrice("gem:lots", sprite, text);
    EXPECT_EQ(sprite, gem);
    EXPECT_EQ(text, "lots");
    Ext::GetPrice("plain", sprite, text);
    EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(text, "plain");

    std::string name = "x";
    // With a string output the name is handed back as written, capital included, and no sprite is
    // looked up. A price without a colon empties it.
    EXPECT_TRUE(Ext::GetPrice("Gem:7", name, count));
    EXPECT_EQ(name, "Gem");
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(Ext::GetPrice("8", name, count));
    EXPECT_EQ(name, "");
    EXPECT_EQ(count, 8);
}

TEST_F(PriceTest, CountThatIsNotAWholeNumberFailsCleanly) {
    LogCapture log;
    SpritePtr sprite;
    int count = 4;
    // A fraction, a missing count, an empty text, a word and a number beyond 32 bits each return
    // false, set the count to 0 and log one error.
    for (const char* bad : {"gem:1.5", "gem:", "", "abc", "gem:99999999999"}) {
        EXPECT_FALSE(Ext::GetPrice(bad, sprite, count)) << bad;
        EXPECT_EQ(count, 0) << bad;
    }
    EXPECT_EQ(log.count(LogType::Error), 5u);
}

TEST_F(PriceTest, SpriteDatabaseLookups) {
    SpriteDatabase& db = *SpriteDatabase::Sprite();
    EXPECT_EQ(db["gem"], gem);       // the first list wins over the additional one
    EXPECT_EQ(db["Gem"], fallback);  // stored names are lower-case; lookups are exact
    EXPECT_EQ(db[""], fallback);
    EXPECT_EQ(db["nothing"], fallback);
}

TEST(Ext, ToRectAlwaysHoldsTheOrigin) {
    const Vector3 one[] = {{2, 3, 0}};
    EXPECT_EQ(Ext::ToRect(one), (RectF{0, 0, 2, 3}));
    // The lowest corner is (-1, -2) and the highest (2, 3), so the rectangle starts at (-1, -2)
    // with width 3 and height 5. The z value of 5 plays no part.
    const Vector3 mixed[] = {{2, 3, 0}, {-1, -2, 5}, {1, 1, 0}};
    // A point further left or down must not push the earlier (2, 3) out.
    EXPECT_EQ(Ext::ToRect(mixed), (RectF{-1, -2, 3, 5}));
    const Vector3 farAway[] = {{5, 6, 0}, {7, 8, 0}};
    // The origin counts as a point even when the others lie far from it: the result is 7 x 8 from
    // (0, 0), not 2 x 2 from (5, 6).
    EXPECT_EQ(Ext::ToRect(farAway), (RectF{0, 0, 7, 8}));
    EXPECT_EQ(Ext::ToRect({}), (RectF{0, 0, 0, 0}));
}

}  // namespace
