#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Palvorn::Utilities {

// List operations shared by the framework and the game.
class ExtensionMethods {
public:
    template <class T>
    static std::vector<T> Yield(T item) {
        std::vector<T> out;
        out.push_back(std::move(item));
        return out;
    }

    // The default value for a missing or empty list.
    template <class T>
    static T Last(const std::vector<T>* list) {
        return list && !list->empty() ? list->back() : T{};
    }
    template <class T>
    static T Last(const std::vector<T>& list) {
        return Last(&list);
    }

    // A uniformly chosen element; the default value for an empty list.
    template <class T>
    static T PickRandom(const std::vector<T>& list) {
        return list.empty() ? T{} : list[static_cast<std::size_t>(NextRandom(static_cast<int>(list.size())))];
    }
    // The same with the given generator's next integer in [0, count).
    template <class T, class Random>
    static T PickRandom(const std::vector<T>& list, Random& randomizer) {
        if (list.empty()) return T{};
        std::uniform_int_distribution<int> pick(0, static_cast<int>(list.size()) - 1);
        return list[static_cast<std::size_t>(pick(randomizer))];
    }

    // In place: for n from the count down to 2, swaps element n - 1 with a random one below n.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n >= 2; --n)
            Swap(list, NextRandom(static_cast<int>(n)), static_cast<long>(n) - 1);
    }
    template <class T, class Random>
    static void Shuffle(std::vector<T>& list, Random& random) {
        for (std::size_t n = list.size(); n >= 2; --n) {
            std::uniform_int_distribution<int> pick(0, static_cast<int>(n) - 1);
            Swap(list, pick(random), static_cast<long>(n) - 1);
        }
    }

    // Nothing happens when either index is negative or not below the count.
    template <class T>
    static void Swap(std::vector<T>& list, long indexA, long indexB) {
        const long count = static_cast<long>(list.size());
        if (indexA < 0 || indexB < 0 || indexA >= count || indexB >= count) return;
        std::swap(list[static_cast<std::size_t>(indexA)], list[static_cast<std::size_t>(indexB)]);
    }

    // The elements whose key no earlier element produced, in order.
    template <class T, class KeySelector>
    static std::vector<T> DistinctBy(const std::vector<T>& source, KeySelector keySelector) {
        using Key = std::decay_t<std::invoke_result_t<KeySelector&, const T&>>;
        std::set<Key> seen;
        std::vector<T> out;
        for (const T& item : source)
            if (seen.insert(keySelector(item)).second) out.push_back(item);
        return out;
    }

    // For each child of the component's object, in order: its T, or else the same search below it.
    template <class T>
    static std::vector<T*> GetFirstComponents(const engine::Component* component) {
        std::vector<T*> out;
        if (component && component->gameObject()) Collect(component->gameObject(), out);
        return out;
    }

    // An integer in [0, count) from the process-wide generator.
    static int NextRandom(int count);

    // Depth-first: every item after its dependencies, otherwise in the source order. A cycle
    // throws std::runtime_error "Cyclic dependency found on item '<text>'".
    template <class T, class Dependencies, class Text>
    static std::vector<T> TopologicalSort(const std::vector<T>& source, Dependencies dependencies,
                                          Text text) {
        std::set<T> visited;
        std::set<T> sorted;
        std::vector<T> out;
        std::function<void(const T&)> visit = [&](const T& item) {
            if (!visited.insert(item).second) {
                if (!sorted.count(item))
                    throw std::runtime_error("Cyclic dependency found on item '" + text(item) + "'");
                return;
            }
            for (const T& dependency : dependencies(item)) visit(dependency);
            sorted.insert(item);
            out.push_back(item);
        };
        for (const T& item : source) visit(item);
        return out;
    }

private:
    template <class T>
    static void Collect(const engine::GameObject* node, std::vector<T*>& out) {
        for (const auto& child : node->children()) {
            if (T* found = child->GetComponent<T>())
                out.push_back(found);
            else
                Collect(child.get(), out);
        }
    }
};

}  // namespace Palvorn::Utilities
