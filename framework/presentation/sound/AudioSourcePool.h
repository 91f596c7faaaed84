#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "framework/presentation/sound/AudioSourceItem.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// The sound layer's pool of sources: a taken item's object is active, an idle one's is not.
class AudioSourcePool : public ObjectPool<AudioSourceItem> {
public:
    void DisablePoolItem(AudioSourceItem* item) override {
        if (engine::IsAlive(item)) item->gameObject()->SetActive(false);
    }
    void EnablePoolItem(AudioSourceItem* item) override {
        if (engine::IsAlive(item)) item->gameObject()->SetActive(true);
    }
    std::string typeName() const override { return "AudioSourcePool"; }
};

}  // namespace tolvanne
