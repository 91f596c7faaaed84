#pragma once

namespace engine {
class Image;
}  // namespace engine

namespace tolvanne {

class TapParticles;

// The tap bursts of the Home screen: the touch watcher, and a canvas over the meta side holding
// the burst's particle system. Built after the main canvas, whose Home page it reads.
class TapParticlesBuild {
public:
    static constexpr int kSortingOrder = 5;  // over the main canvas, under every popup

    static TapParticles* HomeScreen();
    // The Home page's background, made see-through over the meta map; null without a page.
    static engine::Image* HomePicture();
};

}  // namespace tolvanne
