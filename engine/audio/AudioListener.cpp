#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// Read by the mixer thread as well.
std::atomic<float> g_volume{1.f};
std::atomic<bool> g_pause{false};
}  // namespace

float AudioListener::volume() {
    return g_volume.load();
}
void AudioListener::setVolume(float v) {
    g_volume.store(std::clamp(v, 0.f, 1.f));
}
bool AudioListener::pause() {
    return g_pause.load();
}
void AudioListener::setPause(bool paused) {
    g_pause.store(paused);
}

}  // namespace engine
