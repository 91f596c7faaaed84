#pragma once
#include <functional>
#include <memory>

namespace Palvorn {

// A callback with an identity: timed calls are replaced and cancelled by the callback they were
// given, so the same Action scheduled twice is one key.
using Action = std::shared_ptr<const std::function<void()>>;

inline Action MakeAction(std::function<void()> fn) {
    return fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
}

}  // namespace Palvorn
