#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"

namespace engine {

// The subscriptions one owner holds, each written once where it joins: all are left together by
// Clear() (where the owner used to leave by hand, e.g. in OnDisable) or when the holder goes.
class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(Subscriptions&&) noexcept = default;
    Subscriptions& operator=(Subscriptions&& other) noexcept {
        if (this != &other) {
            Clear();
            list_ = std::move(other.list_);
        }
        return *this;
    }
    ~Subscriptions() { Clear(); }

    template <class T, class... Args>
    void Add(Event<Args...>& event, T* obj, void (T::*method)(std::type_identity_t<Args>...)) {
        list_.push_back(event.Subscribe(obj, method));
    }
    template <class... Args>
    void Add(Event<Args...>& event, typename Event<Args...>::Function fn) {
        list_.push_back(event.Subscribe(std::move(fn)));
    }
    void Add(Subscription subscription) { list_.push_back(std::move(subscription)); }

    // Leaves every event, the latest joined first.
    void Clear() {
        while (!list_.empty()) list_.pop_back();
    }

    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }

private:
    std::vector<Subscription> list_;
};

}  // namespace engine
