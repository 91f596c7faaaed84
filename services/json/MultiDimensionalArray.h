/*
 * Stores a rectangular array in one flat vector and describes it to the type registry, so that
 * code holding only an untyped pointer can measure, resize and fill it. The lengths and the vector
 * change together in Reset, which keeps the element count equal to the product of the lengths.
 * Registration wraps the same methods in an ArrayShape of callbacks, each casting the pointer back
 * to the concrete array type.
 */
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "services/json/ArrayShape.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Serialization {

// A rectangular array of Rank dimensions ("T[,]" for two), elements kept in storage order.
template <class T, std::size_t Rank>
class MultiDimensionalArray {
    static_assert(Rank >= 2, "one dimension is Utilities::Array");

public:
    using Lengths = std::array<std::size_t, Rank>;

    MultiDimensionalArray() = default;
    explicit MultiDimensionalArray(const Lengths& lengths) { Reset(lengths); }

    std::size_t GetLength(std::size_t dimension) const { return lengths_[dimension]; }
    const Lengths& GetLengths() const { return lengths_; }
    std::size_t size() const { return elements_.size(); }

    T& operator[](const Lengths& indices) { return elements_[StorageIndex(indices)]; }
    const T& operator[](const Lengths& indices) const { return elements_[StorageIndex(indices)]; }
    std::vector<T>& Elements() { return elements_; }
    const std::vector<T>& Elements() const { return elements_; }

    // Old elements are dropped, not moved to new positions. Lengths {2, 3} give 6 default
    // elements; a zero in any dimension gives none.
    void Reset(const Lengths& lengths) {
        lengths_ = lengths;
        std::size_t count = 1;
        for (std::size_t n : lengths) count *= n;
        elements_.assign(count, T{});
    }

    bool operator==(const MultiDimensionalArray&) const = default;

private:
    // The last dimension varies fastest. With lengths {2, 3}, indices {1, 2} give 0 * 2 + 1 = 1,
    // then 1 * 3 + 2 = 5, the last of 6 elements. Each index must be below its dimension's length.
    std::size_t StorageIndex(const Lengths& indices) const {
        std::size_t index = 0;
        for (std::size_t d = 0; d < Rank; ++d) index = index * lengths_[d] + indices[d];
        return index;
    }

    Lengths lengths_{};
    std::vector<T> elements_;
};

// Registers T[,…] under the element's name with the rank's commas, e.g. "System.Int32[,]".
template <class T, std::size_t Rank>
void RegisterMultiDimensionalArray(Utilities::TypeRegistrar& registrar) {
    using A = MultiDimensionalArray<T, Rank>;
    const Utilities::Type* element = Utilities::DeclaredTypeOf<T>();
    // An element type without a declared type leaves the array unregistered.
    if (!element) return;
    ArrayShape shape;
    shape.rank = Rank;
    shape.elementType = element;
    shape.lengths = [](const void* array) {
        const auto& l = static_cast<const A*>(array)->GetLengths();
        return std::vector<std::size_t>(l.begin(), l.end());
    };
    shape.reset = [](void* array, const std::vector<std::size_t>& lengths) {
        typename A::Lengths l{};
        // Missing lengths stay zero, which makes the array empty; surplus ones are ignored.
        for (std::size_t d = 0; d < Rank && d < lengths.size(); ++d) l[d] = lengths[d];
        static_cast<A*>(array)->Reset(l);
    };
    shape.element = [](void* array, std::size_t index) -> void* {
        return &static_cast<A*>(array)->Elements()[index];
    };
    shape.elementStorage = Utilities::StorageOperationsFor<T>();
    // The array type is registered in its element's module, then the registrar goes back to the
    // module it had, so later registrations are unaffected.
    const std::string previous = registrar.Module();
    registrar.SetModule(element->ModuleName());
    registrar.Class<A>(element->FullName() + "[" + std::string(Rank - 1, ',') + "]").With(shape);
    registrar.SetModule(previous);
}

}  // namespace Palvorn::Serialization
