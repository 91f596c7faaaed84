#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// The latest entries of a stand-in's record, which would otherwise grow for as long as the game
// runs, and the count of every entry it was given. It takes its room on the first entry and, once
// full, writes over its oldest entry in place.
template <class T>
class RecentRecord {
public:
    explicit RecentRecord(std::size_t bound) : bound_(bound > 0 ? bound : 1) {}

    void Add(T entry) {
        ++total_;
        // All the room at once: growing on the way to the bound would allocate now and then.
        if (entries_.capacity() < bound_) entries_.reserve(bound_);
        if (entries_.size() < bound_) {
            entries_.push_back(std::move(entry));
            return;
        }
        entries_[oldest_] = std::move(entry);
        oldest_ = (oldest_ + 1) % bound_;
    }
    // Oldest first.
    std::vector<T> Entries() const {
        std::vector<T> out;
        out.reserve(entries_.size());
        const auto split = entries_.begin() + static_cast<std::ptrdiff_t>(oldest_);
        out.insert(out.end(), split, entries_.end());
        out.insert(out.end(), entries_.begin(), split);
        return out;
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t bound() const { return bound_; }
    std::uint64_t total() const { return total_; }
    void Clear() {
        entries_.clear();
        oldest_ = 0;
        total_ = 0;
    }

private:
    std::size_t bound_;
    std::vector<T> entries_;
    std::size_t oldest_ = 0;  // where the next entry goes once full
    std::uint64_t total_ = 0;
};

}  // namespace engine
