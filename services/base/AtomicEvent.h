#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Palvorn {

// Identifies one handler of an AtomicEvent, for its removal.
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

// A static event whose handler list other threads may change while it is raised: the list is
// copy-on-write and replaced by compare-and-swap, so concurrent additions and removals are never
// lost and a raise sees the handlers present when it began.
template <class... Args>
class AtomicEvent {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) {
        if (!handler) return {};
        const EventToken token{nextId_.fetch_add(1) + 1};
        Replace([&](List& list) { list.push_back(Entry{token, handler}); });
        return token;
    }

    void Remove(EventToken token) {
        if (!token) return;
        Replace([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.token == token; }); });
    }

    void RemoveAll() { handlers_.store(nullptr); }
    bool empty() const {
        const auto list = handlers_.load();
        return !list || list->empty();
    }
    std::size_t count() const {
        const auto list = handlers_.load();
        return list ? list->size() : 0;
    }

    void Invoke(Args... args) const {
        const auto list = handlers_.load();
        if (!list) return;
        for (const Entry& e : *list) e.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        EventToken token;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Change>
    void Replace(Change change) {
        std::shared_ptr<const List> current = handlers_.load();
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            change(*next);
            if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
                return;
        }
    }

    std::atomic<std::shared_ptr<const List>> handlers_;
    std::atomic<std::uint64_t> nextId_{0};
};

}  // namespace Palvorn
