/*
 * Exercises sprites drawn from a colour font: a JSON set maps names to code points, Sprites draws
 * them on request, and the drawn pixels are kept in a cache folder. A typical test writes the set
 * with WriteSet, starts a LogCapture, then asks Sprites for a name and checks pixels and warnings.
 * The set and the cache path have to be in place before the first request, and within a test
 * Sprites::Clear is what makes the next request go back to the files. The shipped set is checked
 * directly through Pictures, and the last test covers deferred textures without any font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/MediaTestSupport.h"
#include "engine/diag/Debug.h"
#include "engine/render/Pictures.h"

using namespace engine;
using namespace engine::testing;

namespace {
// The temporary stream closes at the end of the statement, so the whole set is on disk before the
// next Sprites call. A second call replaces the earlier set.
void WriteSet(const ScopedContentDir& content, const std::string& text) {
    std::ofstream(content.path("Sprites/Pictures.json")) << text;
}

// Pixels of a that differ from b by more than a rounding step in any channel.
int DifferentPixels(const Texture& a, const Texture& b) {
    // The loops run over a's size, so b must be at least as large. A channel gap of 8 still counts
    // as equal, 9 does not.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8 ||
                std::abs(p.a - q.a) > 8)
                ++n;
        }
    return n;
}

// Counts pixels more than half opaque whose neighbouring channels lie over 40 apart, within
// x0..x1-1 and y0..y1-1. Greys never count: (200, 150, 150) does with a gap of 50, (200, 170, 140)
// does not with two gaps of 30.
int ColouredPixels(const Texture& t, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color32 c = t.GetPixel(x, y);
            if (c.a > 128 && (std::abs(c.r - c.g) > 40 || std::abs(c.g - c.b) > 40)) ++n;
        }
    return n;
}
}  // namespace

TEST(Pictures, ASpriteNamedInTheSetIsDrawnFromTheColourFontAndCached) {
    ScopedContentDir content;
    // Code points may be written with or without U+. FE0F is a variation selector with no picture
    // of its own, so 2728 is the second picture of "box".
    WriteSet(content, R"({"fonts": ["NotoColorEmoji.ttf"], "size": 64,
                          "pictures": {"seed": "U+1F331", "box": "1F4E6 FE0F 2728", "plain": "1F4E6"}})");
    LogCapture log;
    const SpritePtr seed = Sprites::Get("seed");
    ASSERT_TRUE(seed);
    EXPECT_FALSE(seed->placeholder);
    EXPECT_EQ(seed->size(), (Vector2{64, 64}));
    // These compare pointers: both calls must hand back the very same sprite, not one with equal
    // pixels.
    EXPECT_EQ(Sprites::Get("seed"), seed);
    EXPECT_EQ(Sprites::Find("seed"), seed);
    EXPECT_EQ(log.count(LogType::Warning), 0u) << (log.messages().empty() ? "" : log.messages()[0]);

    // A picture, not the neutral tile: most of it is coloured ink, scaled from the font's strike.
    const SpritePtr neutral = Sprites::Placeholder("seed");
    // Halves the neutral tile by taking every second texel, so both images are 64 x 64. The last
    // index, 63, reads texel 126, so the tile must be at least 127 texels each way.
    Texture neutralAtSize("n", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) neutralAtSize.SetPixel(x, y, neutral->texture->GetPixel(x * 2, y * 2));
    // More than 1365 of the 4096 pixels have to differ from the tile.
    EXPECT_GT(DifferentPixels(*seed->texture, neutralAtSize), 64 * 64 / 3);
    EXPECT_GT(ColouredPixels(*seed->texture, 0, 0, 64, 64), 300);

    // A second code point sits as a badge in the lower right; the first is the same either way.
    const Texture& box = *Sprites::Get("box")->texture;
    // Like box, this reference outlives the SpritePtr that Get returned, so it relies on the
    // sprite staying cached.
    const Texture& plain = *Sprites::Get("plain")->texture;
    EXPECT_GT(DifferentPixels(box, plain), 100);
    int topLeftChanged = 0;
    // y counts from the bottom, so rows 40 to 63 with columns 0 to 23 are the top left block, away
    // from the badge. Here the match must be exact, without the tolerance of DifferentPixels.
    for (int y = 40; y < 64; ++y)
        for (int x = 0; x < 24; ++x)
            if (box.GetPixel(x, y) != plain.GetPixel(x, y)) ++topLeftChanged;
    EXPECT_EQ(topLeftChanged, 0);
}

TEST(Pictures, NamesTheSetCannotDrawGetTheNeutralTileWithAWarning) {
    struct Case {
        const char* what;
        const char* set;  // null: no file
        const char* warning;
    };
    // Each case breaks one step between the name and its glyph. The code points are hexadecimal:
    // 110000 is one past 10FFFF, the last one in Unicode, and 41 is the letter A, which the emoji
    // font is expected to lack.
    const Case cases[] = {
        {"no set", nullptr, "No image or picture for 'seed'"},
        {"not in the set", R"({"fonts": ["NotoColorEmoji.ttf"], "pictures": {"other": "1F331"}})",
         "No image or picture for 'seed'"},
        {"unreadable code points", R"({"fonts": ["NotoColorEmoji.ttf"], "pictures": {"seed": "sprout"}})",
         "'seed' names no code points"},
        {"code point beyond Unicode", R"({"fonts": ["NotoColorEmoji.ttf"], "pictures": {"seed": "110000"}})",
         "'seed' names no code points"},
        {"no such font", R"({"fonts": ["NoSuchEmoji.ttf"], "pictures": {"seed": "1F331"}})",
         "No colour font opens"},
        {"a font without colour", R"({"fonts": ["DejaVuSans.ttf"], "pictures": {"seed": "1F331"}})",
         "it has no colour glyphs"},
        {"glyph not in the font", R"({"fonts": ["NotoColorEmoji.ttf"], "pictures": {"seed": "41"}})",
         "no glyph for 'seed'"},
        {"not a set", R"(["seed"])", "Cannot read the picture set"},
        {"broken JSON", R"({"pictures": )", "Cannot read the picture set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Directory and log are made afresh in each pass, so a warning from one case cannot
        // satisfy the next.
        ScopedContentDir content;
        if (c.set) WriteSet(content, c.set);
        LogCapture log;
        const SpritePtr s = Sprites::Get("seed");
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->placeholder);
        EXPECT_TRUE(log.contains(c.warning)) << (log.messages().empty() ? "" : log.messages()[0]);
        // The general message must appear in every case, beside the specific cause checked above.
        EXPECT_TRUE(log.contains("No image or picture for 'seed'"));
        // The tile does not depend on the name, so the placeholder of an unrelated name has the
        // same pixels.
        EXPECT_EQ(s->texture->pixels(), Sprites::Placeholder("x")->texture->pixels());
    }
}

// The shipped set: every code point of every picture is in the font the set names.
TEST(Pictures, EveryPictureOfTheShippedContentIsInItsFont) {
    Pictures set;
    std::string error;
    const std::string path = std::string(TOLVANNE_CONTENT_DIR) + "/Sprites/Pictures.json";
    ASSERT_TRUE(set.LoadFile(path, &error)) << error;
    ASSERT_GT(set.size(), 100u);
    const ColorGlyphFont* font = set.font();
    // Has to stop the test here, because the loop below dereferences font.
    ASSERT_TRUE(font) << "the colour emoji font is not installed (scripts/deps.sh)";
    // The file is parsed a second time because the loop needs the raw code point strings.
    std::ifstream in(path);
    const auto j = nlohmann::json::parse(in);
    for (const auto& [name, value] : j.at("pictures").items()) {
        std::istringstream words(value.get<std::string>());
        std::string word;
        // Base 16 turns "1F4E6" into 0x1F4E6. A "U+" prefix would make stoul throw, so the shipped
        // entries must be bare hex digits.
        while (words >> word)
            EXPECT_TRUE(font->HasCharacter(static_cast<char32_t>(std::stoul(word, nullptr, 16))))
                << name << ": " << word;
    }
}

namespace {
// The files the picture cache holds, by name.
std::vector<std::filesystem::path> CachedFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) files.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

void Rewrite(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Binary mode keeps the comparison exact to the byte. A file that cannot be opened reads as an
// empty string.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// A drawn picture is kept in the data folder's cache; a later run reads it back as it was drawn,
// and a damaged file is drawn again, rewritten and said so, never trusted.
TEST(Pictures, DrawnPicturesAreKeptAcrossRunsAndDamagedOnesDrawnAgain) {
    ScopedContentDir content;
    const char* set =
        R"({"fonts": ["NotoColorEmoji.ttf"], "size": 48, "pictures": {"seed": "1F331", "box": "1F4E6"}})";
    WriteSet(content, set);
    const std::filesystem::path root = std::filesystem::path(content.path("data/x")).parent_path();
    // Must be set before the first Get, or the first picture would not be kept in the folder
    // examined here.
    Application::settings().temporaryCachePath = (root / "cache").string();
    const std::filesystem::path folder = root / "cache" / "pictures";

    // Copied into a vector, so the reference pixels survive the Clear calls below.
    const std::vector<Color32> drawn = Sprites::Get("seed")->texture->pixels();
    const auto files = CachedFiles(folder);
    ASSERT_EQ(files.size(), 1u) << "the drawn picture is kept, and nothing half written beside it";
    const std::filesystem::path file = files[0];
    const std::string kept = Bytes(file);
    Sprites::Get("box");
    auto both = CachedFiles(folder);
    ASSERT_EQ(both.size(), 2u);
    // Sorting by name does not tell which file belongs to "box", so it is whichever one is not the
    // seed's.
    const std::string box = Bytes(both[0] == file ? both[1] : both[0]);

    {
        // Drops the sprite in memory, so Get has to produce it again with the kept file present.
        Sprites::Clear();
        LogCapture log;
        const SpritePtr again = Sprites::Get("seed");
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->placeholder);
        EXPECT_EQ(again->size(), (Vector2{48, 48}));
        EXPECT_EQ(again->texture->pixels(), drawn);
        EXPECT_EQ(log.count(LogType::Warning), 0u) << (log.messages().empty() ? "" : log.messages()[0]);
    }

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = kept;
    // XOR with a non-zero value changes the byte whatever it was, and the length stays the same.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
    // The last three are not caught by a length check against a cut or extended file: one byte
    // differs, or the content is a complete file of another picture, or it is filler of the right
    // length.
    const Damage damages[] = {
        {"empty", ""},
        {"cut short", kept.substr(0, kept.size() / 2)},
        {"a byte longer", kept + "x"},
        {"a pixel changed", flipped},
        {"another picture's file", box},
        {"not a picture", std::string(kept.size(), 'z')},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Rewrite(file, d.bytes);
        // Without this the sprite in memory would be returned and the damaged file never looked
        // at.
        Sprites::Clear();
        LogCapture log;
        const SpritePtr s = Sprites::Get("seed");
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->placeholder);
        EXPECT_EQ(s->texture->pixels(), drawn);
        EXPECT_TRUE(log.contains("The kept picture for 'seed'"))
            << (log.messages().empty() ? "" : log.messages()[0]);
        EXPECT_EQ(Bytes(file), kept) << "rewritten as drawn";
    }

    // Another size is another picture: drawn at its size and kept beside the others.
    std::string smaller = set;
    // Replaces the first "48" in the text, which is the size; an earlier "48" in the set would be
    // changed instead.
    smaller.replace(smaller.find("48"), 2, "32");
    WriteSet(content, smaller);
    Sprites::Clear();
    EXPECT_EQ(Sprites::Get("seed")->size(), (Vector2{32, 32}));
    // The seed at 48, the box at 48 and the seed at 32.
    EXPECT_EQ(CachedFiles(folder).size(), 3u);
}

// A cache that cannot be written costs a warning, once, and the pictures are still drawn.
TEST(Pictures, ACacheFolderThatCannotBeWrittenStillDrawsEveryPicture) {
    ScopedContentDir content;
    WriteSet(content, R"({"fonts": ["NotoColorEmoji.ttf"], "size": 32,
                          "pictures": {"seed": "1F331", "box": "1F4E6"}})");
    const std::string blocker = content.path("data/cache");
    // A plain file at this path keeps a folder of that name from being created.
    std::ofstream(blocker) << "a file where the folder should be";
    Application::settings().temporaryCachePath = blocker;
    LogCapture log;
    for (const char* name : {"seed", "box"}) {
        const SpritePtr s = Sprites::Get(name);
        ASSERT_TRUE(s) << name;
        EXPECT_FALSE(s->placeholder) << name;
    }
    // Two pictures are drawn but the failure is reported once.
    EXPECT_EQ(log.count(LogType::Warning), 1u);
    EXPECT_TRUE(log.contains("Cannot keep drawn pictures"));
}

TEST(Pictures, ALazyPictureIsDrawnAtItsFirstReadAndMatchesTheDrawnOne) {
    ScopedContentDir content;
    WriteSet(content, R"({"fonts": ["NotoColorEmoji.ttf"], "size": 64,
                          "pictures": {"seed": "1F331", "letter": "41"}})");
    // Rendered through the set itself, as the reference for the lazy sprite.
    const SpritePtr drawn = Sprites::PictureSet().Render("seed");
    ASSERT_TRUE(drawn);
    LogCapture log;
    const SpritePtr lazy = Sprites::FindLazily("seed");
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->size(), (Vector2{64, 64}));
    // Get must return the lazy sprite already handed out, not draw a second one.
    EXPECT_EQ(Sprites::Get("seed"), lazy);
    EXPECT_EQ(lazy->texture->pixels(), drawn->texture->pixels());
    EXPECT_EQ(Sprites::FindLazily("not-in-the-set"), nullptr);

    // The font has no glyph for it: known only when drawn, so it stays clear and says why.
    const SpritePtr letter = Sprites::FindLazily("letter");
    ASSERT_TRUE(letter);
    EXPECT_EQ(log.count(LogType::Warning), 0u);
    // This read triggers the drawing. The warning count above has to come before it, and the check
    // for the message after it.
    EXPECT_EQ(letter->texture->GetPixel(32, 32), (Color32{0, 0, 0, 0}));
    EXPECT_TRUE(log.contains("The picture 'letter' could not be drawn"));
}

TEST(Texture, ADeferredTextureIsMadeOnceAtItsFirstUseFromAnyThread) {
    // Atomic because the maker runs on whichever reader thread comes first.
    std::atomic<int> made{0};
    auto texture = Texture::Deferred("t", 4, 2, [&made] {
        ++made;
        return std::vector<Color32>(8, Color32{10, 20, 30, 255});
    });
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(made.load(), 0);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) readers.emplace_back([&texture] { (void)texture->GetPixel(1, 1); });
    // Joining first makes the count final and keeps texture alive for as long as the threads use
    // it.
    for (auto& t : readers) t.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(texture->GetPixel(3, 1), (Color32{10, 20, 30, 255}));

    // The deferred texture is a temporary that is gone after this statement, so the copy must be
    // able to supply the pixels without it.
    const Texture copy = *Texture::Deferred("c", 2, 2, [] {
        return std::vector<Color32>(4, Color32{1, 2, 3, 4});
    });
    EXPECT_EQ(copy.GetPixel(0, 0), (Color32{1, 2, 3, 4}));

    // Pixels of the wrong count leave it clear rather than reading past them.
    auto wrong = Texture::Deferred("w", 3, 3, [] { return std::vector<Color32>(2, Color32{9, 9, 9, 9}); });
    // Nine for 3 x 3, although the maker returned two.
    EXPECT_EQ(wrong->pixels().size(), 9u);
    EXPECT_EQ(wrong->GetPixel(2, 2), (Color32{0, 0, 0, 0}));
}
