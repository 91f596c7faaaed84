#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "events/MergeFeverController.h"

namespace tolvanne {

// Merge fever's forwarding component, until the live events exist. Static: the main canvas reads
// the points without a proxy of its own.
class MergeFeverProxy : public engine::Component {
public:
    // Points gained since they were last added to the fever total.
    static std::int32_t GetCurrentSessionScore() { return MergeFeverController::currentSessionScore; }

    std::string typeName() const override { return "MergeFeverProxy"; }
};

}  // namespace tolvanne
