/*
 * Sizes the background image to the screen by dividing the screen's pixel size by the scale factor
 * of the root canvas.
 */
#include "shell/views/SetFullScreen.h"

#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tolvanne {

void SetFullScreen::Apply() {
    engine::Image* image = background.get();
    if (!image) return;
    engine::RectTransform* rect = image->rectTransform();
    if (!rect) return;
    // Stays 1 without a canvas or with a factor of zero or less, so the divisions below never
    // divide by zero. A screen 1080 pixels wide with factor 2 gives a width of 540.
    float scale = 1;
    if (const engine::Canvas* canvas = image->canvas()) {
        if (const engine::Canvas* root = canvas->rootCanvas(); root && root->scaleFactor() > 0)
            scale = root->scaleFactor();
    }
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                    static_cast<float>(engine::Screen::width()) / scale);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                    static_cast<float>(engine::Screen::height()) / scale);
}

}  // namespace tolvanne
