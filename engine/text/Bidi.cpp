/*
 * Turns UTF-8 text from logical into display order with ICU. Each line goes from UTF-8 to UTF-16,
 * through optional Arabic shaping and the reordering, and back to UTF-8. The three buffers are
 * members reused by every conversion, even though the method is const, so one converter must not
 * run on two threads. When a step fails, the line comes back as it was given, except that failed
 * shaping only leaves the letters unshaped.
 */
#include "engine/text/Bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <charconv>
#include <memory>

namespace engine::text {
namespace {

// Lets a unique_ptr own the ICU object, so the early returns after a failure also close it.
struct BidiCloser {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};

// "15.1" as (15, 1); missing parts are 0.
std::pair<int, int> VersionOf(std::string_view text) {
    int major = 0, minor = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, major);
    // A part that does not parse leaves its 0, so "abc" gives (0, 0) and "15" gives (15, 0).
    if (ec == std::errc() && p < end && *p == '.') std::from_chars(p + 1, end, minor);
    return {major, minor};
}

bool ToUtf16(std::string_view utf8, std::u16string& out) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The first call has no buffer and only measures, so an overflow status is the normal result
    // here. Malformed UTF-8 gives a real error instead.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    out.resize(static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, nullptr, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    // The buffer has exactly the measured length, with no room for a terminator, so ICU's warning
    // about that is no failure.
    return U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

std::string ToUtf8(const std::u16string& text) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length, reinterpret_cast<const UChar*>(text.data()),
                static_cast<int32_t>(text.size()), &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, reinterpret_cast<const UChar*>(text.data()),
                static_cast<int32_t>(text.size()), &status);
    return out;
}

}  // namespace

bool Bidi::HasRightToLeft(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT has already moved past a malformed sequence, so skipping it cannot loop forever.
        if (c < 0) continue;
        const UCharDirection d = u_charDirection(c);
        if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
    }
    return false;
}

std::string Bidi::LibraryUnicodeVersion() {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    return std::to_string(version[0]) + "." + std::to_string(version[1]);
}

bool Bidi::SetData(const BidiData& data, std::string* error) {
    // Compared as number pairs, because as strings "9.0" would sort after "15.0".
    if (!data.unicodeVersion.empty() && VersionOf(data.unicodeVersion) > VersionOf(LibraryUnicodeVersion())) {
        if (error)
            *error =
                "Unicode " + data.unicodeVersion + " is newer than the library's " + LibraryUnicodeVersion();
        return false;
    }
    data_ = data;
    return true;
}

void Bidi::Preallocate(std::size_t units) {
    logical_.reserve(units);
    shaped_.reserve(units * 2);
    visual_.reserve(units * 2);
}

std::string Bidi::LogicalToVisual(std::string_view utf8) const {
    // Each line on its own, so that a line's separator stays where it is.
    if (const auto lf = utf8.find('\n'); lf != std::string_view::npos) {
        // The first line is finished before the rest starts, so both can use the same buffers.
        // Malformed UTF-8 in one line leaves the other lines converted.
        std::string out = LogicalToVisual(utf8.substr(0, lf));
        out += '\n';
        out += LogicalToVisual(utf8.substr(lf + 1));
        return out;
    }
    if (utf8.empty() || !ToUtf16(utf8, logical_)) return std::string(utf8);
    const std::u16string* source = &logical_;
    UErrorCode status = U_ZERO_ERROR;
    if (data_.shapeArabic) {
        // Shaped in logical order, before reordering, as the letters' joining depends on their
        // logical neighbours.
        const uint32_t options =
            U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
        const auto* in = reinterpret_cast<const UChar*>(logical_.data());
        const auto inLength = static_cast<int32_t>(logical_.size());
        const int32_t needed = u_shapeArabic(in, inLength, nullptr, 0, options, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) {
            // ICU functions do nothing when handed a failed status, so the overflow from measuring
            // must be cleared.
            status = U_ZERO_ERROR;
            shaped_.resize(static_cast<std::size_t>(needed));
            const int32_t written = u_shapeArabic(in, inLength, reinterpret_cast<UChar*>(shaped_.data()),
                                                  needed, options, &status);
            if (U_SUCCESS(status)) {
                // Lam and alef can join into one character, so the result may be shorter than its
                // input.
                shaped_.resize(static_cast<std::size_t>(written));
                source = &shaped_;
            }
        }
        status = U_ZERO_ERROR;
    }
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
    if (!bidi) return std::string(utf8);
    // ICU keeps a pointer to this text and does not copy it, so source must stay unchanged until
    // ubidi_writeReordered is done.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(source->data()),
                  static_cast<int32_t>(source->size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_FAILURE(status)) return std::string(utf8);
    uint16_t options = 0;
    if (data_.mirror) options |= UBIDI_DO_MIRRORING;
    if (data_.removeControls) options |= UBIDI_REMOVE_BIDI_CONTROLS;
    visual_.resize(source->size() * 2 + 4);
    const int32_t written = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(visual_.data()),
                                                 static_cast<int32_t>(visual_.size()), options, &status);
    if (U_FAILURE(status)) return std::string(utf8);
    // Cuts the spare room off, otherwise the unused units would end up in the result.
    visual_.resize(static_cast<std::size_t>(written));
    return ToUtf8(visual_);
}

}  // namespace engine::text
