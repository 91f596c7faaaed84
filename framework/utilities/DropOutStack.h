#pragma once
#include <string>
#include <vector>

#include "engine/diag/Debug.h"

namespace tolvanne {

// Fixed-capacity stack whose push forgets the oldest entry when full.
template <class T>
class DropOutStack {
public:
    explicit DropOutStack(int capacity) {
        if (capacity < 1) {
            engine::Debug::LogError("[DropOutStack] Capacity " + std::to_string(capacity) +
                                    " is not positive; using 1");
            capacity = 1;
        }
        items.resize(static_cast<std::size_t>(capacity));
    }

    void Push(T item) {
        items[static_cast<std::size_t>(top)] = std::move(item);
        top = (top + 1) % capacity();
        count = count + 1 < capacity() ? count + 1 : capacity();
    }

    // Callers check Count first; an empty stack logs and answers a default value.
    T Pop() {
        if (count <= 0) {
            engine::Debug::LogError("[DropOutStack] Pop on an empty stack");
            return T{};
        }
        top = (capacity() + top - 1) % capacity();
        --count;
        return items[static_cast<std::size_t>(top)];
    }

    void Clear() {
        for (auto& i : items) i = T{};
        top = 0;
        count = 0;
    }

    int Count() const { return count; }
    // The storage slot i, not a position counted from the top.
    const T& operator[](int i) const {
        if (i < 0 || i >= capacity()) {
            static const T none{};
            engine::Debug::LogError("[DropOutStack] Slot " + std::to_string(i) + " is outside the stack");
            return none;
        }
        return items[static_cast<std::size_t>(i)];
    }

private:
    int capacity() const { return static_cast<int>(items.size()); }

    std::vector<T> items;
    int top = 0;
    int count = 0;
};

}  // namespace tolvanne
