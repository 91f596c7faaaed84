#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The drawn ad: a full-screen canvas above the game, so the game under it gets no input; it
// counts the ad's length down and goes when the ad ends.
class AdOverlay : public Component {
public:
    static constexpr const char* ObjectName = "AdOverlay";
    static AdOverlay* Create(const std::string& kind, const std::string& placement);
    static void DestroyCurrent();
    void Update() override;
};

}  // namespace engine
