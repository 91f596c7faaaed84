#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// Bundle names become file names and address segments: only plain names are taken (letters,
// digits, '_', '-', '.', no leading dot, at most kMaxLength characters).
class BundleName {
public:
    static constexpr std::size_t kMaxLength = 64;
    static bool IsPlain(std::string_view name);
};

}  // namespace engine
