#pragma once
#include <vector>

namespace Palvorn::Utilities {

// A one-dimensional array field: registers as "T[]" where a std::vector registers as a list.
template <class T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
};

}  // namespace Palvorn::Utilities
