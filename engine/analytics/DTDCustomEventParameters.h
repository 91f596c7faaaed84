#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The typed parameters of one custom event, kept in the order they were added. A key added twice
// stays twice: the client sends what it was given.
class DTDCustomEventParameters {
public:
    using Value = std::variant<std::string, std::int64_t, double, bool>;
    struct Entry {
        std::string key;
        Value value;
    };

    void Add(std::string key, std::string value) { entries_.push_back({std::move(key), std::move(value)}); }
    void Add(std::string key, const char* value) { Add(std::move(key), std::string(value)); }
    void Add(std::string key, std::int64_t value) { entries_.push_back({std::move(key), value}); }
    void Add(std::string key, double value) { entries_.push_back({std::move(key), value}); }
    void Add(std::string key, bool value) { entries_.push_back({std::move(key), value}); }
    void Reserve(std::size_t n) { entries_.reserve(n); }

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The kind's name as the event line shows it: "string", "long", "double" or "bool".
    static const char* KindName(const Value& value);

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
