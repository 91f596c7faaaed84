#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// Sprite atlases that are not in the package are asked for by tag: the engine raises
// atlasRequested, and a listener that has the atlas answers through the callback.
class SpriteAtlasManager {
public:
    using Answer = std::function<void(std::shared_ptr<SpriteAtlas>)>;
    static Event<const std::string&, const Answer&>& atlasRequested();
    // The first answer to a request for the tag, or null when nobody answers.
    static std::shared_ptr<SpriteAtlas> RequestAtlas(const std::string& tag);
};

}  // namespace engine
