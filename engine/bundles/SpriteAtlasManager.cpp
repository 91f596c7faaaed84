/*
 * Asks the listeners of one process-wide event for an atlas and returns what they answered during
 * the call.
 */
#include "engine/bundles/SpriteAtlasManager.h"

namespace engine {

Event<const std::string&, const SpriteAtlasManager::Answer&>& SpriteAtlasManager::atlasRequested() {
    static Event<const std::string&, const Answer&> event;
    return event;
}

std::shared_ptr<SpriteAtlas> SpriteAtlasManager::RequestAtlas(const std::string& tag) {
    std::shared_ptr<SpriteAtlas> answer;
    const Answer take = [&answer](std::shared_ptr<SpriteAtlas> atlas) {
        // A null answer leaves the place open for a later listener.
        if (!answer) answer = std::move(atlas);
    };
    atlasRequested().Invoke(tag, take);
    return answer;
}

}  // namespace engine
