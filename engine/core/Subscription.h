#pragma once
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// What a subscription reaches its event through. The event owns it and points it at itself
// (also after a move); when the event goes, the subscriptions' weak handles expire.
struct EventAnchor {
    void* event = nullptr;
    void (*remove)(void* event, std::uint64_t id) = nullptr;
};
}  // namespace detail

// One listener joined to one event, left when released or destroyed. Either side may go first:
// a subscription whose event is gone has nothing left to release.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventAnchor> anchor, std::uint64_t id)
        : anchor_(std::move(anchor)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : anchor_(std::move(other.anchor_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            anchor_ = std::move(other.anchor_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Release(); }

    // Leaves the event now; a second release, or one after the event went, does nothing.
    void Release() {
        if (id_ == 0) return;
        if (const std::shared_ptr<detail::EventAnchor> anchor = anchor_.lock())
            anchor->remove(anchor->event, id_);
        anchor_.reset();
        id_ = 0;
    }

    // Still joined: not released, and the event is still there.
    bool active() const { return id_ != 0 && !anchor_.expired(); }
    explicit operator bool() const { return active(); }

private:
    std::weak_ptr<detail::EventAnchor> anchor_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
