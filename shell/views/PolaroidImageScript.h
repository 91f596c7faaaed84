#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/views/GetTranslation.h"

namespace tolvanne {

// A picture with a translated caption.
class PolaroidImageScript : public engine::Component {
public:
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> text;
    engine::Ref<GetTranslation> gt;

    // The picture becomes the screen's lower-left resWidth × resHeight pixels, centred on its
    // pivot; the caption shows the key's translation (empty when there is none). Without a
    // texture the picture stays as it was.
    void Initialize(std::shared_ptr<engine::Texture> screen, const std::string& lockitText, float resWidth,
                    float resHeight);

    std::string typeName() const override { return "PolaroidImageScript"; }
};

}  // namespace tolvanne
