/*
 * Finds line starts by running ICU's line iterator over a UTF-16 copy of the paragraph and mapping
 * its offsets back to code points. If the iterator could not be created, a plain scan for spaces
 * answers instead.
 */
#include "engine/text/LineBreak.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "engine/diag/Debug.h"

namespace engine::text {
namespace {
// Building the rules is the costly part; each thread keeps one iterator.
icu::BreakIterator* LineIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator;
    // Set before the attempt, so a failure is neither retried nor logged again on this thread.
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale("und@lb=loose"), status));
        if (U_FAILURE(status)) {
            iterator.reset();
            Debug::LogWarning(std::string("ICU line breaker unavailable (") + u_errorName(status) +
                              "); text wraps at spaces only");
        }
    }
    return iterator.get();
}

std::vector<std::size_t> SpaceBreaks(std::u32string_view p) {
    std::vector<std::size_t> out;
    // Only the end of a run of spaces counts: two spaces between a and b give offset 3 alone.
    for (std::size_t i = 1; i < p.size(); ++i)
        if (p[i - 1] == U' ' && p[i] != U' ') out.push_back(i);
    return out;
}
}  // namespace

std::vector<std::size_t> LineBreakOpportunities(std::u32string_view paragraph) {
    if (paragraph.size() < 2) return {};
    icu::BreakIterator* it = LineIterator();
    if (!it) return SpaceBreaks(paragraph);
    icu::UnicodeString units;
    // UTF-16 offset of each code point, to map the iterator's offsets back.
    std::vector<int32_t> unitOf;
    unitOf.reserve(paragraph.size() + 1);
    for (char32_t c : paragraph) {
        unitOf.push_back(units.length());
        units.append(static_cast<UChar32>(c > 0x10FFFF ? 0xFFFD : c));
    }
    // The end offset closes the table: for a, U+1F600, b it holds 0, 1, 3, 4, so boundary 3 maps
    // to code point 2.
    unitOf.push_back(units.length());
    it->setText(units);
    std::vector<std::size_t> out;
    // Boundaries ascend, so cp never moves back and the mapping takes one pass.
    std::size_t cp = 0;
    for (int32_t b = it->next(); b != icu::BreakIterator::DONE && b < units.length(); b = it->next()) {
        while (cp < unitOf.size() && unitOf[cp] < b) ++cp;
        if (cp > 0 && cp < paragraph.size() && unitOf[cp] == b) out.push_back(cp);
    }
    return out;
}

}  // namespace engine::text
