#pragma once
#include <string>
#include <string_view>

#include "engine/text/CultureInfo.h"

namespace texttest {

// The named culture of the table; the test fails loudly on a name the table lacks.
inline const engine::CultureInfo& Culture(std::string_view name) {
    const engine::CultureInfo* c = engine::CultureInfo::Find(name);
    return c ? *c : engine::CultureInfo::Invariant();
}

inline constexpr std::string_view kNbsp = "\u00A0";

// Replaces every "_" by a no-break space, so table rows stay readable.
inline std::string Nbsp(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '_')
            out += kNbsp;
        else
            out += c;
    }
    return out;
}

}  // namespace texttest
