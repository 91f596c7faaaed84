#pragma once
#include <algorithm>
#include <cstddef>
#include <list>
#include <optional>

namespace Palvorn::Utilities {

// A queue over a linked list that also removes from the middle.
template <class T>
class ManagedQueue {
public:
    void Enqueue(T item) { list_.push_back(std::move(item)); }
    // None for an empty queue.
    std::optional<T> Dequeue() {
        if (list_.empty()) return std::nullopt;
        T front = std::move(list_.front());
        list_.pop_front();
        return front;
    }
    std::optional<T> Peek() const {
        if (list_.empty()) return std::nullopt;
        return list_.front();
    }
    // The first equal element; true when one was found.
    bool Remove(const T& item) {
        auto it = std::find(list_.begin(), list_.end(), item);
        if (it == list_.end()) return false;
        list_.erase(it);
        return true;
    }
    template <class Predicate>
    void RemoveAllMatching(Predicate predicate) {
        list_.remove_if(predicate);
    }
    bool Contains(const T& item) const { return std::find(list_.begin(), list_.end(), item) != list_.end(); }
    void Clear() { list_.clear(); }
    std::size_t Count() const { return list_.size(); }
    const std::list<T>& List() const { return list_; }
    std::list<T>& List() { return list_; }

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    std::list<T> list_;
};

}  // namespace Palvorn::Utilities
