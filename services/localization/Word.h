#pragma once
#include <string>

namespace Palvorn::Localization {

// One word of a laid-out text, in logical order; advances are in the font's units.
struct Word {
    std::string rawLogicalString;
    bool isNonWhitespace = false;
    int advance = 0;
    bool isNewLine = false;
    int maxHeight = 0;
    bool appendSpace = false;

    // The line break.
    static const Word& NewLine() {
        static const Word newLine{{}, false, 0, true, 0, false};
        return newLine;
    }
};

}  // namespace Palvorn::Localization
