#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace tolvanne {

class CanvasControllerProxy;

// Watches the touches on the Home screen's open scenery and asks for a tap burst there, tinted
// with the colour the frame shows under the finger. Listeners of OnTapParticlesRequested play the
// bursts.
class ParticlesController : public engine::MonoSingleton<ParticlesController> {
public:
    engine::Ref<CanvasControllerProxy> canvasControllerProxy;
    // (screen position with z 0, colour)
    engine::Event<engine::Vector3, engine::Color> OnTapParticlesRequested;

    void RequestTapParticles(engine::Vector3 position, engine::Color color) const {
        OnTapParticlesRequested.Invoke(position, color);
    }
    // The colour of this frame at a screen point (clamped to the screen and the read texture);
    // copies the camera's pixel rectangle once. Opaque.
    engine::Color GetColorAtPixel(engine::Vector2 position);
    // Whether a touch at this point, in this frame, asks for a burst.
    bool TapQualifies(engine::Vector2 position, bool justBegan) const;

    const engine::Texture* readTexture() const { return readTexture_.get(); }

    void Awake() override;
    std::string typeName() const override { return "ParticlesController"; }

private:
    engine::Routine WatchTouches();
    // The main camera's pixel rectangle, or the whole screen without a camera.
    static void CameraRect(int& x, int& y, int& width, int& height);

    std::unique_ptr<engine::Texture> readTexture_;
};

}  // namespace tolvanne
