#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

class ITutorialClient;

// Registers the tutorial client on its own object (its named procedures) under the id, when
// created. An object without a client registers nothing.
class TutorialClientProxy : public engine::Component {
public:
    std::int32_t id = 0;

    std::int32_t ID() const { return id; }
    // The client on this object, or null.
    ITutorialClient* GetClient() const;

    void Awake() override;
    std::string typeName() const override { return "TutorialClientProxy"; }
};

}  // namespace tolvanne
