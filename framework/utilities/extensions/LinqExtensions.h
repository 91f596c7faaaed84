#pragma once
#include <utility>

namespace tolvanne {

class LinqExtensions {
public:
    // The first element satisfying the predicate, else defaultValue() (called only then).
    template <class Sequence, class Predicate, class Default>
    static auto FirstOrDefault(const Sequence& sequence, Predicate&& predicate, Default&& defaultValue)
        -> std::remove_cvref_t<decltype(*std::begin(sequence))> {
        for (const auto& e : sequence)
            if (predicate(e)) return e;
        return std::forward<Default>(defaultValue)();
    }
};

}  // namespace tolvanne
