#pragma once
#include <random>
#include <utility>
#include <vector>

namespace tolvanne {

class ListExtensions {
public:
    // Fisher-Yates from the back; every list shuffled in the run draws from the same generator.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        auto n = list.size();
        while (n > 1) {
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            const std::size_t k = pick(rng());
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }

    static std::mt19937& rng();
};

}  // namespace tolvanne
