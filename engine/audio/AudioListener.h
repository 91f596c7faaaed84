#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The ear of the scene. Its static volume scales every source; pause holds every source.
class AudioListener : public Component {
public:
    static float volume();
    static void setVolume(float v);  // clamped to [0, 1]
    static bool pause();
    static void setPause(bool paused);

    std::string typeName() const override { return "AudioListener"; }
};

}  // namespace engine
