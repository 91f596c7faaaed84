#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// How right-to-left text is made ready for a renderer that draws glyph by glyph: Arabic letters
// become their presentation forms, mirrored characters (brackets) are swapped, and each
// paragraph is reordered from logical to display order (digit runs keep their reading order).
struct BidiData {
    bool shapeArabic = true;
    bool mirror = true;
    // Bidi controls (marks, embeddings) stay in the output unless this is set.
    bool removeControls = false;
    // The Unicode version the texts were written against; empty accepts the library's.
    std::string unicodeVersion;
};

// The Unicode bidirectional algorithm over ICU. A converter holds its data and a working buffer;
// one per thread.
class Bidi {
public:
    // False, with the reason, when the data cannot be used (a Unicode version newer than the
    // library's); the converter keeps its earlier data.
    bool SetData(const BidiData& data, std::string* error = nullptr);
    const BidiData& Data() const { return data_; }
    // Reserves the working buffers for texts of up to that many UTF-16 units.
    void Preallocate(std::size_t units = 256);

    // Line feeds separate paragraphs; each takes its direction from its first strong character.
    // Text that is not UTF-8 is returned unchanged.
    std::string LogicalToVisual(std::string_view utf8) const;

    // Whether some character is strongly right to left (Hebrew, Arabic and the like).
    static bool HasRightToLeft(std::string_view utf8);
    // The library's Unicode version ("15.0").
    static std::string LibraryUnicodeVersion();

private:
    BidiData data_;
    mutable std::u16string logical_;
    mutable std::u16string shaped_;
    mutable std::u16string visual_;
};

}  // namespace engine::text
