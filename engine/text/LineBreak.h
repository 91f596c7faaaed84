#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::text {

// Where a line may start inside one paragraph, by the Unicode line breaking rules (ICU): after
// spaces and hyphens in Latin text, between any two CJK characters (loose rules, so small kana
// and the long vowel mark too), never before closing punctuation. Offsets are ascending, each
// inside (0, size). Without the ICU rules the text breaks after spaces only, with a warning.
std::vector<std::size_t> LineBreakOpportunities(std::u32string_view paragraph);

}  // namespace engine::text
