/*
 * Checks the text, font, list, semaphore, queue, sheet cache and native proxy utilities through
 * small hand-traced inputs. The text and font cases share one fixture that silences the debug echo
 * and captures the log, so they can assert both on results and on what was or was not reported.
 * Utf8 builds their non-ASCII input from code points. Cases that use game objects create their own
 * engine first. Several steps inside a case build on the state left by the ones before, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "services/utilities/ExtensionMethods.h"
#include "services/utilities/FontUtility.h"
#include "services/utilities/GoogleSheetsCache.h"
#include "services/utilities/ManagedQueue.h"
#include "services/utilities/NativeProxyUtility.h"
#include "services/utilities/Semaphore.h"
#include "services/utilities/TextUtility.h"

using namespace Palvorn::Utilities;

namespace {

// Encodes one code point as one to four bytes: the lead byte marks the length and each following
// byte carries six bits. For 0x05D0, the upper part 0x17 gives 0xD7 and the low six bits 0x10 give
// 0x90. Surrogates are not rejected.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The aliases of this fixture give each group its own suite name while sharing the setup. Each
// test gets a new capture, so an empty log means that this test logged nothing.
class Quiet : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetEchoToStderr(false); }
    engine::LogCapture log;
};

using TextCase = Quiet;

// Besides casing, the table fixes the trimming: leading blanks go, blank-only text becomes empty,
// and in "a.  .b" the blanks between the two full stops vanish while both stops stay.
TEST_F(TextCase, SentenceCase) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"hello WORLD. foo bar.", "Hello world. Foo bar."},
        {"  hello WORLD. foo bar.", "Hello world. Foo bar."},
        {"a.  .b", "A..B"},
        {"no final delimiter", "No final delimiter"},
        {"x", "X"},
        {"", ""},
        {"   ", ""},
        {"one. TWO", "One. Two"},
        {"élan. über", "Élan. Über"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtility::ToSentenceCase(c.in), c.out) << c.in;
    // The second argument sets the sentence end, so the letter after the first "!" is capitalised
    // too.
    EXPECT_EQ(TextUtility::ToSentenceCase("a! b!", "!"), "A! B!");
    EXPECT_EQ(TextUtility::ToCase("hello WORLD. foo bar.", TextCaseFormat::SentenceCase),
              "Hello world. Foo bar.");
}

TEST_F(TextCase, CaseFormats) {
    EXPECT_EQ(TextUtility::ToCase("MiXed Text", TextCaseFormat::Raw), "MiXed Text");
    EXPECT_EQ(TextUtility::ToCase("MiXed Text", TextCaseFormat::UpperCase), "MIXED TEXT");
    EXPECT_EQ(TextUtility::ToCase("MiXed Text", TextCaseFormat::LowerCase), "mixed text");
    EXPECT_EQ(TextUtility::ToCase("hELLO wORLD of merges", TextCaseFormat::TitleCase),
              "Hello World Of Merges");
    // The culture's own casing rules.
    EXPECT_EQ(TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase, "tr-TR"), "İSTANBUL");
    // Turkish pairs dotted i with İ and dotless ı with I, so both directions differ from the usual
    // casing.
    EXPECT_EQ(TextUtility::ToCase("ISTANBUL", TextCaseFormat::LowerCase, "tr-TR"), "ıstanbul");
    // The result is longer than the input, six letters becoming seven, so casing cannot work
    // letter by letter in place.
    EXPECT_EQ(TextUtility::ToCase("straße", TextCaseFormat::UpperCase, "de-DE"), "STRASSE");
    EXPECT_EQ(TextUtility::GetNonWrappedVisualStringFromBdiString("abc", true, TextCaseFormat::UpperCase),
              "ABC");
    EXPECT_TRUE(log.entries().empty());

    // A value outside the handled formats returns the text unchanged and logs. It comes after the
    // empty-log check, which it would otherwise break.
    EXPECT_EQ(TextUtility::ToCase("kept", static_cast<TextCaseFormat>(7)), "kept");
    EXPECT_TRUE(log.contains("Unsupported TextCaseFormat"));
}

using RightToLeft = Quiet;

// Several entries sit on either side of a range edge, such as 0x05BE and 0x05BF, 0xFEFC and
// 0xFEFD, or 0x10B7F and 0x10B80, so a bound that is off by one fails here.
TEST_F(RightToLeft, StronglyRightToLeftRanges) {
    struct Case {
        char32_t c;
        bool rtl;
    } cases[] = {
        {0x05D0, true},   {0x0627, true},  {0x0660, false}, {0x06DD, false},  {0x10B7F, true},
        {0x10B80, false}, {0x05BE, true},  {0x05BF, false}, {0x200F, true},   {0x200E, false},
        {0xFEFC, true},   {0xFEFD, false}, {0x10900, true}, {0x1F600, false}, {'A', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextUtility::IsCharacterRAndAlCat(Utf8(c.c), 0), c.rtl)
            << std::hex << static_cast<unsigned>(c.c);
        // Latin letters around the character must neither hide a right-to-left one nor turn
        // another into one.
        EXPECT_EQ(TextUtility::IsAnyCharacterRightToLeft("ab " + Utf8(c.c) + " cd"), c.rtl)
            << std::hex << static_cast<unsigned>(c.c);
    }
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(""));
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat("", 0));
    // The x takes one byte and also one UTF-16 unit, so index 1 reaches the Hebrew letter under
    // either way of counting.
    const std::string mixed = "x" + Utf8(0x05D0);
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 0));
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(mixed, 1));
    EXPECT_TRUE(log.entries().empty());
}

// The three bytes decode to 0xD800, which is no valid character by itself. Both checks answer
// false instead of throwing, and the first also tells the caller through its flag.
TEST_F(RightToLeft, BrokenTextIsReportedWithItsUnits) {
    const std::string broken = std::string("ab") + "\xED\xA0\x80";  // an encoded lone surrogate
    bool isBroken = false;
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(broken, 2, &isBroken));
    EXPECT_TRUE(isBroken);
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(broken));
    // The two calls above together leave exactly one error, which makes reading the first message
    // below well defined.
    ASSERT_EQ(log.count(engine::LogType::Error), 1u);
    const std::string message = log.messages().at(0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(message.rfind("Exception in Right-To-Left text validation.\nOriginal string:\n", 0), 0u);
    // 61 and 62 are a and b; FFFD, the replacement character, stands where the broken bytes were.
    // More units may follow it.
    EXPECT_NE(message.find("\nHex string dump:\n61 62 FFFD"), std::string::npos);
    EXPECT_NE(message.find("\nInner exception:\n"), std::string::npos);
}

// Claims to have every character except those in missing_, and counts the queries so a test can
// tell an accepted character from one that was never looked up. The counter is mutable because
// HasCharacter is const. Metrics are all zero.
class CountingFont : public engine::Font {
public:
    explicit CountingFont(std::u32string missing) : missing_(std::move(missing)) {}
    const std::string& name() const override { return name_; }
    bool HasCharacter(char32_t c) const override {
        ++asked;
        return missing_.find(c) == std::u32string::npos;
    }
    float Advance(char32_t, int) const override { return 0; }
    float GlyphHeight(char32_t, int) const override { return 0; }
    float LineHeight(int) const override { return 0; }
    float Ascent(int) const override { return 0; }
    engine::Vector2 MeasureLine(std::string_view, int) const override { return {}; }
    mutable int asked = 0;

private:
    std::string name_ = "counting";
    std::u32string missing_;
};

using Fonts = Quiet;

TEST_F(Fonts, ValidateTextFallsBackToTheDefaultFontOnAMissingCharacter) {
    auto fallback = std::make_shared<CountingFont>(U"");
    FontUtility::SetDefaultFont(fallback);
    auto font = std::make_shared<CountingFont>(U"q");
    EXPECT_EQ(FontUtility::ValidateText(font, "\t\n\r\x7F" + Utf8(0xA0) + Utf8(0x2019)), font);
    // Control characters, the no-break space and the right single quote pass without the font
    // being asked.
    EXPECT_EQ(font->asked, 0);
    EXPECT_EQ(FontUtility::ValidateText(font, "abc" + Utf8(0x1F600)),
              font);  // beyond one UTF-16 unit: not checked
    // The font lacks only q, and that one gap swaps the font for the whole text.
    EXPECT_EQ(FontUtility::ValidateText(font, "a quiz"), fallback);
    EXPECT_TRUE(log.contains("Unsupported character q (113) in text \"a quiz\""));
    EXPECT_FALSE(FontUtility::FontHasCharacter(nullptr, 'a'));
    // Takes the test's font out of the static default; a null setting still leaves DefaultFont
    // with a font to return.
    FontUtility::SetDefaultFont(nullptr);
    EXPECT_TRUE(FontUtility::DefaultFont());
}

// Empty or null lists give a default-constructed element, 0 or an empty string, rather than
// failing.
TEST(ListOperations, DefaultsSwapsAndShuffles) {
    const std::vector<int> empty;
    EXPECT_EQ(ExtensionMethods::Last(empty), 0);
    EXPECT_EQ(ExtensionMethods::Last<std::string>(nullptr), "");
    EXPECT_EQ(ExtensionMethods::PickRandom(empty), 0);
    EXPECT_EQ(ExtensionMethods::PickRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(ExtensionMethods::Last(std::vector<int>{1, 2, 3}), 3);
    EXPECT_EQ(ExtensionMethods::Yield(5), std::vector<int>{5});

    std::vector<int> list{1, 2, 3};
    // Index 3 is one past the end and -1 lies before the start; either leaves the list untouched.
    ExtensionMethods::Swap(list, 0, 3);
    ExtensionMethods::Swap(list, -1, 1);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    ExtensionMethods::Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));

    std::vector<int> shuffled{1, 2, 3, 4, 5, 6, 7, 8};
    std::mt19937 random(42);
    ExtensionMethods::Shuffle(shuffled, random);
    // Sorting a copy shows that the shuffle neither lost nor repeated an element, whatever order
    // it produced.
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::mt19937 again(42);
    std::vector<int> second{1, 2, 3, 4, 5, 6, 7, 8};
    ExtensionMethods::Shuffle(second, again);
    EXPECT_EQ(second, shuffled);  // the same generator gives the same order
    for (int i = 0; i < 20; ++i) {
        const int picked = ExtensionMethods::PickRandom(sorted);
        EXPECT_TRUE(picked >= 1 && picked <= 8);
    }

    const std::vector<std::string> words{"apple", "avocado", "banana", "blueberry", "cherry"};
    // Keyed by first letter, the first word of each key stays and the order is kept: avocado and
    // blueberry drop out.
    EXPECT_EQ(ExtensionMethods::DistinctBy(words, [](const std::string& w) { return w[0]; }),
              (std::vector<std::string>{"apple", "banana", "cherry"}));
}

struct Marker : engine::Component {};
struct Extra : engine::Component {};

TEST(ListOperations, FirstComponentsStopAtTheFirstFoundPerBranch) {
    engine::Engine engine;
    engine::GameObject* root = engine::GameObject::Create("root");
    auto* rootComponent = root->AddComponent<Extra>();
    engine::GameObject* a = engine::GameObject::Create("a", root->transform());
    auto* markerA = a->AddComponent<Marker>();
    engine::GameObject::Create("a1", a->transform())->AddComponent<Marker>();  // below a found one: skipped
    engine::GameObject* b = engine::GameObject::Create("b", root->transform());
    engine::GameObject* b1 = engine::GameObject::Create("b1", b->transform());
    auto* markerB1 = b1->AddComponent<Marker>();
    // The search starts from a component of another type. Branch b has no marker itself, so the
    // search goes on down to b1; results follow the order of the children.
    EXPECT_EQ(ExtensionMethods::GetFirstComponents<Marker>(rootComponent),
              (std::vector<Marker*>{markerA, markerB1}));
}

// The value runs 0, 1, 2, 1, 0. Locked fires only on leaving 0 and Unlocked only on returning to
// it, so nested raises give one event each.
TEST(Semaphores, CountBatchNesting) {
    engine::Debug::SetEchoToStderr(false);
    engine::LogCapture log;
    Semaphore s;
    int locked = 0, unlocked = 0;
    s.Locked.Add([&] { ++locked; });
    s.Unlocked.Add([&] { ++unlocked; });
    s.Raise();
    s.Raise();
    s.Release();
    EXPECT_EQ(s.Value(), 1);
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(unlocked, 0);
    s.Release();
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(s.IsUnlocked());
    // One release too many is logged; the value stays at 0 and Unlocked does not fire again.
    s.Release();
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(log.contains("Semaphore exception: Value is 0 when trying to release"));
}

TEST(ManagedQueues, RemoveFromTheMiddleKeepingOrder) {
    ManagedQueue<int> q;
    EXPECT_EQ(q.Dequeue(), std::nullopt);
    for (int i : {1, 2, 3, 4, 2, 5}) q.Enqueue(i);
    EXPECT_TRUE(q.Remove(2));
    EXPECT_FALSE(q.Remove(9));
    // Remove took only the first 2, leaving 1, 3, 4, 2, 5. Dropping the odd values then gives 4,
    // 2; had the later 2 been removed instead, the order would be 2, 4.
    q.RemoveAllMatching([](int v) { return v % 2 == 1; });
    EXPECT_EQ(std::vector<int>(q.begin(), q.end()), (std::vector<int>{4, 2}));
    EXPECT_EQ(q.Peek(), 4);
    EXPECT_EQ(q.Dequeue(), 4);
    EXPECT_EQ(q.Count(), 1u);
    EXPECT_TRUE(q.Contains(2));
    q.Clear();
    EXPECT_EQ(q.Count(), 0u);
}

TEST(SheetsCache, PreferredSheetGuid) {
    GoogleSheetsCache cache;
    EXPECT_EQ(cache.PreferredSheetGuid(), "");
    // Names and identifiers pair up by index. Main appears twice, and its first position, 0,
    // decides, giving g0; the third name has no identifier.
    cache.sheetsNames = {"Main", "Events", "Main"};
    cache.sheetsGuids = {"g0", "g1"};
    cache.preferredSheet = "Events";
    EXPECT_EQ(cache.PreferredSheetGuid(), "g1");
    cache.preferredSheet = "Main";
    EXPECT_EQ(cache.PreferredSheetGuid(), "g0");
    // The match is case-sensitive, and an unknown name gives an empty string.
    cache.preferredSheet = "main";
    EXPECT_EQ(cache.PreferredSheetGuid(), "");
    cache.sheetsNames = {"Other", "Last", "Late"};
    cache.preferredSheet = "Late";  // its identifier is missing
    EXPECT_EQ(cache.PreferredSheetGuid(), "");
}

// Records the value seen on waking. The initial -1 separates a receiver that never woke from one
// that woke with 0.
struct Receiver : engine::Component {
    void Awake() override { awokeWithValue = value; }
    int value = 0;
    int awokeWithValue = -1;
};

TEST(NativeProxies, OneObjectPerTypeAndName) {
    engine::Engine engine;
    int initialized = 0;
    Receiver* first = NativeProxyUtility::GetOrAddNativeProxy<Receiver, Extra>(
        "Bridge", [&](Receiver* r, const std::vector<engine::Component*>& components) {
            ++initialized;
            r->value = 7;
            EXPECT_EQ(components.size(), 3u);  // transform, receiver, extra
        });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->awokeWithValue, 7);  // the initializer ran before the object woke
    EXPECT_TRUE(first->GetComponent<Extra>());
    EXPECT_EQ(first->gameObject()->parent(), NativeProxyUtility::NativeProxyParent());
    EXPECT_EQ(NativeProxyUtility::NativeProxyParent()->name(), "NativeProxyParent");
    // The same type and name return the existing object, even without the extra component or an
    // initializer in the call.
    EXPECT_EQ(NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Bridge"), first);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(NativeProxyUtility::NativeProxyParent()->children().size(), 1u);

    EXPECT_TRUE(NativeProxyUtility::RemoveNativeProxy<Receiver>("Bridge"));
    engine.RunFrame(0.016);
    Receiver* second = NativeProxyUtility::GetOrAddNativeProxy<Receiver>("Bridge");
    EXPECT_NE(second, nullptr);
    // A value of 0 instead of 7 shows a new object. Comparing with first would prove little, as a
    // freed address can be used again.
    EXPECT_EQ(second->value, 0);
    EXPECT_FALSE(NativeProxyUtility::RemoveNativeProxy<Receiver>("Never"));
    // The name alone is not enough: Bridge exists again here, but was requested with Receiver
    // only.
    EXPECT_FALSE(NativeProxyUtility::RemoveNativeProxy<Extra>("Bridge"));
}

}  // namespace
