#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// A source of remote configuration values by key.
class RemoteConfigProvider : public engine::Component {
public:
    // Fetches the values, then calls exactly one of the two.
    virtual void Initialize(std::function<void()> onSuccess, std::function<void()> onFailure) = 0;
    // The text for a key; none when there is no value.
    virtual std::optional<std::string> GetValueForKey(const std::string& key) = 0;
};

}  // namespace tolvanne
