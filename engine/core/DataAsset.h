#pragma once
#include "engine/core/Object.h"

namespace engine {

// An engine object outside scenes (configuration assets, configuration nodes).
// Made by Engine::CreateAsset or loaded from content; reads as null once destroyed.
class DataAsset : public Object {
public:
    // Runs once after creation (the engine's create callback of assets).
    virtual void OnCreated() {}
    // Runs when the asset is destroyed.
    virtual void OnDestroyed() {}

protected:
    void DestroyNow() override;
};

}  // namespace engine
