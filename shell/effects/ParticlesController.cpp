/*
 * Looks at the first touch once a frame and, when it begins on the Home screen away from the UI
 * and the board, raises a request for tap particles in the colour drawn there. Awake starts the
 * endless WatchTouches loop. The loop asks TapQualifies, waits for the end of the frame, reads the
 * pixel through GetColorAtPixel and hands point and colour to RequestTapParticles. One read
 * texture is shared by all taps.
 */
#include "shell/effects/ParticlesController.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/world/Camera.h"
#include "framework/utilities/UiUtilities.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/MetaScreenId.h"

namespace tolvanne {

void ParticlesController::CameraRect(int& x, int& y, int& width, int& height) {
    if (const engine::Camera* camera = engine::Camera::main()) {
        const engine::RectF r = camera->pixelRect();
        x = engine::Mathf::RoundToInt(r.x);
        y = engine::Mathf::RoundToInt(r.y);
        width = engine::Mathf::RoundToInt(r.width);
        height = engine::Mathf::RoundToInt(r.height);
        return;
    }
    x = y = 0;
    width = engine::Screen::width();
    height = engine::Screen::height();
}

void ParticlesController::Awake() {
    engine::MonoSingleton<ParticlesController>::Awake();
    // A duplicate of the singleton starts no loop; otherwise one tap would be handled twice.
    if (Instance() != this) return;
    StartRoutine(WatchTouches());
}

bool ParticlesController::TapQualifies(engine::Vector2 position, bool justBegan) const {
    // The raycast first: touches over the UI cost nothing more.
    if (UiUtilities::IsPointerOverUIElement(position)) return false;
    const CanvasControllerProxy* canvas = canvasControllerProxy.get();
    if (!canvas || canvas->CurrentlyOnBoard()) return false;
    if (canvas->CurrentOpenedMetaScreenId() != MetaScreenId::Home) return false;
    return justBegan;
}

engine::Routine ParticlesController::WatchTouches() {
    for (;;) {
        if (engine::Input::touchCount() > 0) {
            // Copied before the wait below, so the colour and the request use the same point even
            // if the finger moves on.
            const engine::Touch touch = engine::Input::GetTouch(0);
            if (TapQualifies(touch.position, touch.phase == engine::TouchPhase::Began)) {
                // The frame under the finger is read once it has been drawn.
                co_await engine::Wait::EndOfFrame{};
                const engine::Color color = GetColorAtPixel(touch.position);
                RequestTapParticles({touch.position.x, touch.position.y, 0}, color);
            }
        }
        co_await engine::Wait::NextFrame{};
    }
}

engine::Color ParticlesController::GetColorAtPixel(engine::Vector2 position) {
    int rx = 0, ry = 0, width = 0, height = 0;
    CameraRect(rx, ry, width, height);
    // Made at the first tap that reads the screen (a screen's worth of pixels that most sessions,
    // staying on the board, never need), then reused: a tap only copies into it.
    if (!readTexture_)
        readTexture_ = std::make_unique<engine::Texture>("TapParticlesRead", width, height,
                                                         engine::TextureFormat::RGB24);
    // Without this, the clamps below would get an upper bound of -1 under a lower bound of 0,
    // which std::clamp does not allow.
    if (readTexture_->width() == 0 || readTexture_->height() == 0) return engine::Color::black();
    const float sx = std::clamp(position.x, 0.f, static_cast<float>(engine::Screen::width()));
    const float sy = std::clamp(position.y, 0.f, static_cast<float>(engine::Screen::height()));
    // The last pixel is width - 1: on a 1080 wide screen and texture, a touch at x 1080 reads
    // column 1079.
    const int x = std::clamp(engine::Mathf::RoundToInt(sx), 0, readTexture_->width() - 1);
    const int y = std::clamp(engine::Mathf::RoundToInt(sy), 0, readTexture_->height() - 1);
    engine::RenderPipeline::ReadPixels(rx, ry, width, height, *readTexture_);
    return readTexture_->GetPixel(x, y).ToColor();
}

}  // namespace tolvanne
