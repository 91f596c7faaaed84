#pragma once
// What every harness shares: quiet logs, and a failed property that stops the run with the input's
// story (libFuzzer then keeps the input as a crash file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/diag/Debug.h"

namespace fuzzing {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void Quiet() {
    static const bool once = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)once;
}

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

}  // namespace fuzzing
