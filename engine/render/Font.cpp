/*
 * Turns font names into shared font objects and warms their glyph caches. Load takes the mutex and
 * hands over to LoadLocked, which looks in the cache, then in the font folders, and at last falls
 * back to the default font. LoadSeparate goes round the cache and the mutex, so each call opens
 * its own object.
 */
#include "engine/render/Font.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/TtfFont.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {
constexpr const char* kDefaultName = "DejaVuSans";
std::mutex g_mutex;
// Read and changed only with g_mutex held.
std::map<std::string, FontPtr>& Cache() {
    static std::map<std::string, FontPtr> cache;
    return cache;
}

// The first folder that has the file wins, so a font in the content folder hides an installed one
// of the same name. An empty result means no folder has it.
std::string FindFontFile(const std::string& name) {
    namespace fs = std::filesystem;
    std::vector<std::string> dirs;
    if (!Application::dataPath().empty()) dirs.push_back(Application::dataPath() + "/Fonts");
    dirs.push_back(TOLVANNE_FONT_DIR);
    // Debian's CJK fallback fonts (fonts-droid-fallback): the full one lacks most Hangul, which the
    // package's other file draws.
    dirs.push_back("/usr/share/fonts/truetype/droid");
    dirs.push_back("/usr/share/fonts-droid-fallback/truetype");
    // "Foo.ttf" is looked up exactly as written, while "Foo" tries three endings in one folder
    // before moving to the next.
    const bool hasExtension = fs::path(name).has_extension();
    std::error_code ec;
    for (const auto& dir : dirs) {
        if (hasExtension) {
            if (fs::is_regular_file(dir + "/" + name, ec)) return dir + "/" + name;
            continue;
        }
        for (const char* ext : {".ttf", ".otf", ".TTF"})
            if (fs::is_regular_file(dir + "/" + name + ext, ec)) return dir + "/" + name + ext;
    }
    return {};
}

// The caller must hold g_mutex. The lock is not taken here because this function calls itself for
// the default font, and std::mutex cannot be locked twice by one thread.
FontPtr LoadLocked(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string path = FindFontFile(name);
    std::string error;
    FontPtr font;
    if (!path.empty()) font = TtfFont::Open(path, name, &error);
    if (!font) {
        if (name == kDefaultName) {
            Debug::LogError("[Font] The default font is missing: " +
                            (error.empty() ? std::string(TOLVANNE_FONT_DIR) : error));
            // Ends the recursion. Nothing is cached on this path, so the next request for the
            // default searches again.
            return nullptr;
        }
        // Fonts that are not installed draw with the default font.
        Debug::LogWarning("[Font] No font '" + name + "'" + (error.empty() ? "" : " (" + error + ")") +
                          "; using " + kDefaultName);
        font = LoadLocked(kDefaultName);
    }
    cache.emplace(name, font);
    return font;
}
}  // namespace

void Font::PrepareGlyphs(std::string_view utf8, int size) const {
    for (size_t i = 0; i < utf8.size();) {
        // Next moves i past the character it reads, which is why the loop has no step of its own.
        const char32_t c = utf8::Next(utf8, i);
        const Font& font = ResolveFont(*this, c);
        if (const auto* ttf = dynamic_cast<const TtfFont*>(&font)) ttf->GetGlyph(c, size);
    }
}

FontPtr Font::Default() {
    return Load(kDefaultName);
}

FontPtr Font::LoadSeparate(const std::string& name) {
    const std::string path = FindFontFile(name);
    return path.empty() ? nullptr : TtfFont::Open(path, name);
}

FontPtr Font::Load(const std::string& name) {
    std::lock_guard lock(g_mutex);
    return LoadLocked(name);
}

}  // namespace engine
