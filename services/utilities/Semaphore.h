#pragma once
#include <cstdint>

#include "engine/core/Event.h"

namespace Palvorn::Utilities {

// A nesting counter for batch work (not a thread-synchronisation object).
class Semaphore {
public:
    std::int32_t Value() const { return value_; }
    bool IsLocked() const { return value_ != 0; }
    bool IsUnlocked() const { return value_ == 0; }

    // Raises Locked when the counter leaves 0.
    void Raise();
    // Raises Unlocked when the counter reaches 0; at 0 it logs an error and changes nothing.
    void Release();

    engine::Event<> Locked;
    engine::Event<> Unlocked;

private:
    std::int32_t value_ = 0;
};

}  // namespace Palvorn::Utilities
