#pragma once
#include <utility>

namespace engine {

// Stores `value` in `field` unless it is already equal; true when it stored, so a setter marks
// what depends on the field only on a real change.
template <class T, class U>
bool AssignIfChanged(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
}

}  // namespace engine
