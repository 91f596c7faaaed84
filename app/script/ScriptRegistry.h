#pragma once
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "app/script/ScriptEntry.h"

namespace tolvanne::host {

// Every headless script command, by verb. Each command family registers its own verbs; a verb has
// one owner.
class ScriptRegistry {
public:
    // The registry of the built-in families, built once on first use.
    static const ScriptRegistry& Instance();

    ScriptRegistry() = default;
    // Moving keeps the entries where they are (the order points at them); copying would not.
    ScriptRegistry(ScriptRegistry&&) = default;
    ScriptRegistry(const ScriptRegistry&) = delete;
    ScriptRegistry& operator=(const ScriptRegistry&) = delete;

    // A verb registered twice is a programming error: the process stops with its name.
    void Add(ScriptEntry entry);
    // "dump KEY": one argument-less dump, written as {"key": dump}.
    void AddDump(const std::string& verb, const std::string& key,
                 std::function<nlohmann::json(ScriptHost&)> dump, std::vector<std::string> readme);

    // The entry of a line's words: a two-word verb before a one-word one; null for none.
    const ScriptEntry* Find(const std::vector<std::string>& words) const;
    const std::vector<const ScriptEntry*>& entries() const { return order_; }

private:
    std::map<std::string, ScriptEntry> byVerb_;
    std::vector<const ScriptEntry*> order_;  // as registered
};

}  // namespace tolvanne::host
