#pragma once
#include <vector>

#include "services/localization/Word.h"

namespace Palvorn::Localization {

// A laid-out text: its words and line breaks, in font units.
struct Paragraph {
    std::vector<Word> words;
    int lines = 0;
    int longestLineLength = 0;
    int longestWordLength = 0;
};

}  // namespace Palvorn::Localization
