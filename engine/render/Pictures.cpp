/*
 * Draws named pictures from colour font glyphs, as a JSON table describes them, and keeps the
 * results on disk. Parse fills the table and forgets the font opened before; the font is then
 * opened only when first needed. Render looks for a kept file under a key made from the glyphs,
 * size and font files, and otherwise draws the main glyph with an optional badge over it and
 * writes that out. A missing font, glyph or cache costs a warning, not an exception, and the
 * caller gets a null sprite when nothing can be drawn.
 */
#include "engine/render/Pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/io/PrivateFiles.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
constexpr int kMinSize = 8;
constexpr int kMaxSize = 512;
constexpr float kMargin = 0.04f;     // of the side, around the main glyph
constexpr float kBadgeSide = 0.48f;  // of the side

// Words are hexadecimal, parted by blanks, with or without U+: "U+1F600 FE0F 2B50" gives 1F600 and
// 2B50. One unreadable word rejects the whole text, and a text of selectors alone is rejected too
// because nothing remains.
bool ParseCodePoints(const std::string& text, std::vector<char32_t>& out) {
    std::istringstream in(text);
    std::string word;
    out.clear();
    while (in >> word) {
        if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') word = word.substr(2);
        // Six hex digits at most keep std::stoul from throwing, whether for overflow or for a word
        // that is no number, and rule out the signs it would accept.
        if (word.empty() || word.size() > 6 ||
            word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        const unsigned long v = std::stoul(word, nullptr, 16);
        if (v > 0x10FFFF) return false;
        if (v >= 0xFE00 && v <= 0xFE0F) continue;  // presentation selectors: the font draws colour anyway
        out.push_back(static_cast<char32_t>(v));
    }
    return !out.empty();
}

// Draws bitmap into tex over the square at (x0, y0) (texture pixels from the top left) of side
// side, keeping its aspect, by averaging 4x4 samples per pixel in premultiplied colour. The 4x4
// box is separable: each pixel's four sample columns (rows) fall on one to three source columns
// (rows), so a row pass and a column pass of weighted taps give the 16 samples' sum.
void Blit(const ColorGlyphFont::Bitmap& bm, Texture& tex, float x0, float y0, float side) {
    // The longer side fills the square and the shorter one is centred: a 136 x 128 bitmap in a
    // square of side 68 gets scale 0.5, a size of 68 x 64 and a gap of 2 above and below.
    const float scale = side / static_cast<float>(std::max(bm.width, bm.height));
    const float w = static_cast<float>(bm.width) * scale, h = static_cast<float>(bm.height) * scale;
    const float left = x0 + (side - w) / 2, top = y0 + (side - h) / 2;
    // The covered pixels, rounded outwards and then cut to the texture, so a picture partly
    // outside it is clipped.
    const int px0 = std::max(0, static_cast<int>(std::floor(left)));
    const int py0 = std::max(0, static_cast<int>(std::floor(top)));
    const int px1 = std::min(tex.width(), static_cast<int>(std::ceil(left + w)));
    const int py1 = std::min(tex.height(), static_cast<int>(std::ceil(top + h)));
    if (px1 <= px0 || py1 <= py0) return;
    constexpr int kSamples = 4;
    struct Tap {
        int index;     // source column or row
        float weight;  // how many of the pixel's samples fall on it
    };
    // Each pixel's taps, the samples off the bitmap left out.
    auto taps = [&](int from, int to, float origin, int limit) {
        std::vector<std::vector<Tap>> out(static_cast<size_t>(to - from));
        for (int p = from; p < to; ++p)
            for (int s = 0; s < kSamples; ++s) {
                // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel. With scale 0.5 and origin 0,
                // pixel 3 maps to 6.25, 6.75, 7.25 and 7.75, so source columns 6 and 7 get weight
                // 2 each.
                const float f = (static_cast<float>(p) + (s + 0.5f) / kSamples - origin) / scale;
                const int i = static_cast<int>(std::floor(f));
                if (i < 0 || i >= limit) continue;
                auto& list = out[static_cast<size_t>(p - from)];
                // The sample position only grows within a pixel, so equal indices are neighbours
                // and comparing with the last tap is enough.
                if (!list.empty() && list.back().index == i)
                    list.back().weight += 1;
                else
                    list.push_back({i, 1});
            }
        return out;
    };
    const auto columns = taps(px0, px1, left, bm.width);
    const auto rows = taps(py0, py1, top, bm.height);
    struct Premultiplied {
        float r = 0, g = 0, b = 0, a = 0;
    };
    // The row pass, for the source rows some pixel samples.
    const size_t outWidth = static_cast<size_t>(px1 - px0);
    // Maps a source row to its place in across, or -1 while it has not been filtered. Neighbouring
    // pixels often share source rows, and this way each is filtered once.
    std::vector<int> rowSlot(static_cast<size_t>(bm.height), -1);
    std::vector<Premultiplied> across;
    for (const auto& list : rows)
        for (const Tap& t : list) {
            if (rowSlot[static_cast<size_t>(t.index)] >= 0) continue;
            // Each filtered row appends exactly outWidth entries, so the division gives the number
            // of rows stored so far. It must be read before the loop below starts appending.
            rowSlot[static_cast<size_t>(t.index)] = static_cast<int>(across.size() / outWidth);
            const Color32* src =
                bm.pixels.data() + static_cast<size_t>(t.index) * static_cast<size_t>(bm.width);
            for (const auto& colTaps : columns) {
                Premultiplied sum;
                for (const Tap& c : colTaps) {
                    const Color32 px = src[c.index];
                    // Weighting colour by alpha keeps the hidden colour of transparent pixels from
                    // bleeding into the edges.
                    const float ca = px.a / 255.f * c.weight;
                    sum.r += px.r * ca;
                    sum.g += px.g * ca;
                    sum.b += px.b * ca;
                    sum.a += ca;
                }
                across.push_back(sum);
            }
        }
    for (int py = py0; py < py1; ++py)
        for (int px = px0; px < px1; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Tap& t : rows[static_cast<size_t>(py - py0)]) {
                const Premultiplied& c =
                    across[static_cast<size_t>(rowSlot[static_cast<size_t>(t.index)]) * outWidth +
                           static_cast<size_t>(px - px0)];
                r += c.r * t.weight;
                g += c.g * t.weight;
                b += c.b * t.weight;
                a += c.a * t.weight;
            }
            // Where no sample hit anything visible the texture stays as it is; this also keeps
            // outA above zero for the division in mix.
            if (a <= 0) continue;
            // The divisor stays 16 even where samples fell off the bitmap, so those count as
            // transparent and the border is smoothed.
            const float n = kSamples * kSamples;
            const float srcA = a / n;
            // Over what is there (the badge over the main glyph); the texture's rows run top first.
            const int ty = tex.height() - 1 - py;
            const Color32 dst = tex.GetPixel(px, ty);
            const float dstA = dst.a / 255.f;
            const float outA = srcA + dstA * (1 - srcA);
            // Rounded half up within 0..255 (lround's answer there, without its call).
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); };
            // Adds the premultiplied source to what shows through of the destination, then divides
            // by the new alpha. Half-covered red over opaque blue has outA 1 and gives 127.5 for
            // both red and blue, stored as 128.
            auto mix = [&](float srcPremul, std::uint8_t d) {
                return byte((srcPremul / n + d * dstA * (1 - srcA)) / outA);
            };
            tex.SetPixel(px, ty, Color32{mix(r, dst.r), mix(g, dst.g), mix(b, dst.b), byte(outA * 255.f)});
        }
}
// The font files a name may stand for, in the order they are tried.
std::vector<std::string> Candidates(const std::string& file) {
    // An absolute path stands for itself alone and skips the folder search.
    if (fs::path(file).is_absolute()) return {file};
    std::vector<std::string> out;
    for (const std::string& dir : Pictures::FontFolders()) out.push_back(dir + "/" + file);
    return out;
}

// FNV-1a over the bytes. Passing an earlier result as h continues that hash, which is how CacheKey
// joins several values; a size of 0 returns h unchanged.
std::uint64_t Fnv(const void* data, size_t size, std::uint64_t h = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The pixels' checksum, a word at a time: a byte-wise hash of a picture costs more than reading it.
std::uint64_t PixelSum(const std::vector<Color32>& pixels) {
    std::uint64_t h = 14695981039346656037ull;
    const size_t bytes = pixels.size() * sizeof(Color32);
    const auto* p = reinterpret_cast<const unsigned char*>(pixels.data());
    size_t i = 0;
    // Whole words first, the rest byte by byte through Fnv: with four-byte pixels, a 3 x 3 picture
    // has 36 bytes, that is four words and 4 bytes over.
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        // Copied rather than read through a cast pointer, which would break alignment and aliasing
        // rules.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        // Multiplication carries changes only towards higher bits; the shift brings them back down
        // so that later words mix with them.
        h ^= h >> 29;
    }
    return Fnv(p + i, bytes - i, h);
}

// A cached picture: the magic, its key, its side, then the pixels and their checksum.
constexpr char kMagic[8] = {'T', 'V', 'P', 'I', 'C', 'T', '0', '1'};
// 20 bytes in all: the magic, the 8-byte key and the 4-byte side. ReadCached and WriteCached must
// agree on this layout, and both use the machine's own byte order.
constexpr size_t kHeader = sizeof kMagic + 8 + 4;

// A file that cannot be opened gives null with damaged left false, an ordinary miss. One that
// opens but fails any check gives null with damaged true, so Render can warn before drawing again.
std::shared_ptr<Texture> ReadCached(const std::string& path, std::uint64_t key, int size,
                                    const std::string& textureName, bool* damaged) {
    *damaged = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    // The buffer is sized from the size asked for, never from the file, so a wrong header cannot
    // cause an odd allocation.
    auto tex = std::make_shared<Texture>(textureName, size, size);
    std::vector<Color32>& pixels = tex->pixels();
    const size_t pixelBytes = pixels.size() * sizeof(Color32);
    unsigned char header[kHeader] = {};
    std::uint64_t sum = 0;
    char extra;
    // The last read must find nothing: a file with bytes left over is rejected just like one that
    // is too short.
    const bool whole = std::fread(header, 1, kHeader, f) == kHeader &&
                       std::fread(pixels.data(), 1, pixelBytes, f) == pixelBytes &&
                       std::fread(&sum, 8, 1, f) == 1 && std::fread(&extra, 1, 1, f) == 0;
    std::fclose(f);
    std::uint64_t storedKey = 0;
    std::uint32_t side = 0;
    std::memcpy(&storedKey, header + sizeof kMagic, 8);
    std::memcpy(&side, header + sizeof kMagic + 8, 4);
    if (!whole || std::memcmp(header, kMagic, sizeof kMagic) != 0 || storedKey != key ||
        side != static_cast<std::uint32_t>(size) || sum != PixelSum(pixels)) {
        *damaged = true;
        return nullptr;
    }
    return tex;
}

// Player data: private folders and files, whatever the umask. Written beside and renamed over,
// so a run that stops half way leaves no half file.
bool WriteCached(const std::string& path, std::uint64_t key, const Texture& tex) {
    if (!CreatePrivateFolders(fs::path(path).parent_path().string())) return false;
    // The part file lies in the same folder as the target, as a rename cannot cross file systems.
    const std::string part = path + ".part";
    const int fd = OpenPrivateFile(part, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    std::string bytes(kMagic, sizeof kMagic);
    const auto side = static_cast<std::uint32_t>(tex.width());
    const std::uint64_t sum = PixelSum(tex.pixels());
    bytes.append(reinterpret_cast<const char*>(&key), 8);
    bytes.append(reinterpret_cast<const char*>(&side), 4);
    bytes.append(reinterpret_cast<const char*>(tex.pixels().data()), tex.pixels().size() * sizeof(Color32));
    bytes.append(reinterpret_cast<const char*>(&sum), 8);
    size_t written = 0;
    // write may take fewer bytes than offered, so it is repeated from where it stopped. An error
    // ends the loop, and the length check below then reports the failure.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // close stands first in the condition so the descriptor is released even after a short write;
    // its own failure also counts, since some write errors only show there.
    bool ok = ::close(fd) == 0 && written == bytes.size();
    std::error_code ec;
    if (ok) fs::rename(part, path, ec);
    if (!ok || ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}
}  // namespace

// Order matters: a file in an earlier folder is tried before one of the same name further down,
// which puts the content's fonts ahead of the system's.
std::vector<std::string> Pictures::FontFolders() {
    std::vector<std::string> dirs;
    if (!Application::dataPath().empty()) dirs.push_back(Application::dataPath() + "/Fonts");
    dirs.push_back(std::string(TOLVANNE_CONTENT_DIR) + "/Fonts");
    // Debian's fonts-noto-color-emoji.
    dirs.push_back("/usr/share/fonts/truetype/noto");
    dirs.push_back(TOLVANNE_FONT_DIR);
    return dirs;
}

bool Pictures::Parse(const std::string& text, std::string* error) {
    // What was derived from the previous text goes too, including the two "already read" flags;
    // otherwise font() and CacheKey would go on answering for the old font list. Pointers that
    // font() handed out earlier become invalid here.
    entries_.clear();
    fontFiles_.clear();
    font_.reset();
    fontTried_ = false;
    fontIdentityRead_ = false;
    fontIdentity_.clear();
    // The false turns exceptions off; malformed text comes back as a discarded value, tested
    // below.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        entries_.clear();
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (auto f = j.find("fonts"); f != j.end()) {
        if (!f->is_array()) return fail("\"fonts\" is not a list");
        for (const auto& e : *f)
            if (e.is_string()) fontFiles_.push_back(e.get<std::string>());
    }
    if (auto s = j.find("size"); s != j.end()) {
        if (!s->is_number_integer()) return fail("\"size\" is not a whole number");
        // Out-of-range sizes are pulled in, not refused: 4 becomes 8 and 2000 becomes 512.
        size_ = std::clamp(s->get<int>(), kMinSize, kMaxSize);
    }
    const auto p = j.find("pictures");
    if (p == j.end() || !p->is_object()) return fail("no \"pictures\" object");
    for (const auto& [name, value] : p->items()) {
        Entry e;
        // One bad entry loses only its own picture; the rest of the table still loads and Parse
        // succeeds.
        if (!value.is_string() || !ParseCodePoints(value.get<std::string>(), e.codePoints)) {
            Debug::LogWarning("[Pictures] '" + name +
                              "' names no code points it can read; it has no picture");
            continue;
        }
        entries_.emplace(name, std::move(e));
    }
    return true;
}

bool Pictures::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    // A file that cannot be opened counts as success with no pictures, so the table is optional;
    // only text that was read and rejected returns false.
    if (!in) {
        entries_.clear();
        return true;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// Opens the font at first use and remembers the outcome, failure included, so the disk is searched
// and the warning given once per Parse. The pointer stays owned by this object.
const ColorGlyphFont* Pictures::font() const {
    if (fontTried_) return font_.get();
    fontTried_ = true;
    std::error_code ec;
    std::string reasons;
    // Each name is tried in all its folders before the next name, so the order of the "fonts" list
    // outweighs the order of the folders.
    for (const std::string& file : fontFiles_) {
        for (const std::string& path : Candidates(file)) {
            if (!fs::is_regular_file(path, ec)) continue;
            std::string why;
            if ((font_ = ColorGlyphFont::Open(path, &why))) return font_.get();
            reasons += "; " + why;
        }
    }
    // With no pictures in the table nobody misses the font, so there is no warning.
    if (!entries_.empty())
        Debug::LogWarning("[Pictures] No colour font opens (tried " + std::to_string(fontFiles_.size()) +
                          " file names" + reasons + "); sprites get plain tiles");
    return nullptr;
}

// Uses the first code point as the main glyph and the second, if there is one, as a badge; later
// ones are not drawn. A missing main glyph gives null, a missing badge only leaves the picture
// plain.
std::shared_ptr<Texture> Pictures::RenderCodePoints(const std::vector<char32_t>& codePoints, int size,
                                                    const std::string& textureName) const {
    const ColorGlyphFont* f = font();
    if (!f || codePoints.empty()) return nullptr;
    ColorGlyphFont::Bitmap main;
    if (!f->Render(codePoints[0], main)) return nullptr;
    auto tex = std::make_shared<Texture>(textureName, size, size);
    tex->Fill(Color32{0, 0, 0, 0});
    const float side = static_cast<float>(size);
    // At size 100 the main glyph gets the square from 4 to 96.
    Blit(main, *tex, side * kMargin, side * kMargin, side * (1 - 2 * kMargin));
    ColorGlyphFont::Bitmap badge;
    if (codePoints.size() > 1 && f->Render(codePoints[1], badge))
        Blit(badge, *tex, side * (1 - kBadgeSide), side * (1 - kBadgeSide), side * kBadgeSide);
    return tex;
}

// The key covers what the pixels come from: the code points, the size and every font file that
// may draw them (a file that changes, appears or goes makes a new key).
std::uint64_t Pictures::CacheKey(const Entry& entry) const {
    // Path, length and write time stand in for the font's contents, which would be slow to hash.
    // They are read once per Parse, so a font file replaced later is noticed only after the next
    // one.
    if (!fontIdentityRead_) {
        fontIdentityRead_ = true;
        std::error_code ec;
        for (const std::string& file : fontFiles_)
            for (const std::string& path : Candidates(file)) {
                const auto bytes = fs::file_size(path, ec);
                // Candidates that do not exist add nothing; should one appear by a later run, its
                // line changes the key and the old kept file is no longer matched.
                if (ec) continue;
                const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
                fontIdentity_ += path + '\n' + std::to_string(bytes) + '\n' + std::to_string(time) + '\n';
            }
    }
    std::uint64_t h = Fnv(fontIdentity_.data(), fontIdentity_.size());
    h = Fnv(&size_, sizeof size_, h);
    for (const char32_t c : entry.codePoints) h = Fnv(&c, sizeof c, h);
    return h;
}

// Asks only whether the font maps the first code point and draws nothing, so it is cheap. Render
// can still return null afterwards, for instance when the mapped glyph has no colour bitmap.
bool Pictures::CanRender(const std::string& name) const {
    const auto it = entries_.find(name);
    if (it == entries_.end() || it->second.codePoints.empty()) return false;
    const ColorGlyphFont* f = font();
    if (!f) return false;
    if (!f->HasCharacter(it->second.codePoints[0])) {
        Debug::LogWarning("[Pictures] The colour font has no glyph for '" + name + "'");
        return false;
    }
    return true;
}

SpritePtr Pictures::Render(const std::string& name) const {
    const auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    const std::string textureName = "picture:" + name;
    std::string cachePath;
    std::uint64_t key = 0;
    std::shared_ptr<Texture> tex;
    // An empty cache folder turns keeping off: no key is computed, and the empty cachePath later
    // prevents the write.
    if (!cacheFolder_.empty()) {
        key = CacheKey(it->second);
        char file[32];
        // The key is the file name, sixteen hex digits padded with zeros. Slash, digits and ending
        // make 22 characters, which fit the buffer with the closing zero.
        std::snprintf(file, sizeof file, "/%016llx.rgba", static_cast<unsigned long long>(key));
        cachePath = cacheFolder_ + file;
        bool damaged = false;
        tex = ReadCached(cachePath, key, size_, textureName, &damaged);
        if (damaged)
            Debug::LogWarning("[Pictures] The kept picture for '" + name + "' (" + cachePath +
                              ") is damaged; it is drawn again");
    }
    const bool drawn = !tex;
    if (drawn) tex = RenderCodePoints(it->second.codePoints, size_, textureName);
    if (!tex) {
        // Without a font, font() has already given its own warning, so a second one is left out.
        if (font()) Debug::LogWarning("[Pictures] The colour font has no glyph for '" + name + "'");
        return nullptr;
    }
    // Only a freshly drawn picture is written, which also replaces a damaged file. A failed write
    // does not fail the call: the sprite is still returned, and the flag keeps the warning from
    // repeating for each picture.
    if (drawn && !cachePath.empty() && !WriteCached(cachePath, key, *tex) && !cacheWriteWarned_) {
        cacheWriteWarned_ = true;
        Debug::LogWarning("[Pictures] Cannot keep drawn pictures in " + cacheFolder_ +
                          "; they are drawn each run");
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(tex);
    s->rect = RectF{0, 0, static_cast<float>(size_), static_cast<float>(size_)};
    return s;
}

}  // namespace engine
