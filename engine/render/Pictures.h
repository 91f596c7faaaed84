#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/ColorGlyphFont.h"
#include "engine/render/Sprite.h"

namespace engine {

// Pictures drawn from a colour glyph font, by sprite name. The content says which: its file
// {"fonts": [FILE, ...], "size": PIXELS, "pictures": {NAME: "1F331", NAME: "1F4E6 2728", ...}}
// maps each name to code points (hex, "U+" optional; variation selectors are skipped). The first
// code point fills the picture; a second one is set as a badge in its lower right corner. The
// font files are looked up in the content's Fonts folder and the system's font folders; the first
// that opens draws. Knows nothing of what the names mean.
// With a cache folder, each drawn picture is kept there as its pixels, keyed by its code points,
// the size and the font files it may be drawn from, so a later run reads it instead of drawing;
// a damaged file is drawn again and rewritten, with a warning.
class Pictures {
public:
    struct Entry {
        std::vector<char32_t> codePoints;
    };

    // Reads the set from text; false with the reason in error when it is not such a file (the
    // set is left empty). Entries whose code points cannot be read are dropped with a warning.
    bool Parse(const std::string& text, std::string* error = nullptr);
    // Reads the set from a file; a missing file is an empty set (true).
    bool LoadFile(const std::string& path, std::string* error = nullptr);

    bool Has(const std::string& name) const { return entries_.count(name) > 0; }
    size_t size() const { return entries_.size(); }
    int pictureSize() const { return size_; }
    // The font that draws, opened on first use; null (with one warning) when none opens.
    const ColorGlyphFont* font() const;

    // Whether Render would draw name: it is in the set and the font has its first code point (a
    // warning says so when the font lacks it). Cheap: nothing is drawn.
    bool CanRender(const std::string& name) const;
    // The picture for name, a fresh sprite; null when the set has no picture for it or the font
    // cannot draw its first code point (with a warning).
    SpritePtr Render(const std::string& name) const;
    // The glyph of c scaled into a square texture of side size; null when the font lacks it.
    std::shared_ptr<Texture> RenderCodePoints(const std::vector<char32_t>& codePoints, int size,
                                              const std::string& textureName) const;

    static std::vector<std::string> FontFolders();

    // Where drawn pictures are kept across runs; empty (the default) keeps none.
    void SetCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }

private:
    std::uint64_t CacheKey(const Entry& entry) const;

    std::map<std::string, Entry> entries_;
    std::vector<std::string> fontFiles_;
    int size_ = 128;
    mutable bool fontTried_ = false;
    mutable std::unique_ptr<ColorGlyphFont> font_;
    std::string cacheFolder_;
    mutable bool fontIdentityRead_ = false;
    mutable std::string fontIdentity_;  // the candidate font files' paths, sizes and times
    mutable bool cacheWriteWarned_ = false;
};

}  // namespace engine
