#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Subscription.h"

namespace engine {

class Object;

// Identifies one added lambda listener, for its removal.
struct ListenerToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerToken&) const = default;
};

namespace detail {
std::uint64_t NextListenerId();
// Liveness of an engine object, so bound listeners of destroyed objects are skipped.
std::weak_ptr<void> LifetimeOf(const Object* o);
}  // namespace detail

// Multicast delegate with C# semantics:
// - a listener may be added more than once, and each add is called;
// - Remove drops the last matching occurrence; removing an absent listener does nothing;
// - Invoke calls the listeners present when it began, so listeners may add or remove during it;
// - (object, member function) listeners compare equal; lambdas are removed by their token;
// - a member listener whose engine object was destroyed is never called;
// - Subscribe returns a Subscription that leaves the event when it goes, whichever goes first.
// Main-thread type: the listener list is copy-on-write, so a raise costs one reference count.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    // A copy takes the listeners but not the subscriptions: those stay with the event they joined.
    Event(const Event& other) : list_(other.list_) {}
    Event& operator=(const Event& other) {
        list_ = other.list_;
        return *this;
    }
    Event(Event&& other) noexcept : list_(std::move(other.list_)), anchor_(std::move(other.anchor_)) {
        if (anchor_) anchor_->event = this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            list_ = std::move(other.list_);
            anchor_ = std::move(other.anchor_);
            if (anchor_) anchor_->event = this;
        }
        return *this;
    }
    ~Event() = default;

    ListenerToken Add(Function fn) {
        Entry e;
        e.token = ListenerToken{detail::NextListenerId()};
        e.fn = std::move(fn);
        const ListenerToken t = e.token;
        Append(std::move(e));
        return t;
    }

    template <class T>
    void Add(T* obj, void (T::*method)(Args...)) {
        AddMember(obj, method);
    }

    [[nodiscard]] Subscription Subscribe(Function fn) { return SubscriptionOf(Add(std::move(fn))); }

    template <class T>
    [[nodiscard]] Subscription Subscribe(T* obj, void (T::*method)(Args...)) {
        return SubscriptionOf(AddMember(obj, method));
    }

    void Remove(ListenerToken token) {
        RemoveLastIf([&](const Entry& e) { return e.token == token && !e.target; });
    }

    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        const auto key = Key(method);
        RemoveLastIf([&](const Entry& e) {
            return e.target == static_cast<const void*>(obj) && e.methodType &&
                   *e.methodType == typeid(method) && e.method == key;
        });
    }

    void RemoveAll() { list_.reset(); }
    bool empty() const { return !list_ || list_->empty(); }
    size_t count() const { return list_ ? list_->size() : 0; }

    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.tracked && e.life.expired()) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class M>
    static MethodKey Key(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    struct Entry {
        ListenerToken token;
        Function fn;
        const void* target = nullptr;
        MethodKey method{};
        const std::type_info* methodType = nullptr;
        std::weak_ptr<void> life;
        bool tracked = false;
    };

    template <class T>
    ListenerToken AddMember(T* obj, void (T::*method)(Args...)) {
        Entry e;
        e.token = ListenerToken{detail::NextListenerId()};
        e.target = obj;
        e.method = Key(method);
        e.methodType = &typeid(method);
        if constexpr (std::is_base_of_v<Object, T>) {
            e.life = detail::LifetimeOf(obj);
            e.tracked = true;
        }
        e.fn = [obj, method](Args... args) { (obj->*method)(std::forward<Args>(args)...); };
        const ListenerToken t = e.token;
        Append(std::move(e));
        return t;
    }

    Subscription SubscriptionOf(ListenerToken token) {
        if (!anchor_) {
            anchor_ = std::make_shared<detail::EventAnchor>();
            anchor_->event = this;
            anchor_->remove = [](void* event, std::uint64_t id) {
                static_cast<Event*>(event)->RemoveLastIf(
                    [&](const Entry& e) { return e.token == ListenerToken{id}; });
            };
        }
        return Subscription(anchor_, token.id);
    }

    void Append(Entry e) {
        auto next =
            list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(e));
        list_ = std::move(next);
    }

    template <class Pred>
    void RemoveLastIf(Pred pred) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if (pred((*list_)[i])) {
                auto next = std::make_shared<std::vector<Entry>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Entry>> list_;
    std::shared_ptr<detail::EventAnchor> anchor_;
};

}  // namespace engine
