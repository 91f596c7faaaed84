/*
 * Shows a region of a texture as a picture with a translated caption. The two are set
 * independently, so a missing image or texture does not stop the caption.
 */
#include "shell/views/PolaroidImageScript.h"

#include <utility>

#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"

namespace tolvanne {

void PolaroidImageScript::Initialize(std::shared_ptr<engine::Texture> screen, const std::string& lockitText,
                                     float resWidth, float resHeight) {
    if (engine::Image* image = img.get()) {
        if (screen)
            image->setSprite(
                engine::Sprites::Create(std::move(screen), {0, 0, resWidth, resHeight}, {0.5f, 0.5f}));
        else
            engine::Debug::LogWarning("[Polaroid] No picture to show", this);
    }
    // Without a translator the caption is emptied and does not keep its earlier text.
    if (engine::Text* caption = text.get())
        caption->setText(gt ? gt->GetSpecificTranslation(lockitText) : std::string());
}

}  // namespace tolvanne
