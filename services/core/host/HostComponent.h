#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Palvorn::Orvane {

// The component on the persistent host object: turns the engine's calls into events and drains
// the main-thread queue once per frame, after the frame-update handlers.
class HostComponent : public engine::Component {
public:
    engine::Event<> onUpdate;
    engine::Event<> onLateUpdate;
    engine::Event<bool> onApplicationPause;
    engine::Event<bool> onApplicationFocus;
    engine::Event<> onApplicationQuit;
    engine::Event<> onDisable;

    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDisable() override;
    std::string typeName() const override { return "HostComponent"; }
};

}  // namespace Palvorn::Orvane
