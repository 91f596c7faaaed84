#pragma once
#include <memory>

#include "engine/core/Event.h"

namespace engine {

class AssetBundle;

// A bundle leaving the loaded list; done on the frame after it was asked for.
class AssetBundleUnloadOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.f : 0.f; }
    Event<AssetBundleUnloadOperation*> completed;

private:
    friend class AssetBundle;
    bool done_ = false;
};

}  // namespace engine
